// The payroll services as the library makes them, and the copy of a store's document.
#include "UqaPaie.h"

std::unique_ptr<ZUBPaie> TBibliothequeUqaClient::CreerPaie()
{
    return nullptr;
}

std::unique_ptr<UqaZUBPaie> TBibliothequeUqaClient::CreerUqaZUBPaie()
{
    return nullptr;
}

std::unique_ptr<ZUBPaie> ZUBPaie::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerPaie();
}

std::unique_ptr<UqaZUBPaie> UqaZUBPaie::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerUqaZUBPaie();
}

TZUBDocument TZUBDocument::Creer(const ZUBDocument* Infos)
{
    TZUBDocument document;
    if (!Infos)
        return document;
    document.ArbogedId = Infos->ArbogedId;
    document.Chiffre = Infos->Chiffre;
    document.ColCode = Infos->CodeCollab;
    document.Commentaire = Infos->Commentaire;
    document.DaaId = Infos->DaaId;
    document.DateCreation = Infos->DateCreation;
    document.Diffusable = Infos->Diffusable;
    document.DocNom = Infos->DocNom;
    document.ExoCode = Infos->ExoCode;
    document.ITypeSignature = Infos->iTypeSignature;
    document.MotsClefs = Infos->MotsClefs;
    document.NiveauArchive = Infos->NiveauArchive;
    document.Origine = Infos->Origine;
    document.Sujet = Infos->Sujet;
    return document;
}
