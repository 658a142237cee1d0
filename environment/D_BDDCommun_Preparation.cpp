// The preparation of the commons: the environment, the engines of DB_C_COMMUN and DB_TEMP, the
// workstation's temporary database and the commons brought to their version.
#include "D_BDDCommun.h"

#include "CheminWindows.h"
#include "EGestion.h"
#include "F_Configuration.h"
#include "SysUtils.h"
#include "U_BaseTemporaire.h"
#include "U_ConfigRep.h"
#include "U_CreationComposants.h"
#include "U_EnvironnementZUB.h"
#include "U_RelationsCommuns.h"
#include "U_UtilsGestion_Bases.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_UtilsGestion_InitBDD.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBFichier.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBIntegrites.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBSysteme.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The remote collaborators of the accounting program work on a replica of the commons.
void PreparerAccesDistant()
{
    if (!ZUBSysteme::EstProgramme(QStringLiteral("zididorez"))) return;
    TParametrageCommun& parametrage = ParametrageCommun();
    // The list is read from the original commons, so this path must be built before RepCommun is
    // redirected below.
    const QString fichier = CheminWindows::Joindre(parametrage.RepCommun, QStringLiteral("ZUBAccesDistants.zub"));
    const QString collaborateur = ZUBParametre::Lire(QStringLiteral("/UTIL"));
    if (collaborateur.isEmpty() || !ZUBFichier::Existe(fichier)) return;
    // A collaborator matches on a whole line, ignoring case. The lines must end in CR LF: with
    // bare LF the file would be one single entry.
    const QStringList collaborateurs = ZUBFichier::LireFichier(fichier).split(QStringLiteral("\r\n"));
    if (!collaborateurs.contains(collaborateur, Qt::CaseInsensitive)) return;
    // Pins "Base" to the original commons before RepCommun moves to the replica. A /REPBASE given
    // on the command line is kept.
    if (ZUBParametre::Lire(QStringLiteral("/REPBASE")).isEmpty())
        ZUBParametre::Ajouter(QStringLiteral("/REPBASE="), CheminWindows::Joindre(parametrage.RepCommun, QStringLiteral("Base")));
    // "X:\Commun" becomes "X:\Commun\Replicas\RCommun". From here on every path built from
    // RepCommun leads to the replica, including C_COMMUN.MDB.
    parametrage.RepCommun += QStringLiteral("\\Replicas\\RCommun");
}

// The local Jet copy of MySQL commons is brought up to date as well; its failure is only logged.
void MettreAJourCopieLocaleCommun()
{
    const QString fichier = CheminWindows::Joindre(ParametrageCommun().RepCommun, QStringLiteral("C_COMMUN.MDB"));
    // With commons on Jet there is no separate copy to maintain, and with no file present there is
    // nothing to update.
    if (!CommunsSurMySQL() || !ZUBFichier::Existe(fichier)) return;
    try {
        // The copy gets a database object and name of its own, so the open DB_C_COMMUN connection
        // is not disturbed.
        TZUBDataBase copie(QStringLiteral("DB_C_COMMUN_ACCESS"));
        copie.SetDatabaseName(QStringLiteral("DB_C_COMMUN_ACCESS"));
        copie.CreerMoteur(TTypeMoteurZUB::Jet);
        InitBDDAvecMiseAJour(&copie, fichier);
        copie.Close();
    } catch (const Exception& e) {
        if (ZUBLog::EstActive()) ZUBLog::Signaler(QStringLiteral("Erreur de mise à jour de la base de synchro : ") + e.Message());
    }
}

// Names the folders where "Base" (the structures of the firm's databases, put in the program
// folder by the firm maker) was looked for, and which of the environment's folders to set.
QString MessageBaseIntrouvable(const QString& Repertoire)
{
    // With /REPBASE the folder came from the command line, so the message names that one and its
    // parameter instead of the two environment folders.
    if (ZUBParametre::Existe(QStringLiteral("/REPBASE")))
        return QStringLiteral("Répertoire \"Base\" introuvable !\r\n\"%1\" (paramètre /REPBASE=)").arg(Repertoire);
    const TParametrageCommun& p = ParametrageCommun();
    return QStringLiteral("Répertoire \"Base\" introuvable !\r\nIl est cherché dans le répertoire des programmes (\"%1\"), "
                          "puis dans le répertoire des communs (\"%2\"). Le répertoire des programmes de "
                          "l'environnement doit être celui qui contient \"Base\" (le répertoire \"Programme\" du "
                          "cabinet).")
        .arg(CheminWindows::Joindre(p.RepProgramme, QStringLiteral("Base")), Repertoire);
}

// A folder of the environment that is not the firm's ("Base" not found, or not a firm's): the
// user has folders to correct, and is told so rather than of the workstation's temporary database.
class ERepertoiresEnvironnement : public EGestion {
public:
    using EGestion::EGestion;
};

// The message ends on what truly comes next: the program's end, or the dialog offered again.
[[noreturn]] void ErreurBaseTemporaire(const QString& Erreur, bool Repertoires, const TConfiguration& Configuration)
{
    // The heading tells a folder to correct in the environment from a failure of the temporary
    // database itself.
    const QString entete = Repertoires
                               ? QStringLiteral("Les répertoires de l'environnement ne sont pas ceux du cabinet.")
                               : QStringLiteral("Erreur lors de la connexion de l'application à la base de données temporaire.");
    const QString message =
        QStringLiteral("%1\r\n\r\n%2\r\n\r\n%3").arg(entete, Erreur, Configuration.SuiteErreurEnvironnement());
    ZubMessageDlg::Afficher(message, mtError, {mbOK});
    // The exception carries the text already shown. ConnexionDBTemp rethrows EArretApplication as
    // it is, so the user doesn't get a second message for the same failure.
    throw EArretApplication(1, message);
}

// The environment's folders and servers loaded; the access kind of the workstation decides the
// client-access mode.
void ChargerEnvironnement(TDataModuleBDDCommun& Commun)
{
    // Must come first: the images folder and the access kind below are both read from the settings
    // it loads.
    ChargerParametrageCommun();
    // The pictures templates name are read from the environment's images folder.
    RepertoireImages() = CheminWindows::VersLocal(ParametrageCommun().RepCheminImages);
    // The mode is only ever switched on here. If it is already set, neither the environment nor
    // /URLWEBVANE is consulted.
    if (!Commun.ModeAccesClient())
        Commun.SetModeAccesClient(ParametrageCommun().AccesEntrepriseConfig
                                  || ZUBParametre::Existe(QStringLiteral("/URLWEBVANE")));
}

} // namespace

// Chooses the environment, then loads it. A configuration file skips the choice. Otherwise a
// configured or default environment is used, or the one numbered by /CONFIG; with none of these,
// the command line, the platform log-in or the configuration dialog has to supply one.
void TDataModuleBDDCommun::Parametrer()
{
    const bool fichierConfiguration =
        ZUBParametre::Existe(QStringLiteral("/FICHIERCONFIG")) || ZUBFichier::Existe(FichierAutoConfig());
    if (!fichierConfiguration) {
        TEnvironnementZUB& environnements = TEnvironnementZUB::ObtenirInstance();
        // The value follows a colon, as in "/CONFIG:3", so the separator is passed explicitly.
        const QString config = ZUBParametre::Lire(QStringLiteral("/CONFIG"), u':');
        // -1 means no default environment. Both tests must fail before the workstation is treated
        // as not configured yet.
        if (!EnvironnementConfigure() && environnements.ObtenirNumeroEnvParDefaut(false) == -1) {
            if (ZUBParametre::Existe(QStringLiteral("/CONFIG")) && ZUBParametre::Existe(QStringLiteral("/SERVER"))
                && ZUBParametre::Existe(QStringLiteral("/BASE"))) {
                // All three parameters are present, so a known environment is loaded without
                // asking. An unknown one falls through to the dialog.
                if (environnements.Existe(config)) {
                    ChargerEnvironnement(*this);
                    return;
                }
                FConfiguration->Executer();
            } else if (ZUBSysteme::EstProgramme(QStringLiteral("zubliaisonexcel"))) {
                // All earlier parameters are dropped in favour of environment 0. The four empty
                // arguments then send the log-in straight to the platform's own window, as there
                // is no user, server or base for a direct attempt.
                ZUBParametre::ToutSupprimerEtAjouter(QStringLiteral("/CONFIG:0"));
                ConnecterCollaborateurViaUQA(QString(), QString(), QString(), QString());
                ChargerEnvironnement(*this);
                return;
            } else {
                FConfiguration->Executer();
            }
        } else if (ZUBParametre::Existe(QStringLiteral("/CONFIG"))) {
            // Surrounding spaces are accepted, so " 3 " gives 3. An empty or non-numeric value
            // such as "abc" leaves numerique false and stops the program after a message.
            bool numerique = false;
            const int numero = Trim(config).toInt(&numerique);
            if (!numerique) {
                const QString message = QStringLiteral("Le numéro de configuration indiqué est incorrect (\"%1\") !").arg(config);
                ZubMessageDlg::Afficher(message, mtError, {mbOK});
                throw EArretApplication(1, message);
            }
            // Activation has to precede ChargerEnvironnement below, which loads the settings.
            ActiverEnvironnement(numero);
        }
    }
    ChargerEnvironnement(*this);
}

// Prepares both databases in a fixed order: parameters and environment, then the engines, then the
// remote-access redirection, then the files. Each step uses what the one before has settled, above
// all RepCommun.
void TDataModuleBDDCommun::InitialiserCommun()
{
    TraiterParametreConnexion();
    Parametrer();
    TParametrageCommun& parametrage = ParametrageCommun();

    // The connection is closed before its engine is replaced. The server address in the settings
    // decides which kind of engine is created.
    DatabaseC_COMMUN.Close();
    DatabaseC_COMMUN.CreerMoteur(ObtenirTypeMoteur(parametrage.WinAdrSrvDonnees));
    // On MySQL the version table's name carries a suffix derived from C_COMMUN.MDB; on the other
    // engines it is plain VERSION. It is set before the update below opens the commons.
    DatabaseC_COMMUN.SetNomTableVersion(
        TypeMoteurDe(*DatabaseC_COMMUN.Moteur()) == TTypeMoteurZUB::MySQL
            ? ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(QStringLiteral("C_COMMUN.MDB"))
            : QStringLiteral("VERSION"));

    // Payroll without the Excel link uses Jet, and so does an imposed temporary file ending in
    // .MDB in any letter case: "c:\tmp\essai.mdb" gives Jet. Everything else gets SQLite.
    const bool jet = (AppliEnCours().Contient(aPaie) && !AppliEnCours().Contient(aLiaisonExcel))
                     || FBaseTemp.toUpper().endsWith(QStringLiteral(".MDB"));
    DatabaseTEMP.Close();
    DatabaseTEMP.CreerMoteur(jet ? TTypeMoteurZUB::Jet : TTypeMoteurZUB::SQLite);

    // Must run before the next two steps, which may look for "Base" and do look for the commons in
    // folders this call can change.
    PreparerAccesDistant();
    ConnexionDBTemp();
    InitBDDAvecMiseAJour(&DatabaseC_COMMUN, CheminWindows::Joindre(parametrage.RepCommun, QStringLiteral("C_COMMUN.MDB")));
    MettreAJourCopieLocaleCommun();
    if (AutoriserGestionRelations(DatabaseC_COMMUN)) CreerIntegrites<TIntegritesC_COMMUN>(DatabaseC_COMMUN);

    // The server test needs the system account, so GetCompteSysteme may raise its own EGestion
    // here. Any server that doesn't answer as MariaDB ends the program.
    if (TypeMoteurDe(*DatabaseC_COMMUN.Moteur()) == TTypeMoteurZUB::MySQL) {
        const TZUBConnexionSysteme compte = GetCompteSysteme();
        if (!ZUBGestionBddSQL::ConnexionMariaDB(compte.Login, compte.Password, parametrage.WinAdrSrvDonnees)) {
            const QString message =
                QStringLiteral("Le système de gestion de base de données du serveur des communs doit être en MariaDB !");
            ZubMessageDlg::Afficher(message, mtError, {mbOK});
            throw EArretApplication(1, message);
        }
    }
    // The file code is put in capitals in the parameters themselves, so later readers of /DOSSIER
    // get one spelling. An absent or empty parameter is left alone.
    const QString dossier = ZUBParametre::Lire(QStringLiteral("/DOSSIER"));
    if (!dossier.isEmpty()) ZUBParametre::AjouterOuRemplacer(QStringLiteral("/DOSSIER="), dossier.toUpper());
}

// Connects DB_TEMP, whose engine InitialiserCommun has already created. The file is either the one
// imposed by FBaseTemp or a per-user copy of the empty model found in "Base".
void TDataModuleBDDCommun::ConnexionDBTemp()
{
    const bool paie = AppliEnCours().Contient(aPaie);
    const QString source = paie ? QStringLiteral("TEMP.MDB") : QStringLiteral("TEMP.DB");
    const QString modele = paie ? QStringLiteral("TEMP(%1_%2).MDB") : QStringLiteral("TEMP(%1_%2).DB");
    // An imposed file is opened as it is: no copy and no lock. This is outside the try block, so
    // its errors reach the caller unchanged.
    if (!FBaseTemp.isEmpty()) {
        ZUBLog::Signaler(QStringLiteral("Connexion au temporaires : \"%1\"").arg(FBaseTemp));
        InitBDD(&DatabaseTEMP, FBaseTemp, false);
        return;
    }
    // The name becomes part of a file name, so spaces are removed: "POSTE 12" gives "POSTE12". An
    // empty result falls back to LOCAL.
    QString utilisateur = ZUBSysteme::ObtenirNomUtilisateur().remove(u' ');
    if (utilisateur.isEmpty()) utilisateur = QStringLiteral("LOCAL");

    const bool conserver = ZUBParametre::Existe(QStringLiteral("/NONRAZTEMP"));
    QString fichier;
    try {
        // shared fixed name: the temporary database is named after its user and taken under its lock.
        fichier = FFichierTemporaire->Prendre(ParametrageCommun().RepTemporaire, modele, utilisateur);
        // A fresh copy is made at each start unless /NONRAZTEMP is given and the file is already
        // there. With the switch but no file, the copy is still needed.
        if (!conserver || !FFichierTemporaire->Existe()) {
            const QString repertoire = RepertoireBase();
            // The test runs on the local form of the path, while the messages keep the Windows
            // form the user knows.
            if (!QFileInfo(CheminWindows::VersLocal(repertoire)).isDir())
                throw ERepertoiresEnvironnement(MessageBaseIntrouvable(repertoire));
            const QString chemin = CheminWindows::Joindre(repertoire, source);
            // A folder called "Base" is not enough: it must hold the model for this application,
            // TEMP.MDB for payroll or TEMP.DB otherwise.
            if (!ZUBFichier::Existe(chemin))
                throw ERepertoiresEnvironnement(
                    QStringLiteral("Le répertoire \"Base\" trouvé (\"%1\") n'est pas celui d'un cabinet : il n'en a pas "
                                   "les fichiers. Le répertoire des programmes de l'environnement doit être celui qui "
                                   "contient \"Base\" (le répertoire \"Programme\" du cabinet).")
                        .arg(repertoire));
            QString erreur;
            // Copier puts the reason of a failure in erreur. This is a plain EGestion, so it is
            // reported under the temporary database heading, not the folder one.
            if (!FFichierTemporaire->Copier(chemin, erreur))
                throw EGestion(QStringLiteral("Impossible de copier la base de données dans le répertoire temporaire "
                                              "!\r\nCopie de \"%1\" vers \"%2\"\r\n%3")
                                   .arg(chemin, fichier, erreur));
        }
        ZUBLog::Signaler(QStringLiteral("Connexion au temporaires : \"%1\"").arg(fichier));
        InitBDD(&DatabaseTEMP, fichier, false);
    } catch (const EArretApplication&) {
        // A stop requested further down has to pass through untouched; the general handler below
        // would otherwise report it again.
        throw;
    } catch (const ERepertoiresEnvironnement& e) {
        // This handler must stay ahead of the one for Exception, which would show the wrong
        // heading for a folder error.
        ErreurBaseTemporaire(e.Message(), true, Configuration());
    } catch (const Exception& e) {
        ErreurBaseTemporaire(e.Message(), false, Configuration());
    }
}
