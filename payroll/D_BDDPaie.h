#pragma once
// The payroll data module: the single holder of the payroll database connections and of the
// payroll tables the rest of the program reads. DB_C_PAIEMT holds the delivered payroll
// parameters (C_PAIEMT.MDB of the commons folder, always a Jet file), DB_C_PAIE the firm's
// payroll commons (C_PAIE.MDB, or the commons server when the commons are there and carry the
// payroll tables), DB_D_PAIE the payroll dossier of the year Millesime ("D_PAIE<year>.MDB" in the
// dossier's payroll folder), with the four earlier years (DB_D_PAIE_NM1 ... NM4) and the next one
// (DB_D_PAIE_NP1) when their files exist.
//
// Opening the commons refreshes the fund parameters and applies the delivered payroll
// parameters under the commons' marker files C_PAIE.MAJ and C_PAIE.UTL (one process at a time;
// another that finds the marker held asks the program to end). One module per process, reached
// through DataModuleBDDPaie. Main thread.

#include "U_PeriodesDePaie.h"

#include <QString>

#include <memory>

class TAttente;
class TGestJourFerie;
class TMemDataSet;
class TZUBDataBase;
class TZUBQuery;
class TZUBTable;

enum TBasePaie { bpCPaieMT, bpCPaie, bpDPaieNM4, bpDPaieNM3, bpDPaieNM2, bpDPaieNM1, bpDPaie, bpDPaieNP1 };

class TDataModuleBDDPaie {
public:
    TDataModuleBDDPaie();
    ~TDataModuleBDDPaie();
    TDataModuleBDDPaie(const TDataModuleBDDPaie&) = delete;
    TDataModuleBDDPaie& operator=(const TDataModuleBDDPaie&) = delete;

    std::unique_ptr<TZUBDataBase> DatabaseC_PAIEMT;
    std::unique_ptr<TZUBDataBase> DatabaseC_PAIE;
    std::unique_ptr<TZUBDataBase> DatabaseD_PAIE_NM4;
    std::unique_ptr<TZUBDataBase> DatabaseD_PAIE_NM3;
    std::unique_ptr<TZUBDataBase> DatabaseD_PAIE_NM2;
    std::unique_ptr<TZUBDataBase> DatabaseD_PAIE_NM1;
    std::unique_ptr<TZUBDataBase> DatabaseD_PAIE;
    std::unique_ptr<TZUBDataBase> DatabaseD_PAIE_NP1;

    // The dossier's tables (DB_D_PAIE).
    std::unique_ptr<TZUBTable> TablePARAMETRE;
    std::unique_ptr<TZUBTable> TableVARIABLEDossier;
    std::unique_ptr<TZUBTable> TableLIGNE_CAISSEDossier;
    std::unique_ptr<TZUBTable> TableLIBELLEDossier;
    // The delivered (MT) and the firm's (Pers, Perso, Commun) tables.
    std::unique_ptr<TZUBTable> TableCONV_COLMT;
    std::unique_ptr<TZUBTable> TableCONV_COLPers;
    std::unique_ptr<TZUBTable> TableVARIABLECommun;
    std::unique_ptr<TZUBTable> TableLIBELLECommun;
    std::unique_ptr<TZUBTable> TableRUBRIQUEMT;
    std::unique_ptr<TZUBTable> TableRUBRIQUEPers;
    std::unique_ptr<TZUBTable> TablePLAN_PAIEMT;
    std::unique_ptr<TZUBTable> TablePLAN_PAIEPers;
    std::unique_ptr<TZUBTable> TableGRILLEPerso;
    std::unique_ptr<TZUBTable> TableGRILLEMT;
    std::unique_ptr<TZUBTable> TableLIGNE_GRILLEPerso;
    std::unique_ptr<TZUBTable> TableLIGNE_GRILLEMT;
    std::unique_ptr<TZUBTable> TableLIBELLE_DUCS;
    std::unique_ptr<TZUBTable> TableLIGNE_CAISSECommun;
    std::unique_ptr<TZUBTable> TableTYPE_BORDEREAU;
    std::unique_ptr<TZUBTable> TableVAR_CAISSE;

    // The payslip lines of the dossier with their amounts in the pivot currency (LB_MT_PIV_1 ...
    // 10): the euro when TagLIGNE_BULLETIN is 0, else the franc.
    std::unique_ptr<TZUBQuery> QueryLIGNE_BULLETIN;
    int TagLIGNE_BULLETIN = 0;

    // The year of the payroll dossier to open (0: none); set by the caller before OuvrirDossier.
    int Millesime = 0;
    // Whether opening the commons applies the delivered payroll parameters.
    bool ExecuterMaj = true;

    // Opens the commons, reporting in AttenteOuverture; with none, in the module's own wait window.
    void OuvrirCommun(TAttente* AttenteOuverture);
    // Opens the payroll dossier DosCode of the open firm for the year Millesime; false (or
    // "Impossible d'ouvrir le dossier !" when LeverErreurSiPasOuvert) when it does not open.
    bool OuvrirDossier(const QString& DosCode, bool Script, bool LeverErreurSiPasOuvert,
                       bool VerifierReparerCompacterSiBesoin);
    void FermerDossier();
    void FermerCommun();
    // Refreshes the fund parameters and applies the delivered parameters the open commons lack,
    // under the commons' marker files (the opening of the commons does it; the delivery tool again
    // once it has stored a delivery).
    void MettreAJourSousMarqueurs();

    // The month in progress of the dossier: the first month not closed (13 at most with
    // AppelTivane, else 12).
    int TrouverPeriodeEnCoursDossier(bool AppelTivane);
    // NM1 ... NM4 for N = 1 ... 4; EGestion otherwise.
    TZUBDataBase& ObtenirDataBaseNM(int N);
    // VER_NUM of the database; -1 when it is not connected.
    int ObtenirVersionBase(TBasePaie BasePaie);
    bool BaseDPaieConnecte(const QString& Base);
    // The code of the dossier's main establishment ("#DOS" or the dossier's code), kept once read.
    QString EtaCodeDossierEnCours();
    // Only clears the kept code: any other text than "" raises.
    void SetEtaCodeDossierEnCours(const QString& Valeur);
    QString NomTableParametre() const { return FNomTableParametre; }

    // The tables positioned on the code (the firm's own first), or nullptr.
    TZUBTable* TrouverTableRubrique(int RubCode);
    TZUBTable* TrouverTablePlanPaie(const QString& PpCode);
    TZUBTable* TrouverTableConvCol(const QString& CCCode);
    TZUBTable* TrouverTableGrille(const QString& GriCode);
    TZUBTable* TrouverTableLignesGrille(const QString& GriCode);
    // "DB_C_PAIE" when the firm's table holds the code, else "DB_C_PAIEMT".
    QString TrouverBDDConvCol(const QString& CCCode);
    QString TrouverBDDGrille(const QString& GriCode);

    // Computes the pivot amounts of the current payslip line.
    void QueryLIGNE_BULLETINCalcFields(TMemDataSet& DataSet);

    // The public-holiday manager of the open commons (nullptr when closed).
    TGestJourFerie* GestJourFerie() const { return FGestJourFerie.get(); }

private:
    void OuvertureCommun(TAttente& Attente);
    void ChoisirMoteurCommun();
    void OuvrirTablesCommun();
    bool VerifierVersionDossier();
    void PreparerTableParametre();
    void OuvrirAnneesVoisines(const QString& DosCode, bool Script);
    void CreerQueryLIGNE_BULLETIN();

    QString FEtaCodeDossierEnCours;
    QString FNomTableParametre;
    std::unique_ptr<TGestJourFerie> FGestJourFerie;
};

// The aliases of the payroll databases: the firm's commons of the payroll and of its
// multi-firm tables, and the open dossier's payroll database.
inline const QString AliasCPaie = QStringLiteral("DB_C_PAIE");
inline const QString AliasCPaieMT = QStringLiteral("DB_C_PAIEMT");
inline const QString AliasDPaie = QStringLiteral("DB_D_PAIE");

TDataModuleBDDPaie& DataModuleBDDPaie();
// Frees the module (the end of the process, and the tests between firms).
void LibererDataModuleBDDPaie();
// The module exists (nothing is created).
bool DataModuleBDDPaieExiste();

// The parameters of a pay year as the pay periods read them from the open dossier's databases.
const TParametresAnneePaie& ParametresAnneeModulePaie();
