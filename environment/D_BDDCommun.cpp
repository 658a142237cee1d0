// The commons data module: its components, the firm and dossier records, the memory tables.
#include "D_BDDCommun.h"

#include "EGestion.h"
#include "F_Configuration.h"
#include "SysUtils.h"
#include "TAttente.h"
#include "U_BaseTemporaire.h"
#include "U_OuvertureDossier.h"
#include "U_UtilsGestion_Comptes.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBParametre.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

namespace {

// Returns the holder itself by reference, so that DataModuleBDDCommun can fill it and
// LibererDataModuleBDDCommun can empty it.
std::unique_ptr<TDataModuleBDDCommun>& InstanceCommun()
{
    static std::unique_ptr<TDataModuleBDDCommun> instance;
    return instance;
}


// Describes the table without calling Open. Index is the one FindKey searches by, so the key
// values passed later must follow its fields.
void PreparerTable(TZUBTable& Table, const QString& NomTable, const QString& Index, TZUBModeChargement Mode)
{
    Table.SetDatabaseName(AliasBDDCommun);
    Table.SetTableName(NomTable);
    Table.SetIndexName(Index);
    Table.SetModeChargement(Mode);
}

// Column as text, the common base of the record loading below and of ChampCaractere.
QString ChampTexte(TZUBTable& Table, const QString& Champ)
{
    return Table.FieldByName(Champ).AsString();
}

// The first character of a column, #0 when the column is empty.
QChar ChampCaractere(TZUBTable& Table, const QString& Champ, QChar Defaut = QChar())
{
    const QString valeur = ChampTexte(Table, Champ);
    return valeur.isEmpty() ? Defaut : valeur.at(0);
}

bool ChampBooleen(TZUBTable& Table, const QString& Champ)
{
    return Table.FieldByName(Champ).AsBoolean();
}

// A null column reads as 0, so callers cannot tell the two apart.
int Entier(TZUBTable& Table, const QString& Champ)
{
    TField& champ = Table.FieldByName(Champ);
    return champ.IsNull() ? 0 : champ.AsInteger();
}

// Empties the memory table, copies into it every row of Source with Source's fields, and makes
// the index the current one.
void ChargerTableMemoire(TMemDataSet& Cible, TMemDataSet& Source, const QString& Index, const QString& Champs)
{
    // A table opened fast reads its rows at its first use, which copying them must not skip.
    if (auto* table = dynamic_cast<TZUBTable*>(&Source)) table->ChargerTable();
    // The target is emptied of rows, indexes and fields in turn, because its structure is rebuilt
    // from the source each time. This allows the same memory table to be loaded again after a
    // change of dossier.
    Cible.Close();
    while (!Cible.IndexDefs().empty()) Cible.DeleteIndex(Cible.IndexDefs().front().Name);
    Cible.RemoveFields();
    // Copies name, type and size of each field, so a query may feed the table as well as a
    // TZUBTable. The fields have to exist before Open.
    for (int i = 0; i < Source.FieldCount(); ++i) {
        const TField& champ = Source.Fields(i);
        Cible.AddField(champ.FieldName(), champ.DataType(), champ.Size());
    }
    Cible.Open();
    Cible.LoadFromDataSet(Source);
    // Declared unique, so Champs must identify a row of the source. The index is added once the
    // rows are in place.
    Cible.AddIndex(Index, Champs, TIndexOptions(ixPrimary | ixUnique));
    Cible.SetIndexName(Index);
}

} // namespace

// Builds the module at the first call and returns the same one afterwards.
TDataModuleBDDCommun& DataModuleBDDCommun()
{
    if (!InstanceCommun()) InstanceCommun() = std::make_unique<TDataModuleBDDCommun>();
    return *InstanceCommun();
}

// References obtained earlier become invalid. A later call to DataModuleBDDCommun builds a new
// module with empty records.
void LibererDataModuleBDDCommun()
{
    InstanceCommun().reset();
}

// Sets up the wait window, the configuration dialog and the two databases, then describes the
// tables and installs the provider. No firm or dossier is selected yet: that is left to
// InitialiserCabinet and InitialiserDossier.
TDataModuleBDDCommun::TDataModuleBDDCommun()
    : DatabaseC_COMMUN(QStringLiteral("DatabaseC_COMMUN"))
    , DatabaseTEMP(QStringLiteral("DatabaseTEMP"))
    , MySQLDataBaseDB_UQA_CLIENT(QStringLiteral("MySQLDataBaseDB_UQA_CLIENT"))
    , FConfiguration(std::make_unique<TConfiguration>())
    , FAttenteOuvrirCommun(std::make_unique<TAttente>(QStringLiteral("AttenteOuvrirCommun")))
    , FFichierTemporaire(std::make_unique<TBaseTemporaire>())
{
    FAttenteOuvrirCommun->SetTitre(QStringLiteral("Patientez..."));
    FAttenteOuvrirCommun->SetTexte(QStringLiteral("Ouverture des communs..."));
    FAttenteOuvrirCommun->SetValeurMax(10);
    // Capturing this is sound because the module owns the wait window, which cannot outlive it.
    FAttenteOuvrirCommun->SurTraitement = [this](TAttente* Sender) { AttenteOuvrirCommunSurTraitement(Sender); };
    FConfiguration->BoutonAnnuler = false;
    FConfiguration->BoutonsParamDefaut = true;
    FConfiguration->AutoriserConnexionSQL = false;
    FConfiguration->AffichageOnglet = 0;
    // Fixed for the life of the module: the parameter is looked up once, here.
    FAccesCollabBizvaneWeb = ZUBParametre::Existe(QStringLiteral("/ACCES_COLLAB_BVW"));

    DatabaseC_COMMUN.SetDatabaseName(AliasBDDCommun);
    DatabaseC_COMMUN.SetTablesChargeesEnComplet(
        {QStringLiteral("CABINET"), QStringLiteral("COLLABORATEUR"), QStringLiteral("CONTROLESECU"),
         QStringLiteral("EDI_PAYS"), QStringLiteral("FONCTION"), QStringLiteral("IDENTITE"),
         QStringLiteral("IMPRIMANTE"), QStringLiteral("INST_FONCTION"), QStringLiteral("LETTRE_COMMUN"),
         QStringLiteral("LIGNE_MODELE_MULTI_TR"), QStringLiteral("MODELE_MULTI_TR"),
         QStringLiteral("PARAMETRES_APPLICATION"), QStringLiteral("PARITE"), QStringLiteral("PARITES"),
         QStringLiteral("PARITES_JOUR"), QStringLiteral("PLAN_CLASSEMENT"), QStringLiteral("PLAN_REFERENCE"),
         QStringLiteral("SECURITE"), QStringLiteral("STATUT"), QStringLiteral("SYNCHRONISATION"),
         QStringLiteral("TAMPON"), QStringLiteral("UTILISATEUR"), QStringLiteral("VERSION")});
    DatabaseTEMP.SetDatabaseName(QStringLiteral("DB_TEMP"));
    CreerTables();
    // Comes last, when the databases are named and the tables described.
    InstallerFournisseur();
}

TDataModuleBDDCommun::~TDataModuleBDDCommun()
{
    // The body of the destructor runs before the members are destroyed, so the provider is
    // withdrawn while the tables and databases still exist.
    RetirerFournisseur();
}

// Gives each table its name, index and loading mode. The index chosen here fixes the order of the
// values given to FindKey elsewhere, for example firm then dossier for DOSSIER.
void TDataModuleBDDCommun::CreerTables()
{
    PreparerTable(TablePLAN_CLASSEMENT, QStringLiteral("PLAN_CLASSEMENT"), QStringLiteral("PrimaryKey"), mcPartiel);
    PreparerTable(TableDOSSIER, QStringLiteral("DOSSIER"), QStringLiteral("PrimaryKey"), mcRecherche);
    // The fixed field list of DOSSIER, in the module's order.
    TableDOSSIER.SetChampsPersistants(
        QStringLiteral("CAB_CODE DOS_CODE DOS_RS DOS_DEB_EX0 DOS_FIN_EX0 DOS_MON_EX0 DOS_APPLI DOS_IMP DOS_CDI DOS_INSP "
                       "DOS_REG_FISC DOS_ADR_EMAIL DOS_GRP_TYPE DOS_REG PR_CODE DOS_GRP_MERE DOS_ARRET_ACTIVITE DOS_MAJADR "
                       "DOS_PUBLI_WEB_PAIE DOS_PUBLI_WEB DOS_GRP_SORTIE DOS_GRP_NON_INTEGRE_FISC CPT_CODE DOS_MORALE "
                       "DOS_TITRE DOS_PRENOM ADR_CODE DOS_MDP DOS_ADR_EMAIL_PAIE DOS_BLOQUE_PAIE DOS_SIREN DOS_BLOQUE "
                       "DOS_NAT_VOIE DOS_NUM_VOIE DOS_HAMEAU DOS_CPLT DOS_POSTAL DOS_BUREAU DOS_TEL DOS_TEL2 DOS_FAX "
                       "DOS_AFF_OBS DOS_OBS DOS_NB_SAL DOS_NIC DOS_CEE DOS_INSEE BQE_CODE TIER_REGL DOS_PAYS DOS_ETRANGER "
                       "DOS_IMPLANTATION DOS_TAILLE_PIED DOS_ASSOCIE DOS_FRP DOS_NAF STA_CODE DOS_TENUE DOS_PROFESSION "
                       "DOS_IMPOSITION_FR DOS_ICS DOS_DAT_SORTIE DOS_MIGRE DOS_FORCER_CAB_CODE DOS_LIBERE_COMPTA "
                       "DOS_LIBERE_PAIE DOS_DECL_2258 DOS_TYPE_AU DOS_SIREN_AU DOS_AU DOS_CEE_AU DOS_SORTIE_AU DOS_STA_AU "
                       "DOS_REG_AU DOS_JOUR_ECHEANCE_TVA DOS_ETA_PRINCIPAL DOS_MIGRE_ZUBPAIE")
            .split(u' '));
    // Searched by its own index rather than the primary key, unlike most tables here.
    PreparerTable(TableDOSSIER_COLLABORATEUR_SECURITE, QStringLiteral("DOSSIER_COLLABORATEUR_SECURITE"),
                  QStringLiteral("COL_CAB_DOS"), mcComplet);
    PreparerTable(TableDOSSIER_SECU_EVOLUTION, QStringLiteral("DOSSIER_SECU_EVOLUTION"), QStringLiteral("PrimaryKey"),
                  mcComplet);
    PreparerTable(TableCABINET, QStringLiteral("CABINET"), QStringLiteral("PrimaryKey"), mcPartiel);
    PreparerTable(TableIDENTITE, QStringLiteral("IDENTITE"), QStringLiteral("PrimaryKey"), mcPartiel);
    PreparerTable(TableCOLLABORATEUR, QStringLiteral("COLLABORATEUR"), QStringLiteral("PrimaryKey"), mcPartiel);
    PreparerTable(TablePARITES_JOUR, QStringLiteral("PARITES_JOUR"), QStringLiteral("PrimaryKey"), mcPartiel);
    PreparerTable(TableINST_FONCTION, QStringLiteral("INST_FONCTION"), QStringLiteral("PrimaryKey"), mcPartiel);
    PreparerTable(TableFONCTION, QStringLiteral("FONCTION"), QStringLiteral("PrimaryKey"), mcComplet);
    PreparerTable(TableSECURITE_FONCTION, QStringLiteral("SECURITE_FONCTION"), QStringLiteral("PrimaryKey"), mcComplet);
    PreparerTable(TablePLAN_REFERENCE, QStringLiteral("PLAN_REFERENCE"), QStringLiteral("PrimaryKey"), mcPartiel);
    PreparerTable(TableMENU_COMPLEMENTAIRE, QStringLiteral("MENU_COMPLEMENTAIRE"), QStringLiteral("MCOMP_ORDRE"),
                  mcPartiel);
}

// Looks for a collaborator whose code is exactly "ADMIN".
bool TDataModuleBDDCommun::AdminExiste()
{
    return ZUBBdd::ExisteValeur(AliasBDDCommun, QStringLiteral("COLLABORATEUR"), QStringLiteral("COL_CODE"),
                                QStringLiteral("ADMIN"));
}

// Copies the firm's row into FEnregCabinet. It has to run before InitialiserDossier, which takes
// the firm code from that record. An unknown code throws before the record is touched, so the
// previous firm stays in place.
void TDataModuleBDDCommun::InitialiserCabinet(const QString& CabCode)
{
    if (!TableCABINET.FindKey({Variant(CabCode)}))
        throw EGestion(QStringLiteral("Code cabinet \"%1\" introuvable !").arg(CabCode));
    TEnregCabinet& e = FEnregCabinet;
    // An empty column gives a null character, as no default is passed.
    e.CAB_TYPE = ChampCaractere(TableCABINET, QStringLiteral("CAB_TYPE"));
    e.CAB_UQA_CLIENT = ChampCaractere(TableCABINET, QStringLiteral("CAB_UQA_CLIENT"));
    // A platform that did not answer when the commons opened is not used for this run.
    if (e.CAB_UQA_CLIENT == u'O' && !FServeurUqaAccessible) e.CAB_UQA_CLIENT = u'N';
    e.CAB_WS_ENVOI = ChampBooleen(TableCABINET, QStringLiteral("CAB_WS_ENVOI"));
    e.CAB_VISEUR_CONV = ChampBooleen(TableCABINET, QStringLiteral("CAB_VISEUR_CONV"));
    // Each text field is paired with its column, and one loop copies them all. A new text column
    // needs one more pair here and nothing else in this method.
    const std::pair<QString*, const char*> textes[] = {
        {&e.CAB_RS, "CAB_RS"}, {&e.CAB_NUM_VOIE, "CAB_NUM_VOIE"}, {&e.CAB_NAT_VOIE, "CAB_NAT_VOIE"},
        {&e.CAB_HAMEAU, "CAB_HAMEAU"}, {&e.CAB_CPLT, "CAB_CPLT"}, {&e.CAB_POSTAL, "CAB_POSTAL"},
        {&e.CAB_BUREAU, "CAB_BUREAU"}, {&e.CAB_TEL, "CAB_TEL"}, {&e.CAB_FAX, "CAB_FAX"},
        {&e.CAB_EXPERT, "CAB_EXPERT"}, {&e.CAB_SIREN, "CAB_SIREN"}, {&e.CAB_NIC, "CAB_NIC"}, {&e.CAB_FRP, "CAB_FRP"},
        {&e.CAB_NUM_EMET, "CAB_NUM_EMET"}, {&e.CAB_ENVOIMAIL_EMET, "CAB_ENVOIMAIL_EMET"},
        {&e.CAB_ENVOIMAIL_EMET_PAIE, "CAB_ENVOIMAIL_EMET_PAIE"}, {&e.CAB_PAYS, "CAB_PAYS"},
        {&e.CAB_ADR_EMAIL, "CAB_ADR_EMAIL"}, {&e.CAB_CODE, "CAB_CODE"},
        {&e.CAB_DISTRI_ETRANGER, "CAB_DISTRI_ETRANGER"}, {&e.CAB_WS_CPT_UTIL_PAIE, "CAB_WS_CPT_UTIL_PAIE"}};
    for (const auto& [cible, champ] : textes) *cible = ChampTexte(TableCABINET, QString::fromLatin1(champ));
}

// Copies the dossier's row into FEnregDossier, then refreshes what depends on it: the exercise
// result, the reference roots and, on request, the application title.
void TDataModuleBDDCommun::InitialiserDossier(const QString& DosCode, bool MajTitre)
{
    TEnregDossier& e = FEnregDossier;
    e.CAB_CODE = FEnregCabinet.CAB_CODE;
    e.DOS_CODE = DosCode;
    // DOSSIER is opened at the first dossier and kept open for the following ones.
    if (!TableDOSSIER.Active()) TableDOSSIER.Open();
    if (!TableDOSSIER.FindKey({Variant(e.CAB_CODE), Variant(DosCode)})) {
        // The code was set before the search, so it is cleared again on failure. An empty DOS_CODE
        // is what ChargerKbmMemTableRACINE_REFERENCE reads as having no dossier.
        e.DOS_CODE.clear();
        throw EGestion(QStringLiteral("Dossier \"%1%2\" non trouvé !").arg(e.CAB_CODE, DosCode));
    }
    const std::pair<QString*, const char*> textes[] = {
        {&e.DOS_RS, "DOS_RS"}, {&e.DOS_SIREN, "DOS_SIREN"}, {&e.DOS_REG_FISC, "DOS_REG_FISC"},
        {&e.DOS_REG, "DOS_REG"}, {&e.PR_CODE, "PR_CODE"}, {&e.DOS_TITRE, "DOS_TITRE"},
        {&e.DOS_PRENOM, "DOS_PRENOM"}, {&e.ADR_CODE, "ADR_CODE"}, {&e.TIER_REGL, "TIER_REGL"},
        {&e.DOS_PAYS, "DOS_PAYS"}, {&e.DOS_IMPLANTATION, "DOS_IMPLANTATION"}, {&e.DOS_ASSOCIE, "DOS_ASSOCIE"},
        {&e.DOS_ADR_EMAIL, "DOS_ADR_EMAIL"}, {&e.DOS_ADR_EMAIL_PAIE, "DOS_ADR_EMAIL_PAIE"},
        {&e.DOS_GRP_MERE, "DOS_GRP_MERE"}, {&e.DOS_TEL, "DOS_TEL"}, {&e.DOS_TEL2, "DOS_TEL2"},
        {&e.DOS_TYPE_AU, "DOS_TYPE_AU"}, {&e.DOS_REG_AU, "DOS_REG_AU"}};
    for (const auto& [cible, champ] : textes) *cible = ChampTexte(TableDOSSIER, QString::fromLatin1(champ));
    e.DOS_DEB_EX0 = TableDOSSIER.FieldByName(QStringLiteral("DOS_DEB_EX0")).AsDateTime();
    e.DOS_FIN_EX0 = TableDOSSIER.FieldByName(QStringLiteral("DOS_FIN_EX0")).AsDateTime();
    e.DOS_MON_EX0 = ChampCaractere(TableDOSSIER, QStringLiteral("DOS_MON_EX0"));
    // An empty column becomes a space here and for DOS_GRP_TYPE, whereas the currency just above
    // becomes a null character. Comparisons must use the matching value.
    e.DOS_IMP = ChampCaractere(TableDOSSIER, QStringLiteral("DOS_IMP"), u' ');
    e.DOS_GRP_TYPE = ChampCaractere(TableDOSSIER, QStringLiteral("DOS_GRP_TYPE"), u' ');
    const std::pair<bool*, const char*> booleens[] = {
        {&e.DOS_PUBLI_WEB, "DOS_PUBLI_WEB"}, {&e.DOS_PUBLI_WEB_PAIE, "DOS_PUBLI_WEB_PAIE"},
        {&e.DOS_MORALE, "DOS_MORALE"}, {&e.DOS_ETRANGER, "DOS_ETRANGER"}, {&e.DOS_TENUE, "DOS_TENUE"},
        {&e.DOS_IMPOSITION_FR, "DOS_IMPOSITION_FR"}, {&e.DOS_GRP_NON_INTEGRE_FISC, "DOS_GRP_NON_INTEGRE_FISC"},
        {&e.DOS_ETA_PRINCIPAL, "DOS_ETA_PRINCIPAL"}, {&e.DOS_MIGRE_ZUBPAIE, "DOS_MIGRE_ZUBPAIE"}};
    for (const auto& [cible, champ] : booleens) *cible = ChampBooleen(TableDOSSIER, QString::fromLatin1(champ));
    // These four columns may be null and are then stored as 0.
    e.DOS_BLOQUE_PAIE = Entier(TableDOSSIER, QStringLiteral("DOS_BLOQUE_PAIE"));
    e.DOS_BLOQUE = Entier(TableDOSSIER, QStringLiteral("DOS_BLOQUE"));
    e.BQE_CODE = Entier(TableDOSSIER, QStringLiteral("BQE_CODE"));
    e.DOS_JOUR_ECHEANCE_TVA = Entier(TableDOSSIER, QStringLiteral("DOS_JOUR_ECHEANCE_TVA"));
    // The result of the exercise kept for the former dossier is not this one's.
    MarquerResultatExerciceAJourFaux();
    // Has to follow the copy of the fields, as it selects the rows by the PR_CODE just loaded.
    ChargerKbmMemTableRACINE_REFERENCE();
    if (MajTitre) AfficherTitreApplication();
}

// Returns to the state without a dossier while keeping the firm.
void TDataModuleBDDCommun::ReinitialiserDossier()
{
    FEnregDossier.DOS_CODE.clear();
    FEnregDossier.PR_CODE.clear();
    FEnregDossier.DOS_DEB_EX0 = TDateTime();
    FEnregDossier.DOS_FIN_EX0 = TDateTime();
    FEnregDossier.DOS_MON_EX0 = QChar();
    FEnregDossier.DOS_IMP = u' ';
    MarquerResultatExerciceAJourFaux();
    // With DOS_CODE now empty, this call closes the two tables of roots, zeroes their counts and
    // loads nothing.
    ChargerKbmMemTableRACINE_REFERENCE();
    AfficherTitreApplication();
}

// Copies the functions and the security rights into memory tables. They are snapshots: a change
// made in the database shows in them only after another call.
void TDataModuleBDDCommun::ChargerSecuritesEnMemoire()
{
    ChargerTableMemoire(kbmMemTableFONCTION, TableFONCTION, QStringLiteral("PrimaryKey"), QStringLiteral("FONC_CODE"));
    ChargerTableMemoire(kbmMemTableSECURITE_FONCTION, TableSECURITE_FONCTION, QStringLiteral("PrimaryKey"),
                        QStringLiteral("SECU_CODE;FONC_CODE"));
    // A query rather than the table, so that COL_CODE arrives without padding. It is the first
    // field of the index built below, and a search on the bare code would otherwise have to match
    // the blanks too.
    const auto securites = ZUBBdd::CreerRequete(
        AliasBDDCommun,
        QStringLiteral("SELECT DCS_AUTO, TRIM(COL_CODE) AS COL_CODE, SECU_CODE, CAB_CODE, DOS_CODE "
                       "FROM DOSSIER_COLLABORATEUR_SECURITE"),
        true);
    // The index holds one row for each collaborator, firm and dossier.
    ChargerTableMemoire(kbmMemTableDOSSIER_COLLABORATEUR_SECURITE, *securites, QStringLiteral("COL_DOS"),
                        QStringLiteral("COL_CODE;CAB_CODE;DOS_CODE"));
    // Here the key is firm, dossier and security code.
    ChargerTableMemoire(KbmMemTableDOSSIER_SECU_EVOLUTION, TableDOSSIER_SECU_EVOLUTION, QStringLiteral("SECU_EVO_DOS"),
                        QStringLiteral("CAB_CODE;DOS_CODE;SECU_CODE"));
}

// Keeps in memory the reference roots of the dossier's PR_CODE, from two tables handled in the
// same way.
void TDataModuleBDDCommun::ChargerKbmMemTableRACINE_REFERENCE()
{
    // Closing and zeroing come before the test on the dossier, so that nothing of the former
    // dossier remains when none is open.
    kbmMemTableRACINE_REFERENCE.Close();
    kbmMemTableRACINE_REFERENCE_NPC.Close();
    FNbRacineReference = 0;
    FNbRacineReferenceNPC = 0;
    if (FEnregDossier.DOS_CODE.isEmpty()) return;
    // Ties each database table to its memory copy and its counter, so both go through the same
    // loop.
    const std::tuple<const char*, TMemDataSet*, int*> tables[] = {
        {"RACINE_REFERENCE", &kbmMemTableRACINE_REFERENCE, &FNbRacineReference},
        {"RACINE_REFERENCE_NPC", &kbmMemTableRACINE_REFERENCE_NPC, &FNbRacineReferenceNPC}};
    for (const auto& [table, memoire, nombre] : tables) {
        // ZUBValSQLJet::Texte turns the code into an SQL text literal, so the query adds no quotes
        // of its own.
        const auto requete = ZUBBdd::CreerRequete(
            AliasBDDCommun,
            QStringLiteral("SELECT * FROM %1 WHERE (PR_CODE = %2)")
                .arg(QString::fromLatin1(table), ZUBValSQLJet::Texte(FEnregDossier.PR_CODE)),
            true);
        ChargerTableMemoire(*memoire, *requete, QStringLiteral("PrimaryKey"), QStringLiteral("RR_CODE"));
        // ChargerTableMemoire leaves the index on RR_CODE current. The tables are meant to be
        // searched by RR_RAC, so that index is added and selected afterwards. It is not declared
        // unique, since several codes may share a root.
        memoire->AddIndex(QStringLiteral("RR_RAC"), QStringLiteral("RR_RAC"));
        memoire->SetIndexName(QStringLiteral("RR_RAC"));
        *nombre = memoire->RecordCount();
    }
}

// The engine is refreshed first and the anchored tables are opened after it. Without an engine
// only the second step takes place.
void TDataModuleBDDCommun::RafraichirDBTemp()
{
    if (TZUBDAL* moteur = DatabaseTEMP.Moteur()) moteur->Rafraichir();
    TZUBTable::OuvrirTablesAncrees();
}

QString TDataModuleBDDCommun::RecupererSourceDBTemp()
{
    // The cast gives null both when there is no engine and when the engine is not a file one.
    // Either way the caller receives an empty string.
    auto* moteur = dynamic_cast<TZUBMoteurFichier*>(DatabaseTEMP.Moteur());
    return moteur ? moteur->Source() : QString();
}

// May be called repeatedly for the same code: an existing row is left as it is. A new row receives
// its code alone, and ModifierPlanClassement fills in the rest.
void TDataModuleBDDCommun::AjouterPlanClassement(const QString& FoncCode)
{
    if (TablePLAN_CLASSEMENT.FindKey({Variant(FoncCode)})) return;
    ZUBBdd::AjouterEnreg(TablePLAN_CLASSEMENT);
    TablePLAN_CLASSEMENT.FieldByName(QStringLiteral("FONC_CODE")).SetAsString(FoncCode);
    ZUBBdd::ValiderEnreg(TablePLAN_CLASSEMENT);
}

// Requires an existing row, which AjouterPlanClassement can provide, and throws EGestion
// otherwise.
void TDataModuleBDDCommun::ModifierPlanClassement(const QString& FoncCode, const QString& ArbogedCh, int ArbogedID,
                                                  bool PcModeAuto)
{
    if (!TablePLAN_CLASSEMENT.FindKey({Variant(FoncCode)}))
        throw EGestion(QStringLiteral("Code de plan de classement \"%1\" introuvable !").arg(FoncCode));
    // Acts on the row where FindKey has just placed the table, so nothing may move the cursor
    // between the two.
    ZUBBdd::EditerEnreg(TablePLAN_CLASSEMENT);
    TablePLAN_CLASSEMENT.FieldByName(QStringLiteral("ARBOGED_CH")).SetAsString(ArbogedCh);
    TablePLAN_CLASSEMENT.FieldByName(QStringLiteral("ARBOGED_ID")).SetAsInteger(ArbogedID);
    TablePLAN_CLASSEMENT.FieldByName(QStringLiteral("PC_MODE_AUTO")).SetAsBoolean(PcModeAuto);
    ZUBBdd::ValiderEnreg(TablePLAN_CLASSEMENT);
}
