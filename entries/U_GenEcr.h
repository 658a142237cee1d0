#pragma once
// The shared vocabulary of the entries engine: the records that carry an entry (header, lines,
// due dates, analytic rows, VAT splits, lettering requests, statements queued for the web copy,
// the conversion-difference line), the origins of an entry, the callbacks, the line lists and the
// generator interfaces through which every caller builds, checks, writes, loads and deletes
// entries.
//
// Two families implement IGenererEcriture in the same order of operations: the database generator
// (TGenererEcriture, U_GenEcrGenerateur.h), which writes each step straight into the dossier
// database, and the in-memory generator, which builds entries in memory and writes them later in
// bulk. The history generators implement IGenererEcritureHisto.
//
// Calling order expected by both generators:
//   1. set the properties (callbacks, Controles, MAJBalance ...);
//   2. InitEcriture, or ChargerEcriture / ChargerEcriturePartiel (then CplmtChgmtEcr before due
//      dates or analytic rows are touched), followed by ModifierEcriture when the header changes;
//   3. lines (AjouterLigne, AjouterEnregLigne, InsererEnregLigne), changes (ModifierEnregLigne),
//      removals (SupprimerEnregLigne); due dates, analytic rows and VAT splits after their line;
//   4. Valider; on a non-zero result the caller corrects and validates again, or calls Annuler;
//   5. the side data queued by the Ajouter... operations are written by ValiderRepartTVA,
//      ValiderUrls, ValiderNotes, ValiderLiensGED and ValiderInfosEcriture.
//
// Lines are addressed by their 0-based position; an insertion moves the later lines up by one.
// Amounts in the entry's currency end in _ORG; the generators derive those in the exercise's
// currency (_PIV). Row codes: positive, the row's key in the dossier database; -1, a line not yet
// written or a row written without fetching its key; -3, an entry or line of an interface-file
// export; -4 and below, temporary codes of rows built in memory.

#include "Currency.h"
#include "TDateTime.h"
#include "U_TVA.h"
#include "U_UtilsGestionGeneral.h"

#include <QChar>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

// Origin of an entry, stored as its ordinal in ECRITURE.ECR_STATUT.
enum TEcrStatut { tesDefaut, tesImport, tesZeq, tesZUBBanque, tesUqa, tesWebvane, tesPaniere, tesRobot };

// Row codes with a meaning of their own.
inline constexpr int CodeNonEcrit = -1;
inline constexpr int CodeExportIN = -3;
// The key of a header held back by the database generator until its lines are written.
inline constexpr int CodeEnteteRetenue = -2147483647;

class IListeEcheances;
class IListeAnalytique;
class IGenererEcriture;
class TCacheEcriture;
class TThreadBalanceCpt;

// The header of the entry under construction.
struct TEcriture {
    int ECR_CODE = 0;              // 0: no entry open; -3 while exporting
    quint16 ECR_ANNEE = 0;         // 0: no entry started
    quint8 ECR_MOIS = 0;
    QChar ECR_MON;
    bool ECR_EXT = false;
    QString ECR_REF;
    QString JNL_CODE;
    QString ECR_GED;
    TDateTime ECR_DATE_IMPORT;
    TDateTime ECR_NETVANE;
    int ECR_CODE_MYSQL = 0;        // key in the web copy, 0 when the entry is not there
    TEcrStatut ECR_STATUT = tesDefaut;
    int ECR_EIC = 0;
    int ECR_TYPE_FACT = 0;
};

// One line of the entry. A line carries a debit or a credit, not both.
struct TLigneEcriture {
    int LE_CODE = CodeNonEcrit;
    quint8 LE_JOUR = 0;
    QString LE_PIECE;
    QString LE_FACTURE;
    QString LE_LIB;
    QString LE_LET;
    bool LE_LETP1 = false;
    bool LE_LET_PARTIEL = false;
    TDateTime LE_ANC;
    TDateTime LE_RAPP;
    Currency LE_DEB_ORG;
    Currency LE_CRE_ORG;
    int LE_VAL_ECR = 0;
    int LE_FOLIO = 0;
    int LE_BQE_DOSSIER = 0;
    int LE_BQE_TIERS = 0;
    QChar LE_REGL;
    int LE_ORDRE = 0;
    Currency LE_QTE;
    QString LE_CPT_TRF;
    QString CPT_CODE;
    QString TVA_CODE;
    std::shared_ptr<IListeEcheances> ListeEcheances;   // none when the line has no due date
    std::shared_ptr<IListeAnalytique> ListeAnalytique; // none when the line has no analytic row
    QString LE_GED;
    TDateTime LE_DATE_TVA;
    QString UN_CODE;
    double LE_TAUX = 0.0;
    bool LE_CONV = false;
    QString LE_NOTE;
    QString LE_CHAMP_LIBRE1;
    QString LE_CHAMP_LIBRE2;
    TDateTime LE_DATE_LET;
    Currency LE_QTE2;
    QString UN_CODE2;
    QString LE_INFOS_EIC;
    // The identity of the interface record an import wrote the line from (empty: none).
    QString LE_IMPORT;
    int Origine_Ana_LE_CODE = 0;
};

struct TEcheance {
    int LE_CODE = 0;
    int ECH_CODE = 0;
    TDateTime ECH_DATE;
    Currency ECH_MONTANT;
    int ECH_VAL_ECR = 0;
    int ECH_BQE_DOSSIER = 0;
    int ECH_BQE_TIERS = 0;
    QChar ECH_REGL;
};

// ANA_DEB and ANA_CRE are in the entry's currency (stored in ANA_DEB_ORG, ANA_CRE_ORG).
struct TAnalytique {
    int LE_CODE = 0;
    int ANA_CODE = 0;
    QString ANA_N1;
    QString ANA_N2;
    QString ANA_N3;
    Currency ANA_DEB;
    Currency ANA_CRE;
    Currency ANA_DEB_PIV;
    Currency ANA_CRE_PIV;
    Currency ANA_QTE;
    Currency ANA_QTE2;
};

struct TRepartitionTVA {
    int LE_CODE = 0;
    QString OPERATION;
    QString TVA_CODE;
    Currency MT;
    TDateTime DATE_TAUX;
    QString OPERATION_IC;          // disbursements only
    TTypeTVAEncaissDecaiss TypeRepartition = tedEncaissement;
};

// Lines to letter: line code to lettering date, enumerated by code.
using TDictionaryLeCodeDate = QMap<int, TDateTime>;

struct TLigneLettrage {
    int ECR_CODE = 0;
    QString CPT_CODE;
    TDictionaryLeCodeDate ListeLeCode;
    bool LET_PARTIEL = false;
    QString LET_CODE;
};

// A statement for the web copy, queued for an entry or for a line.
struct TEcritureVistane {
    TEcritureVistane(int _EcrCode, const QString& _Requete) : ECR_CODE(_EcrCode), Requete(_Requete) {}
    int ECR_CODE;
    QString Requete;
};

struct TLigneEcritureVistane {
    TLigneEcritureVistane(int _EcrCode, const QString& _Requete) : ECR_CODE(_EcrCode), Requete(_Requete) {}
    int ECR_CODE;
    QString Requete;
};

// The conversion-difference line booked by the last validation; all zero when none.
struct TLigneEcartConv {
    int LE_CODE = 0;
    int LE_ORDRE = 0;
    quint8 LE_JOUR = 0;
    QString CPT_CODE;
    QString LE_LIB;
    Currency LE_DEB_PIV;
    Currency LE_CRE_PIV;
};

// The conversion-difference line met while an entry is loaded.
struct TSvgEcartConv {
    QString CPT_CODE;
    Currency LE_DEB_PIV;
    Currency LE_CRE_PIV;
    quint16 ECR_ANNEE = 0;
    quint8 ECR_MOIS = 0;
    quint8 LE_JOUR = 0;
};

// Called with every non-zero check result; setting the code back to eeOk accepts a warning and
// the operation goes on as if the check had passed.
using TMethodeErreurEcriture = std::function<void(TErreurEcriture& ErreurEcriture)>;
// Called once per loaded line, before the line is read, with its LE_CODE.
using TSurChargerEcriture = std::function<void(int LeCode)>;
// The validation handlers; the sender is the generator itself.
using TEvenementGenerateur = std::function<void(IGenererEcriture& Sender)>;

// ---- line lists (due dates and analytic rows of one line)

class IListeEcheances {
public:
    virtual ~IListeEcheances() = default;
    // The list's own emptying; no database change.
    virtual void Clear() = 0;
    virtual void SetCount(int Count) = 0;
    virtual int Count() const = 0;
    virtual void SetLeCode(int Value) = 0;
    virtual int LeCode() const = 0;
    virtual void SetExportIN(bool Value) = 0;
    virtual bool ExportIN() const = 0;
    // Replaces the record at Idx, in the list only.
    virtual void EEcheances(int Idx, const TEcheance& Value) = 0;
    virtual TEcheance LEcheances(int Idx) const = 0;
    // Appends a copy, in the list only.
    virtual void AjouterEnregCache(const TEcheance& Echeance) = 0;
    // EchCode is the code an in-memory list stores; a database list takes the insert's.
    virtual void Ajouter(TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier, int EchBqeTiers,
                         QChar EchRegl, bool ModeRapide, int EchCode) = 0;
    virtual void Modifier(int Idx, const TEcheance& Echeance) = 0;
    virtual void ChargerEcheances(int LgnEcr, TCacheEcriture* CacheEchEcr) = 0;
    virtual void ToutSupprimer() = 0;
};

class IListeAnalytique {
public:
    virtual ~IListeAnalytique() = default;
    virtual void Clear() = 0;
    virtual void SetCount(int Count) = 0;
    virtual int Count() const = 0;
    virtual void SetLeCode(int Value) = 0;
    virtual int LeCode() const = 0;
    virtual void SetExportIN(bool Value) = 0;
    virtual bool ExportIN() const = 0;
    virtual void EAnalytique(int Idx, const TAnalytique& Value) = 0;
    virtual TAnalytique LAnalytique(int Idx) const = 0;
    virtual void AjouterEnregCache(const TAnalytique& Analytique) = 0;
    virtual void Ajouter(const QString& AnaN1, const QString& AnaN2, const QString& AnaN3, Currency AnaDebOrg,
                         Currency AnaCreOrg, Currency AnaDebPiv, Currency AnaCrePiv, bool ModeRapide, Currency AnaQte,
                         Currency AnaQte2) = 0;
    virtual void Modifier(int Idx, const TAnalytique& Analytique) = 0;
    virtual void Supprimer(int Num) = 0;
    virtual void ChargerAnalytique(int LgnEcr, TCacheEcriture* CacheAnaEcr) = 0;
    virtual void ToutSupprimer() = 0;
};

// ---- the generator interfaces

class IGenererEcriture {
public:
    virtual ~IGenererEcriture() = default;

    // Copy of the current header.
    virtual TEcriture Ecriture() const = 0;
    // Copy of line Index; an index outside the lines raises EListError.
    virtual TLigneEcriture LLignes(int Index) const = 0;
    // -1 while no entry is started (ECR_ANNEE = 0).
    virtual int NbLignes() const = 0;
    virtual bool ChargementPartiel() const = 0;
    // Sum over the lines of LE_DEB_ORG minus LE_CRE_ORG.
    virtual Currency Solde() const = 0;
    virtual TThreadBalanceCpt* ThreadBalanceCpt() const = 0;
    // The generator frees the thread it is given.
    virtual void SetThreadBalanceCpt(std::unique_ptr<TThreadBalanceCpt> Value) = 0;
    virtual TMethodeErreurEcriture MethodeErreurEcriture() const = 0;
    virtual void SetMethodeErreurEcriture(TMethodeErreurEcriture Value) = 0;
    virtual TSurChargerEcriture SurChargerEcriture() const = 0;
    virtual void SetSurChargerEcriture(TSurChargerEcriture Value) = 0;
    virtual void SetGestionEcartConv(bool Value) = 0;
    virtual bool RazVisasRevCompte() const = 0;
    virtual void SetRazVisasRevCompte(bool Value) = 0;
    virtual void SetBalanceThreadSecondaire(bool Value) = 0;
    virtual TLigneEcartConv LigneEcartConv() const = 0;
    virtual bool MAJBalance() const = 0;
    virtual void SetMAJBalance(bool Value) = 0;
    virtual bool Controles() const = 0;
    virtual void SetControles(bool Value) = 0;
    virtual bool Analytique() const = 0;
    virtual void SetAnalytique(bool Value) = 0;
    virtual void SetFaireSynchronisation(bool Value) = 0;
    virtual void SetAutoriserCreationCptSansFct(bool Value) = 0;
    // The number of the import run that writes through the generator, 0 (the default) for none:
    // each entry it inserts carries it (ECR_IMPORT, HE_IMPORT), so that what a stopped run wrote
    // is told apart from what any other writer put in the dossier.
    virtual void SetNumeroImport(qint32 Numero) = 0;
    virtual TEvenementGenerateur SurAvantValiderECRITURE() const = 0;
    virtual void SetSurAvantValiderECRITURE(TEvenementGenerateur Value) = 0;
    virtual TEvenementGenerateur SurAvantValiderLIGNE_ECRITURE() const = 0;
    virtual void SetSurAvantValiderLIGNE_ECRITURE(TEvenementGenerateur Value) = 0;

    virtual bool IndiceLigneExiste(int IndiceLigne) const = 0;
    // First line on a VAT account (code beginning "445"), -1 when none.
    virtual int NumLigneTVA() const = 0;
    // The line's credit when not zero, else its debit; 0 outside the lines.
    virtual Currency MontantLigne(int NumLigne) const = 0;
    // First line on a customer or supplier account, -1 when none.
    virtual int NumLigneTiers() const = 0;
    // The Position-th line (from 1; 0 means the first) whose account begins with Racine.
    virtual int NumLigneRacineCpt(const QString& Racine, int Position) const = 0;
    virtual TErreurEcriture ModifierEnregLigne(int Index, const TLigneEcriture& EnregLigne) = 0;
    // A copy of line Index with the fields given, changed through ModifierEnregLigne (the amounts
    // as given, not rounded).
    TErreurEcriture ModifierLigne(int Index, quint8 LeJour, const QString& LePiece, const QString& LeLib,
                                  Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode, const QString& TvaCode,
                                  Currency LeQte, const QString& UnCode, const QString& LeFacture, Currency LeQte2,
                                  const QString& UnCode2);
    TErreurEcriture ModifierJourLigne(int Index, quint8 LeJour);
    TErreurEcriture ModifierPieceLigne(int Index, const QString& LePiece);
    TErreurEcriture ModifierFactureLigne(int Index, const QString& LeFacture);
    TErreurEcriture ModifierGedLigne(int Index, const QString& LeGed);
    TErreurEcriture ModifierLibelleLigne(int Index, const QString& LeLibelle);
    TErreurEcriture ModifierReglementLigne(int Index, QChar LeRegl);
    // A balanced entry of up to three lines through the short AjouterLigne (rate 1, payment "R",
    // no quantity): CptCode1 with the amounts, then the VAT account when one is given, then
    // CptCode2 with the two lines' debits and credits swapped. Each line is tried only when the
    // previous ones were accepted; the result is the last line's.
    TErreurEcriture Contrepartie(quint8 LeJour, const QString& LePiece, const QString& LeFacture, const QString& LeLib,
                                 Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode1,
                                 const QString& CptCode2, const QString& CptTVA, const QString& TVACode,
                                 const QString& LePieceTVA, const QString& LeFactureTVA, const QString& LeLibTVA,
                                 Currency LeDebOrgTVA, Currency LeCreOrgTVA);
    virtual TErreurEcriture InitEcriture(int EcrAnnee, quint8 EcrMois, QChar EcrMon, const QString& JnlCode,
                                         bool EcrExt, const QString& EcrRef, const QString& EcrGed,
                                         TEcrStatut EcrStatut, int EcrTypFacture, int EcrEic) = 0;
    // Keeps the document link of the loaded entry.
    virtual TErreurEcriture ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                             const QString& EcrRef, int EcrTypeFacture) = 0;
    virtual TErreurEcriture ModifierEcriture(int EcrAnnee, quint8 EcrMois, const QString& JnlCode, bool EcrExt,
                                             const QString& EcrRef, const QString& EcrGed, int EcrTypeFacture) = 0;
    virtual TErreurEcriture InsererEnregLigne(int Index, const TLigneEcriture& EnregLigne) = 0;
    // At the end when IndexInsert is negative, else at IndexInsert.
    virtual TErreurEcriture AjouterEnregLigne(const TLigneEcriture& EnregLigne, int IndexInsert) = 0;
    virtual TErreurEcriture AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                         const QString& LeLib, const QString& LeLet, bool LeLetP1, TDateTime LeRapp,
                                         TDateTime LeAnc, Currency LeDebOrg, Currency LeCreOrg, const QString& CptCode,
                                         int LeFolio, int LeValEcr, int LeBqeDossier, int LeBqeTiers, QChar LeRegl,
                                         const QString& TvaCode, Currency LeQte, const QString& UnCode,
                                         const QString& LeCptTrf, const QString& LeGed, double LeTaux,
                                         TDateTime LeDateTva, const QString& LeNote, bool LeLetPartiel,
                                         const QString& LeChampLibre1, const QString& LeChampLibre2, Currency LeQte2,
                                         const QString& UnCode2, TDateTime LeDateLet, const QString& LeInfosEic,
                                         int OrigineAnaLECode) = 0;
    // Short form: no lettering, dates, folio, banks, transfer account or free fields.
    virtual TErreurEcriture AjouterLigne(quint8 LeJour, const QString& LePiece, const QString& LeFacture,
                                         const QString& LeLib, Currency LeDebOrg, Currency LeCreOrg,
                                         const QString& CptCode, const QString& TvaCode, double LeTaux,
                                         TDateTime LeDateTva, QChar LeRegl, Currency LeQte, const QString& UnCode,
                                         const QString& LeGed, const QString& LeNote, bool LeLetPartiel,
                                         Currency LeQte2, const QString& UnCode2, const QString& LeInfosEic) = 0;
    virtual void AjouterAnalytique(int NumLgn, const QString& AnaN1, const QString& AnaN2, const QString& AnaN3,
                                   const QString& SecLib, Currency AnaDebOrg, Currency AnaCreOrg, bool ModeRapide,
                                   Currency AnaQte, Currency AnaQte2) = 0;
    virtual TErreurEcriture Valider(bool MajAutoCollaborateur) = 0;
    virtual bool AutoriserCreationCompte(const QString& Compte) = 0;
    // Abandons the entry: deletes its lines and its header.
    virtual void Annuler() = 0;
    virtual void ChargerEcriture(int EcrCode, bool RechargementLocal) = 0;
    virtual void CplmtChgmtEcr() = 0;
    virtual void SupprimerEcheances(int NumLgn) = 0;
    virtual void AjouterEcheance(int NumLgn, TDateTime EchDate, Currency EchMontant, int EchValEcr, int EchBqeDossier,
                                 int EchBqeTiers, QChar EchRegl, bool ModeRapide) = 0;
    virtual void ReinitialiserCache(bool ViderObjetsASynchro) = 0;
    virtual void ChargerEcriturePartiel(int EcrCode, bool RechargementLocal) = 0;
    virtual void MethodeErreurEcritureDefaut(TErreurEcriture& ErreurEcriture) = 0;
    virtual void MajVisasRevCompte() = 0;
    virtual void SupprimerEnregLigne(int NumLgn) = 0;
    // Replaces line Index in memory only.
    virtual void ModifierEnregLigneCache(int Index, const TLigneEcriture& Ligne) = 0;
    virtual void AjouterRepartTVA(int NumLgn, TTypeTVAEncaissDecaiss TypeTVA, const QString& Operation,
                                  const QString& CodeTVA, Currency Montant, TDateTime DateTaux,
                                  const QString& OperationIC) = 0;
    virtual void ValiderRepartTVA(int LeCode, TTypeTVAEncaissDecaiss TypeTVA) = 0;
    virtual void AjouterUrlEcriture(const QString& CodeURL, int Code, bool SynchroVistane) = 0;
    virtual void AjouterUrlLigneEcriture(const QString& CodeURL, int Code, bool SynchroVistane) = 0;
    virtual void ValiderUrls() = 0;
    virtual void AjouterNoteEcriture(const QString& CodeNote, int Code) = 0;
    virtual void AjouterNoteLigneEcriture(const QString& CodeNote, int Code) = 0;
    virtual void ValiderNotes() = 0;
    virtual void AjouterGEDEcriture(const QString& CodeGED, int Code, bool SynchroVistane) = 0;
    virtual void AjouterGEDLigneEcriture(const QString& CodeGED, int Code, bool SynchroVistane) = 0;
    virtual void ValiderLiensGED() = 0;
    virtual void AjouterInfosEcriture(int CodeECR, int NFec, quint16 AVa, quint16 MVa, quint16 JVa, quint16 ASa,
                                      quint16 MSa, quint16 JSa, quint16 AnneeDuJour, quint16 MoisDuJour,
                                      quint16 JourDuJour, const QString& CollVal, const QString& CollSai,
                                      const QString& CodeCollaborateurEnCours) = 0;
    // The same for the current entry, under the key it is stored with: a generator that holds the
    // header back gives it once the header is written.
    virtual void AjouterInfosEcritureCourante(int NFec, quint16 AVa, quint16 MVa, quint16 JVa, quint16 ASa, quint16 MSa,
                                              quint16 JSa, quint16 AnneeDuJour, quint16 MoisDuJour, quint16 JourDuJour,
                                              const QString& CollVal, const QString& CollSai,
                                              const QString& CodeCollaborateurEnCours)
    {
        AjouterInfosEcriture(Ecriture().ECR_CODE, NFec, AVa, MVa, JVa, ASa, MSa, JSa, AnneeDuJour, MoisDuJour, JourDuJour,
                             CollVal, CollSai, CodeCollaborateurEnCours);
    }
    virtual void ValiderInfosEcriture() = 0;
    // Letters the given lines of Compte and returns the account's last lettering code.
    virtual QString AjouterLettrage(const QString& Compte, const TDictionaryLeCodeDate& ListeLeCode,
                                    const QString& CodeLettrage, bool LettragePartiel) = 0;
    virtual void MAJParametrageAnalytique() = 0;
    virtual Currency ObtenirSoldePivot() = 0;
    virtual bool EcritureSurCompteSupervise(int EcrCode, bool AfficherMessage) = 0;
    virtual void CreerListeAnalytique(int NumLgn) = 0;
};

// The history generators: the entry operations above reach the history tables, plus two reads.
// Implementations derive from IGenererEcriture virtually, so that a history generator built on a
// current-entry generator holds one interface.
class IGenererEcritureHisto : public virtual IGenererEcriture {
public:
    virtual TEcriture LireEcritureHisto() const = 0;
    // Code of the last history line added.
    virtual int LireDerHleCode() const = 0;
};

// An origin read back from ECR_STATUT: anything outside 0 to 7 is tesDefaut.
TEcrStatut StatutEcriture(int Valeur);
