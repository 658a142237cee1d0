// The environments on the client platform: connection, the platform pass of the loading, writes,
// deletions and the SQL system account on the servers.
#include "U_EnvironnementZUB.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "EGestion.h"
#include "F_Configuration.h"
#include "SysUtils.h"
#include "TStringList.h"
#include "U_ConfigRep.h"
#include "U_Cryptage.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLog.h"
#include "U_ZUBProduction.h"
#include "U_ZUBParametre.h"
#include "Registre.h"
#include "ZubMessageDlg.h"

#include <QFile>

namespace {

// The path is relative to HKEY_CURRENT_USER, so it serves both for opening the key and for naming
// it in an error message.
QString CheminClePlateforme(const QString& NomCle)
{
    return QString::fromLatin1(CleGlobale) + u'\\' + NomCle;
}

// DocvaneServeur and DocvaneBase of a registry key; EGestion when it cannot be opened.
void LireDocvane(const QString& NomCle, QString& Serveur, QString& Base)
{
    RegCle cle;
    if (cle.Ouvrir(HKEY_CURRENT_USER, CheminClePlateforme(NomCle)) != ERROR_SUCCESS)
        throw EGestion(QStringLiteral("Une erreur s'est produite lors de la lecture du registre \"%1\".").arg(CheminClePlateforme(NomCle)));
    // Only a key that cannot be opened is an error here. What an empty server or base means is
    // left to the caller: /CONFIG requires both before it connects, the current configuration
    // passes them on as they are.
    cle.LireChaine(QStringLiteral("DocvaneServeur"), Serveur);
    cle.LireChaine(QStringLiteral("DocvaneBase"), Base);
}

// The folder itself is dropped; what counts is whether RepertoireRuZivari finds one.
bool ClientPlateformeInstalle()
{
    QString repertoire;
    return RepertoireRuZivari(repertoire);
}

} // namespace

// Read afresh from the program's parameters at each call, nothing being kept. /PASSCRYPTE, when
// given, wins over /MDPC and is decrypted here, so the callers handle a plain password in both
// cases.
TEnregIdentifiantsUQA TEnvironnementZUB::LireIdentifiantsUqa()
{
    TEnregIdentifiantsUQA ids;
    ids.Utilisateur = ZUBParametre::Lire(QStringLiteral("/UTIL"));
    if (ZUBParametre::Existe(QStringLiteral("/PASSCRYPTE=")))
        ids.MotDePasse = DecrypterMotDePasse(ZUBParametre::Lire(QStringLiteral("/PASSCRYPTE")), CleCryptageMotDePasse);
    else
        ids.MotDePasse = ZUBParametre::Lire(QStringLiteral("/MDPC"));
    ids.Serveur = ZUBParametre::Lire(QStringLiteral("/SERVER"));
    ids.Base = ZUBParametre::Lire(QStringLiteral("/BASE"));
    return ids;
}

// Works in two stages: the collaborator's connection of the common module, skipped when it already
// exists, then the connection of a new FProduction. Each call replaces the previous FProduction,
// so nothing obtained from the old one may be kept across a call. On false, callers do without the
// platform.
bool TEnvironnementZUB::ConnecterProductionUqa()
{
    FProduction = TZUBProductionUqa::Creer();
    try {
        TModuleCommun& commun = ModuleCommun();
        if (!commun.ConnexionCollaborateurViaUqa()) {
            // A refusal recorded further down holds for the rest of the instance's life, so the
            // user is not asked again at each operation that needs the platform.
            if (FRefusConnexionAUqaClient)
                return false;
            const TEnregIdentifiantsUQA ids = LireIdentifiantsUqa();
            const QString config = ZUBParametre::Lire(QStringLiteral("/CONFIG"), u':');
            // A server and a base that are both given as parameters win over /CONFIG. The result
            // is not tested, because the second stage decides what is returned.
            if (!ids.Serveur.isEmpty() && !ids.Base.isEmpty())
                commun.ConnecterCollaborateurViaUQA(ids.Utilisateur, ids.MotDePasse, ids.Serveur, ids.Base);
            else if (!config.isEmpty()) {
                // Text that is not a number becomes -2 rather than -1, since -1 would designate
                // the current configuration: "/CONFIG:abc" looks for the key "Repertoires-2".
                const int numero = StrToIntDef(config, -2);
                if (EnvironnementZUBUtils::ExisteCleEnvDansBDR(numero)) {
                    QString serveur, base;
                    LireDocvane(EnvironnementZUBUtils::RecupererNomCleEnvRegistre(numero), serveur, base);
                    // An environment is tied to the platform only when its key names both server
                    // and base. Without one of them, or without the client installed, the start
                    // goes on to the second stage with no error.
                    if (!serveur.isEmpty() && !base.isEmpty() && ClientPlateformeInstalle()
                        && !commun.ConnecterCollaborateurViaUQA(ids.Utilisateur, ids.MotDePasse, serveur, base))
                        throw EGestion(QStringLiteral("Votre environnement \"%1\" est relié à UQAClient, vous devez vous y connecter.").arg(config));
                } else if (!ClientPlateformeInstalle())
                    throw EGestion(QStringLiteral("Votre environnement \"%1\" n'existe pas.").arg(config));
                else if (!commun.ConnecterCollaborateurViaUQA(ids.Utilisateur, ids.MotDePasse, QString(), QString()))
                    throw EGestion(QStringLiteral("Votre environnement \"%1\" n'existe pas ou est relié à UQAClient, vous devez "
                                                  "vous y connecter.").arg(config));
            } else {
                // Without /CONFIG the current configuration supplies the server and base. When its
                // key does not exist they stay empty, and the connection is still tried.
                QString serveur, base;
                if (EnvironnementZUBUtils::ExisteCleEnvDansBDR(-1))
                    LireDocvane(QStringLiteral("Repertoires"), serveur, base);
                if (ClientPlateformeInstalle()
                    && !commun.ConnecterCollaborateurViaUQA(ids.Utilisateur, ids.MotDePasse, serveur, base)) {
                    // Production cannot go on with a current configuration tied to the platform,
                    // so the exception ends the program through the handler below. Other
                    // applications, or a configuration lacking server or base, record the refusal
                    // and continue without the platform.
                    if (EnvironnementZUBUtils::ObtenirAppliEnvEnCours() == taeProduction && !serveur.isEmpty() && !base.isEmpty())
                        throw EEnvironnementException(
                            QStringLiteral("Votre dernier environnement exécuté est relié à UQAClient, vous devez vous y "
                                           "connecter.\r\nSi vous souhaitez vous connecter à un autre environnement, veuillez "
                                           "passer par le menu de production"));
                    FRefusConnexionAUqaClient = true;
                    return false;
                }
            }
        }
        const TEnregIdentifiantsUQA ids = LireIdentifiantsUqa();
        // The tests run from left to right, so Connecter is not called when the client is not
        // installed. A failure here is logged and returned as false, not thrown.
        const bool connecte = ClientPlateformeInstalle() && FProduction
                              && FProduction->Connecter(ids.Utilisateur, ids.MotDePasse, ids.Serveur, ids.Base);
        if (!connecte)
            ZUBLog::Signaler(QStringLiteral("La connexion à UQAClient ne s'est pas effectuée !"));
        return connecte;
    } catch (const EGestion&) {
        // EGestion carries a message meant for the caller, so it passes through unchanged instead
        // of becoming a plain false.
        throw;
    } catch (const EEnvironnementException& e) {
        ZubMessageDlg::Afficher(e.Message(), mtError, {mbOK});
        // Thrown from inside a handler, this is not caught by the std::exception handler that
        // follows, and so leaves the method.
        throw EArretApplication(1, e.Message());
    } catch (const std::exception& e) {
        ZUBLog::Signaler(MessageException(e));
        return false;
    }
}

// Needs the FProduction of a successful ConnecterProductionUqa. Appends to the list in the
// platform's order, without sorting or looking for duplicates, and repairs the registry or the
// platform on the way when one of them is incomplete.
void TEnvironnementZUB::PassePlateforme()
{
    // The loop deletes environments from the platform, so it walks a list of its own that those
    // deletions do not alter.
    const QList<TZUBEnvironnement> plateforme = FProduction->RecupererEnvironnements();
    for (const TZUBEnvironnement& e : plateforme) {
        const int numero = StrToIntDef(e.Numero, -2);
        // Number -1 stands for the current configuration, not for an installation: it is removed
        // from the platform and never listed by this pass.
        if (e.Numero == QLatin1String("-1")) {
            FProduction->SupprimerEnvironnement(QStringLiteral("-1"));
            continue;
        }
        if (!e.JsonConfig.isEmpty()) {
            // The registry is rewritten from the platform except when a Docvane server or base is
            // present and WinConfigMaj is false. With a server "S" and WinConfigMaj false the key
            // is left alone; with neither server nor base it is written whatever the flag says.
            if (!((!e.DocvaneServeur.isEmpty() || !e.DocvaneBase.isEmpty()) && !e.WinConfigMaj))
                AffecterEnvironnementBDR(e, false);
            FListeEnvironnements << e;
        } else if (EnvironnementZUBUtils::ExisteCleEnvDansBDR(numero)) {
            // Without a configuration on the platform the registry is the source. The platform's
            // two SQL servers replace the registry's only as a pair: if it knows just one, both
            // registry values are kept.
            TZUBEnvironnement registre = LireEnvironnementBDR(e.Numero);
            if (!e.SrvSQLCommuns.isEmpty() && !e.SrvSQLDossiers.isEmpty()) {
                registre.SrvSQLCommuns = e.SrvSQLCommuns;
                registre.SrvSQLDossiers = e.SrvSQLDossiers;
            }
            FListeEnvironnements << registre;
        } else if (EnvironnementZUBUtils::ObtenirAppliEnvEnCours() == taeZEVMenu) {
            if (!e.SrvSQLCommuns.isEmpty() || !e.SrvSQLDossiers.isEmpty()) {
                // One known server is enough to keep the environment: a minimal key is created
                // with the folder of the running executable as program folder. It is then read
                // back, so that the list holds what the registry holds.
                TZUBEnvironnement minimal;
                minimal.Numero = e.Numero;
                minimal.Libelle = e.Libelle;
                minimal.WinProgramme = RepertoireExecutable();
                AffecterEnvironnementBDR(minimal, false);
                ZubMessageDlg::Afficher(QStringLiteral("Le numéro d'environnement \"%1\" est incomplet.\r\nVeuillez renseigner son "
                                                       "répertoire racine des données.").arg(e.Numero),
                                        mtWarning, {mbOK});
                FListeEnvironnements << LireEnvironnementBDR(e.Numero);
            } else {
                // With no server at all nothing can be rebuilt. The entry is still added to the
                // list being filled, marked as deployed, while the platform's copy is deleted.
                TZUBEnvironnement deploye;
                deploye.Numero = e.Numero;
                deploye.Libelle = e.Libelle;
                deploye.EstDeployeDansUqaClient = true;
                FListeEnvironnements << deploye;
                FProduction->SupprimerEnvironnement(e.Numero);
                ZubMessageDlg::Afficher(QStringLiteral("Le numéro d'environnement \"%1\" est présent et incomplet dans UQAClient "
                                                       "\r\nmais la clé \"%2\" n'existe pas dans la base de registre !\r\nCet "
                                                       "environnement erroné a été supprimé.")
                                            .arg(e.Numero, EnvironnementZUBUtils::RecupererNomCleEnvRegistre(numero)),
                                        mtWarning, {mbOK});
            }
        }
    }
}

// True means that the platform was reached and asked; EnvironnementUqa then holds its answer for
// that number. On false it is left untouched.
bool TEnvironnementZUB::EstExisteDansUqa(const QString& NumEnv, TZUBEnvironnement& EnvironnementUqa)
{
    if (!ConnecterProductionUqa())
        return false;
    EnvironnementUqa = FProduction->getEnvironnement(NumEnv);
    return true;
}

void TEnvironnementZUB::AffecterEnvironnementUQA(const TZUBEnvironnement& Environnement, bool AutoriserRafraichissementListeEnv,
                                                 bool EnvironnementADeployer)
{
    if (!ConnecterProductionUqa())
        return;
    FProduction->setEnvironnement(Environnement, EnvironnementADeployer);
    if (AutoriserRafraichissementListeEnv)
        ChargerEnvironnements();
    // The list is consulted as it stands after the optional reload, and RecupererEnvironnement
    // throws when the number is not in it. A number new to the list therefore needs the reload.
    if (!RecupererEnvironnement(Environnement.Numero).SrvSQLCommuns.isEmpty())
        ChoisirServeursSQL(StrToIntDef(Environnement.Numero, -1), Environnement.SrvSQLCommuns, Environnement.SrvSQLDossiers);
}

void TEnvironnementZUB::AffecterEnvironnementZUB(int NumEnv, const QString& SRVCommun, const QString& SRVDonnee)
{
    TConfigRep config;
    config.NumConfig = NumEnv;
    config.Lire();
    const QString fichier = CheminWindows::VersLocal(CheminWindows::Joindre(config.WinCommun, QString::fromLatin1(FichierEnvironnementSQL)));
    // The file is only updated, never created: without a commons folder or an existing file the
    // call does nothing.
    if (fichier.isEmpty() || !QFile::exists(fichier))
        return;
    TStringList lignes;
    lignes.LoadFromFile(fichier);
    // "WinAdrSrvDonnees" receives the commons' server, and "WinAdrSrvDossiers" the dossiers'. The
    // file is loaded and saved whole around these two changes.
    lignes.SetValues(QStringLiteral("WinAdrSrvDonnees"), SRVCommun);
    lignes.SetValues(QStringLiteral("WinAdrSrvDossiers"), SRVDonnee);
    lignes.SaveToFile(fichier);
}

void TEnvironnementZUB::SupprimerEnvironnementUQA(int NumEnv, bool AutoriserRafraichissementListeEnv)
{
    if (ConnecterProductionUqa()) {
        const int index = IndexEnvironnement(QString::number(NumEnv));
        if (index >= 0) {
            const TZUBEnvironnement& e = FListeEnvironnements[index];
            // The platform is asked to delete only what the list shows it may hold: a deployed
            // environment, or one with at least one SQL server.
            if (e.EstDeployeDansUqaClient || !e.SrvSQLCommuns.isEmpty() || !e.SrvSQLDossiers.isEmpty())
                FProduction->SupprimerEnvironnement(QString::number(NumEnv));
        }
    }
    // The reload does not depend on the connection, so the list is rebuilt even when the platform
    // could not be reached.
    if (AutoriserRafraichissementListeEnv)
        ChargerEnvironnements();
}

void TEnvironnementZUB::DesactiverDeploiementEnvironnementUQA(const TZUBEnvironnement& Environnement)
{
    if (!ConnecterProductionUqa())
        return;
    const int index = IndexEnvironnement(Environnement.Numero);
    if (index >= 0 && FListeEnvironnements[index].EstDeployeDansUqaClient) {
        FProduction->DesactiverDeploiementEnvironnement(Environnement);
        // The flag just changed on the platform is also in the list, hence a reload that the
        // caller cannot decline. It is skipped when nothing was deactivated.
        ChargerEnvironnements();
    }
}

void TEnvironnementZUB::ChoisirServeursSQL(int, const QString& SrvCommun, const QString& SrvDossiers)
{
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    const TEnregIdentifiantsUQA ids = LireIdentifiantsUqa();
    if (!connexion || !connexion->Connecter(ids.Utilisateur, ids.MotDePasse, ids.Serveur, ids.Base))
        return;
    TZUBConnexionSysteme compte;
    connexion->GetCompteZUBSys(QString::fromLatin1(CleCompteSysteme), compte);
    // If the system account can already log on, there is nothing to do. Otherwise the user
    // connects through the dialog with an account of their choice, and that connection is used to
    // create the system account.
    const auto connecterMaintenance = [&](const QString& Serveur, const QString& Titre) {
        if (connexion->ConnectMaintenance(compte.Login, compte.Password, Serveur))
            return;
        // Without a display nobody can choose again: the first failure ends the choice, reported.
        const bool interactif = FenetresConfiguration().Disponible();
        bool reussi = false;
        QString echoue;
        // Ends on a success or when the dialog leaves no server name, which counts as giving up.
        while (!(reussi = connexion->ConnectMaintenanceAvecIHM(Serveur, Titre)) && !connexion->GetServeur().isEmpty()) {
            // A second failure in a row on the same server ends the choice. After "SRV1" fails,
            // "srv1" failing again shows the warning and stops, whereas "SRV2" is remembered and
            // gives another try.
            if (!interactif || connexion->GetServeur().compare(echoue, Qt::CaseInsensitive) == 0) {
                ZubMessageDlg::Afficher(QStringLiteral("Connexion au serveur \"%1\" impossible : %2")
                                            .arg(connexion->GetServeur(), connexion->GetMessageErreurComplet()),
                                        mtWarning, {mbOK});
                break;
            }
            echoue = connexion->GetServeur();
        }
        if (reussi)
            connexion->CreerUtilisateur(compte.Login, compte.Password);
    };
    connecterMaintenance(SrvCommun, QStringLiteral("Choix du serveur des communs"));
    connecterMaintenance(SrvDossiers, QStringLiteral("Choix du serveur des dossiers"));
}
