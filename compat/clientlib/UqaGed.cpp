/*
 * Copies a store document into a plain value that outlives the library's object, and obtains the
 * store through the library; CreerGed as defined here yields nullptr, which Instancier passes on
 * unchanged.
 */
#include "UqaGed.h"

TZUBDocument TZUBDocument::Creer(const ZUBDocument* Infos)
{
    TZUBDocument document;
    if (!Infos)
        return document;
    // CodeCollab becomes ColCode in the copy. The criteria are not carried over, so a caller
    // needing them must read Infos.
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

std::unique_ptr<ZUBGed> TBibliothequeUqaClient::CreerGed()
{
    return nullptr;
}

std::unique_ptr<ZUBGed> ZUBGed::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerGed();
}
