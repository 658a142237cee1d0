// The accounting data module: its databases, its table datasets and its life.
#include "D_BDDCompta.h"

namespace {

// Builds the accounting data module and hands out its single instance. The constructor prepares
// the wait windows, then the databases, then the tables, because each table is linked to its
// database as it is made. Detail tables follow their masters through data sources that belong to
// the module, so a master is created and attached before its detail. Opening is left to
// OuvrirCommun and OuvrirDossier. The instance sits in the static holder below, which
// DataModuleBDDCompta() fills on demand and LibererDataModuleBDDCompta() empties.
std::unique_ptr<TDataModuleBDDCompta>& InstanceCompta()
{
    static std::unique_ptr<TDataModuleBDDCompta> instance;
    return instance;
}

// Tables read whole whenever they open, so that the look-ups made while entries are written
// work on memory.
const QStringList& TablesCompletesD_COMPTA()
{
    // Names of database tables, not of datasets: PARAMETRE_COMPTA is the one read by
    // TablePARAMETRE. COMPTE, ARCHIVAGE and PARAMETRE_SAISIE are not listed, since CreerTables
    // sets full loading on single datasets over them. The list is built on the first call and
    // shared afterwards.
    static const QStringList liste{
        QStringLiteral("ZUB_BANQUE_PARAM"), QStringLiteral("AUTRE_COMPTE_HT"), QStringLiteral("AVANCEMENT"),
        QStringLiteral("BI_PTS_SENSIBLES"), QStringLiteral("BORDEREAU"), QStringLiteral("BUDGET_REPARTITION"),
        QStringLiteral("BUDGET_SECTION"), QStringLiteral("CLE_REPARTITION"), QStringLiteral("CLT_MT_FORCE"),
        QStringLiteral("CLT_MT_FORCE_ECHEANCE"), QStringLiteral("COMMENTAIRE_RAPP"), QStringLiteral("DETAIL_SOC_MEMBRE"),
        QStringLiteral("DUS_TVA"), QStringLiteral("ECRITURE_TYPE"), QStringLiteral("FONCTION_NETVANE"),
        QStringLiteral("INTERFACE"), QStringLiteral("INTERFACE_BALANCE"), QStringLiteral("INTERFACE_ECRITURE"),
        QStringLiteral("JOURNAL"), QStringLiteral("LETTRE"), QStringLiteral("LIGNE_REPARTITION"),
        QStringLiteral("LIGNE_TYPE"), QStringLiteral("MODELE"), QStringLiteral("NOTE_CONTROLE_BAL"),
        QStringLiteral("NOTES_CYCLE"), QStringLiteral("PARAM_FEUILLE_SAISIE"), QStringLiteral("PARAMETRE_COMPTA"),
        QStringLiteral("ROF"), QStringLiteral("SAUVEINFOS"), QStringLiteral("SECTION_ANA"),
        QStringLiteral("SECTION_ANA_REV"), QStringLiteral("TACHE"), QStringLiteral("TVA"), QStringLiteral("UNITE"),
        QStringLiteral("VALIDATION"), QStringLiteral("VERSION"), QStringLiteral("NOTES_TIERS")};
    return liste;
}

// The same for the firm's commons. INTERFACE, ECRITURE_TYPE, LIGNE_TYPE and VERSION, among others,
// stand in both lists because each list applies to one database only; a change in one does not
// reach the other.
const QStringList& TablesCompletesC_COMPTA()
{
    static const QStringList liste{
        QStringLiteral("ZUB_BANQUE_INTERFACE"), QStringLiteral("ZUB_BANQUE_LIB"), QStringLiteral("CABINET_PARAMETRE"),
        QStringLiteral("CYCLE"), QStringLiteral("CYCLE_ORI"), QStringLiteral("DESTINATAIRE"),
        QStringLiteral("DESTINATAIRE_NOTE"), QStringLiteral("DOCUMENT_CYCLE"), QStringLiteral("ECRITURE_TYPE"),
        QStringLiteral("INT_IMMO"), QStringLiteral("INT_IMMO_DETAIL"), QStringLiteral("INTERFACE"),
        QStringLiteral("INTERFACE_BALANCE"), QStringLiteral("INTERFACE_ECRITURE"), QStringLiteral("LIGNE_PLAN_ECHEANCIER"),
        QStringLiteral("LIGNE_TYPE"), QStringLiteral("MISSION"), QStringLiteral("PARAMETRAGE"),
        QStringLiteral("PLAFOND_CO2"), QStringLiteral("PLAN_ECHEANCIER"), QStringLiteral("RACINE_CYCLE"),
        QStringLiteral("VERSION")};
    return liste;
}

} // namespace

// The data sources start with no dataset because the tables do not exist yet; CreerTables attaches
// them.
TDataModuleBDDCompta::TDataModuleBDDCompta()
    : AttenteOuvrirDossier(QStringLiteral("AttenteOuvrirDossier")),
      AttenteOuvrirCommun(QStringLiteral("AttenteOuvrirCommun")),
      AttenteCreerBalance(QStringLiteral("AttenteCreerBalance")),
      AttenteMAJCycle(QStringLiteral("AttenteMAJCycle")),
      AttenteRecadrerCompteActDesact(QStringLiteral("AttenteRecadrerCompteActDesact")),
      DataSourceECRITURE(nullptr, QStringLiteral("DataSourceECRITURE")),
      DataSourceCYCLE(nullptr, QStringLiteral("DataSourceCYCLE")),
      DataSourceRACINE_CYCLE(nullptr, QStringLiteral("DataSourceRACINE_CYCLE")),
      kbmMemTableFonctionAccesClient(QStringLiteral("kbmMemTableFonctionAccesClient")),
      kbmMemTableCATEGORIE_NOTE(QStringLiteral("kbmMemTableCATEGORIE_NOTE"))
{
    const QString patientez = QStringLiteral("Patientez...");
    const QString enCours = QStringLiteral("Traitement en cours...");
    AttenteOuvrirDossier.SetTitre(patientez);
    AttenteOuvrirDossier.SetTexte(QStringLiteral("Ouverture du dossier..."));
    AttenteOuvrirDossier.SetValeurMax(11);
    // The handler keeps a plain pointer to the module. That holds because the window is a member,
    // so it goes with the module, and because the module cannot be copied. The same applies to the
    // handlers below.
    AttenteOuvrirDossier.SurTraitement = [this](TAttente* a) { AttenteOuvrirDossierSurTraitement(a); };
    AttenteOuvrirCommun.SetTitre(patientez);
    AttenteOuvrirCommun.SetTexte(QStringLiteral("Ouverture des communs (Ledvane)..."));
    AttenteOuvrirCommun.SurTraitement = [this](TAttente* a) { AttenteOuvrirCommunSurTraitement(a); };
    AttenteCreerBalance.SetTitre(patientez);
    AttenteCreerBalance.SetTexte(enCours);
    AttenteCreerBalance.SurTraitement = [this](TAttente* a) { AttenteCreerBalanceSurTraitement(a); };
    AttenteMAJCycle.SetTitre(QStringLiteral("Mise à jour des cycles..."));
    AttenteMAJCycle.SetTexte(enCours);
    AttenteMAJCycle.SurTraitement = [this](TAttente* a) { AttenteMAJCycleSurTraitement(a); };
    AttenteRecadrerCompteActDesact.SetTitre(patientez);
    AttenteRecadrerCompteActDesact.SetTexte(QStringLiteral("Vérification de l'activation des comptes..."));
    AttenteRecadrerCompteActDesact.SurTraitement = [this](TAttente* a) {
        AttenteRecadrerCompteActDesactSurTraitement(a);
    };

    // The order matters: CreerTables dereferences both database pointers, which are null until
    // this call returns.
    CreerBasesDeDonnees();
    CreerTables();
}

// Details are freed ahead of their masters: LIGNE_ECRITURE before ECRITURE, RACINE_CYCLE before
// CYCLE. The remaining tables go with the members, in reverse order of declaration; they precede
// the databases only because the header declares the databases first, so that order must be kept.
TDataModuleBDDCompta::~TDataModuleBDDCompta()
{
    // The tables go before the databases they are linked to.
    for (auto* table : {&FTableLIGNE_ECRITURE, &FTableECRITURE, &FTableRACINE_CYCLE, &FTableCYCLE})
        table->reset();
}

void TDataModuleBDDCompta::CreerBasesDeDonnees()
{
    // Only the two main databases receive a database name and a list of tables to load whole;
    // their MySQL twins are created with nothing but their component name.
    FDatabaseD_COMPTA = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseD_COMPTA"));
    FDatabaseD_COMPTA->SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    FDatabaseD_COMPTA->SetTablesChargeesEnComplet(TablesCompletesD_COMPTA());
    FMySQLDataBaseDB_D_COMPTA = std::make_unique<TZUBDataBase>(QStringLiteral("MySQLDataBaseDB_D_COMPTA"));
    FMySQLDatabaseDB_C_COMPTA = std::make_unique<TZUBDataBase>(QStringLiteral("MySQLDatabaseDB_C_COMPTA"));
    FDatabaseC_COMPTA = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseC_COMPTA"));
    FDatabaseC_COMPTA->SetDatabaseName(QStringLiteral("DB_C_COMPTA"));
    FDatabaseC_COMPTA->SetTablesChargeesEnComplet(TablesCompletesC_COMPTA());
}

// Returns a dataset that is configured but not opened. Nom names the dataset and Table the
// database table, so several datasets can share one table, as TableCOMPTE and TableCOLLECTIF do.
// Base is kept by address and has to outlive the result. When Index is omitted, the header's
// default "PrimaryKey" applies.
std::unique_ptr<TZUBTable> TDataModuleBDDCompta::NouvelleTable(TZUBDataBase& Base, const QString& Nom,
                                                               const QString& Table, const QString& Index)
{
    auto table = std::make_unique<TZUBTable>(Nom);
    table->SetDataBase(&Base);
    table->SetTableName(Table);
    // An empty Index leaves the index name unset, for callers that give the sort order themselves
    // through SetIndexFieldNames.
    if (!Index.isEmpty())
        table->SetIndexName(Index);
    return table;
}

void TDataModuleBDDCompta::CreerTables()
{
    TZUBDataBase& d = *FDatabaseD_COMPTA;
    TZUBDataBase& c = *FDatabaseC_COMPTA;
    FTableCOMPTE = NouvelleTable(d, QStringLiteral("TableCOMPTE"), QStringLiteral("COMPTE"));
    // TableCOMPTE and TableCOLLECTIF split the same COMPTE table on CPT_COL: 'False' here, 'True'
    // there. An account created through one of them needs the matching CPT_COL value to stay
    // visible in it.
    FTableCOMPTE->SetFilter(QStringLiteral("CPT_COL =  'False'"));
    FTableCOMPTE->SetFiltered(true);
    // Needs FTableCOMPTE to exist, and must run before the table is first opened, or the opening
    // would not set the count.
    BrancherEvenementsCOMPTE();
    FTableCOLLECTIF = NouvelleTable(d, QStringLiteral("TableCOLLECTIF"), QStringLiteral("COMPTE"));
    FTableCOLLECTIF->SetFilter(QStringLiteral("CPT_COL =  'True'"));
    FTableCOLLECTIF->SetFiltered(true);
    FTableCOLLECTIF->SetModeChargement(mcComplet);
    FTableBALANCE = NouvelleTable(d, QStringLiteral("TableBALANCE"), QStringLiteral("BALANCE"));
    CreerChampsBALANCE();
    // A second dataset on BALANCE. It is created after CreerChampsBALANCE has run, so the fields
    // defined there belong to TableBALANCE alone. This is the dataset that the caller of
    // MAJBalance locks.
    FTableBALANCEBrute = NouvelleTable(d, QStringLiteral("TableBALANCEBrute"), QStringLiteral("BALANCE"));
    FTableARCHIVAGE = NouvelleTable(d, QStringLiteral("TableARCHIVAGE"), QStringLiteral("ARCHIVAGE"),
                                    QStringLiteral("MOIS_ANNEE_CPT"));
    FTableARCHIVAGE->SetModeChargement(mcComplet);
    FTablePARAMETRE = NouvelleTable(d, QStringLiteral("TablePARAMETRE"), QStringLiteral("PARAMETRE_COMPTA"));
    FTablePARAMETRE_SAISIE = NouvelleTable(d, QStringLiteral("TablePARAMETRE_SAISIE"), QStringLiteral("PARAMETRE_SAISIE"));
    FTablePARAMETRE_SAISIE->SetModeChargement(mcComplet);
    FTableTVA = NouvelleTable(d, QStringLiteral("TableTVA"), QStringLiteral("TVA"));
    FTableJOURNAL = NouvelleTable(d, QStringLiteral("TableJOURNAL"), QStringLiteral("JOURNAL"));
    CreerChampsJOURNAL();
    FTableEXTRA_COMPTABLE = NouvelleTable(d, QStringLiteral("TableEXTRA_COMPTABLE"), QStringLiteral("EXTRA_COMPTABLE"));
    CreerChampsEXTRA_COMPTABLE();
    FTablePARAMETRAGE = NouvelleTable(c, QStringLiteral("TablePARAMETRAGE"), QStringLiteral("PARAMETRAGE"));
    FTableCABINET_PARAMETRE = NouvelleTable(c, QStringLiteral("TableCABINET_PARAMETRE"), QStringLiteral("CABINET_PARAMETRE"));
    // Runs from CAB_LA0 to CAB_LA9, both included: ten field names.
    for (int i = 0; i <= 9; ++i)
        FTableCABINET_PARAMETRE->ListeChampsIgnorerTrimRight.Add(QStringLiteral("CAB_LA%1").arg(i));
    FTableLETTRE = NouvelleTable(d, QStringLiteral("TableLETTRE"), QStringLiteral("LETTRE"), QString());
    FTableLETTRE->SetFilter(QStringLiteral("LET_CODE < 10"));
    FTableLETTRE->SetIndexFieldNames(QStringLiteral("LET_CODE"));
    FTableECRITURE = NouvelleTable(d, QStringLiteral("TableECRITURE"), QStringLiteral("ECRITURE"));
    // The data source holds a plain pointer to the dataset. If FTableECRITURE is ever replaced by
    // a new object, this link has to be set again, or the detail lines lose their master.
    DataSourceECRITURE.SetDataSet(FTableECRITURE.get());
    FTableLIGNE_ECRITURE = NouvelleTable(d, QStringLiteral("TableLIGNE_ECRITURE"), QStringLiteral("LIGNE_ECRITURE"),
                                         QString());
    // The sort order starts with ECR_CODE, the master field, so the lines of one entry are
    // adjacent, then ordered by LE_ORDRE. With the master on entry 5, for example, the detail
    // shows (5,1), (5,2) and not (6,1).
    FTableLIGNE_ECRITURE->SetIndexFieldNames(QStringLiteral("ECR_CODE;LE_ORDRE"));
    FTableLIGNE_ECRITURE->SetMasterFields(QStringLiteral("ECR_CODE"));
    FTableLIGNE_ECRITURE->SetMasterSource(&DataSourceECRITURE);
    FTableCYCLE = NouvelleTable(c, QStringLiteral("TableCYCLE"), QStringLiteral("CYCLE"));
    DataSourceCYCLE.SetDataSet(FTableCYCLE.get());
    FTableRACINE_CYCLE = NouvelleTable(c, QStringLiteral("TableRACINE_CYCLE"), QStringLiteral("RACINE_CYCLE"), QString());
    // Same arrangement as the entry lines: TableRACINE_CYCLE shows the rows whose CYC_CODE equals
    // that of the current row of TableCYCLE.
    FTableRACINE_CYCLE->SetIndexFieldNames(QStringLiteral("CYC_CODE"));
    FTableRACINE_CYCLE->SetMasterFields(QStringLiteral("CYC_CODE"));
    FTableRACINE_CYCLE->SetMasterSource(&DataSourceCYCLE);
    // Exposes the detail itself; no other table built here takes this source as its master.
    DataSourceRACINE_CYCLE.SetDataSet(FTableRACINE_CYCLE.get());
    FTableCYCLE_VAL_SURV = NouvelleTable(d, QStringLiteral("TableCYCLE_VAL_SURV"), QStringLiteral("CYCLE_VAL_SURV"),
                                         QStringLiteral("CYC_CODE"));
    FTableSECTION_ANA = NouvelleTable(d, QStringLiteral("TableSECTION_ANA"), QStringLiteral("SECTION_ANA"),
                                      QStringLiteral("N1_N2_N3"));
    FTableSECTION_ANA_REV = NouvelleTable(d, QStringLiteral("TableSECTION_ANA_REV"), QStringLiteral("SECTION_ANA_REV"),
                                          QStringLiteral("N1_N2_N3"));
    FTableARCHIVAGE_NOTES = NouvelleTable(d, QStringLiteral("TableARCHIVAGE_NOTES"), QStringLiteral("ARCHIVAGE_NOTES"));
    FTableNOTES_CYCLE = NouvelleTable(d, QStringLiteral("TableNOTES_CYCLE"), QStringLiteral("NOTES_CYCLE"));
    FTableCOMPTE_DEREVISE = NouvelleTable(d, QStringLiteral("TableCOMPTE_DEREVISE"), QStringLiteral("COMPTE_DEREVISE"));
    FTableNOTES_TIERS = NouvelleTable(d, QStringLiteral("TableNOTES_TIERS"), QStringLiteral("NOTES_TIERS"));
    FTablePARAM_COMPTE_IMMO = NouvelleTable(d, QStringLiteral("TablePARAM_COMPTE_IMMO"), QStringLiteral("PARAM_COMPTE_IMMO"));
}

// NbCompteSansCol follows the rows of TableCOMPTE; an insert counts before it is posted.
void TDataModuleBDDCompta::BrancherEvenementsCOMPTE()
{
    // Opening and refreshing set the count from the dataset, and so replace whatever the
    // increments had reached; insert and delete only adjust it. With 120 rows at opening, one
    // insert gives 121 and one delete brings it back to 120. The filter on CPT_COL keeps
    // collective accounts out of the count.
    auto recompter = [this](TMemDataSet& d) { FNbCompteSansCol = d.RecordCount(); };
    // Assigning another handler to one of these four events replaces the one set here and stops
    // that part of the count.
    FTableCOMPTE->Events().AfterOpen = recompter;
    FTableCOMPTE->Events().AfterRefresh = recompter;
    FTableCOMPTE->Events().AfterInsert = [this](TMemDataSet&) { ++FNbCompteSansCol; };
    FTableCOMPTE->Events().AfterDelete = [this](TMemDataSet&) { --FNbCompteSansCol; };
}

TDataModuleBDDCompta& DataModuleBDDCompta()
{
    // A reference to the holder, not to the module, so that the assignment below fills the static
    // itself. The holder stays empty until the constructor has returned: code run by the
    // constructor must use the module's own members, because calling DataModuleBDDCompta() from
    // there would start building another module.
    auto& instance = InstanceCompta();
    if (!instance)
        instance = std::make_unique<TDataModuleBDDCompta>();
    return *instance;
}

void LibererDataModuleBDDCompta()
{
    // Does nothing when no module exists. References previously obtained from
    // DataModuleBDDCompta(), and those to its tables, are invalid afterwards.
    InstanceCompta().reset();
}
