#pragma once
// The bulk synchronisation of entries built in memory: one run writes the entries, lines, due
// dates, analytic rows, revised sections and VAT splits it took over from a generator to the
// dossier database on a thread and a connection of its own, then, back on the main thread, applies
// the balance movements and the lettering and frees the run's markers in one transaction block.
// The caller polls its progress.
//
// Rows inserted by a run carry their temporary code and the run's identifier (a random non-zero
// 32-bit number, unique enough across workstations, unlike a thread id) in the *_CODE_TEMP and
// *_THREADID columns until the run ends, so that concurrent runs on one dossier read back only
// their own rows. A run at once in one transaction of its own (below) writes them untagged
// instead, each row taking its key from the engine as it is inserted: nothing of such a run is
// ever committed before its closing block. Each writing step is its own transaction block, so the main thread's writes are
// never held up for the whole run; a caller that waits for the run and writes nothing meanwhile
// may have the steps share one write transaction of the run's connection instead (one commit). A failure undoes what the run inserted by deleting the rows
// carrying its identifier; the balances, lettering and marker reset share one block, so none of
// them is ever half applied. The review links that lines built in memory have in the dossier's
// review database (periodic charges, securities lines) are rewritten to the real codes, when the
// review application is installed, in a block of the review database held open until the
// dossier's block is committed: a failure before that leaves both untouched, and the review block
// is committed right after the dossier's.

#include "U_GenEcr.h"
#include "U_GenEcrLocalSauvegarde.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

class TVieRun;
class TZUBBlocTransactionnel;
class TZUBTransactionEcriture;
class TZUBDataBase;

// How a queued balance movement is applied: to the balance, or only as the account's de-review.
enum TTypeMajBalance { ttmbBalance, ttmbDerev };

// A queued balance movement, applied by the synchronisation.
struct TInfoBalance {
    QString CPT_CODE;
    Currency ECR_DEBIT;
    Currency ECR_CREDIT;
    TDateTime DATE_ECRITURE;
    bool IGNORER_SYNCHRO_MYSQL = false;
    bool IGNORER_RAZ_VISAS_REV_NP1 = false;
    bool ACTIVER_COMPTE = false;
    TTypeMajBalance TypeActionBalance = ttmbBalance;
    // The entry whose line moved it: it goes with that entry when the generator drops it unwritten.
    int ECR_CODE = 0;
};
// A queue of one movement per line grows by reallocation in place rather than by copies.
Q_DECLARE_TYPEINFO(TInfoBalance, Q_RELOCATABLE_TYPE);

// An entry row (ECRITURE, or HISTO_ECRITURE for the history generator) held in memory.
struct TEcritureLocale {
    TEcriture Entete;
    QString ECR_NOTE;
    QString ECR_URL;
    QString ECR_COL_VAL;
    QString ECR_COL_SAI;
    QString ECR_COL_ORG;
    int ECR_NUM_FEC = 0;
    TDateTime ECR_DATE_VAL;
    TDateTime ECR_DATE_SAI;
    TDateTime ECR_DATE_ORG;
};

// A line row (LIGNE_ECRITURE, or HISTO_LIGNE_ECRITURE) held in memory; its record keeps no list.
struct TLigneLocale {
    TLigneEcriture Ligne;
    int ECR_CODE = 0;
    Currency LE_DEB_PIV{};
    Currency LE_CRE_PIV{};
    QString LE_URL{};
};

using TSectionAna = std::tuple<QString, QString, QString>;

// A stored lettering a change of the loaded entry ECR_CODE takes away: the partial share of the
// stored line LE_CODE alone, or (LE_CODE 0) the account's whole group LE_LET.
struct TDelettrage {
    int ECR_CODE = 0;
    QString CPT_CODE;
    QString LE_LET;
    int LE_CODE = 0;
};
// A stored line LE_CODE deleted from its loaded entry ECR_CODE (its balance movement queued
// with the others), and whether the copy follows.
struct TLigneStockeeSupprimee {
    int ECR_CODE = 0;
    int LE_CODE = 0;
    bool Copie = false;
};
// Written to the dossier inside the caller's block: the lettering taken away; the stored line's
// analytic rows, due dates, VAT splits and row (its movement is the caller's).
void Delettrer(const TDelettrage& D);
void SupprimerRangeesLigneStockee(int LeCode);
// The copy's rows of a stored line deleted, once the dossier's deletion is committed.
void SupprimerLigneStockeeDeLaCopie(int LeCode);

// A statement for the dossier's web copy, queued by the in-memory generator for its entry
// ECR_CODE. Codes not known when it is queued are placeholders: PlaceEcriture and PlaceLigne of
// the generator's codes, and PlaceRun for the identifier of the run that sends it.
// A row that only an insert can have written (a new entry, a new line) is queued as the values
// of one row, "(...)", Insertion holding the statement's head "INSERT INTO T (...) VALUES ": the
// synchronisation sends consecutive rows of one head as one multi-row insert.
// The generator's own rows end with the codes the run fills in, kept beside the text rather than
// written into it as placeholders (Fin): the run neither looks for them nor can mistake a value
// for one. Requete then holds the row up to them, "(v1, ..., vn, ".
enum TFinRangVistane {
    tfrTexte,      // the text is whole, its codes placeholders
    tfrEcriture,   // the entry ECR_CODE's code in the dossier (ECR_CODE_MDB), then the run's identifier
    tfrLigne,      // the line LE_CODE's code in the dossier (LE_CODE_MDB), then its entry's code in the copy
};
struct TRequeteVistane {
    int ECR_CODE = 0;
    QString Requete;
    QString Insertion{};
    TFinRangVistane Fin = tfrTexte;
    int LE_CODE = 0;
    // tfrLigne: the entry's code in the copy when the generator knows it, else 0 for the code the
    // run reads back for ECR_CODE.
    int EcrCodeCopie = 0;
    // tfrLigne: Requete holds the values of the columns every line sets (ColonnesLigneWebCourte),
    // Rares those of the columns most lines leave at their default (ColonnesRaresLigneWeb), empty
    // when they all read as their default ("" or 0): such rows go without them when the copy's
    // table gives those columns that default, a multi-row insert holding no other row.
    QString Rares{};
};
// The column lists of a new line's row in the copy, in the order of its values.
const QStringList& ColonnesLigneWebCourte();
const QStringList& ColonnesRaresLigneWeb();
// The literals that column of ColonnesRaresLigneWeb takes when left at its default, each followed by ", ".
const QString& RaresLigneWebParDefaut();
// A movement of the copy's balance alone, queued with the entry ECR_CODE brought to the copy
// (CopierDansNetvane), whose movements the dossier's balance holds already: it goes in the copy
// step's transaction with the entry's rows, so that a failed step leaves the copy's balance as
// it was and the entry's next copy counts it once.
struct TBalanceVistane {
    int ECR_CODE = 0;
    QString CPT_CODE;
    QString CYC_CODE;
    QChar CPT_CATEG;
    Currency Debit;
    Currency Credit;
    TDateTime Date;
};
inline QString PlaceEcriture(int Code) { return QStringLiteral(";°£;") + QString::number(Code) + QStringLiteral(";°£;"); }
inline QString PlaceLigne(int Code) { return QStringLiteral(";µ%;") + QString::number(Code) + QStringLiteral(";µ%;"); }
inline QString PlaceRun() { return QStringLiteral(";§§;"); }

// Everything one run takes over from a generator. Entries and lines are keyed by their code:
// negative, built in memory and inserted; positive, loaded from the dossier and updated.
struct TDonneesSynchro {
    std::map<int, TEcritureLocale> Ecritures;
    std::map<int, TLigneLocale> Lignes;
    std::map<int, TEcritureLocale> HistoEcritures;
    std::map<int, TLigneLocale> HistoLignes;
    std::set<TSectionAna> SectionsDerev;
    QList<TEcheance> Echeances;
    // Lines whose stored due dates are removed, although none of theirs is pending.
    QList<int> EcheancesASupprimer;
    QList<TAnalytique> Analytique;
    QList<TAnalytique> HistoAnalytique;
    QList<TRepartitionTVA> RepartTVA;
    QList<TInfoBalance> Balances;
    QList<TLigneLettrage> Lettrage;
    // The stored letterings and lines a loaded entry's changes take away: written by the run's
    // closing block with the balances, never before, so that a change given up leaves them.
    QList<TDelettrage> Delettrages;
    QList<TLigneStockeeSupprimee> LignesStockeesSupprimees;
    // Line codes referenced by the review database's periodic charges and securities lines.
    QList<int> ChargesPeriodiques;
    QList<int> VMP;
    // The dossier's web copy, written once the dossier's rows are committed when the run is made
    // with SynchroniserVistane: the accounts' statements by code (the latest kept), then the
    // entries' and the lines' statements in the order they were queued.
    QMap<QString, QString> ComptesVistane;
    QList<TRequeteVistane> EcrituresVistane;
    QList<TRequeteVistane> LignesVistane;
    QList<TBalanceVistane> BalancesVistane;
    bool SynchroniserVistane = false;
    bool Vide() const;
};

enum TTypeEtatSynchro { ttesTermine, ttesEnCours, ttesErreur };

struct TAvancementSynchro {
    TTypeEtatSynchro Etat = ttesTermine;
    QString Libelle;
    int Avancement = 0;
    int Max = 0;
    QString MessageErreur;   // the failure's message when Etat is ttesErreur
};

// Opens, on the main thread, a connection of its own to the dossier database under the name given.
using TOuvrirBaseSynchro = std::function<std::unique_ptr<TZUBDataBase>(const QString& Nom)>;
// The default: the dossier's accounting database prepared by InitBDD, on a connection of its own.
std::unique_ptr<TZUBDataBase> OuvrirBaseDossierSynchro(const QString& Nom);
// The dossier's review database (D_REVISION.MDB) prepared by InitBDD, on a connection of its own.
std::unique_ptr<TZUBDataBase> OuvrirBaseRevisionSynchro(const QString& Nom);
// Gives the database a connection that no other database of the same file shares (reopening it
// when open), so that a thread may work on it beside the main thread.
void RendreConnexionPrivee(TZUBDataBase& Base);

class TSynchroniserEcritureLocale {
public:
    TSynchroniserEcritureLocale(int EcrCode, TDonneesSynchro Donnees, TOuvrirBaseSynchro OuvrirBase,
                                TOuvrirBaseSynchro OuvrirBaseRevision = OuvrirBaseRevisionSynchro);
    // Waits for the thread and finishes the run.
    ~TSynchroniserEcritureLocale();
    TSynchroniserEcritureLocale(const TSynchroniserEcritureLocale&) = delete;
    TSynchroniserEcritureLocale& operator=(const TSynchroniserEcritureLocale&) = delete;

    // Opens the connection (main thread) and starts the writing on a thread of its own, or runs
    // the whole synchronisation at once when Asynchrone is false.
    void Executer(bool Asynchrone);
    // The writing steps in one write transaction rather than a block each: for a caller that
    // waits for the end and writes nothing to the dossier meanwhile (its writes would wait for the
    // whole run, not one step). Run at once (Executer(false)), the run then has no thread nor
    // connection of its own: it writes on the dossier's connection, in one transaction with its
    // closing block, so that a failure or a kill leaves nothing of it and the dossier file is
    // committed once. Set before Executer.
    void DefinirUneTransaction(bool Valeur) { FUneTransaction = Valeur; }
    // The number of the import run whose entries these are (IGenererEcriture::SetNumeroImport):
    // every entry and history entry inserted carries it.
    void DefinirNumeroImport(qint32 Numero) { FNumeroImport = Numero; }
    // The progress. On the main thread, once the thread is through, the run is finished here.
    TAvancementSynchro ObtenirAvancementSynchro();
    // Waits for the end of the run, finishing it.
    void AttendreFin();
    // The database code of an entry or line; the code given when the run did not meet it.
    int ObtenirEcrCodeDistant() const;
    int ObtenirEcrCodeDistant(int Code) const;
    int ObtenirLeCodeDistant(int LeCode) const;
    quint32 IdentifiantRun() const { return FRun; }

    // Read-back attempts, 20 ms apart, before a step fails for want of its rows.
    static constexpr int TentativesRelecture = 250;
    // A hook of the tests: called with each step's label before it runs; it may raise.
    static std::function<void(const QString&)>& SurEtape();

private:
    void ExecuterTraitement();
    void Finaliser();
    void Echouer(const QString& Message);
    QString MessageEchec(const std::exception& E);
    void DemarrerAvancement(int Max, const QString& Libelle);
    void IncrementerAvancement();
    // Steps on the run's connection.
    void SynchroniserEcritures(bool Histo);
    void SynchroniserLignes(bool Histo);
    void SynchroniserEcheances();
    void SynchroniserAnalytique(bool Histo);
    void SynchroniserSectionsDerevisees();
    void SynchroniserRepartitionsTVA();
    void RecupererCodesDistants(const QString& Requete, QMap<int, int>& Codes, int Attendus);
    void AttribuerCodes(const QList<int>& Temporaires, const std::vector<qint64>& Compteurs, QMap<int, int>& Codes);
    bool BlocParEtape() const;
    // Steps on the main thread, in the dossier's own block.
    void SynchroniserBalances();
    void SynchroniserLettrage();
    void SynchroniserSuppressionsStockees();
    // The review database's connection and block of a run, held until the dossier's block commits.
    struct TRevisionEnCours {
        std::unique_ptr<TZUBDataBase> Base;
        std::unique_ptr<TZUBBlocTransactionnel> Bloc;
        // The block ends (rolled back unless validated) before its connection goes.
        void Fermer();
    };
    TRevisionEnCours MettreAJourORIs();
    void EffacerMarquesThread(TZUBDataBase& Base);
    void SauvegarderRangeesChargees();
    void Compenser();
    // The web copy (U_GenEcrLocalSynchroWeb.cpp), on a connection of the run's own, committed
    // once the dossier's rows are; a failure is raised, the run's marks in the copy reset.
    // Its rows may be written on a thread of their own while the dossier's closing block runs
    // (DemarrerCopieWeb), when nothing of that block writes to the copy: the copy keeps one
    // writer, and its transaction is committed only after the dossier's, or rolled back.
    struct TCopieWebEnCours;
    // Ends an unfinished copy: its thread joined, its transaction rolled back.
    struct TFinCopieWeb {
        void operator()(TCopieWebEnCours* Copie) const;
    };
    using TCopieWebDuRun = std::unique_ptr<TCopieWebEnCours, TFinCopieWeb>;
    bool CopieWebAEcrire() const;
    // In the dossier's closing block: the mark naming, in the dossier, the entries whose copy the
    // run changes (U_CopieEnAttenteWeb), taken back by the portal's next integration when the
    // copy's commit does not follow; its name, empty when none is written.
    QString MarquerCopieWebDuRun();
    TCopieWebDuRun DemarrerCopieWeb();
    // The dossier's code of a line as the lines' step obtains it, for the copy's writer: waited
    // for until known or the writing steps are through (0 then when the run has none).
    int CodeLigneDossier(int LeCode);
    void AttendreFinTraitement();
    void SignalerFinTraitement();
    void PublierCodesLignes(const QList<int>& Temporaires, const std::vector<qint64>& Compteurs, std::size_t& Publies);
    void EcrireCopieWeb(TCopieWebEnCours& Copie);
    void TerminerCopieWeb(TCopieWebEnCours& Copie);
    void SynchroniserCopieWeb();
    void EffacerMarquesThreadVistane(TZUBDataBase& Copie);
    void SynchroniserComptesVistane(TZUBDataBase& Copie);
    void SynchroniserEcrituresVistane(TZUBDataBase& Copie);
    void SynchroniserLignesEcritureVistane(TZUBDataBase& Copie);
    bool EcritureDansLaCopie(int Ecriture, int Ligne, int& Code) const;
    void SynchroniserAnalytiqueVistane(TZUBDataBase& Copie);
    void SynchroniserEcheancesVistane(TZUBDataBase& Copie);
    static QMap<int, int> LignesDansLaCopie(TZUBDataBase& Copie, const std::set<int>& Lignes);
    static QStringList ListesDeCodes(const std::set<int>& Codes);
    void SynchroniserBalancesVistane(TZUBDataBase& Copie);
    // The generator's entry code -> the entry's code in the copy, read back after the entries.
    QMap<int, int> FCodesEcrVistane;

    int FEcrCode;
    TDonneesSynchro F;
    TOuvrirBaseSynchro FOuvrirBase;
    TOuvrirBaseSynchro FOuvrirBaseRevision;
    quint32 FRun;
    std::unique_ptr<TZUBDataBase> FBase;
    // Where the run writes: FBase, or the dossier's own database for a run in one transaction
    // at once, whose write transaction FTransaction holds until the closing block is through.
    TZUBDataBase* FCible = nullptr;
    std::unique_ptr<TZUBTransactionEcriture> FTransaction;
    // The run's transaction was rolled back whole: nothing of it is left to remove.
    bool FToutAnnule = false;
    // Run at once in a transaction this run opened, where the engine tells the keys it gives
    // (TInsertionEnMasse::LitLesCompteurs): its rows are written untagged (as the markers'
    // reset leaves them), each taking its key from the engine as it is inserted, so there is
    // neither read-back of the keys nor markers' reset.
    bool FCodesALInsertion = false;
    // The identifier the run's rows carry: none when they take their keys at insertion.
    quint32 Marque() const { return FCodesALInsertion ? 0 : FRun; }
    // The stored rows the run changes in place, as they were before it: put back by a failed run.
    TSauvegardeRangees FAvant;
    // Held on FBase while the run lives; goes before it.
    std::unique_ptr<TVieRun> FVie;
    QMap<int, int> FCodesEcr;
    QMap<int, int> FCodesLe;
    QMap<int, int> FCodesEch;
    int FNbEcrInserees = 0;
    int FNbLeInserees = 0;
    int FNbEchInserees = 0;
    mutable std::mutex FVerrou;
    TAvancementSynchro FAvancement;
    QString FErreurThread;
    // The run failed for want of memory: raised as such, not as the run's own error.
    std::atomic<bool> FMemoireInsuffisante{false};
    std::atomic<bool> FThreadFini{false};
    bool FFinalise = false;
    bool FUneTransaction = false;
    qint32 FNumeroImport = 0;
    std::thread FThread;
    // Told when line codes are obtained and when the writing steps are through (FTraitementFini,
    // under FVerrou).
    std::condition_variable FCodesPublies;
    bool FTraitementFini = false;
    // The writing steps run on the main thread (Executer(false)).
    bool FSurLeFilPrincipal = false;
    // The copy's writing under way; ends first, before what its thread reads.
    TCopieWebDuRun FCopieWeb;
};

// A random non-zero 32-bit run identifier (stored in the INTEGER columns as its signed pattern).
quint32 NouvelIdentifiantRun();
// The name of a run's own connection: Prefixe and 10 random characters.
QString NomBaseSynchro(const QString& Prefixe = QStringLiteral("DB_D_THREADSYNCHRO"));
