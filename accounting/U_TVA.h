#pragma once
// VAT helpers: classification of account numbers for VAT purposes, the dossier's VAT code table,
// the account roots of the review application's VAT parameters and whether VAT on receipts (VAT
// due when payments are received) concerns the dossier. The boxes of the monthly (CA3) and
// yearly (CA12) returns are reference data the account window offers.
//
// The prefix predicates need nothing; the others read the open dossier through the accounting
// data module and run on the main thread.

#include "Currency.h"
#include "TDateTime.h"

#include <QString>

#include <span>

class TMemDataSet;

// VAT on receipts of sales (LIGNE_TVA_ENCAISSEMENT) or on payments of purchases
// (LIGNE_TVA_DECAISSEMENT).
enum TTypeTVAEncaissDecaiss { tedEncaissement, tedDecaissement };

// ---- account numbers

// 1 for a sales account (first "7"), 2 for a purchase account ("6", or a fixed-asset account when
// ImmosEnAchat), else 0.
int TypeTVACompte(const QString& CptCode, bool ImmosEnAchat);
// Advances received from customers ("4191").
bool EstCompteAcompteClient(const QString& CptCode);
// Advances paid to suppliers ("4091").
bool EstCompteAcompteFournisseur(const QString& CptCode);
// Sales roots of VAT on receipts: "704", "706", "7094", "7096", "44589".
bool EstCompteVenteEncaissement(const QString& CptCode);
// Purchase roots of VAT on receipts: "604", "61", "62".
bool EstCompteAchatEncaissement(const QString& CptCode);

// ---- the dossier

// The row of the TVA table whose column Champ equals Valeur and that is valid at Date (no limit,
// or a limit not before Date); the last qualifying row in the order of the index
// "TVA_DATE_VALIDITE" wins. True as soon as the table holds a row. A Date of 0 raises EGestion.
bool InfosTVA(const QString& Champ, const QString& Valeur, TDateTime Date, QString& TvaCode, Currency& Taux,
              QString& CA12Col, QString& CA3Col, QString& CA12Ded, QString& CA3Ded, QString& CptCollectee,
              QString& CptDeductible);
bool InfosTVAParCode(const QString& TvaCode, TDateTime Date, QString& CptDeductible, QString& CptCollectee,
                     Currency& Taux);
// 2 for an annual return (regime "AST" or "ADT"), 1 for "ST", else 0.
int TypeDeclarationTVADossier();
// The roots of PARAM_TVA as a ";" list; empty unless the review application is open. Valeur,
// when not empty, stands for the stored text.
void RacinesComptesTTC(const QString& Valeur, TMemDataSet* DataSetDossier, TMemDataSet* DataSetCabinet,
                       QString& Racines);
// Only the roots beginning with "6".
void RacinesComptesInversion6(const QString& Valeur, TMemDataSet* DataSetDossier, TMemDataSet* DataSetCabinet,
                              QString& Racines);
void RacinesComptesAchatsFranchise(const QString& Valeur, TMemDataSet* DataSetDossier, TMemDataSet* DataSetCabinet,
                                   QString& Racines);
// The three lists at once, from the dossier's review database, else from the firm's.
void LireRacinesTVA(QString& RacinesTTC, QString& RacinesInversion6, QString& RacinesAchatsFranchise,
                    TMemDataSet* DataSetCabinet, TMemDataSet* DataSetDossier);
// An active customer account or sales root flagged VAT on receipts ("E") exists.
bool ExisteCompteTVAEncaissementVente();
// An active supplier account or purchase root flagged VAT on receipts exists.
bool ExisteCompteTVAEncaissementAchat();
// PARAMETRE.PAR_SAISIE_ENC_CLIENT, PAR_SAISIE_ENC_FOURN.
bool SaisieEncaissementClient();
bool SaisieEncaissementFournisseur();

// ---- boxes of the VAT returns

struct TChampCA3CA12 {
    QString Code;
    QString Libelle;   // two blanks, the code, " - " and the box's label
};

struct TModifRefCa3 {
    const char* AncRef;
    const char* NouvRef;
};

// The monthly return's 25 boxes and the yearly return's 39 lines, in order.
std::span<const TChampCA3CA12> ChampsCA3();
std::span<const TChampCA3CA12> ChampsCA12();
// The 17 renamings of the CA3 boxes.
std::span<const TModifRefCa3> ModificationsRefCa3();
