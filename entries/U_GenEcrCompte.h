#pragma once
// The account of a line that the dossier's chart lacks, created while the line is written by
// either generator: the creation right, the new COMPTE row (its category, VAT regime and
// lettering flag) and the message that tells the caller about it. Main thread.

#include "U_GenEcr.h"

#include <QString>

class TStringList;

// Whether the dossier takes VAT on receipts, for customers and for suppliers, read once per
// generator on the first account created.
struct TTypeTVADossier {
    bool ClientLu = false;
    bool Client = false;
    bool FournisseurLu = false;
    bool Fournisseur = false;
};

// The VAT regime letter of a new account: "E" (on receipts) for a sales or purchase account on
// receipts, and for a customer or supplier account when the dossier takes VAT on receipts on
// that side; "D" otherwise.
QString TypeTVANouveauCompte(const QString& Code, TTypeTVADossier& Dossier);
// Appends the account to the data module's COMPTE table under its lock and says so in
// ListMsgGen when given ("Compte Créé: [code] label"); EGestion when the row cannot be found
// afterwards.
void CreerNouveauCompte(const QString& Code, const QString& Libelle, TTypeTVADossier& Dossier, TStringList* ListMsgGen);
// The account of a line, created when it is neither an account nor a collective account of the
// dossier: eeOk when it exists or was created (without GenCompteAuto and with the accounting
// windows installed, the account editor is shown on it until saved, instead of the message) (Cree, when given, says which), eeCptInterdit
// (nothing reported, nothing created) when neither GenCompteAuto nor AutoriserCreationCptSansFct
// holds and the generator's AutoriserCreationCompte refuses it.
TErreurEcriture CreerCompteSiAbsent(IGenererEcriture& Generateur, const QString& Code, const QString& Libelle,
                                    bool GenCompteAuto, bool AutoriserCreationCptSansFct, TTypeTVADossier& Dossier,
                                    TStringList* ListMsgGen, bool* Cree = nullptr);
