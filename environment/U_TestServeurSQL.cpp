/*
 * Runs the test of an SQL server field in stages, each of which ends the test with a warning or a
 * plain failure when it can't be passed. A first platform dialogue logs the collaborator in, and a
 * second one reaches the server to be tested and creates the system account there. Only then may
 * the commons schema be checked, because that check logs in with the system account. The outcome
 * travels in a result that stays a failure until the account exists.
 */
#include "U_TestServeurSQL.h"

#include "CheminWindows.h"
#include "TStringList.h"
#include "U_ConfigurationRegles.h"
#include "U_Cryptage.h"
#include "U_ModulesDonnees.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "UqaClient.h"
#include "ZubMessageDlg.h"

#include <QDir>
#include <QFileInfo>

namespace {

void AvertirTest(const QString& Message)
{
    ZubMessageDlg::Afficher(Message, mtWarning, {mbOK});
}

// The log-in of the platform's collaborator: by the parameter line, else by the platform's window.
bool Connecter(TIConnexion& Connexion, const TDemandeTestServeur& Demande, QString& Erreur)
{
    const auto lire = [](const char* Nom) { return ZUBParametre::Lire(QString::fromLatin1(Nom)); };
    // All four parameters are needed for this path; if one is missing, the next form is tried.
    // Once a form is complete its outcome is final: a refused log-in returns its error and doesn't
    // fall through to the window.
    if (!lire("USER").isEmpty() && !lire("PASSCRYPTE").isEmpty() && !lire("SERVER").isEmpty() && !lire("BASE").isEmpty()) {
        const bool reussi = Connexion.Connecter(lire("USER"), DecrypterMotDePasse(lire("PASSCRYPTE"), CleCryptageMotDePasse),
                                                lire("SERVER"), lire("BASE"));
        if (!reussi) Erreur = Connexion.GetMessageErreurComplet();
        return reussi;
    }
    // This form gives only the user and the password, so the server and the base come from the
    // request.
    if (!lire("/UTIL").isEmpty() && !lire("/PASSCRYPTE").isEmpty()) {
        const bool reussi = Connexion.Connecter(lire("/UTIL"), DecrypterMotDePasse(lire("/PASSCRYPTE"), CleCryptageMotDePasse),
                                                Demande.UqaServeur, Demande.UqaBase);
        if (!reussi) Erreur = Connexion.GetMessageErreurComplet();
        return reussi;
    }
    ZubMessageDlg::Afficher(QStringLiteral("Afin d'initialiser la connexion veuillez saisir vos identifiants administrateur de "
                                           "UQAClient."),
                            mtInformation, {mbOK});
    if (!Connexion.ConnectAvecIHM(QString(), Demande.UqaServeur, Demande.UqaBase, QStringLiteral("Choix collaborateur"))) {
        Erreur = Connexion.GetMessageErreurComplet();
        return false;
    }
    const QString serveur = Connexion.GetServeur();
    // The window lets the user pick another server, so the answer is compared with the request,
    // ignoring case. A request for "srv:3306" matches an answer of "srv", since 3306 is MariaDB's
    // default port.
    const bool memeServeur = serveur.compare(Demande.UqaServeur, Qt::CaseInsensitive) == 0
                             || Demande.UqaServeur.compare(serveur + QStringLiteral(":3306"), Qt::CaseInsensitive) == 0;
    if (!memeServeur || Connexion.GetDatabase().compare(Demande.UqaBase, Qt::CaseInsensitive) != 0) {
        Erreur = QStringLiteral("Erreur de connexion ! Les informations serveur/base sélectionnées sont différentes de celles "
                                "saisies de l'onglet \"UQAClient/G.E.D\"");
        return false;
    }
    return true;
}

// The commons schema on the chosen server, created from the model folder when it is missing.
void CreerCommuns(TIConnexion& Maintenance, const QString& Hote, const QString& Port, const QString& Modele)
{
    QString login;
    QString motDePasse;
    // The schema is looked up with the system account, which Tester has created on this server
    // just before; calling this earlier would have no such account to rely on.
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    const std::unique_ptr<TZUBDataBase> base =
        ZUBBdd::CreerConnexionMariaDB(QStringLiteral("prod_commun"), Hote, Port.trimmed(), login, motDePasse, Modele, QString(), false);
    TStringList lignes;
    const int nombre = base->Executer(QStringLiteral("SELECT SCHEMA_NAME FROM INFORMATION_SCHEMA.SCHEMATA WHERE SCHEMA_NAME = "
                                                     "\"prod_commun\""),
                                      lignes);
    if (nombre > 0) return;
    // The creation goes through the maintenance dialogue, not through the connection used for the
    // lookup. A failure is only shown: the caller's result is not changed by it.
    if (!Maintenance.CreerBaseDeDonneesSQL(QStringLiteral("prod_commun"), QDir(Modele).filePath(QStringLiteral("prod_commun.ini")),
                                           QDir(Modele).filePath(QStringLiteral("prod_commun.sql"))))
        AvertirTest(QStringLiteral("Erreur lors de la création des communs : ") + Maintenance.GetMessageErreurComplet());
}

} // namespace

QString TestServeurSQL::DossierModele(const QString& RepProgrammes, const QString& RepCommuns)
{
    const QString programmes = CheminWindows::VersLocal(CheminWindows::Joindre(RepProgrammes, QStringLiteral("Base")));
    // The programs folder wins only when its "Base" is an existing directory. The commons folder
    // is returned without that check, so the caller has to verify that the model files are there;
    // with both paths blank the result is empty.
    if (!RepProgrammes.trimmed().isEmpty() && !programmes.isEmpty() && QFileInfo(programmes).isDir()) return programmes;
    if (RepCommuns.trimmed().isEmpty()) return {};
    return CheminWindows::VersLocal(CheminWindows::Joindre(RepCommuns, QStringLiteral("Base")));
}

bool TestServeurSQL::ConnecterMaintenance(TIConnexion& Connexion, const QString& Serveur, const QString& Titre, bool Interactif)
{
    // Remembers the last server that failed, to tell a new attempt from a repeated one. If srv1
    // fails, the window returns; srv1 again ends the loop with a message, while srv2 gets its own
    // try and, on failure, takes the place of srv1 here.
    QString echoue;
    for (;;) {
        if (Connexion.ConnectMaintenanceAvecIHM(Serveur, Titre)) {
            // A server of another kind did connect, so it isn't recorded as failed: an interactive
            // user is warned and sees the window again, while a run without a person stops here.
            if (Connexion.IsMariaDb()) return true;
            AvertirTest(QStringLiteral("Le système de gestion de base de données du serveur doit être en MariaDB !"));
            if (!Interactif) return false;
            continue;
        }
        const QString courant = Connexion.GetServeur();
        // No server name after a failure is taken as the user giving up, so the loop ends without
        // a message.
        if (courant.isEmpty()) return false;
        if (!Interactif || courant.compare(echoue, Qt::CaseInsensitive) == 0) {
            const QString raison = Connexion.GetMessageErreurComplet();
            AvertirTest(QStringLiteral("Connexion au serveur \"%1\" impossible%2").arg(courant, raison.isEmpty() ? QString() : QStringLiteral(" : ") + raison));
            return false;
        }
        echoue = courant;
    }
}

TResultatTestServeur TestServeurSQL::Tester(const TDemandeTestServeur& Demande)
{
    TResultatTestServeur resultat;
    QString modele;
    // Only the accounting commons need the model. It is checked before any log-in, so that a wrong
    // folder is reported before the user is asked for credentials or an account is created.
    if (!Demande.Paie && !Demande.Dossiers) {
        modele = DossierModele(Demande.RepProgrammes, Demande.RepCommuns);
        if (modele.isEmpty() || !QFileInfo::exists(QDir(modele).filePath(QStringLiteral("prod_commun.ini")))) {
            AvertirTest(QStringLiteral("Initialisation du serveur SQL des communs impossible ! \r\nVeuillez vérifier le chemin du "
                                   "répertoire des programmes ainsi que le chemin du répertoire des communs."));
            return resultat;
        }
    }
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    if (!connexion) {
        AvertirTest(QStringLiteral("Impossible de dialoguer avec UQAClient !"));
        return resultat;
    }
    QString erreur;
    if (!Connecter(*connexion, Demande, erreur)) {
        AvertirTest(erreur.isEmpty() ? QStringLiteral("Connexion échouée avec UQAClient !") : erreur);
        return resultat;
    }
    // When no collaborator is returned, this step is skipped and the test goes on. The stored
    // password is decrypted and then handed over with the server and base really connected to.
    if (const std::unique_ptr<TCollaborateurUqa> collaborateur = connexion->GetCollab())
        ModuleCommun().ConnecterCollaborateurViaUQA(collaborateur->Code,
                                                    DecrypterMotDePasse(collaborateur->MotpasseCrypte, CleCryptageMotDePasse),
                                                    connexion->GetServeur(), connexion->GetDatabase());
    // The maintenance log-in gets a dialogue of its own, so the collaborator's connection isn't
    // reused for it.
    const std::unique_ptr<TIConnexion> maintenance = InstancierDialogueUqaClient<TIConnexion>();
    if (!maintenance) {
        AvertirTest(QStringLiteral("Impossible de dialoguer avec UQAClient !"));
        return resultat;
    }
    const QString titre = Demande.Paie ? (Demande.Dossiers ? QStringLiteral("Choix du serveur des dossiers paie")
                                                           : QStringLiteral("Choix du serveur des communs paie"))
                                       : (Demande.Dossiers ? QStringLiteral("Choix du serveur des dossiers")
                                                           : QStringLiteral("Choix du serveur des communs"));
    // ConnecterMaintenance has already shown what there was to report, so nothing is added here.
    if (!ConnecterMaintenance(*maintenance, Demande.ServeurTeste, titre, Demande.Interactif)) return resultat;
    QString login;
    QString motDePasse;
    ModuleCommun().GetCompteSysteme(login, motDePasse);
    if (!maintenance->CreerUtilisateur(login, motDePasse)) {
        AvertirTest(QStringLiteral("Création du compte système impossible : ") + maintenance->GetMessageErreurComplet());
        return resultat;
    }
    // The server is read back from the dialogue because the user may have chosen another one than
    // ServeurTeste in the window.
    const QString choisi = maintenance->GetServeur();
    const QString hote = ConfigurationRegles::Hote(choisi);
    const QString port = ConfigurationRegles::Port(choisi);
    // Success is settled once the account exists. The commons come afterwards, and trouble with
    // them is logged or shown without turning the result back into a failure.
    resultat.Reussi = true;
    resultat.ServeurTeste = hote + u':' + port;
    if (!Demande.Paie && !Demande.Dossiers) {
        try {
            CreerCommuns(*maintenance, hote, port, modele);
        } catch (const std::exception& e) {
            ZUBLog::Signaler(QStringLiteral("Création des communs sur \"%1\" : %2").arg(resultat.ServeurTeste, QString::fromUtf8(e.what())));
            AvertirTest(QStringLiteral("Erreur lors de la création des communs : ") + QString::fromUtf8(e.what()));
        }
    }
    const QString autre = Demande.AutreServeur;
    // A name without a port is matched only against 3306. With port 3307 chosen, "srv" is not
    // updated but "srv:3307" is, provided MemeServeur accepts the host; with port 3306 chosen,
    // "srv" is.
    const bool autreSansPort = !autre.contains(u':');
    resultat.AutreMisAJour = !autre.trimmed().isEmpty() && ConfigurationRegles::MemeServeur(autre, choisi)
                             && (autreSansPort ? port == QLatin1String("3306") : ConfigurationRegles::Port(autre) == port);
    return resultat;
}
