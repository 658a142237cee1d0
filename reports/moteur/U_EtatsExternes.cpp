/*
 * Keeps self-drawing reports and report makers in two separate lists, and has LibreOffice turn
 * office documents into PDFs. A report added ready-made is found by TrouverIQR but not by
 * CreerClasse, which searches only the makers. Both lookups take the first match, so a later
 * duplicate name is not reached.
 */
#include "U_EtatsExternes.h"

#include "CheminWindows.h"
#include "U_ZUBExcel_LibreOffice.h"
#include "U_ZUBLog.h"

#include <QDir>
#include <QFileInfo>

TListeIntegrationQR& ListeIntegrationQR()
{
    // Built on the first call, so another file's static initialiser can already register here.
    static TListeIntegrationQR liste;
    return liste;
}

void TListeIntegrationQR::Ajouter(std::unique_ptr<TIntegrationQR> Integration)
{
    FListe.push_back(std::move(Integration));
}

TIntegrationQR* TListeIntegrationQR::TrouverIQR(const QString& NomClasse) const
{
    for (const auto& i : FListe)
        if (i->NomClasse().compare(NomClasse, Qt::CaseInsensitive) == 0)
            return i.get();
    return nullptr;
}

QString TListeIntegrationQR::LibelleIQR(const QString& NomClasse) const
{
    const TIntegrationQR* i = TrouverIQR(NomClasse);
    return i ? i->Libelle() : QString();
}

void TListeIntegrationQR::EnregistrerClasse(const QString& NomClasse, TFabrique Fabrique)
{
    FClasses.emplace_back(NomClasse, std::move(Fabrique));
}

std::unique_ptr<TIntegrationQR> TListeIntegrationQR::CreerClasse(const QString& NomClasse) const
{
    for (const auto& [nom, fabrique] : FClasses)
        if (nom.compare(NomClasse, Qt::CaseInsensitive) == 0)
            return fabrique();
    return nullptr;
}

QString ConvertirDocumentEnPdf(const QString& Fichier, const QString& Dossier, const TTraitementDocument& Traitement)
{
    // Only the last suffix is dropped: "bilan.v2.xlsx" gives "bilan.v2.pdf".
    const QString pdf = QDir(Dossier).filePath(QFileInfo(CheminWindows::VersLocal(Fichier)).completeBaseName() + QStringLiteral(".pdf"));
    try {
        // The conversion runs once, before the first pass; a macro reported here does not stop the
        // PDF from being returned.
        for (const QString& macro : ConvertirEnPdfLibreOffice(ProgrammeLibreOffice(), Fichier, pdf, Traitement))
            ZUBLog::Signaler(QStringLiteral("Macro non exécutée sur \"%1\" : %2").arg(Fichier, macro));
        return pdf;
    } catch (const Exception& e) {
        ZUBLog::Signaler(QStringLiteral("Erreur EnregistrerFichierExcelEnPdf: ") + Fichier + u'|' + e.Message());
        return QString();
    }
}
