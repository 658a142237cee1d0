#pragma once
// The rules of the account card, without its window: the collaborator's right to create an account
// of a category, the defaults a new account receives, which VAT attributes apply to an account,
// whether an account may sit under a collective, the substitution radical's question, and the
// ordered checks run when the card is confirmed. Messages and questions go through the message
// dialog of the user-interface seam. Main thread.

#include <QChar>
#include <QString>

// The pages of the card, in the order of their tabs.
enum class TPageCompte { Compte, TVA, AnaBud, RelanceClient, Quantite, Poste, ChampLibre, Immo };

// ---- number rules and rights

// "CCCC" for a customer account, "CCCF" for a supplier account, "CCCG" for a general account.
QString FonctionCreationCompte(QChar Categorie);
// True for an empty number or when the logged-in collaborator may create accounts of its category
// in the open dossier; otherwise warns "Votre profil de sécurité ne vous autorise pas à créer des
// comptes " followed by the category's word.
bool DroitCreationCompte(const QString& Compte);

// ---- defaults of a new account

// "O" for customer and supplier accounts and numbers beginning with 401 or 411, else "N".
QChar LettrableParDefaut(const QString& Compte);
// VAT on receipts by the account's roots, or by the dossier's habits for its customer and
// supplier accounts.
bool TVASurEncaissementParDefaut(const QString& Compte);
// The label of the longest reference-chart root among the number's first 6 to 2 characters;
// empty when none.
QString LibelleRacineReference(const QString& Compte);

// ---- VAT attributes

// The VAT parameters' roots: accounts entered VAT included, class 6 under VAT inversion, duty-free
// purchases, each a ";" list.
struct TRacinesTVA {
    QString TTC;
    QString Inversion6;
    QString AchatsFranchise;
};
// Read from the review application's VAT parameters; empty lists when it is not open.
TRacinesTVA LireRacinesTVACompte();
// True when the attribute of Colonne does not apply to Compte, so the card hides it and saving
// clears it: 2 the associated excl.-VAT account, 4 the VAT code, 5 and 6 the self-assessment box,
// 7 and 8 the monthly and yearly return boxes (0 and 1: always true). IntraComm is the account's
// self-assessment flag. Any other column raises EGestion "Colonne non gérée !".
bool ColonneNonApplicable(int Colonne, const QString& Compte, bool IntraComm, const TRacinesTVA& Racines);

// ---- collective and radical

// The collective's root is its number up to the first blank: none accepts every account, "41"
// only customer accounts, "40" only supplier accounts, any other the accounts it begins.
bool CollectifCompatible(const QString& Compte, const QString& Collectif);
// The question a substitution radical raises on Compte (a management account towards a
// balance-sheet one, or the reverse); empty when none.
QString QuestionRadicalSubstitution(const QString& Compte, const QString& Radical);
// 1 to go on, 0 to stop. A radical equal to RadicalOrigine passes; one that raises a question
// passes on Yes (RadicalOrigine then takes it) and is emptied on No.
int ControlerRadicalSubstitution(const QString& Compte, QString& Radical, QString& RadicalOrigine);

// ---- the checks of a confirmation

// What the card holds when it is confirmed.
struct TSaisieFicheCompte {
    QString Numero;              // the number typed
    QString NumeroStocke;        // CPT_CODE as the row holds it (the number before a renaming)
    bool Nouveau = false;        // the row is being created
    QString Radical;             // CPT_ASSIMILE as typed
    QString RadicalOrigine;      // the radical already accepted
    bool CodeTVAActif = false;   // the VAT code field is enabled
    QString CodeTVA;
    QString Collectif;           // CPT_CPT_COL
    QString PosteLib;            // CPT_POSTE_LIB
    bool PagesTVAEtPosteVisibles = false;
    bool GroupeCompteHTVisible = false;
    bool GroupeCodeTVAVisible = false;
    QString Regroupement;        // CPT_REGROUP_EC
};

// The control a refusal leaves the focus on.
enum class TChampCompte { Aucun, Numero, Radical, CodeTVA, CompteHT, Collectif, Regroupement };

struct TIssueControleCompte {
    int Resultat = 1;            // 1 go on and save, 0 stay in the card
    TPageCompte Page = TPageCompte::Compte;
    TChampCompte Champ = TChampCompte::Aucun;
    // The grouping code is not a code yet and the person asked to create it before saving.
    bool CreerRegroupement = false;
};

// The checks in order (radical, reference chart, number, VAT code, collective, heading without
// VAT, renaming over validated entries, grouping code); the first refusal is shown and returned.
// Saisie.Radical and RadicalOrigine follow the radical's answer.
TIssueControleCompte ControlerSaisieCompte(TSaisieFicheCompte& Saisie);
