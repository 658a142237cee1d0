#include "U_EtatsExternes.h"

#include "U_ZUBExcel.h"

TListeIntegrationQR& ListeIntegrationQR()
{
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

QString ConvertirDocumentEnPdf(const QString& Fichier)
{
    // The same conversion as a workbook's: LibreOffice opens Word documents as well.
    return ZUBExcel::EnregistrerFichierExcelEnPdf(Fichier);
}
