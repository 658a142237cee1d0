// The review-guide data module.
#include "U_DataModuleBDDGuideRev.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "TexteOutils.h"
#include "U_DonneesDossier.h"
#include "U_InitialisationBases.h"
#include "U_RelationsCommuns.h"
#include "U_RelationsLedvane.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBIntegrites.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBTable.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Prepares a database component without engine or connection. The engine is made later, when the
// base is opened, except for DB_C_GRMT, which gets its own in the constructor.
std::unique_ptr<TZUBDataBase> Base(const QString& Alias, const QStringList& Complet, const QStringList& SansFastOpen)
{
    auto base = std::make_unique<TZUBDataBase>(Alias);
    base->SetDatabaseName(Alias);
    base->SetTablesChargeesEnComplet(Complet);
    base->SetTablesSansFastOpen(SansFastOpen);
    return base;
}

// Ties the table to its database by alias, not by pointer, and opens nothing. The alias may name a
// base this module does not own, as DB_C_COMPTA does for DESTINATAIRE_NOTE.
std::unique_ptr<TZUBTable> Table(const QString& Alias, const QString& Nom, const QString& Index, bool Complet = false)
{
    auto table = std::make_unique<TZUBTable>();
    table->SetDatabaseName(Alias);
    table->SetTableName(Nom);
    table->SetIndexName(Index);
    if (Complet)
        table->SetModeChargement(mcComplet);
    return table;
}

// The names DB_D_REVISION is to load in full. This list and the next are built during static
// initialisation and copied by the module's constructor, so DataModuleBDDGuideRev must not be
// called from another file's static initialiser.
const QStringList CompletD_REVISION{
    "AFFECT_RESULTAT", "AFFECT_RESULTAT_DET", "AGIOS_PARAM", "AR_PARAM", "CALCUL_IMPOT", "CB_PARAM_COMPTE",
    "CB_PARAM_ECR", "CET_CVAE", "CET_DEGREV_TEMP", "CET_PARAM", "CET_PLAF_VA", "CET_REDUC_ACT",
    "CHARGE_PARAM_COMPTE", "CREANCE_PARAM_COMPTE", "CSS_PARAM", "CTRL_CAISSE_PARAM", "DAS2_PARAM", "DEBLOCAGE",
    "EFFORT_CONSTRUCTION", "EMPRUNT_PARAM_COMPTE", "EMPRUNT_PARAM_ECR", "FAC_NATURE_ECRITURE_VERS2",
    "FAC_PARAM_COMPTE", "FC_PARAM", "FORMATION_CONTINUE", "FRAISFI_PARAM", "GENERATION", "ICC_CAPSOC",
    "ICC_GESINT", "ICC_PARAM", "IMPOT_SOCIETE", "LOC_FI_PARAM_COMPTE", "LOC_FI_PARAM_ECR", "PARAM_CHARG_SOCIALES",
    "PARAM_CHARGES_REM", "PARAM_TVA", "PEC_PARAM", "PEC_TAUX", "POSTE_ANALYSE", "PROVCP_CPT", "RAP_DADS",
    "RAP_DADS_FIN_EXERCICE", "RAP_DADS_JUSTIF", "RAP_DADS_PARAM", "REM_A_PAYER_CPT", "RTTCOMP_CPT",
    "STOCK_PARAM", "TA_PARAM", "TA_TAUX", "TC_PARAM", "TEC_PARAM", "TF_PARAM", "TP_PARAM", "TS_ETABLISSEMENT",
    "TS_PARAM", "TVTS_CALCULE", "TVTS_PARAM", "VERSION", "VMP_PARAM"};

// The same setting for DB_C_REVISION, kept apart from the dossier's list: PARAM_TVA stands in
// both, CSS_TAUX only here. A table present in both bases has to be added to each.
const QStringList CompletC_REVISION{
    "AGIOS_PARAM", "AR_PARAM", "CALCUL_IMPOT", "CB_PARAM_COMPTE", "CET_PARAM", "CET_TAXE_ADD",
    "CHARGE_PARAM_COMPTE", "CREANCE_MOTIF", "CREANCE_PARAM_COMPTE", "CSS_PARAM", "CSS_TAUX",
    "CTRL_CAISSE_PARAM", "EMPRUNT_PARAM_COMPTE", "FAC_PARAM_COMPTE", "FC_PARAM", "FRAISFI_PARAM", "ICC_PARAM",
    "ICC_TAUXDEDMAX", "LOC_FI_PARAM_COMPTE", "PARAM_TARIF_TVTS", "PARAM_TVA", "PEC_PARAM", "PROVCP_CPT",
    "RAP_DADS_PARAM", "REM_A_PAYER_CPT", "RTTCOMP_CPT", "TA_PARAM", "TC_PARAM", "TF_PARAM", "TP_PARAM",
    "TS_PARAM", "TVTS_PARAM", "VERSION", "VMP_PARAM"};

// The opening group of each table: 1 with the commons, 2 with the dossier.
int Groupe(const TZUBTable& Table)
{
    // Every alias other than DB_D_REVISION falls into group 1, so DESTINATAIRE_NOTE, of
    // DB_C_COMPTA, opens with the commons.
    return Table.DatabaseName().compare(QLatin1String("DB_D_REVISION"), Qt::CaseInsensitive) == 0 ? 2 : 1;
}

// A commons database of the module: its engine follows the commons server, sharing the commons'
// connection, then the version check and upgrade.
void OuvrirBaseCommun(TZUBDataBase& Base, const QString& Fichier)
{
    TInitialisationBases& initialisation = InitialisationBases();
    const TTypeMoteurZUB type = ObtenirTypeMoteur(initialisation.ServeurCommuns());
    // Sharing depends on DB_C_COMMUN being found at this moment; otherwise the base gets an engine
    // of its own, of the same type.
    if (TZUBDataBase* commun = RechercherDataBase(QStringLiteral("DB_C_COMMUN")))
        Base.CreerMoteurReference(type, *commun, true);
    else
        Base.CreerMoteur(type);
    // Must follow the engine's creation, since the choice rests on the engine's real class: a
    // MySQL engine takes a version table name derived from the database name, the others plain
    // "VERSION".
    Base.SetNomTableVersion(dynamic_cast<TZUBMoteurMySQL*>(Base.Moteur())
                                ? ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(Base.DatabaseName())
                                : QStringLiteral("VERSION"));
    // Comes last because the version check needs both the engine and the version table's name.
    initialisation.InitBDD(Base, CheminWindows::Joindre(initialisation.RepertoireCommun(), Fichier), true);
}

} // namespace

TDataModuleBDDGuideRev::TDataModuleBDDGuideRev()
{
    DatabaseC_GRMT = Base(QStringLiteral("DB_C_GRMT"), {}, {});
    // PARAM_TVA stands in both lists: it is loaded in full, and OuvrirTables opens it with Open
    // instead of FastOpen.
    DatabaseD_REVISION = Base(QStringLiteral("DB_D_REVISION"), CompletD_REVISION, {QStringLiteral("PARAM_TVA")});
    DatabaseC_GRPERS = Base(QStringLiteral("DB_C_GRPERS"), {QStringLiteral("CHAPITRE"), QStringLiteral("VERSION")}, {});
    DatabaseC_REVISION = Base(QStringLiteral("DB_C_REVISION"), CompletC_REVISION, {QStringLiteral("PARAM_TVA")});
    const QString cle = QStringLiteral("PrimaryKey");
    TableChapitreMT = Table(QStringLiteral("DB_C_GRMT"), QStringLiteral("CHAPITRE"), cle);
    TableChapitrePERS = Table(QStringLiteral("DB_C_GRPERS"), QStringLiteral("CHAPITRE"), cle);
    TableLettreMT = Table(QStringLiteral("DB_C_GRMT"), QStringLiteral("LETTRE"), cle);
    TableLettrePERS = Table(QStringLiteral("DB_C_GRPERS"), QStringLiteral("LETTRE"), cle);
    TableQuestionLettreMT = Table(QStringLiteral("DB_C_GRMT"), QStringLiteral("QUESTION_LETTRE"), QStringLiteral("ChaQueKey"));
    TableQuestionLettrePERS = Table(QStringLiteral("DB_C_GRPERS"), QStringLiteral("QUESTION_LETTRE"), QStringLiteral("ChaQueKey"));
    TableQuestionMT = Table(QStringLiteral("DB_C_GRMT"), QStringLiteral("QUESTION"), cle);
    TableQuestionPERS = Table(QStringLiteral("DB_C_GRPERS"), QStringLiteral("QUESTION"), cle);
    TableDESTINATAIRE_NOTE = Table(QStringLiteral("DB_C_COMPTA"), QStringLiteral("DESTINATAIRE_NOTE"), cle);
    TableC_PARAM_TVA = Table(QStringLiteral("DB_C_REVISION"), QStringLiteral("PARAM_TVA"), cle, true);
    TableD_PARAM_TVA = Table(QStringLiteral("DB_D_REVISION"), QStringLiteral("PARAM_TVA"), cle, true);
    // The delivered guide is SQLite whatever the commons server is, so its engine can be made once
    // here; the other bases must wait until their server or dossier is known.
    DatabaseC_GRMT->CreerMoteur(TTypeMoteurZUB::SQLite);
}

// Defaulted here and not in the header, which only forward-declares TZUBDataBase and TZUBTable:
// the unique_ptr members need the complete types to delete them.
TDataModuleBDDGuideRev::~TDataModuleBDDGuideRev() = default;

std::vector<TZUBTable*> TDataModuleBDDGuideRev::Tables() const
{
    // OuvrirTables and RafraichirLesTables reach the tables through this list alone, so a new
    // component must be added here too. The pointers stay owned by the members.
    return {TableChapitreMT.get(),       TableChapitrePERS.get(),       TableLettreMT.get(),
            TableLettrePERS.get(),       TableQuestionLettreMT.get(),   TableQuestionLettrePERS.get(),
            TableQuestionMT.get(),       TableQuestionPERS.get(),       TableDESTINATAIRE_NOTE.get(),
            TableC_PARAM_TVA.get(),      TableD_PARAM_TVA.get()};
}

void TDataModuleBDDGuideRev::OuvrirTables(int Tag, TZUBDataBase& BaseSansFastOpen, const QString& Methode)
{
    for (TZUBTable* table : Tables()) {
        // Tables already active are passed over, so a second opening does not reopen them.
        if (table->Active() || Groupe(*table) != Tag)
            continue;
        ZUBLog::Ecrire(Methode, QStringLiteral("Ouverture table \"%1\"").arg(table->TableName()));
        // The one list given by the caller serves the whole group, whichever base a table belongs
        // to. With DatabaseC_REVISION's list, PARAM_TVA goes through Open and CHAPITRE, of either
        // guide, through FastOpen. Find needs index, but its value is not used.
        int index = -1;
        if (BaseSansFastOpen.TablesSansFastOpen().Find(table->TableName(), index))
            table->Open();
        else
            table->FastOpen();
    }
}

void TDataModuleBDDGuideRev::OuvrirCommun()
{
    // Forgets the path of an earlier working copy; an empty path tells FermerCommun that there is
    // no file to delete.
    FCheminBaseGRMT.clear();
    TInitialisationBases& initialisation = InitialisationBases();
    const QString delivre = CheminWindows::Joindre(initialisation.RepertoireBase(), QStringLiteral("C_GRMT.DB"));
    const QString local = CheminWindows::VersLocal(delivre);
    // The two guides are opened only when the delivered file is found on disk or a commons server
    // is named. The local path can be empty, hence the test before QFileInfo.
    if ((!local.isEmpty() && QFileInfo(local).isFile()) || !Trim(initialisation.ServeurCommuns()).isEmpty()) {
        initialisation.InitBDD(*DatabaseC_GRMT, delivre, false);
        OuvrirBaseCommun(*DatabaseC_GRPERS, QStringLiteral("C_GRPERS.MDB"));
        // The integrity rules are created only on a base that did open.
        if (DatabaseC_GRPERS->Connected())
            CreerIntegrites<TIntegritesC_GRPERS>(*DatabaseC_GRPERS);
    }
    // Outside the condition: the review parameters are opened even when the guides are not.
    OuvrirBaseCommun(*DatabaseC_REVISION, QStringLiteral("C_REVISION.MDB"));
    // The tables come after the bases they read from.
    OuvrirTables(1, *DatabaseC_REVISION, QStringLiteral("TDataModuleBDDGuideRev.OuvrirCommun"));
}

void TDataModuleBDDGuideRev::OuvrirDossier(bool VerifierReparerCompacterSiBesoin)
{
    TInitialisationBases& initialisation = InitialisationBases();
    // Tested before anything else, so a refused call leaves the module unchanged.
    if (!initialisation.DossierOuvert())
        throw EGestion(QStringLiteral("Dossier de comptabilité non ouvert !"));
    const QString cabinet = initialisation.CodeCabinet();
    const QString dossier = initialisation.CodeDossier();
    initialisation.InscrireRevisionDossier(cabinet, dossier);
    const TTypeMoteurZUB type = initialisation.TypeMoteurDossier(dossier);
    // The review base shares the accounting base's connection only if that base already has its
    // engine, so the accounting side should be opened first; otherwise a separate engine of the
    // dossier's type is made.
    TZUBDataBase* compta = DonneesDossier().DatabaseD_COMPTA();
    if (compta && compta->Moteur())
        DatabaseD_REVISION->CreerMoteurReference(type, *compta, true);
    else
        DatabaseD_REVISION->CreerMoteur(type);
    // Same choice as in OuvrirBaseCommun, and for the same reason it has to follow the engine's
    // creation.
    DatabaseD_REVISION->SetNomTableVersion(dynamic_cast<TZUBMoteurMySQL*>(DatabaseD_REVISION->Moteur())
                                               ? ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(DatabaseD_REVISION->DatabaseName())
                                               : QStringLiteral("VERSION"));
    initialisation.OuvrirBaseDossier(cabinet, dossier, initialisation.RepertoireCompta(), VerifierReparerCompacterSiBesoin,
                                     true, *DatabaseD_REVISION, QStringLiteral("D_REVISION.MDB"));
    if (DatabaseD_REVISION->Connected())
        CreerIntegrites<TIntegritesD_REVISION>(*DatabaseD_REVISION);
    OuvrirTables(2, *DatabaseD_REVISION, QStringLiteral("TDataModuleBDDGuideRev.OuvrirDossier"));
}

void TDataModuleBDDGuideRev::FermerDossier()
{
    // The installation test comes first so that InitialisationBases is not asked for when none is
    // installed. Once the dossier no longer counts as open nothing is closed here, so this must be
    // called before that state changes.
    if (InitialisationBasesInstallee() && InitialisationBases().DossierOuvert())
        DatabaseD_REVISION->Close();
}

void TDataModuleBDDGuideRev::FermerCommun()
{
    // The bases are closed before the working copy is removed: Windows commonly refuses to delete
    // a file that is still open.
    DatabaseC_GRMT->Close();
    DatabaseC_GRPERS->Close();
    DatabaseC_REVISION->Close();
    if (FCheminBaseGRMT.isEmpty())
        return;
    const QString local = CheminWindows::VersLocal(FCheminBaseGRMT);
    // A failed removal is only logged, and closing the firm goes on.
    if (!local.isEmpty() && QFile::exists(local) && !QFile::remove(local))
        ZUBLog::Ecrire(QStringLiteral("TDataModuleBDDGuideRev.FermerCommun"),
                       QStringLiteral("Suppression du fichier %1 impossible").arg(FCheminBaseGRMT));
    // Cleared even after a failed removal, so a later call does not try again. FVerrouBaseGRMT is
    // not released here; it lasts until the next SetCheminBaseGRMT or the module's end.
    FCheminBaseGRMT.clear();
}

void TDataModuleBDDGuideRev::RafraichirLesTables()
{
    for (TZUBTable* table : Tables())
        ZUBBdd::RafraichirTables({table});
}

TDataModuleBDDGuideRev& DataModuleBDDGuideRev()
{
    // Built at the first call and destroyed at program exit; the bases stay unopened until
    // OuvrirCommun and OuvrirDossier are called.
    static TDataModuleBDDGuideRev module;
    return module;
}
