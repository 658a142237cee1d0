// The client-platform links of the commons: log-in through the platform, its own MySQL database,
// the SQL system account, the reachability test and the product version published.
#include "D_BDDCommun.h"

#include "EGestion.h"
#include "SysUtils.h"
#include "U_ModulesDonnees.h"
#include "U_OuvertureDossier.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBDAL.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBRegistre.h"
#include "U_ZUBSysteme.h"
#include "U_UtilsDivers.h"
#include "UqaClient.h"
#include "ZubMessageDlg.h"


#include <stdexcept>

namespace {

// Host and port of "host[:port]"; the port stays 0 when absent or not a number.
void SeparerServeur(const QString& Serveur, QString& Hote, int& Port)
{
    // The split is at the first colon: "srv:3307" gives "srv" and 3307. "srv", "srv:" and
    // "srv:abc" all give "srv" and 0.
    const qsizetype deuxPoints = Serveur.indexOf(u':');
    Hote = deuxPoints < 0 ? Serveur : Serveur.left(deuxPoints);
    bool ok = false;
    const int port = deuxPoints < 0 ? 0 : Serveur.mid(deuxPoints + 1).toInt(&ok);
    Port = ok ? port : 0;
}

// The four numbers of the program's version joined by ".".
QString VersionProgramme()
{
    // The numbers start at zero so that the text keeps its four parts even if a value is not
    // filled in.
    int majeure = 0, mineure = 0, release = 0, construction = 0;
    LireVersionProgramme(majeure, mineure, release, construction);
    return QStringLiteral("%1.%2.%3.%4").arg(QString::number(majeure), QString::number(mineure), QString::number(release),
                                             QString::number(construction));
}

} // namespace

// Logs the collaborator in through the platform and, on success, writes the identity, server and
// base into the settings and program parameters. False means the log-in failed or was not
// completed. True is also returned when no platform dialogue can be created, and then nothing has
// been changed.
bool TDataModuleBDDCommun::ConnecterCollaborateurViaUQA(const QString& Utilisateur, const QString& MotDePasse,
                                                        const QString& Serveur, const QString& Base)
{
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    if (!connexion) return true;
    bool connecte = false;
    // A direct attempt needs user, server and base. The password is not required, so an empty one
    // is still tried.
    if (!Utilisateur.isEmpty() && !Serveur.isEmpty() && !Base.isEmpty()) {
        connecte = connexion->Connecter(Utilisateur, MotDePasse, Serveur, Base);
        if (!connecte) {
            ZubMessageDlg::Afficher(
                QStringLiteral("Une erreur est survenue lors de la connexion à UQAClient, veuillez réessayer."),
                mtWarning, {mbOK});
            // After the warning the platform's window opens with the same user, server and base
            // already proposed, and its answer replaces the failed result.
            connecte = connexion->ConnectAvecIHM(Utilisateur, Serveur, QStringLiteral("Choix collaborateur"), Base);
            FConnexionFenetreUqaAuto = false;
        }
    } else {
        // With no user given, the window proposes the collaborator code kept in the current user's
        // registry.
        const QString propose = !Utilisateur.isEmpty()
                                    ? Utilisateur
                                    : ZUBRegistre::Lire(HKEY_CURRENT_USER, QStringLiteral("Software\\MELIX-TUVEN\\Global\\Autres"),
                                                        QStringLiteral("ColCode"));
        connecte = connexion->ConnectAvecIHM(propose, Serveur, QStringLiteral("Choix collaborateur"), Base);
        FConnexionFenetreUqaAuto = false;
    }
    // Up to here no setting, parameter or collaborator has been touched, so a refusal leaves the
    // previous identity in place.
    if (!connecte) return false;

    FConnexionCollaborateurViaUqa = true;
    TParametrageCommun& parametrage = ParametrageCommun();
    // Server and base are read back from the connection, because the arguments can be empty when
    // the log-in went through the window.
    parametrage.UqaClientSQLServeur = connexion->GetServeur();
    parametrage.UqaClientSQLBase = connexion->GetDatabase();
    const std::unique_ptr<TCollaborateurUqa> collab = connexion->GetCollab();
    // The platform's collaborator takes precedence over the name passed in, and the code is put in
    // capitals either way: "abc" becomes "ABC". Without a collaborator object the encrypted
    // password below stays empty.
    const QString code = collab ? collab->Code.toUpper() : Utilisateur.toUpper();
    ZUBParametre::AjouterOuRemplacer(QStringLiteral("/UTIL="), code);
    FCollaborateur = code;
    const QString motCrypte = collab ? collab->MotpasseCrypte : QString();
    // When a password was passed in, the /MDPC parameter is removed so that it can't contradict
    // the /PASSCRYPTE written next.
    if (!MotDePasse.isEmpty() && ZUBParametre::Existe(QStringLiteral("/MDPC")))
        ZUBParametre::Supprimer(QStringLiteral("/MDPC"));
    ZUBParametre::AjouterOuRemplacer(QStringLiteral("/PASSCRYPTE="), motCrypte);
    ZUBParametre::AjouterOuRemplacer(QStringLiteral("/SERVER="), parametrage.UqaClientSQLServeur);
    ZUBParametre::AjouterOuRemplacer(QStringLiteral("/BASE="), parametrage.UqaClientSQLBase);
    try {
        // Fetches the SQL system account while the connection is open. A failure is only logged
        // and the log-in still succeeds: as long as the login is blank, GetCompteSysteme will ask
        // again when the account is needed.
        connexion->GetCompteZUBSys(QString::fromLatin1(CleCompteSysteme), FCompteSysteme);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Erreur lors de la récupération du compte système : ") + QString::fromUtf8(e.what()));
    }
    return true;
}

// Connects on first use and returns the same database object afterwards. A caller gets either an
// open connection or an EGestion.
TZUBDataBase& TDataModuleBDDCommun::_MySQLDataBaseDB_UQA_CLIENT()
{
    TZUBDataBase& base = MySQLDataBaseDB_UQA_CLIENT;
    if (base.Connected()) return base;
    const TParametrageCommun& parametrage = ParametrageCommun();
    // Checked before the engine is created, so the user is told which setting to fill in instead
    // of getting a connection error.
    if (parametrage.UqaClientSQLServeur.isEmpty())
        throw EGestion(QStringLiteral("Le nom du serveur MySQL n'est pas configuré  !\r\nPour le paramétrer aller dans "
                                      "Outils / Configuration des applications - Onglet \"UQAClient SQL\""));
    base.Close();
    base.CreerMoteur(TTypeMoteurZUB::MySQL);
    base.SetDatabaseName(parametrage.UqaClientSQLBase);
    // This is a working copy: the changes take effect when it is handed back through Configurer,
    // which must happen before Open.
    TConfigurationMoteur configuration = base.Moteur()->Configuration();
    configuration.NomBaseDeDonnees = parametrage.UqaClientSQLBase;
    SeparerServeur(parametrage.UqaClientSQLServeur, configuration.Host, configuration.Port);
    try {
        // The account is fetched inside the try block so that a failure there is reported with the
        // same advice on servers and passwords as a failed connection.
        const TZUBConnexionSysteme compte = GetCompteSysteme();
        configuration.NomUtilisateur = compte.Login;
        configuration.MotDePasse = compte.Password;
        base.Moteur()->Configurer(configuration);
        base.SetRepertoireStructure(RepertoireBase());
        base.SetNomFichierStruct(QStringLiteral("DB_UQA_CLIENT.STRUCT"));
        base.Open();
    } catch (const Exception& e) {
        throw EGestion(QStringLiteral("Erreur lors de la connexion à la base de données de UQAClient !\r\n\r\nNous vous "
                                      "invitons à vérifier les noms du serveur et de la base MySQL dans le menu "
                                      "Configuration des applications / Onglet UQAClient ainsi que les mots de passe des "
                                      "administrateurs de UQAClient et de Orvane qui doivent être identiques.\r\n\r\n(%1)")
                           .arg(e.Message()));
    }
    return base;
}

void TDataModuleBDDCommun::FermerCommunMySQL()
{
    MySQLDataBaseDB_UQA_CLIENT.Close();
}

// Returns the SQL system account, asking for it once and keeping it in FCompteSysteme. A login
// that is empty or just spaces counts as not known yet.
TZUBConnexionSysteme TDataModuleBDDCommun::GetCompteSysteme()
{
    if (Trim(FCompteSysteme.Login).isEmpty()) {
        // Both parameters must be present to bypass the platform. With one of them alone, the
        // account is requested from it as usual.
        if (ZUBParametre::Existe(QStringLiteral("/UTIL_SQL")) && ZUBParametre::Existe(QStringLiteral("/MDPC_SQL"))) {
            FCompteSysteme.Login = ZUBParametre::Lire(QStringLiteral("/UTIL_SQL"));
            FCompteSysteme.Password = ZUBParametre::Lire(QStringLiteral("/MDPC_SQL"));
        } else {
            const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
            // The tests run left to right: the object must exist, then the server be reachable,
            // before a connection is tried.
            if (!connexion || !connexion->MySqlAccessible() || !connexion->Connecter())
                throw EGestion(QStringLiteral("Impossible de dialoguer avec UQAClient pour récupérer le compte système !"));
            // The answer goes into a local account first, so a call that fails halfway leaves the
            // stored one unchanged and the next call starts afresh.
            TZUBConnexionSysteme compte;
            try {
                connexion->GetCompteZUBSys(QString::fromLatin1(CleCompteSysteme), compte);
            } catch (const std::exception& e) {
                throw EGestion(QStringLiteral("Erreur lors de la récupération du compte système !\r\n")
                               + QString::fromUtf8(e.what()));
            }
            FCompteSysteme = compte;
        }
    }
    return FCompteSysteme;
}

// Refreshes FServeurUqaAccessible and returns it. Each failure ends in false and is logged, except
// a server that isn't configured, which is a normal case and stays silent.
bool TDataModuleBDDCommun::TesterServeurUqa()
{
    // Lowered first, so the early returns can't leave the result of an earlier test behind.
    FServeurUqaAccessible = false;
    if (ParametrageCommun().UqaClientSQLServeur.isEmpty()) return false;
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    if (!connexion) {
        ZUBLog::Signaler(QStringLiteral("Echec d'instanciation de l'objet ConnexionUqa (DLL UqaCOM)"));
        return false;
    }
    FServeurUqaAccessible = connexion->MySqlAccessible();
    if (!FServeurUqaAccessible) {
        // Both messages are read from the same connection object that ran the test, before it is
        // destroyed at the end of the method.
        ZUBLog::Signaler(QStringLiteral("ConnexionUqa.MySqlAccessible(): MessageErreur = ") + connexion->GetMessageErreur());
        ZUBLog::Signaler(QStringLiteral("ConnexionUqa.MySqlAccessible(): MessageErreurComplet = ")
                         + connexion->GetMessageErreurComplet());
    }
    return FServeurUqaAccessible;
}

void TDataModuleBDDCommun::PublierVersionProduit()
{
    // The platform gets product number 1 or 2 according to the program. 0 marks a program that
    // publishes nothing, and it leaves before any connection is opened.
    const int produit = ZUBSysteme::EstProgramme(QStringLiteral("zididorez")) ? 1 : ZUBSysteme::EstProgramme(QStringLiteral("zodavad")) ? 2 : 0;
    if (produit == 0 || !CabinetAvecUqaClient()) return;
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    // If the connection can't be made, the version is simply not published and the opening of the
    // commons continues.
    if (connexion && connexion->Connecter()) connexion->AjouterVersionProduit(produit, VersionProgramme());
}
