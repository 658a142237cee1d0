#pragma once
// États whose source is not a template: a PDF file whose pages are drawn onto any destination, an
// Excel workbook or a Word document turned into a PDF through LibreOffice when it is installed,
// and report classes registered by name that draw their own pages.

#include "Exceptions.h"
#include "U_DestinationImpression.h"
#include "U_ZUBExcel_LibreOffice.h"

#include <QList>
#include <QPicture>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A report class found nowhere.
MELIX_EXCEPTION(EClassNotFound, Exception);

// A report that draws its own pages, registered under its class name; a source named "*Classe|Param"
// prints it.
class TIntegrationQR {
public:
    explicit TIntegrationQR(QString Lib) : FLibelle(std::move(Lib)) {}
    virtual ~TIntegrationQR() = default;

    const QString& Libelle() const { return FLibelle; }
    QString Param;
    virtual QString NomClasse() const = 0;
    // Makes the report ready (its data read).
    virtual void Preparer() = 0;
    // Draws its pages.
    virtual void Executer() = 0;
    virtual const QList<QPicture>& Pages() const = 0;
    virtual TPrinterOrientation Orientation() const { return poPortrait; }
    virtual QString Titre() const { return FLibelle; }
    // Frees what Preparer made.
    virtual void Liberer() {}

private:
    QString FLibelle;
};

// The reports of the process: those registered once made, and the makers of the others.
class TListeIntegrationQR {
public:
    using TFabrique = std::function<std::unique_ptr<TIntegrationQR>()>;

    void Ajouter(std::unique_ptr<TIntegrationQR> Integration);
    int Nombre() const { return static_cast<int>(FListe.size()); }
    TIntegrationQR& LIQR(int Index) const { return *FListe.at(static_cast<size_t>(Index)); }
    // The first report of that class name, letter case ignored; none when none.
    TIntegrationQR* TrouverIQR(const QString& NomClasse) const;
    QString LibelleIQR(const QString& NomClasse) const;
    void EnregistrerClasse(const QString& NomClasse, TFabrique Fabrique);
    // A new report of a class registered by name, not kept in the list; none when unknown.
    std::unique_ptr<TIntegrationQR> CreerClasse(const QString& NomClasse) const;

private:
    std::vector<std::unique_ptr<TIntegrationQR>> FListe;
    std::vector<std::pair<QString, TFabrique>> FClasses;
};

// The process's list (reports run on the main thread only).
TListeIntegrationQR& ListeIntegrationQR();

// The PDF of an office document (workbook or Word document) made by LibreOffice in the folder
// Dossier (a private one: the PDF is read again at each print), under the document's name, after
// Traitement; empty when it cannot be made, the reason in the error report, as are the macros
// that did not run, by name.
QString ConvertirDocumentEnPdf(const QString& Fichier, const QString& Dossier, const TTraitementDocument& Traitement = {});
