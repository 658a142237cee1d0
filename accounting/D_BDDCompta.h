#pragma once
// The accounting data of the open dossier and of the firm, held for the whole process by one
// data module reached through DataModuleBDDCompta(). It owns the four accounting databases (the
// dossier's "DB_D_COMPTA", the firm's commons "DB_C_COMPTA" and a MySQL twin of each), the table
// datasets every other part of the system reads and writes through it, the dossier's single
// parameter row and the values derived from it (end dates of the previous exercises, the revision
// date moved back year by year, the previous-years balance cache) and the flags of the open
// dossier.
//
// Its life: created on first use with every database closed and every table built but not
// opened; OuvrirCommun opens the commons, OuvrirDossier a dossier with all its tables, and the
// matching Fermer… close them. The dossier's balances are kept by MAJBalance (one movement) and
// CreerBalance (rebuild from the entries, through TCreationTableBalArc), both under the
// "MAJBALANCE" semaphore of the dossier, which serialises the balance writes between processes.
//
// Main thread, except MAJBalance, which the account-balance thread of the entries engine calls
// with TableBALANCEBrute and TableCOMPTE locked. The module itself holds no lock.

#include "Currency.h"
#include "TAttente.h"
#include "TDataSource.h"
#include "TDateTime.h"
#include "TMemDataSet.h"
#include "U_TachesCopieWeb.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

class TCreationTableBalArc;
class TDataModuleBDDCompta;
class TTableMemBalArc;
class TZUBQuery;

// A date of a previous exercise, as day, month and year; all zero when not known.
struct TMoisAnneeJour {
    quint16 Mois = 0;
    quint16 Annee = 0;
    quint16 Jour = 0;
};
// Exercises N-1 to N-9, element i - 1 for N-i.
using TNMoins = std::array<TMoisAnneeJour, 9>;

// The balance of one account in one previous exercise, in the current exercise's currency.
struct TAnneeAnterieure {
    Currency BAL_DEB;
    Currency BAL_CRE;
    Currency BAL_SOLDE;
    Currency BAL_DEB_REV;
    Currency BAL_CRE_REV;
    Currency BAL_SOLDE_REV;
};
// N-1 to N-4, element i - 1 for N-i.
using TAnteriorite = std::array<TAnneeAnterieure, 4>;

// The previous-years balances of the accounts, read from ARCHIVAGE once per account and kept
// sorted by account code until the parameters are reloaded.
class TBalanceAnterieure {
public:
    explicit TBalanceAnterieure(TDataModuleBDDCompta& Module) : FModule(Module) {}

    void ToutSupprimer() { FComptes.clear(); }
    // The account's record, read first when the account is not in the cache.
    TAnteriorite AnterioriteCompte(const QString& CptCode);
    // Reads the account's previous years and adds it; its index in the sorted cache.
    int Charger(const QString& CptCode);
    int Count() const { return static_cast<int>(FComptes.size()); }

private:
    TDataModuleBDDCompta& FModule;
    std::map<QString, TAnteriorite> FComptes;
};

class TDataModuleBDDCompta {
public:
    TDataModuleBDDCompta();
    ~TDataModuleBDDCompta();
    TDataModuleBDDCompta(const TDataModuleBDDCompta&) = delete;
    TDataModuleBDDCompta& operator=(const TDataModuleBDDCompta&) = delete;

    // ---- wait windows, data sources and in-memory tables of the module
    TAttente AttenteOuvrirDossier;
    TAttente AttenteOuvrirCommun;
    TAttente AttenteCreerBalance;
    TAttente AttenteMAJCycle;
    TAttente AttenteRecadrerCompteActDesact;
    TDataSource DataSourceECRITURE;
    TDataSource DataSourceCYCLE;
    TDataSource DataSourceRACINE_CYCLE;
    // Function codes allowed in client-access mode.
    TMemDataSet kbmMemTableFonctionAccesClient;
    // Note categories (ChargerCategorieNotes).
    TMemDataSet kbmMemTableCATEGORIE_NOTE;

    // ---- databases
    TZUBDataBase& DatabaseD_COMPTA() const { return *FDatabaseD_COMPTA; }
    TZUBDataBase& DatabaseC_COMPTA() const { return *FDatabaseC_COMPTA; }
    // The dossier's MySQL web copy: never opened by this program.
    TZUBDataBase& MySQLDataBaseDB_D_COMPTA() const { return *FMySQLDataBaseDB_D_COMPTA; }
    TZUBDataBase& MySQLDatabaseDB_C_COMPTA() const { return *FMySQLDatabaseDB_C_COMPTA; }
    // The background work on the dossier's copy, waited for before the copy closes.
    TTachesCopieWeb& TachesCopieWeb() { return FTachesCopieWeb; }

    // ---- tables
    TZUBTable& TableCOMPTE() const { return *FTableCOMPTE; }
    TZUBTable& TableCOLLECTIF() const { return *FTableCOLLECTIF; }
    TZUBTable& TableBALANCE() const { return *FTableBALANCE; }
    TZUBTable& TableBALANCEBrute() const { return *FTableBALANCEBrute; }
    TZUBTable& TableARCHIVAGE() const { return *FTableARCHIVAGE; }
    TZUBTable& TablePARAMETRE() const { return *FTablePARAMETRE; }
    TZUBTable& TablePARAMETRE_SAISIE() const { return *FTablePARAMETRE_SAISIE; }
    TZUBTable& TableTVA() const { return *FTableTVA; }
    TZUBTable& TableJOURNAL() const { return *FTableJOURNAL; }
    TZUBTable& TableEXTRA_COMPTABLE() const { return *FTableEXTRA_COMPTABLE; }
    TZUBTable& TablePARAMETRAGE() const { return *FTablePARAMETRAGE; }
    TZUBTable& TableCABINET_PARAMETRE() const { return *FTableCABINET_PARAMETRE; }
    TZUBTable& TableLETTRE() const { return *FTableLETTRE; }
    TZUBTable& TableECRITURE() const { return *FTableECRITURE; }
    TZUBTable& TableLIGNE_ECRITURE() const { return *FTableLIGNE_ECRITURE; }
    TZUBTable& TableCYCLE() const { return *FTableCYCLE; }
    TZUBTable& TableRACINE_CYCLE() const { return *FTableRACINE_CYCLE; }
    TZUBTable& TableCYCLE_VAL_SURV() const { return *FTableCYCLE_VAL_SURV; }
    TZUBTable& TableSECTION_ANA() const { return *FTableSECTION_ANA; }
    TZUBTable& TableSECTION_ANA_REV() const { return *FTableSECTION_ANA_REV; }
    TZUBTable& TableARCHIVAGE_NOTES() const { return *FTableARCHIVAGE_NOTES; }
    TZUBTable& TableNOTES_CYCLE() const { return *FTableNOTES_CYCLE; }
    TZUBTable& TableCOMPTE_DEREVISE() const { return *FTableCOMPTE_DEREVISE; }
    TZUBTable& TableNOTES_TIERS() const { return *FTableNOTES_TIERS; }
    TZUBTable& TablePARAM_COMPTE_IMMO() const { return *FTablePARAM_COMPTE_IMMO; }

    // ---- state
    int NbAnneesAnterieures() const { return FNbAnneesAnterieures; }
    int NbCompteSansCol() const { return FNbCompteSansCol; }
    const QString& CycleAutres() const { return FCycleAutres; }
    QString CycleCompte12;
    bool OuvertureEIC = false;
    // The next dossier opening clears PAR_CABDOS.
    bool RazParCabDos = false;
    bool NePasUtiliserBalanceArchiveeN = false;
    bool DemanderArchivage = true;
    Currency DernierResultat;
    bool ResultatAJour = false;
    bool ResultatRevision = false;
    // Hidden opening: a table that fails to open does not stop the dossier opening.
    bool ModeMasque = false;
    bool DossierValide() const { return FDossierValide; }
    bool RafraichirTableauAccueil = false;
    bool ParNetvane() const { return FParNetvane; }
    void SetParNetvane(bool Valeur);
    QChar ModeReglBqDossier() const { return FModeReglBqDossier; }
    QStringList ListeNoteCopier;
    QString CodeSocieteUqa;
    TBalanceAnterieure& BalanceAnterieure() { return FBalanceAnterieure; }

    // ---- parameters (D_BDDCompta_Parametres.cpp)
    // Element Index (1..9) of the end dates of the previous exercises / of the revision dates
    // moved back; ERangeError outside 1..9.
    TMoisAnneeJour LNMoins(int Index) const;
    TMoisAnneeJour LNMoinsRev(int Index) const;
    // Reloads the dossier's parameter row and what derives from it.
    void MAJParametres();
    void ActualiserBalance();
    void TableBALANCECalcFields(TMemDataSet& DataSet);

    // ---- opening and closing (D_BDDCompta_Ouverture.cpp)
    void OuvrirCommun(bool GestionAttente);
    void FermerCommun();
    // Why the last OuvrirDossier answered false (the error it showed); empty when it opened.
    const QString& CauseEchecOuverture() const { return FCauseEchecOuverture; }
    bool OuvrirDossier(const QString& DosCode, bool Script, bool OuvrirDossierNetvane, bool LeverErreurSiPasOuvert,
                       bool VerifierReparerCompacterSiBesoin);
    void FermerDossier(bool GererAvancement);
    bool OuvrirDossierMySQL(bool ConnecterBase);
    // Waits for the copy's background work, then closes the copy: the failures of that work.
    QStringList FermerDossierMySQL();
    bool IntegrerDonneesNetvane(bool PForcerIntegration);
    TZUBDataBase& _MySQLDatabaseDB_C_COMPTA();

    // ---- balances (D_BDDCompta_Balance.cpp)
    void MAJBalance(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr, bool IgnorerSynchroMySQL,
                    bool IgnorerRazVisasNp1, bool ActiverCompte, bool RazVisasRevCompte);
    void MAJBalanceMySQL(const QString& CptCode, const QString& CycCode, QChar CptCateg, Currency Debit, Currency Credit,
                         TDateTime DateEcr);
    // The same on Copie, another connection to the web copy (a synchronisation's own, inside its
    // transaction).
    void MAJBalanceMySQL(TZUBDataBase& Copie, const QString& CptCode, const QString& CycCode, QChar CptCateg, Currency Debit,
                         Currency Credit, TDateTime DateEcr);
    // The copy's side of MAJBalance alone, for a movement the dossier's balance already holds:
    // the account's category and cycle read from its row of BALANCE, then MAJBalanceMySQL on
    // Copie.
    void MAJBalanceCopie(TZUBDataBase& Copie, const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr);
    void MAJBalanceCopie(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr);
    void GererDerevision(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr,
                         bool IgnorerRazVisasNp1);
    void CreerBalance();
    // The balance brought to the lines of the entries ConditionEcritures selects (clauses on
    // ECRITURE, each beginning with "AND"), their totals added to those of BALANCE: for a writer
    // that left its own lines to a rebuild while the balance agreed with every other line. The
    // whole rebuild runs instead when some account's review is to be redone.
    void CompleterBalance(const QString& ConditionEcritures);
    void RecadrerCompteActiveDesactive();
    bool DossierAvecCompteActif();

    // ---- review cycles (D_BDDCompta_Cycles.cpp)
    QString TrouverCycle(const QString& CptCode);
    void MAJCycleBalance();
    void DevaliderDesurvaliderCycle(const QString& Cycle, bool EstNp1);
    QString RecupererCycleCompte12();
    void AffectationORICycles();

    // ---- journals, firm and notes (D_BDDCompta_Journaux.cpp)
    int ArbogedIdJournal(const QString& JnlCode);
    int ArbogedIDNature(int NatureJnl);
    int ArbogedIDNature(const QString& JnlCode);
    void CalculerDateJnl(bool Activer);
    void ChargerModeReglBqDossier();
    void ChargerCategorieNotes();
    void AjouterNoteACopier(const QString& Note);

private:
    friend class TBalanceAnterieure;

    // construction (D_BDDCompta.cpp, D_BDDCompta_Champs.cpp)
    void CreerBasesDeDonnees();
    void CreerTables();
    void CreerChampsBALANCE();
    void CreerChampsJOURNAL();
    void CreerChampsEXTRA_COMPTABLE();
    void BrancherEvenementsCOMPTE();
    std::unique_ptr<TZUBTable> NouvelleTable(TZUBDataBase& Base, const QString& Nom, const QString& Table,
                                             const QString& Index = QStringLiteral("PrimaryKey"));

    // the opening of the dossier's tables (D_BDDCompta_Ouverture.cpp)
    void AttenteOuvrirDossierSurTraitement(TAttente* Attente);
    void OuvrirTablesDossier(TAttente* Attente);
    void AttenteOuvrirCommunSurTraitement(TAttente* Attente);
    void AjouterParametresCabinet(TZUBTable& Cabinet);
    void OuvrirTableDossier(TZUBTable& Table, TAttente* Attente, const QString& Texte = QString());
    void RecreerTable(std::unique_ptr<TZUBTable>& Table, const QString& NomTable, const QString& Index, bool Ouvrir);
    void RecreerTableEXTRA_COMPTABLE();
    bool VerifierDossierOuvert(bool OuvrirDossierNetvane, bool& Resultat);
    bool OuvrirCopieWeb(const QString& Programme, bool& Resultat);
    void VerifierLettrage();
    void RecalculerBalanceDemandee();
    void EcrireObservationDossier();

    // one movement (D_BDDCompta_Balance.cpp)
    static bool CompteAvecVisa(TMemDataSet& Balance);
    void ActiverCompteBalance(const QString& CptCode);
    void PositionnerLigneBalance(const QString& CptCode);
    void MAJBalanceCopie(TZUBDataBase& Copie, Currency Debit, Currency Credit, TDateTime DateEcr);
    void RazVisasMouvement(const QString& CptCode, TDateTime DateEcr, bool IgnorerRazVisasNp1);
    void AjouterMontants(const QString& Suffixe, Currency Debit, Currency Credit);
    void AjouterMontantsRevision(TDateTime DateEcr, Currency Debit, Currency Credit);
    void MarquerDerevision(const QString& CptCode, bool N, bool Np1);

    // the rebuild (D_BDDCompta_Reconstruction.cpp)
    void AttenteCreerBalanceSurTraitement(TAttente* Attente);
    void ReconstruireBalance(TAttente* Attente);
    std::unique_ptr<TCreationTableBalArc> CalculerPeriodesBalance();
    void EcrireBalanceCalculee(TTableMemBalArc& Calcul, std::set<QString>& AActiver, bool Ajouter);
    void RemplacerBalance(std::unique_ptr<TCreationTableBalArc>& Calcul, TAttente* Attente, std::set<QString>& AActiver);
    void AjouterLignesBalance(const QString& ConditionEcritures);
    void TerminerBalance();
    void AjouterComptesActif(const QString& Table, std::set<QString>& AActiver);
    void EditerLigneBalance(const QString& CptCode);
    void RazVisasDerevision(const QString& CptCode);
    void MarquerSimulationsARefaire();
    void ViderComptesDerevises();
    void ActiverComptes(TAttente* Attente, std::set<QString>& AActiver);
    void AttenteRecadrerCompteActDesactSurTraitement(TAttente* Attente);

    // review cycles (D_BDDCompta_Cycles.cpp)
    void AttenteMAJCycleSurTraitement(TAttente* Attente);

    std::unique_ptr<TZUBDataBase> FDatabaseD_COMPTA;
    std::unique_ptr<TZUBDataBase> FDatabaseC_COMPTA;
    std::unique_ptr<TZUBDataBase> FMySQLDataBaseDB_D_COMPTA;
    std::unique_ptr<TZUBDataBase> FMySQLDatabaseDB_C_COMPTA;
    TTachesCopieWeb FTachesCopieWeb;

    std::unique_ptr<TZUBTable> FTableCOMPTE;
    std::unique_ptr<TZUBTable> FTableCOLLECTIF;
    std::unique_ptr<TZUBTable> FTableBALANCE;
    std::unique_ptr<TZUBTable> FTableBALANCEBrute;
    std::unique_ptr<TZUBTable> FTableARCHIVAGE;
    std::unique_ptr<TZUBTable> FTablePARAMETRE;
    std::unique_ptr<TZUBTable> FTablePARAMETRE_SAISIE;
    std::unique_ptr<TZUBTable> FTableTVA;
    std::unique_ptr<TZUBTable> FTableJOURNAL;
    std::unique_ptr<TZUBTable> FTableEXTRA_COMPTABLE;
    std::unique_ptr<TZUBTable> FTablePARAMETRAGE;
    std::unique_ptr<TZUBTable> FTableCABINET_PARAMETRE;
    std::unique_ptr<TZUBTable> FTableLETTRE;
    std::unique_ptr<TZUBTable> FTableECRITURE;
    std::unique_ptr<TZUBTable> FTableLIGNE_ECRITURE;
    std::unique_ptr<TZUBTable> FTableCYCLE;
    std::unique_ptr<TZUBTable> FTableRACINE_CYCLE;
    std::unique_ptr<TZUBTable> FTableCYCLE_VAL_SURV;
    std::unique_ptr<TZUBTable> FTableSECTION_ANA;
    std::unique_ptr<TZUBTable> FTableSECTION_ANA_REV;
    std::unique_ptr<TZUBTable> FTableARCHIVAGE_NOTES;
    std::unique_ptr<TZUBTable> FTableNOTES_CYCLE;
    std::unique_ptr<TZUBTable> FTableCOMPTE_DEREVISE;
    std::unique_ptr<TZUBTable> FTableNOTES_TIERS;
    std::unique_ptr<TZUBTable> FTablePARAM_COMPTE_IMMO;

    TNMoins FNMoins{};
    TNMoins FNMoinsRev{};
    int FNbAnneesAnterieures = 0;
    int FNbCompteSansCol = 0;
    QString FCycleAutres;
    bool FDossierValide = false;
    bool FParNetvane = false;
    QString FCauseEchecOuverture;
    QChar FModeReglBqDossier = u'R';
    TBalanceAnterieure FBalanceAnterieure{*this};
    // The dossier's observation text as read at opening, written back at closing on a replica.
    QString DosObs;
};

// What the subsystems above the accounting data add to the opening and closing of a dossier. Each
// is installed by its subsystem when it starts; until then its step is skipped.
struct TServicesDossierCompta {
    // The entries engine's lettering: partial lettering allowed, and the clearing of the partial
    // lettering left in a dossier that no longer allows it.
    std::function<bool()> LettragePartielActif;
    std::function<void()> SupprimerLettragesPartiels;
    // The accounting progress dashboard of the client platform.
    std::function<bool()> AvancementActif;
    std::function<void()> LancerAvancementCompta;
    // The dossier's web copy: its preparation (the copy of the open dossier on the portal's
    // server) and the integration of the data entered on the portal. Only the suite's accounting,
    // payroll and one sibling program open it.
    std::function<bool(TZUBDataBase& Copie, bool ConnecterBase)> InitBDDDossierWeb;
    std::function<bool(bool ForcerIntegration)> IntegrerDonneesWeb;
    // The portal's rows that the opening's integration left for the fixed-asset and review
    // databases, which open after the accounting one: replayed once the dossier's modules opened.
    std::function<void()> RejouerDonneesWebEnAttente;
    // A client access to a dossier with a web copy: loads the functions allowed to the client and
    // answers false, after its warning, when the dossier published for the portal's accounting
    // service (ParNetvane) must not be opened here.
    std::function<bool(bool ParNetvane)> AccesClientWeb;
    // The document synchronisation of a dossier reached through the data web service.
    std::function<void(TZUBDataBase& Base, const QString& Repertoire)> OuvertureDossierWebService;
    std::function<void()> FermetureDossierWebService;
    // The integration-error list of the interface import, which shows the rows a balance could not
    // write; a message dialog of the lines until it is installed.
    std::function<void(const QString& Titre, const QStringList& Lignes)> AfficherListeErreurs;
    // The preparation of the firm's accounting commons on the portal's server.
    std::function<void(TZUBDataBase& Base)> PreparerCommunWeb;
};
TServicesDossierCompta& ServicesDossierCompta();
// The lines in the installed integration-error list, or in an error dialog until one is installed.
void AfficherListeErreursDossier(const QString& Titre, const QStringList& Lignes);

// The module, created on first call.
TDataModuleBDDCompta& DataModuleBDDCompta();
// Start of the program: the accounting and fixed-asset modules take their places in the opening
// and closing of the commons and dossiers, in the management services and in the data layer's
// view of the open dossier (installed again by each call). Each module is created when first
// needed.
void InitialiserComptabilite();
// Frees the module (the end of the program; tests between cases). The next call creates another.
void LibererDataModuleBDDCompta();

// The open dossier's reference chart is exactly one of "BIC", "AES", "ASS", "BNC", "NOT", "AGR".
bool DossierEligibleNPC();
// The new chart of accounts applies to the open dossier.
bool UtiliserNPC();
// The dossier's web copy is connected and, unless Forcer, published (publication mode 0).
bool DossierPublieSurWeb(bool Forcer);
// New accounts are checked against the reference chart.
bool ControlerComptesPlanReference();
