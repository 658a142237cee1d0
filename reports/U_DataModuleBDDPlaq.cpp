// The statements data module.
#include "U_DataModuleBDDPlaq.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "Registre.h"
#include "U_InitialisationBases.h"
#include "U_RelationsCommuns.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBIntegrites.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"
#include "U_ZUBValSQL.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFile>

namespace {

// The key sits under HKEY_CURRENT_USER, so each Windows user has a radical of their own.
const QString CleRadical = QStringLiteral("Software\\MELIX-TUVEN\\ZEVPlaquette");

// Builds a table bound to a database alias without opening it. The PrimaryKey index set here is
// what FindKey in Chercher matches its single code against, so a table made without it could not
// be looked up by code. Complet asks for the mcComplet loading mode, as the REGROUPEMENT and ETAT
// tables do; the CONTROLE tables keep their default mode.
std::unique_ptr<TZUBTable> TablePlaq(const QString& Alias, const QString& Nom, bool Complet)
{
    auto table = std::make_unique<TZUBTable>();
    table->SetDatabaseName(Alias);
    table->SetTableName(Nom);
    table->SetIndexName(QStringLiteral("PrimaryKey"));
    if (Complet)
        table->SetModeChargement(mcComplet);
    return table;
}

// The radical of the registry; "PERS" written and used when absent or empty.
QString LireRadical()
{
    RegCle cle;
    QString radical;
    if (cle.Ouvrir(HKEY_CURRENT_USER, CleRadical) == ERROR_SUCCESS)
        cle.LireChaine(QStringLiteral("Radical"), radical);
    // A missing key, a missing value and an empty value all end here with an empty string, so the
    // three cases share the fallback below.
    if (!radical.isEmpty())
        return radical;
    RegCle ecriture;
    if (ecriture.Creer(HKEY_CURRENT_USER, CleRadical) == ERROR_SUCCESS)
        ecriture.EcrireChaine(QStringLiteral("Radical"), QStringLiteral("PERS"));
    // Returned even when the key could not be created: a failed write costs nothing but the stored
    // default, which the next call tries to write again.
    return QStringLiteral("PERS");
}

// Looks the code up in the personal table, then in the delivered one, and returns the first that
// holds it, which is how a personal layout hides the delivered one. A table that is closed is
// passed over, so the delivered layouts still answer when the personal base could not be opened.
// The result is the module's own table with its cursor on the record: the caller must not delete
// it, and another lookup may move the cursor.
TZUBTable* Chercher(TZUBTable* Perso, TZUBTable* Delivre, const QString& Code)
{
    for (TZUBTable* table : {Perso, Delivre})
        if (table && table->Active() && table->FindKey({Variant(Code)}))
            return table;
    return nullptr;
}

} // namespace

// Sets up the databases and tables without opening them. The delivered base gets its SQLite engine
// here, once, while the personal base gets its own in SetRadical because its type depends on the
// server in use. The wait window runs ChargerCommun through a lambda that holds this, which is
// sound because the window is a member of the module and the module cannot be copied.
TDataModuleBDDPlaq::TDataModuleBDDPlaq()
    : AttenteOuvrirCommun(QStringLiteral("AttenteOuvrirCommun"))
{
    DatabaseC_PLAQPERS = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseC_PLAQPERS"));
    DatabaseC_PLAQPERS->SetDatabaseName(QStringLiteral("DB_C_PLAQPERS"));
    DatabaseC_PLAQMT = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseC_PLAQMT"));
    DatabaseC_PLAQMT->SetDatabaseName(QStringLiteral("DB_C_PLAQMT"));
    TableRegroupementMT = TablePlaq(QStringLiteral("DB_C_PLAQMT"), QStringLiteral("REGROUPEMENT"), true);
    TableRegroupementPers = TablePlaq(QStringLiteral("DB_C_PLAQPERS"), QStringLiteral("REGROUPEMENT"), true);
    TableEtatMT = TablePlaq(QStringLiteral("DB_C_PLAQMT"), QStringLiteral("ETAT"), true);
    TableEtatPers = TablePlaq(QStringLiteral("DB_C_PLAQPERS"), QStringLiteral("ETAT"), true);
    TableControlePers = TablePlaq(QStringLiteral("DB_C_PLAQPERS"), QStringLiteral("CONTROLE"), false);
    TableControleMT = TablePlaq(QStringLiteral("DB_C_PLAQMT"), QStringLiteral("CONTROLE"), false);
    AttenteOuvrirCommun.SetTitre(QStringLiteral("Patientez..."));
    AttenteOuvrirCommun.SetTexte(QStringLiteral("Ouverture des résidents (plaquette)..."));
    AttenteOuvrirCommun.SurTraitement = [this](TAttente*) { ChargerCommun(); };
    DatabaseC_PLAQMT->CreerMoteur(TTypeMoteurZUB::SQLite);
}

TDataModuleBDDPlaq::~TDataModuleBDDPlaq() = default;

void TDataModuleBDDPlaq::OuvrirCommun(bool GestionAttente)
{
    if (GestionAttente)
        AttenteOuvrirCommun.Executer();
    else
        ChargerCommun();
}

void TDataModuleBDDPlaq::ChargerCommun()
{
    const QString radical = LireRadical();
    // Emptied before the initialisation sets the path of the new local copy: FermerCommun deletes
    // whatever file this path names, so an old value must not linger.
    FCheminBasePlaqMT.clear();
    TInitialisationBases& initialisation = InitialisationBases();
    initialisation.InitBDD(*DatabaseC_PLAQMT, CheminWindows::Joindre(initialisation.RepertoireBase(), QStringLiteral("C_PLAQMT.DB")), false);
    TableRegroupementMT->FastOpen();
    TableEtatMT->FastOpen();
    TableControleMT->FastOpen();
    // Done last, so the delivered tables are already open if the personal base fails; SetRadical
    // reports an EGestion itself and the delivered layouts stay usable.
    SetRadical(radical);
}

// Switches the personal base to another radical: creates the folder of its layouts, disconnects,
// chooses an engine, then initialises the base and opens its tables. With the radical "ABC" the
// file is "C_PLAQABC.MDB".
void TDataModuleBDDPlaq::SetRadical(const QString& Valeur)
{
    FRadical = Valeur;
    TInitialisationBases& initialisation = InitialisationBases();
    const QString etats = CheminWindows::VersLocalSansResolution(CheminWindows::Joindre(initialisation.RepertoireEtats(), Valeur));
    if (!etats.isEmpty())
        QDir().mkpath(etats);
    // The old connection is dropped before the engine is replaced and the database is initialised
    // on another file.
    DatabaseC_PLAQPERS->SetConnected(false);
    try {
        const TTypeMoteurZUB type = ObtenirTypeMoteur(initialisation.ServeurCommuns());
        TZUBDataBase* commun = RechercherDataBase(QStringLiteral("DB_C_COMMUN"));
        QString radical = FRadical;
        // When the commons are reached through a web service, the radical is forced to "PERS"
        // whatever was asked. FRadical is changed with it, so that Radical and
        // RepertoireEtatsPersonnels agree with the base really opened.
        if (commun && commun->Moteur() && TypeMoteurDe(*commun->Moteur()) == TTypeMoteurZUB::WebService) {
            DatabaseC_PLAQPERS->CreerMoteur(type);
            radical = QStringLiteral("PERS");
            FRadical = radical;
        } else {
            if (commun)
                DatabaseC_PLAQPERS->CreerMoteurReference(type, *commun, true);
            else
                DatabaseC_PLAQPERS->CreerMoteur(type);
            // The cast looks at the engine created just above, so this must stay after it: MySQL
            // takes a version table name with a suffix made for this database, other engines take
            // plain "VERSION".
            DatabaseC_PLAQPERS->SetNomTableVersion(dynamic_cast<TZUBMoteurMySQL*>(DatabaseC_PLAQPERS->Moteur())
                                                       ? ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(DatabaseC_PLAQPERS->DatabaseName())
                                                       : QStringLiteral("VERSION"));
        }
        initialisation.InitBDD(*DatabaseC_PLAQPERS,
                               CheminWindows::Joindre(initialisation.RepertoireCommun(), QStringLiteral("C_PLAQ%1.MDB").arg(radical)),
                               true);
        if (DatabaseC_PLAQPERS->Connected())
            CreerIntegrites<TIntegritesC_PLAQPERS>(*DatabaseC_PLAQPERS);
        TableRegroupementPers->Open();
        TableEtatPers->Open();
        TableControlePers->Open();
    } catch (const EGestion& e) {
        // The failure ends in a warning instead of reaching the caller. Tables not opened by then
        // stay closed, and Chercher passes over them.
        ZubMessageDlg::Afficher(QStringLiteral("Impossible d'accéder au paramétrage personnalisé de plaquette. \r\nVeuillez "
                                               "vérifier son paramétrage. (Menu -> Options -> Choix de la base de données "
                                               "personnelle de la plaquette)\r\n\r\n")
                                    + e.Message(),
                                mtWarning, {mbOK});
    }
}

// Closes both bases, then deletes the local copy of the delivered one. The order matters, since
// Windows refuses to delete a file that is still open. A failed deletion is logged and does not
// stop the closing.
void TDataModuleBDDPlaq::FermerCommun()
{
    DatabaseC_PLAQMT->Close();
    DatabaseC_PLAQPERS->Close();
    if (FCheminBasePlaqMT.isEmpty())
        return;
    const QString local = CheminWindows::VersLocal(FCheminBasePlaqMT);
    if (!local.isEmpty() && QFile::exists(local) && !QFile::remove(local))
        ZUBLog::Ecrire(QStringLiteral("TDataModuleBDDPlaq.FermerCommun"),
                       QStringLiteral("Suppression du fichier %1 impossible").arg(FCheminBasePlaqMT));
    FCheminBasePlaqMT.clear();
}

QString TDataModuleBDDPlaq::CodeRegroupementGenerique(const QString& RegCode)
{
    QString code = RegCode;
    // For "X°003" the sign is at position 1 and the four characters "°003" give way to "#", hence
    // "X#". The replacement counts on three digits after the sign; a code without the sign comes
    // back unchanged.
    const qsizetype degre = code.indexOf(QChar(0x00B0));
    if (degre >= 0)
        code.replace(degre, 4, QStringLiteral("#"));
    return code;
}

TZUBTable* TDataModuleBDDPlaq::TrouverTableEtat(const QString& EtaCode)
{
    return Chercher(TableEtatPers.get(), TableEtatMT.get(), EtaCode);
}

TZUBTable* TDataModuleBDDPlaq::TrouverTableRegroupement(const QString& RegCode)
{
    const QString code = CodeRegroupementGenerique(RegCode);
    // Opens the bases on demand, without the wait window, and only when both tables are closed:
    // one open table is enough to search.
    if (!TableRegroupementPers->Active() && !TableRegroupementMT->Active())
        OuvrirCommun(false);
    return Chercher(TableRegroupementPers.get(), TableRegroupementMT.get(), code);
}

TZUBTable* TDataModuleBDDPlaq::TrouverTableControle(const QString& ConCode)
{
    return Chercher(TableControlePers.get(), TableControleMT.get(), ConCode);
}

// True when the layout exists, its ETA_DETAIL flag is set and no ETAT_REGROUPEMENT row of level 0
// belongs to it. An unknown code gives false.
bool TDataModuleBDDPlaq::EtatDetailModifiable(const QString& EtaCode)
{
    TZUBTable* table = TrouverTableEtat(EtaCode);
    if (!table || !table->FieldByName(QStringLiteral("ETA_DETAIL")).AsBoolean())
        return false;
    // The count runs in the database where the layout was found, so a personal layout is judged by
    // its personal rows. Both values go in one arg call, so a "%2" inside the code would not be
    // taken for a placeholder.
    auto requete = ZUBBdd::CreerRequete(table->DatabaseName(),
                                        QStringLiteral("SELECT COUNT(*) AS NB FROM ETAT_REGROUPEMENT WHERE (ETA_CODE = %1) "
                                                       "AND (ER_NIVEAU = %2)")
                                            .arg(ZUBValSQLJet::Texte(EtaCode), QString::number(0)),
                                        true);
    return requete->FieldByName(QStringLiteral("NB")).AsInteger() == 0;
}

QString TDataModuleBDDPlaq::RepertoireEtatsPersonnels() const
{
    return CheminWindows::Joindre(InitialisationBases().RepertoireEtats(), FRadical);
}

// The module is built at the first call and lives until the process ends.
TDataModuleBDDPlaq& DataModuleBDDPlaq()
{
    static TDataModuleBDDPlaq module;
    return module;
}
