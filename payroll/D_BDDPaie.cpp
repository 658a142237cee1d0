// The payroll data module: databases, tables, the commons' and the dossier's opening and closing.
#include "D_BDDPaie.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "U_Appli.h"
#include "U_CodeCabinetDossier.h"
#include "U_GestJourFerie.h"
#include "U_GestionDsn.h"
#include "U_InfosVariables.h"
#include "U_MajPaie.h"
#include "U_MarqueursMiseAJour.h"
#include "U_MiseAJourBase.h"
#include "U_OuvertureDossier.h"
#include "U_Paie.h"
#include "U_PaieCaisses.h"
#include "U_PaieSQL.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_MotsDePasse.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "TAttente.h"
#include "ZubMessageDlg.h"

#include <QFileInfo>

namespace {

// The one slot that DataModuleBDDPaie, LibererDataModuleBDDPaie and DataModuleBDDPaieExiste share.
// It comes back by reference so that they can fill it, empty it or look at it, and asking for it
// builds no module.
std::unique_ptr<TDataModuleBDDPaie>& InstancePaie()
{
    static std::unique_ptr<TDataModuleBDDPaie> instance;
    return instance;
}

// Neither Base nor Table opens anything. The alias given here is the one Table hands to its
// tables, so the two must match for a table to reach its base.
std::unique_ptr<TZUBDataBase> Base(const QString& Alias)
{
    auto base = std::make_unique<TZUBDataBase>(Alias);
    base->SetDatabaseName(Alias);
    return base;
}

std::unique_ptr<TZUBTable> Table(const QString& Alias, const QString& Nom, const QString& Index = QStringLiteral("PrimaryKey"))
{
    auto table = std::make_unique<TZUBTable>();
    table->SetDatabaseName(Alias);
    table->SetTableName(Nom);
    table->SetIndexName(Index);
    return table;
}

QString FichierCommun(const QString& Nom)
{
    return CheminWindows::Joindre(ParametrageCommun().RepCommun, Nom);
}

// The dossier's payroll folder: the payroll dossiers folder and the firm-dossier code.
QString RepertoireDossierPaie(const QString& DosCode)
{
    return CheminWindows::Joindre(ParametrageCommun().RepPaie, CodeCabinetDossier(CodeCabinet(), DosCode));
}

// For the year 2024 this names D_PAIE2024.MDB in the dossier's folder. The file need not exist:
// callers ask FichierPresent first.
QString FichierAnnee(const QString& DosCode, int Annee)
{
    return CheminWindows::Joindre(RepertoireDossierPaie(DosCode), QStringLiteral("D_PAIE%1.MDB").arg(Annee));
}

// The paths built above are Windows ones, so they are turned into local ones before the disk is
// asked. A path without a local equivalent counts as absent, and so does a folder of that name.
bool FichierPresent(const QString& Chemin)
{
    const QString local = CheminWindows::VersLocal(Chemin);
    return !local.isEmpty() && QFileInfo(local).isFile();
}

// A table that a lookup has already opened is left as it stands, so the opening lists can run over
// tables in either state.
void OuvrirRapidement(TZUBTable& Table)
{
    if (!Table.Active()) Table.FastOpen();
}

} // namespace

// The bases and tables are created closed. C_PAIEMT gets its engine here once and for all, C_PAIE
// gets one at each opening of the commons, and D_PAIE when a dossier is opened.
TDataModuleBDDPaie::TDataModuleBDDPaie()
{
    DatabaseC_PAIEMT = Base(AliasCPaieMT);
    DatabaseC_PAIE = Base(AliasCPaie);
    DatabaseD_PAIE_NM4 = Base(QStringLiteral("DB_D_PAIE_NM4"));
    DatabaseD_PAIE_NM3 = Base(QStringLiteral("DB_D_PAIE_NM3"));
    DatabaseD_PAIE_NM2 = Base(QStringLiteral("DB_D_PAIE_NM2"));
    DatabaseD_PAIE_NM1 = Base(QStringLiteral("DB_D_PAIE_NM1"));
    DatabaseD_PAIE = Base(AliasDPaie);
    DatabaseD_PAIE_NP1 = Base(QStringLiteral("DB_D_PAIE_NP1"));
    DatabaseC_PAIEMT->SetTablesChargeesEnComplet({QStringLiteral("VERSION_CAISSE")});
    DatabaseC_PAIE->SetTablesChargeesEnComplet({QStringLiteral("VERSION_CAISSE"), QStringLiteral("VERSION_SOCIALE")});

    // The name PARAMETRE is provisional: PreparerTableParametre replaces it at each opening with
    // the name the dossier's own base gives.
    TablePARAMETRE = Table(AliasDPaie, QStringLiteral("PARAMETRE"));
    TableVARIABLEDossier = Table(AliasDPaie, QStringLiteral("VARIABLE"));
    TableLIGNE_CAISSEDossier = Table(AliasDPaie, QStringLiteral("LIGNE_CAISSE"));
    TableLIBELLEDossier = Table(AliasDPaie, QStringLiteral("LIBELLE"));
    TableCONV_COLMT = Table(AliasCPaieMT, QStringLiteral("CONV_COL"));
    TableCONV_COLPers = Table(AliasCPaie, QStringLiteral("CONV_COL"));
    TableVARIABLECommun = Table(AliasCPaie, QStringLiteral("VARIABLE"));
    TableVARIABLECommun->SetModeChargement(mcComplet);
    TableLIBELLECommun = Table(AliasCPaie, QStringLiteral("LIBELLE"));
    TableRUBRIQUEMT = Table(AliasCPaieMT, QStringLiteral("RUBRIQUE"));
    TableRUBRIQUEPers = Table(AliasCPaie, QStringLiteral("RUBRIQUE"));
    TablePLAN_PAIEMT = Table(AliasCPaieMT, QStringLiteral("PLAN_PAIE"));
    TablePLAN_PAIEPers = Table(AliasCPaie, QStringLiteral("PLAN_PAIE"));
    TableGRILLEPerso = Table(AliasCPaie, QStringLiteral("GRILLE"));
    TableGRILLEMT = Table(AliasCPaieMT, QStringLiteral("GRILLE"));
    TableLIGNE_GRILLEPerso = Table(AliasCPaie, QStringLiteral("LIGNE_GRILLE"), QStringLiteral("LIGNES_DATE"));
    TableLIGNE_GRILLEMT = Table(AliasCPaieMT, QStringLiteral("LIGNE_GRILLE"), QStringLiteral("LIGNES_DATE"));
    TableLIBELLE_DUCS = Table(AliasCPaie, QStringLiteral("LIBELLE_DUCS"));
    TableLIGNE_CAISSECommun = Table(AliasCPaie, QStringLiteral("LIGNE_CAISSE"));
    TableTYPE_BORDEREAU = Table(AliasCPaie, QStringLiteral("TYPE_BORDEREAU"));
    TableVAR_CAISSE = Table(AliasCPaie, QStringLiteral("VAR_CAISSE"));
    DatabaseC_PAIEMT->CreerMoteur(TTypeMoteurZUB::Jet);
    CreerQueryLIGNE_BULLETIN();
}

// Defaulted here rather than inline because unique_ptr needs the full types to delete what it
// holds, and the headers included above supply them.
TDataModuleBDDPaie::~TDataModuleBDDPaie() = default;

// ---- the commons

void TDataModuleBDDPaie::OuvrirCommun(TAttente* AttenteOuverture)
{
    // A caller that already shows a waiting window has the work run under it; otherwise one is
    // made below. Both ways end in OuvertureCommun, which needs a window to write its progress to.
    if (AttenteOuverture) {
        OuvertureCommun(*AttenteOuverture);
        return;
    }
    TAttente attente(QStringLiteral("AttenteOuvrirCommun"));
    attente.SetTitre(QStringLiteral("Patientez..."));
    attente.SetTexte(QStringLiteral("Ouverture des communs (Payvane)..."));
    attente.SurTraitement = [this](TAttente* Sender) { OuvertureCommun(*Sender); };
    attente.Executer();
}

// The firm's payroll commons read from the commons server when the commons are there and carry
// the payroll tables; a Jet file otherwise.
void TDataModuleBDDPaie::ChoisirMoteurCommun()
{
    // The order of the tests matters: the base is checked for null, then for a connection, before
    // it is asked for a table. VERSION_CAISSE stands for the payroll tables as a whole.
    TZUBDataBase* commun = RechercherDataBase(QStringLiteral("DB_C_COMMUN"));
    if (CommunsSurMySQL() && commun && commun->Connected()
        && ZUBBdd::ExisteTable(*commun, QStringLiteral("VERSION_CAISSE"))) {
        DatabaseC_PAIE->CreerMoteurReference(ObtenirTypeMoteur(ParametrageCommun().WinAdrSrvDonnees), *commun, true);
        return;
    }
    DatabaseC_PAIE->CreerMoteur(TTypeMoteurZUB::Jet);
}

void TDataModuleBDDPaie::OuvertureCommun(TAttente& Attente)
{
    // The engine is chosen before InitBDDAvecMiseAJour works on C_PAIE. The updates under marker
    // then come before OuvrirTablesCommun, so that the tables open on the refreshed contents.
    ChoisirMoteurCommun();
    InitBDD(DatabaseC_PAIEMT.get(), FichierCommun(QStringLiteral("C_PAIEMT.MDB")), false);
    InitBDDAvecMiseAJour(DatabaseC_PAIE.get(), FichierCommun(QStringLiteral("C_PAIE.MDB")));
    MettreAJourSousMarqueurs();
    OuvrirTablesCommun();
    Attente.SetTexte(QStringLiteral("Chargement du paramétrage des rubriques..."));
    // Emptied first so that the old holiday object is gone before the new one is built; a plain
    // assignment would build the new one while the old was still alive.
    FGestJourFerie.reset();
    FGestJourFerie = std::make_unique<TGestJourFerie>();
    // When the commons are reopened under an open dossier, the new object knows none of its
    // holidays, so they are loaded again. Otherwise OuvrirDossier loads them.
    if (DatabaseD_PAIE->Connected()) FGestJourFerie->ChargerListeDossier();
}

// One process at a time refreshes the funds and applies the delivered parameters: it holds
// C_PAIE.MAJ meanwhile. A marker found in place is another program's (whose end is asked for) or
// a stale one, which nobody holds: removed, and the work goes on at once.
void TDataModuleBDDPaie::MettreAJourSousMarqueurs()
{
    const QString commun = FichierCommun(QStringLiteral("C_PAIE.MDB"));
    if (FichierPresent(TMarqueursMiseAJour::FichierMarqueur(commun))) VerifierMajEnCours(commun);
    // Declared outside the try so that the marker is held until the function ends, over both
    // updates below, and is let go even when one of them throws.
    std::unique_ptr<TMarqueursMiseAJour> marqueurs;
    try {
        marqueurs = std::make_unique<TMarqueursMiseAJour>(commun);
    } catch (const EInOutError&) {
        // Taken by another program between the look and the creation.
        VerifierMajEnCours(commun);
        // Should the check above return normally, the first error still goes out: the updates are
        // not run without holding the marker.
        throw;
    }
    MettreAJourParametrageCaisses(*this);
    // The funds are refreshed at every opening, while the delivered parameters are applied only
    // when ExecuterMaj is set.
    if (ExecuterMaj) {
        TMajPaie maj;
        maj.MettreAJour(true);
    }
}

// LIBELLE_DUCS and TYPE_BORDEREAU are not opened here, although FermerCommun closes them with the
// others. A table added to this list must be added to the one there too.
void TDataModuleBDDPaie::OuvrirTablesCommun()
{
    for (TZUBTable* table : {TableLIBELLECommun.get(), TableVARIABLECommun.get(), TableVAR_CAISSE.get(),
                             TableRUBRIQUEMT.get(), TableRUBRIQUEPers.get(), TablePLAN_PAIEMT.get(),
                             TablePLAN_PAIEPers.get(), TableCONV_COLMT.get(), TableCONV_COLPers.get(),
                             TableGRILLEMT.get(), TableGRILLEPerso.get(), TableLIGNE_CAISSECommun.get(),
                             TableLIGNE_GRILLEMT.get(), TableLIGNE_GRILLEPerso.get()})
        OuvrirRapidement(*table);
}

// Goes from users to resources: the variables module and the holidays are let go first, then the
// tables, then the bases. Afterwards OuvrirDossier throws for want of the holiday object until
// OuvrirCommun has run again.
void TDataModuleBDDPaie::FermerCommun()
{
    LibererModuleInfosVariables();
    FGestJourFerie.reset();
    for (TZUBTable* table : {TableLIBELLECommun.get(), TableVARIABLECommun.get(), TableVAR_CAISSE.get(),
                             TableRUBRIQUEMT.get(), TableRUBRIQUEPers.get(), TablePLAN_PAIEMT.get(),
                             TablePLAN_PAIEPers.get(), TableCONV_COLMT.get(), TableCONV_COLPers.get(),
                             TableGRILLEMT.get(), TableGRILLEPerso.get(), TableLIGNE_CAISSECommun.get(),
                             TableLIGNE_GRILLEMT.get(), TableLIGNE_GRILLEPerso.get(), TableLIBELLE_DUCS.get(),
                             TableTYPE_BORDEREAU.get()})
        table->Close();
    DatabaseC_PAIE->Close();
    DatabaseC_PAIEMT->Close();
}

// ---- the dossier

bool TDataModuleBDDPaie::OuvrirDossier(const QString& DosCode, bool Script, bool LeverErreurSiPasOuvert,
                                       bool VerifierReparerCompacterSiBesoin)
{
    // The caller sets Millesime before each opening, since FermerDossier puts it back to 0. The
    // names of the neighbouring years' files are worked out from it.
    if (Millesime == 0)
        throw EGestion(QStringLiteral("Millesime de \"Paie\" non indiqué ! Ouverture du dossier impossible !"));
    // The engine depends on the dossier, so it is chosen anew at each opening, but a base already
    // connected keeps the one it has.
    if (!DatabaseD_PAIE->Connected()) DatabaseD_PAIE->CreerMoteur(TypeMoteurDossier(DosCode, TAppli{aPaie}));
    if (!::OuvrirBaseDossier(CodeCabinet(), DosCode, ParametrageCommun().RepPaie, QStringLiteral("D_PAIE"),
                             *DatabaseD_PAIE, Script)) {
        if (RechercherDataBase(QStringLiteral("DB_TEMP")))
            ZUBBdd::DetruireTableTemp(QStringLiteral("DB_TEMP"), QStringLiteral("TMP_RECALCUL"));
        // LeverErreurSiPasOuvert covers this failure alone. The later refusals (version, link,
        // password) return false without throwing, so a caller that passes true must still test
        // the result.
        if (LeverErreurSiPasOuvert) throw EGestion(QStringLiteral("Impossible d'ouvrir le dossier !"));
        return false;
    }
    // The establishment code kept in memory may be the previous dossier's; it is worked out again
    // when next asked for.
    FEtaCodeDossierEnCours.clear();
    AjouterApplisDossier(CodeCabinet(), DosCode, TAppli{aPaie});
    OuvrirAnneesVoisines(DosCode, Script);
    if (AppliEnCours().Contient(aCompta) && !VerifierVersionDossier()) return false;
    // The link and password checks below read the parameter table, so it must be open, under its
    // right name and on its single row before they run.
    PreparerTableParametre();
    LierBaseAuDossier(*TablePARAMETRE, DosCode);
    if (!VerifierLiaisonBaseDossier(*TablePARAMETRE, DosCode) || !VerifierMDPDossierBDD(*TablePARAMETRE, DosCode))
        return false;
    // These tables wait until the link and the password have been accepted.
    for (TZUBTable* table : {TableLIBELLEDossier.get(), TableVARIABLEDossier.get(), TableLIGNE_CAISSEDossier.get()})
        OuvrirRapidement(*table);
    CopierDossierDansEtablissements(nullptr);
    for (const QString& bordereau :
         LireColonnePaie(AliasCPaie, QStringLiteral("SELECT BDX_CODE FROM BORDEREAUX"), QStringLiteral("BDX_CODE")))
        RafraichirBordereauDossier(bordereau);
    // With version 12 delivered and 11 in the parameter row, the fund lines are added and 12 is
    // written, so the next opening skips this. The lines come first: if adding them throws, the
    // old version stays and the work is done again next time.
    const int livree = VersionCaisseLivree();
    if (TablePARAMETRE->FieldByName(QStringLiteral("PAR_VERSION_CAISSE")).AsInteger() != livree) {
        AjouterLignesCaisseEtablissements();
        ZUBBdd::ExecuterSQL(AliasDPaie, QStringLiteral("UPDATE %1 SET PAR_VERSION_CAISSE = %2").arg(FNomTableParametre, QString::number(livree)));
        // The update went through SQL, beside the open table, which must be refreshed to show the
        // new version.
        ZUBBdd::RafraichirTables({TablePARAMETRE.get()});
    }
    // OuvertureCommun creates this object, so the commons must have been opened before any
    // dossier.
    if (!FGestJourFerie)
        throw EGestJourFerie(QStringLiteral("La classe des jours fériés n'est pas instanciée empêchant le chargement "
                                            "des jours fériés au niveau dossier"));
    if (ModuleInfosVariablesExiste()) ModuleInfosVariables().ParamConvEnCache(true);
    FGestJourFerie->ChargerListeDossier();
    return true;
}

// The earlier years and the next one, when their files lie in the dossier's folder.
void TDataModuleBDDPaie::OuvrirAnneesVoisines(const QString& DosCode, bool Script)
{
    // With Millesime at 2024, the years 2023 to 2020 go to NM1 to NM4 in that order. A year
    // without a file is skipped and does not stop the older ones from being tried.
    for (int n = 1; n <= 4; ++n) {
        TZUBDataBase& base = ObtenirDataBaseNM(n);
        const QString fichier = FichierAnnee(DosCode, Millesime - n);
        if (!FichierPresent(fichier)) continue;
        base.SetNomFichierStruct(DatabaseD_PAIE->NomFichierStruct());
        InitBDDDossier(CodeCabinet(), DosCode, &base, Script, fichier);
    }
    const QString suivante = FichierAnnee(DosCode, Millesime + 1);
    if (FichierPresent(suivante)) InitBDDDossier(CodeCabinet(), DosCode, DatabaseD_PAIE_NP1.get(), Script, suivante);
}

// An accounting program reads the payroll dossier only once the payroll program has brought it
// to the version its script declares.
bool TDataModuleBDDPaie::VerifierVersionDossier()
{
    // Without a script the expected version is 0, so a dossier is not refused for want of
    // something to compare with.
    const QString script = FichierScriptMiseAJour(QStringLiteral("D_PAIE"));
    const int attendue =
        FichierPresent(script) ? TMiseAJourBase::DerniereVersion(script, QStringLiteral("D_PAIE")) : 0;
    const int version = LireEntierPaie(AliasDPaie, QStringLiteral("SELECT VER_NUM FROM VERSION"), QStringLiteral("VER_NUM"));
    // A newer dossier passes too: with 120 expected, 120 and 121 are accepted and 119 is refused.
    if (version >= attendue) return true;
    // Closed before the message, so that the dossier is not held open while the user reads it;
    // both versions are already in local variables. Millesime is back to 0 from here on.
    FermerDossier();
    ZubMessageDlg::Afficher(QStringLiteral("Récupération impossible ! \r\nVotre version de base de données de paie (%1) "
                                           "est differente de celle attendue (%2).\r\nAvant cette opération le dossier "
                                           "de paie doit être à jour. Merci de l’ouvrir au préalable dans Payvane.")
                                .arg(QString::number(version), QString::number(attendue)),
                            mtInformation, {mbOK});
    return false;
}

// The parameter row: exactly one, the current one kept.
void TDataModuleBDDPaie::PreparerTableParametre()
{
    FNomTableParametre = ObtenirNomTableParametre(AliasDPaie);
    // The table is closed while its name changes, then opened under the new one.
    TablePARAMETRE->Close();
    TablePARAMETRE->SetTableName(FNomTableParametre);
    TablePARAMETRE->Open();
    if (ZUBBdd::CompterNbEnregTable(*TablePARAMETRE) > 1) {
        // The row kept is the one the table stands on just after opening. Its code is read before
        // the deletion, which spares that code alone.
        const int code = TablePARAMETRE->FieldByName(QStringLiteral("PAR_CODE")).AsInteger();
        ZUBBdd::ExecuterSQL(AliasDPaie, QStringLiteral("DELETE FROM %1 WHERE PAR_CODE <> %2").arg(FNomTableParametre, QString::number(code)));
        ZUBBdd::RafraichirTables({TablePARAMETRE.get()});
    } else if (TablePARAMETRE->IsEmpty()) {
        // An empty table gets a blank row, so that the fields read later in OuvrirDossier have a
        // record behind them.
        TablePARAMETRE->Append();
        TablePARAMETRE->Post();
    }
    TablePARAMETRE->First();
}

void TDataModuleBDDPaie::FermerDossier()
{
    // With no dossier open nothing is touched, so a Millesime already set for the next opening
    // survives this call.
    if (!DatabaseD_PAIE->Connected()) return;
    // The variables module and the holiday object drop what they hold of the dossier while its
    // tables are still open.
    if (ModuleInfosVariablesExiste()) ModuleInfosVariables().FermerDossier();
    if (FGestJourFerie) FGestJourFerie->DechargerListeDossier();
    TGestionDsn::LibererObjetComDsn();
    if (ModuleInfosVariablesExiste()) ModuleInfosVariables().ReinitialiserVariableFormule();
    Millesime = 0;
    FEtaCodeDossierEnCours.clear();
    for (TZUBTable* table : {TablePARAMETRE.get(), TableVARIABLEDossier.get(), TableLIGNE_CAISSEDossier.get(),
                             TableLIBELLEDossier.get()})
        table->Close();
    QueryLIGNE_BULLETIN->Close();
    // The bases close after their tables. Neighbouring years are closed without asking whether
    // they were opened.
    for (TZUBDataBase* base : {DatabaseD_PAIE.get(), DatabaseD_PAIE_NP1.get(), DatabaseD_PAIE_NM1.get(),
                               DatabaseD_PAIE_NM2.get(), DatabaseD_PAIE_NM3.get(), DatabaseD_PAIE_NM4.get()})
        base->Close();
}

// ---- readings

int TDataModuleBDDPaie::TrouverPeriodeEnCoursDossier(bool AppelTivane)
{
    const int limite = AppelTivane ? 13 : 12;
    const auto requete = ZUBBdd::CreerRequete(
        AliasDPaie,
        QStringLiteral("SELECT ETA_AVANC FROM ETABLISSEMENT WHERE (ETA_CODE = \"#DOS\") OR (ETA_CODE = %1)")
            .arg(ZUBValSQLJet::Texte(CodeDossier())),
        true);
    requete->First();
    QString avancement;
    if (!requete->Eof())
        avancement = requete->FieldByName(QStringLiteral("ETA_AVANC")).AsString();
    else
        avancement = LireTextePaie(AliasDPaie, QStringLiteral("SELECT ETA_AVANC FROM ETABLISSEMENT "), QStringLiteral("ETA_AVANC"));
    // Counts the leading F and V marks and gives the position after them, from 1. "FFV" gives 4
    // and an empty text gives 1. Twelve marks give 12, held by the limit, or 13 when AppelTivane
    // is true.
    int position = 1;
    while (position < limite && position <= avancement.size()
           && (avancement.at(position - 1) == u'F' || avancement.at(position - 1) == u'V'))
        ++position;
    return position;
}

// Takes 1 to 4, the number of years back; anything else throws rather than returning some other
// year's base.
TZUBDataBase& TDataModuleBDDPaie::ObtenirDataBaseNM(int N)
{
    switch (N) {
    case 1: return *DatabaseD_PAIE_NM1;
    case 2: return *DatabaseD_PAIE_NM2;
    case 3: return *DatabaseD_PAIE_NM3;
    case 4: return *DatabaseD_PAIE_NM4;
    default: break;
    }
    throw EGestion(QStringLiteral("Base de données \"DB_D_PAIE_NM%1\" introuvable !").arg(N));
}

int TDataModuleBDDPaie::ObtenirVersionBase(TBasePaie BasePaie)
{
    TZUBDataBase* base = nullptr;
    switch (BasePaie) {
    case bpCPaieMT: base = DatabaseC_PAIEMT.get(); break;
    case bpCPaie: base = DatabaseC_PAIE.get(); break;
    case bpDPaieNM4: base = DatabaseD_PAIE_NM4.get(); break;
    case bpDPaieNM3: base = DatabaseD_PAIE_NM3.get(); break;
    case bpDPaieNM2: base = DatabaseD_PAIE_NM2.get(); break;
    case bpDPaieNM1: base = DatabaseD_PAIE_NM1.get(); break;
    case bpDPaie: base = DatabaseD_PAIE.get(); break;
    case bpDPaieNP1: base = DatabaseD_PAIE_NP1.get(); break;
    }
    if (!base) throw EGestion(QStringLiteral("TDataModuleBDDPaie.ObtenirVersionBase: Base de donnée inconnue !"));
    // -1 means the base is not connected, which callers can tell from a version number.
    if (!base->Connected()) return -1;
    return LireEntierPaie(base->DatabaseName(), QStringLiteral("SELECT VER_NUM FROM VERSION"), QStringLiteral("VER_NUM"));
}

// Knows the dossier's six bases only. The commons' aliases and unknown names give false, just as a
// closed base does.
bool TDataModuleBDDPaie::BaseDPaieConnecte(const QString& Base)
{
    for (TZUBDataBase* base : {DatabaseD_PAIE.get(), DatabaseD_PAIE_NM1.get(), DatabaseD_PAIE_NM2.get(),
                               DatabaseD_PAIE_NM3.get(), DatabaseD_PAIE_NM4.get(), DatabaseD_PAIE_NP1.get()})
        if (base->DatabaseName().compare(Base, Qt::CaseInsensitive) == 0) return base->Connected();
    return false;
}

QString TDataModuleBDDPaie::EtaCodeDossierEnCours()
{
    if (FEtaCodeDossierEnCours.isEmpty()) {
        const QString dossier = CodeDossier();
        // A code longer than four characters settles it without a query; a shorter one needs a
        // #DOS row in ETABLISSEMENT. The answer is kept until a dossier is opened or closed, or
        // the setter clears it.
        const bool dos = dossier.size() > 4
                         || ZUBBdd::CompterNbEnregRequete(
                                AliasDPaie, QStringLiteral("SELECT ETA_CODE FROM ETABLISSEMENT WHERE ETA_CODE = \"#DOS\""))
                                > 0;
        FEtaCodeDossierEnCours = dos ? QStringLiteral("#DOS") : dossier;
    }
    return FEtaCodeDossierEnCours;
}

// Accepts nothing but an empty text, which drops the kept code; the value itself is always worked
// out by the getter.
void TDataModuleBDDPaie::SetEtaCodeDossierEnCours(const QString& Valeur)
{
    if (!Valeur.isEmpty())
        throw EGestion(QStringLiteral("La propriété \"EtaCodeDossierEnCours\" ne peut être que réinitialisée !"));
    FEtaCodeDossierEnCours.clear();
}

// ---- lookups

namespace {

// The table returned is the module's own, standing on the row found. A later lookup in the same
// table moves it, so its fields must be read before then. Null means no such key.
TZUBTable* Trouver(TZUBTable& Table, const Variant& Cle)
{
    if (!Table.Active()) Table.Open();
    return Table.FindKey({Cle}) ? &Table : nullptr;
}

// The firm's own row first, then the delivered one.
TZUBTable* TrouverPersoPuisLivre(TZUBTable& Perso, TZUBTable& Livre, const Variant& Cle)
{
    if (TZUBTable* perso = Trouver(Perso, Cle)) return perso;
    return Trouver(Livre, Cle);
}

} // namespace

// The variables-in-force module knows the firm's own rubrics.
TZUBTable* TDataModuleBDDPaie::TrouverTableRubrique(int RubCode)
{
    // One table is chosen beforehand and the other is not tried: a rubric missing from the chosen
    // one gives null.
    TZUBTable& table = ModuleInfosVariables().EstRubriquePerso(RubCode) ? *TableRUBRIQUEPers : *TableRUBRIQUEMT;
    return Trouver(table, Variant(RubCode));
}

TZUBTable* TDataModuleBDDPaie::TrouverTablePlanPaie(const QString& PpCode)
{
    return TrouverPersoPuisLivre(*TablePLAN_PAIEPers, *TablePLAN_PAIEMT, Variant(PpCode));
}

TZUBTable* TDataModuleBDDPaie::TrouverTableConvCol(const QString& CCCode)
{
    return TrouverPersoPuisLivre(*TableCONV_COLPers, *TableCONV_COLMT, Variant(CCCode));
}

TZUBTable* TDataModuleBDDPaie::TrouverTableGrille(const QString& GriCode)
{
    return TrouverPersoPuisLivre(*TableGRILLEPerso, *TableGRILLEMT, Variant(GriCode));
}

// The code is looked for among the grids, and the lines table of the same side is returned. That
// table is neither opened nor positioned here, which is left to the caller.
TZUBTable* TDataModuleBDDPaie::TrouverTableLignesGrille(const QString& GriCode)
{
    if (Trouver(*TableGRILLEPerso, Variant(GriCode))) return TableLIGNE_GRILLEPerso.get();
    if (Trouver(*TableGRILLEMT, Variant(GriCode))) return TableLIGNE_GRILLEMT.get();
    return nullptr;
}

// A code found in neither table also gives the delivered commons' alias, so the answer does not
// prove that the code exists. TrouverBDDGrille works the same way.
QString TDataModuleBDDPaie::TrouverBDDConvCol(const QString& CCCode)
{
    return Trouver(*TableCONV_COLPers, Variant(CCCode)) ? AliasCPaie : AliasCPaieMT;
}

QString TDataModuleBDDPaie::TrouverBDDGrille(const QString& GriCode)
{
    return Trouver(*TableGRILLEPerso, Variant(GriCode)) ? AliasCPaie : AliasCPaieMT;
}

// ---- the instance

TDataModuleBDDPaie& DataModuleBDDPaie()
{
    // Built at the first request, and again at the first one after LibererDataModuleBDDPaie.
    // References taken before a release must not be kept.
    if (!InstancePaie()) InstancePaie() = std::make_unique<TDataModuleBDDPaie>();
    return *InstancePaie();
}

void LibererDataModuleBDDPaie()
{
    InstancePaie().reset();
}

bool DataModuleBDDPaieExiste()
{
    return InstancePaie() != nullptr;
}

// ---- the parameters of the pay years

namespace {

class TParametresAnneeModule : public TParametresAnneePaie {
public:
    // 0 stands for no payroll in use, the same value Millesime has when no year is set.
    int MillesimeEnCours() const override
    {
        if (!PaieUtilisee()) return 0;
        return DataModuleBDDPaie().Millesime;
    }

    // Connectee separates two kinds of empty answer: true with an empty text means the year's base
    // is there but the value is blank or cannot be had, false means there is no base to read.
    QString LireParametre(int Millesime, const QString& Champ, bool& Connectee) const override
    {
        Connectee = false;
        if (!PaieUtilisee()) return QString();
        TDataModuleBDDPaie& module = DataModuleBDDPaie();
        // With 2024 in force, 2022 gives -2 and reads NM2, 2025 gives 1 and reads NP1, while 2019
        // gives -5 and returns empty, not connected.
        const int ecart = Millesime - module.Millesime;
        if (ecart == 0) return Courant(module, Champ, Connectee);
        TZUBDataBase* base = nullptr;
        try {
            if (ecart >= -4 && ecart <= -1) base = &module.ObtenirDataBaseNM(-ecart);
            else if (ecart == 1) base = module.DatabaseD_PAIE_NP1.get();
            else return QString();
            // While the next year has no open base, the current year's parameter answers for it.
            if (ecart == 1 && !base->Connected()) return Courant(module, Champ, Connectee);
            if (!base->Connected()) return QString();
            Connectee = true;
            // The parameter table's name is asked of each base, since it may differ from the
            // current year's.
            return LireTextePaie(base->DatabaseName(),
                                 QStringLiteral("SELECT %1 FROM %2").arg(Champ, ObtenirNomTableParametre(base->DatabaseName())),
                                 Champ);
        } catch (const Exception& e) {
            // A year that cannot be read counts as not shifted.
            ZUBLog::Ecrire(QStringLiteral("TPeriodesDePaie"), e.Message());
            // Set back because the reading may have failed after it was put to true.
            Connectee = false;
            return QString();
        }
    }

private:
    // The existence test keeps the calls to DataModuleBDDPaie in this class from building a module
    // just to read a parameter.
    static bool PaieUtilisee() { return DossierOuvert() && AppliEnCours().Contient(aPaie) && DataModuleBDDPaieExiste(); }

    static QString Courant(TDataModuleBDDPaie& Module, const QString& Champ, bool& Connectee)
    {
        TZUBTable& table = *Module.TablePARAMETRE;
        // The connection is reported from the base and the value read from the table, so a
        // connected dossier whose parameter table is not open yet gives true and an empty text.
        Connectee = Module.DatabaseD_PAIE->Connected();
        if (!table.Active() || table.IsEmpty()) return QString();
        return table.FieldByName(Champ).AsString();
    }
};

} // namespace

const TParametresAnneePaie& ParametresAnneeModulePaie()
{
    // The object holds no state and asks for the module at each call, so this reference stays
    // usable after the module is released and built again.
    static const TParametresAnneeModule parametres;
    return parametres;
}
