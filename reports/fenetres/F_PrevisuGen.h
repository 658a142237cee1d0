#pragma once
// "Prévisualisation": the pages of one report or of a list of reports ("documents"), paged
// through (F7 / F8, Shift+F7 / Shift+F8, the page and document fields), zoomed (30 to 200 from
// the menu, a click on the page going one step beyond), copied as text or as a picture, exported
// to a text file, and sent through the print choice to the printer, a PDF file, an e-mail or the
// document management. Up to five user buttons.

#include "F_ChoixImpression.h"
#include "U_EtatBandes.h"
#include "U_FicheMacro.h"

#include <QList>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TPagePrevu;

class TFormPrevisuGen : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormPrevisuGen(TContexteImpression& Contexte, QWidget* Parent = nullptr);
    ~TFormPrevisuGen() override;

    // The reports shown (one, or a list), kept by the window.
    void AjouterEtat(const TEtatBandes& Etat);
    int NombreEtats() const { return FEtats.size(); }
    // The title of listed report Index (0-based): the window's and the document's name.
    QString TitreEtat(int Index) const { return FEtats.at(Index).Titre; }
    void SetTitreEtat(int Index, const QString& Titre);
    int NumeroEtat() const { return FNumeroEtat; }
    void SetNumeroEtat(int Valeur);
    int PageCourante() const { return FPage; }
    int NombrePages() const;
    void AllerPage(int Numero);
    void Premier();
    void Precedent();
    void Suivant();
    void Dernier();
    int Zoom() const { return FZoom; }
    void SetZoom(int Valeur);
    void ZoomAvant();
    void ZoomArriere();
    // A left (or right) click on the page: into 30..200, then one step up (or down).
    void ClicPage(bool Gauche);

    // Shows or hides user button Index (1 to 5).
    bool LBoutons(int Index) const { return FBoutons.at(Index - 1); }
    void EBoutons(int Index, bool Valeur);
    QToolButton* BoutonUtil(int Index) const { return FBoutonsUtil.at(Index - 1); }

    // Filing: enables the filing choices only when set.
    using TSurGEDClick = std::function<void(TFormPrevisuGen&, const QString& Fichier, TChoixUtilImpression, bool Certifie)>;
    using TSurMailClick = std::function<void(TFormPrevisuGen&, const QString& EMail, const QString& Fichier)>;
    void SetSurGEDClick(TSurGEDClick Gestion);
    TSurMailClick SurMailClick;
    // A report becomes current, or is about to print (its number, 0-based, and the report).
    std::function<void(int Numero, const TEtatBandes& Etat)> SurAvantImprimerEtat;
    QString AdresseEMailDest;
    TFormChoixImpression* FormChoixImpression() const { return FChoix; }

    // The reports into one PDF file with the protection in force and the typed password, sealed by
    // the signature client with Certifier; true when written (and sealed).
    bool ExportFichierPDF(const QString& MotDePasse, const QString& Fichier, bool GererOuvrirPDF, bool Certifier = false);
    // The choice window, then what it asks for.
    void Imprimer();
    // The current report's texts: to the clipboard (TAB between fields) or into a text file.
    QString TexteEtat() const;
    void CopierTexte();
    void CopierImage();
    void ExporterTexte(const QString& Fichier);

    QLineEdit* EditPage;
    QLineEdit* EditDoc;
    QLabel* StaticTextNbPages;
    QLabel* StaticTextNbDoc;
    QToolButton* ToolButtonImprimer;
    QToolButton* ToolButtonFermer;

protected:
    bool KeyDown(QKeyEvent* Evenement) override;
    void PremiereApparition() override;

private:
    void ConstruireBarre();
    void Afficher();
    void AppliquerChampPage();
    void AppliquerChampDoc();
    QList<const TEtatBandes*> EtatsAExporter() const;
    QString TitreCourant() const;
    void ImprimerEtats();
    void ImprimerListe(int De, int A);
    void ExporterVersPDFChoisi();
    void EnvoyerParMail();
    void Classer();

    TContexteImpression& FContexte;
    QList<TEtatBandes> FEtats;
    int FNumeroEtat = -1;
    int FPage = 0;
    int FZoom = 100;
    std::array<bool, 5> FBoutons{};
    std::array<QToolButton*, 5> FBoutonsUtil{};
    std::array<QAction*, 5> FActionsUtil{};
    TSurGEDClick FSurGEDClick;
    TFormChoixImpression* FChoix;
    TPagePrevu* FVuePage;
    QScrollArea* FDefilement;
    QStatusBar* FEtat;
};
