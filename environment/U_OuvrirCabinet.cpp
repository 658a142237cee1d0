/*
 * Decides which firm and collaborator the program starts with, then opens the commons for them.
 * Executer takes one of three routes: client access through a portal session or login, a firm
 * given on the parameter line, or the selection dialog. On the client route the portal's JSON
 * answer is turned into state held by the shared commons data module, which Executer reads back to
 * choose the collaborator. On the firm route existence, rights and password are checked in that
 * order, with a fallback to the dialog when the Uqa server can't be reached. The commons database
 * must be connected before any route, since the checks query it, and OuvrirCommun runs only once a
 * route has succeeded.
 */
#include "U_OuvrirCabinet.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "F_AccesEntreprise.h"
#include "F_OuvrirCabinet.h"
#include "SysUtils.h"
#include "U_Cryptage.h"
#include "U_OuvertureDossier.h"
#include "U_SecuriteCollaborateur.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_WebPostService.h"
#include "U_Webvane.h"
#include "U_ZUBBdd.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBQuery.h"
#include "U_ZUBParametre.h"
#include "U_ZUBSysteme.h"
#include "U_ZUBValSQL.h"
#include "UqaClient.h"
#include "InterfaceUtilisateur.h"
#include "ZubMessageDlg.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {


QString ParametreCabinet(const char* Nom)
{
    return ZUBParametre::Lire(QString::fromLatin1(Nom));
}

QString Membre(const QJsonObject& Objet, const QString& Nom)
{
    // Going through QVariant lets a numeric member come back as text, where QJsonValue::toString
    // would give an empty string. An absent or null member gives an empty string, so callers can't
    // tell it from an empty one.
    return Objet.value(Nom).toVariant().toString();
}

void Avertir(const QString& Texte)
{
    ZubMessageDlg::Afficher(Texte, mtWarning, {mbOK});
}

// The server, port and TLS of the portal session request, from the data web service's address.
struct TAdressePortail {
    // Lowercase host alone, without scheme, port or path.
    QString Serveur;
    // Stays 0 when a plain http address names no port.
    int Port = 0;
    bool Https = false;
};

// Strips the address step by step: query, scheme, path, then port. For an https address whose rest
// is "serveur:8443/webvane/ws?x=1", with /URLWEBVANE given, the query goes, then the scheme, then
// everything from "/webvane/", which leaves "serveur:8443": host "serveur", port 8443, Https true.
TAdressePortail AdressePortail(const QString& UrlService)
{
    TAdressePortail adresse;
    QString texte = UrlService.toLower();
    texte = texte.left(texte.indexOf(u'?') < 0 ? texte.size() : texte.indexOf(u'?'));
    if (texte.startsWith(QStringLiteral("https://"))) {
        adresse.Https = true;
        texte.remove(0, 8);
    } else if (texte.startsWith(QStringLiteral("http://"))) {
        texte.remove(0, 7);
    }
    // The closing slash lets the search below match an address that ends in "/webvane" as well as
    // one that continues after it.
    if (!texte.endsWith(u'/')) texte += u'/';
    if (ZUBParametre::Existe(QStringLiteral("/URLWEBVANE"))) {
        const qsizetype webvane = texte.indexOf(QStringLiteral("/webvane/"));
        if (webvane >= 0) texte.truncate(webvane);
    } else {
        texte = ExtrairePoolComptabilite(texte);
    }
    // Cutting at "/webvane/" may leave no slash at all; the whole text is then the host.
    const QString hote = texte.left(texte.indexOf(u'/') < 0 ? texte.size() : texte.indexOf(u'/'));
    const qsizetype deuxPoints = hote.indexOf(u':');
    adresse.Serveur = deuxPoints < 0 ? hote : hote.left(deuxPoints);
    QString port = deuxPoints < 0 ? QString() : hote.mid(deuxPoints + 1);
    while (port.endsWith(u'/')) port.chop(1);
    // An explicit port wins over the scheme's default, so https without a port gives 443.
    adresse.Port = port.isEmpty() ? (adresse.Https ? 443 : 0) : StrToInt(port);
    return adresse;
}

// The session's trace switch: the error log follows the portal's "LOG" variable.
void AppliquerTrace(const QJsonObject& Session)
{
    // Read before the log is switched off, so that the slowdown warning appears only when the
    // trace goes from off to on. The log is then turned off first: a session without LOG, or with
    // a value other than "1", ends a trace that was running.
    const bool etaitActive = ZUBLog::EstActive();
    ZUBLog::Desactiver();
    if (Session.contains(QStringLiteral("LOG")) && Membre(Session, QStringLiteral("LOG")) == QStringLiteral("1")) {
        ZUBLog::Activer();
        if (!etaitActive)
            Avertir(QStringLiteral("Mode trace : l'application peut subir quelques ralentissements !"));
    }
}

// The password of the parameter line refused: asked of the user, who may have changed it since the
// shortcut was made, up to three times; false when it is not given (no display, cancelled) or
// still wrong. The first question says where the refused one came from.
bool RedemanderMotDePasse(const QString& ColCode, bool ParMDPC, QString& MotDePasse)
{
    // These tries come on top of the check already failed by the caller, so a password can be
    // refused four times in all before the opening is given up.
    constexpr int Essais = 3;
    TDemandeSaisie demande;
    demande.Titre = QStringLiteral("Mot de passe");
    demande.Masquee = true;
    for (int essai = 0; essai < Essais; ++essai) {
        // The two-argument arg replaces both markers in one pass, so a collaborator code that
        // itself contains "%2" is shown as it is. The counter starts at 0: the second question
        // reads "essai 2 sur 3".
        demande.Invite = essai == 0 ? QStringLiteral("Le mot de passe donné par le paramètre %1 du raccourci est incorrect pour le "
                                                     "collaborateur \"%2\".\nSaisissez son mot de passe :")
                                          .arg(ParMDPC ? QStringLiteral("/MDPC=") : QStringLiteral("/PASSCRYPTE="), ColCode)
                                    : QStringLiteral("Mot de passe incorrect pour le collaborateur \"%1\" (essai %2 sur %3).\n"
                                                     "Saisissez son mot de passe :")
                                          .arg(ColCode, QString::number(essai + 1), QString::number(Essais));
        QString saisi;
        if (!InterfaceUtilisateur().SaisirTexte(demande, saisi)) return false;
        if (ControlerMotDePasseCollaborateur(ColCode, saisi)) {
            // The caller's password is replaced only once the typed one is accepted; after a
            // cancel or three failures it still holds the refused one.
            MotDePasse = saisi;
            return true;
        }
    }
    return false;
}

// A collaborator refused before any password: an unknown code (a mistyped /UTIL=) is told as
// such; a known one is told that the firm gives them no access.
QString MessageCollaborateurRefuse(const QString& CabCode, const QString& ColCode)
{
    const int connus = ZUBBdd::CompterNbEnregRequete(
        AliasBDDCommun,
        QStringLiteral("SELECT COL_CODE FROM COLLABORATEUR WHERE COL_CODE = %1").arg(ZUBValSQLJet::Texte(ColCode)));
    if (connus == 0)
        return QStringLiteral("Le collaborateur \"%1\" n'existe pas : vérifiez le code donné par le paramètre /UTIL= du "
                              "raccourci.\r\nLe cabinet n'est pas ouvert : l'application va se fermer.")
            .arg(ColCode);
    return QStringLiteral("Le collaborateur \"%1\" n'a pas accès au cabinet \"%2\" : aucun droit ne lui y est donné. "
                          "Demandez à l'administrateur de lui en donner.\r\nLe cabinet n'est pas ouvert : l'application "
                          "va se fermer.")
        .arg(ColCode, CabCode);
}

} // namespace

QString TOuvrirCabinet::CorpsSessionUUID(const QString& UUID)
{
    // Built by the JSON writer rather than by joining strings, so quotes or backslashes in the
    // value are escaped. "abc" gives {"UUID":"abc"}.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("UUID"), UUID}}).toJson(QJsonDocument::Compact));
}

// Exchanges the /UUID parameter for a portal session. Failures of the request and incomplete
// answers are displayed here and give false, so the caller has nothing more to tell; an unsuitable
// engine raises instead. The commons module is changed only after the answer has been accepted.
bool TOuvrirCabinet::OuvrirConnexionWebvane(QString& AdrCode, QString& CodeCollabWeb)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    // The portal's address is derived from that of the commons' own web service, so a commons
    // served by another kind of engine has none to give.
    auto* service = dynamic_cast<TZUBMoteurWebService*>(commun.DatabaseC_COMMUN.Moteur());
    if (!service) throw EGestion(QStringLiteral("Paramètre \"UUID\" non autorisé pour ce type de moteur !"));
    QString reponse;
    try {
        const TAdressePortail adresse = AdressePortail(service->Url());
        TWebPostService requete;
        requete.SetServer(adresse.Serveur);
        requete.SetPort(adresse.Port);
        requete.SetModeHttps(adresse.Https);
        requete.SetAction(QStringLiteral("%1/api/v1/authentification/uuid").arg(ParametreCabinet("/CNX")));
        requete.SetMethode(TMethode::Post);
        requete.SetHeader(QStringLiteral("Content-Type: application/json\r\nAccept-Encoding: gzip"));
        requete.SetBody(CorpsSessionUUID(ParametreCabinet("/UUID")));
        requete.Execute();
        reponse = requete.PostResult();
        // An empty answer is taken as an expired session and raised so as to share the display in
        // the handler below.
        if (reponse.isEmpty())
            throw EGestion(QStringLiteral("La connexion au dossier a expiré, veuillez vous reconnecter !"));
    } catch (const Exception& e) {
        ZubMessageDlg::Afficher(e.Message(), mtError, {mbOK});
        return false;
    }

    const QJsonObject racine = QJsonDocument::fromJson(reponse.toUtf8()).object();
    const QJsonObject session = racine.value(QStringLiteral("VariablesSession")).toObject();
    const QJsonObject identite = racine.value(QStringLiteral("Identite")).toObject();
    // Text that is not valid JSON parses to an empty object, so it ends here too.
    if (session.isEmpty() || identite.isEmpty()) {
        ZubMessageDlg::Afficher(QStringLiteral("La réponse du portail à la connexion au dossier est incomplète !"), mtError,
                                {mbOK});
        return false;
    }
    AdrCode = Membre(session, QStringLiteral("ADR_CODE"));
    const QString type = Membre(identite, QStringLiteral("Type"));
    // Only an identity of type "Collaborateur" yields a code; for the others it is empty, which
    // also turns off the web collaborator access flag set next. Upper case matches what Executer
    // does with /UTIL.
    CodeCollabWeb = type == QStringLiteral("Collaborateur") ? Membre(identite, QStringLiteral("Code")).toUpper() : QString();
    commun.SetAccesCollabBizvaneWeb(!CodeCollabWeb.isEmpty());
    AppliquerTrace(session);
    commun.SetCodeCabProdDeUqaClient(Membre(session, QStringLiteral("CABCOMPTA")));
    commun.SetCodeDosProdDeUqaClient(Membre(session, QStringLiteral("DOSSCOMPTA")));
    if (type == QStringLiteral("Utilisateur")) commun.SetWebUserId(session.value(QStringLiteral("USER_ID")).toVariant().toInt());
    return true;
}

bool TOuvrirCabinet::CabinetExiste(const QString& CabCode)
{
    return ZUBBdd::CompterNbEnregRequete(
               AliasBDDCommun, QStringLiteral("SELECT CAB_CODE FROM CABINET WHERE (CAB_CODE = %1)").arg(ZUBValSQLJet::Texte(CabCode)))
           > 0;
}

bool TOuvrirCabinet::CabinetSansDossier(const QString& CabCode)
{
    const auto requete = ZUBBdd::CreerRequete(
        AliasBDDCommun,
        QStringLiteral("SELECT COUNT(DOS_CODE) AS NB_DOSSIER FROM DOSSIER WHERE (CAB_CODE = %1)").arg(ZUBValSQLJet::Texte(CabCode)),
        true);
    requete->First();
    return requete->FieldByName(QStringLiteral("NB_DOSSIER")).AsInteger() == 0;
}

// Creates the firm's row during a server link recovery, with its code doubling as its name and the
// Uqa flag set. Executer calls it before CabinetExiste, which would otherwise refuse the firm. An
// empty code and firm "1" are left alone.
void TOuvrirCabinet::CreerCabinetLiaisonServeur(const QString& CabCode)
{
    if (!ZUBParametre::Existe(QStringLiteral("/LIAISONSERVEUR")) || ParametreCabinet("/ACTION") != QStringLiteral("RECUP")
        || CabCode.isEmpty() || CabCode == QStringLiteral("1"))
        return;
    const QString code = ZUBValSQLJet::Texte(CabCode);
    const auto requete = ZUBBdd::CreerRequete(
        AliasBDDCommun, QStringLiteral("SELECT COUNT(*) AS NB_ENREG FROM CABINET WHERE (CAB_CODE = %1)").arg(code), true);
    requete->First();
    if (requete->FieldByName(QStringLiteral("NB_ENREG")).AsInteger() == 1) return;
    ZUBBdd::ExecuterSQL(AliasBDDCommun, QStringLiteral("INSERT INTO CABINET (CAB_CODE, CAB_RS, CAB_UQA_CLIENT) VALUES (%1, %1, \"O\")")
                                       .arg(code));
}

// Marks a firm that has no dossier yet as linked to Uqa when the server already knows it. It needs
// the commons opened on the firm, as it reads the current firm record, and does nothing when any
// condition fails.
void TOuvrirCabinet::LierNouveauCabinetUqa(const QString& CabCode, const QString& ColCode)
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    QString ruZivari;
    // The server's reachability is tested last, so the local conditions rule out most firms
    // without contacting it.
    if (!commun.CommunValide() || !CabinetSansDossier(CabCode) || !RepertoireRuZivari(ruZivari)
        || ParametrageCommun().UqaClientSQLServeur.isEmpty() || ColCode.isEmpty()
        || commun.EnregCabinet().CAB_UQA_CLIENT == u'O' || !commun.ServeurUqaAccessible())
        return;
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    if (!connexion || !connexion->MySqlAccessible() || !connexion->Connecter()) return;
    TZUBEnvironnement environnement;
    connexion->RecupererEnvironnementParSociete(CabCode, environnement);
    // Which code must be filled depends on the running program; under any other program the row is
    // left unchanged.
    if ((ZUBSysteme::EstProgramme(QStringLiteral("zodavad")) && !environnement.CodeCabPaie.isEmpty())
        || (ZUBSysteme::EstProgramme(QStringLiteral("zididorez")) && !environnement.CodeCabCompta.isEmpty())) {
        ZUBBdd::ExecuterSQL(AliasBDDCommun, QStringLiteral("UPDATE CABINET SET CAB_UQA_CLIENT = \"O\" WHERE CAB_CODE = %1")
                                           .arg(ZUBValSQLJet::Texte(CabCode)));
        // The update went straight to the database, so the open table has to reread its rows
        // before the firm is initialised again.
        commun.TableCABINET.Refresh();
    }
    commun.InitialiserCabinet(CabCode);
}

bool TOuvrirCabinet::Executer()
{
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    TInfosConnexionCabinet infos;
    bool parDialogue = false;
    QString adrCode, codeCollabWeb;
    if (!commun.DatabaseC_COMMUN.Connected()) commun.InitialiserCommun();

    const bool uuid = ZUBParametre::Existe(QStringLiteral("/UUID"));
    if (commun.ModeAccesClient() && !uuid) {
        TFormAccesEntreprise acces;
        // Both parameters are needed to skip the form; with only one, the user is asked.
        const bool silencieux = ZUBParametre::Existe(QStringLiteral("/LOGIN")) && ZUBParametre::Existe(QStringLiteral("/MDPC"));
        const bool connecte = silencieux ? acces.AuthenticationLogin() : acces.ShowModal() == mrOk;
        if (!connecte) return false;
        adrCode = acces.CodeDossierWebvane();
    }

    // The access code is taken from /UUID first, then /LOGIN, then /DOSSIER when /UTIL is
    // "#ACCES_CLI".
    QString codeAcces = ParametreCabinet("/UUID");
    if (codeAcces.isEmpty()) codeAcces = ParametreCabinet("/LOGIN");
    if (codeAcces.isEmpty() && ParametreCabinet("/UTIL") == QStringLiteral("#ACCES_CLI")) {
        codeAcces = ParametreCabinet("/DOSSIER");
        if (codeAcces.isEmpty()) throw EGestion(QStringLiteral("Paramètre dossier n'a pas été indiqué !"));
    }
    // Without an address code from the form or a /UUID, the access code can't be used. A /LOGIN
    // given outside client access mode is thus dropped here, and the opening goes on with /CABINET
    // or the dialog.
    if (adrCode.isEmpty() && !uuid) codeAcces.clear();

    bool resultat = false;
    QString cabCode, colCode, motDePasse;
    if (!codeAcces.isEmpty()) {
        // The portal is called only when the form has not already supplied the address code.
        // cabCode is still empty at this point, so the firm opened below is the one
        // VerifierAccesClient gives.
        if (adrCode.isEmpty() && !OuvrirConnexionWebvane(adrCode, codeCollabWeb)) return false;
        commun.VerifierAccesClient(adrCode, codeAcces, cabCode);
        colCode = commun.AccesCollabBizvaneWeb() && !ZUBParametre::Existe(QStringLiteral("/ACCES_COLLAB_BVW"))
                      ? codeCollabWeb
                      : QStringLiteral("#ACCES_CLI");
        commun.SetCollaborateur(colCode);
        ZUBParametre::Ajouter(QStringLiteral("/DOSSIER="), codeAcces);
        resultat = true;
    } else if (!Trim(ParametreCabinet("/CABINET")).isEmpty()) {
        cabCode = Trim(ParametreCabinet("/CABINET"));
        CreerCabinetLiaisonServeur(cabCode);
        colCode = ParametreCabinet("/UTIL").toUpper();
        // A firm flagged for Uqa skips the local rights check, its collaborators being
        // authenticated by the server further down.
        const bool avecUqa = CabinetAvecUqaClient(cabCode);
        if (!CabinetExiste(cabCode)) {
            Avertir(QStringLiteral("Le cabinet \"%1\" n'existe pas !").arg(cabCode));
        } else if (!avecUqa && !colCode.isEmpty() && SecuriteCollaborateur(cabCode, colCode).isEmpty()) {
            Avertir(MessageCollaborateurRefuse(cabCode, colCode));
        } else {
            // Counts the security rows of this firm or of the "*" firm. With none, the firm opens
            // without a collaborator; with at least one, /UTIL becomes mandatory.
            const int securitesDefaut = ZUBBdd::CompterNbEnregRequete(
                AliasBDDCommun, QStringLiteral("SELECT DCS_AUTO FROM DOSSIER_COLLABORATEUR_SECURITE WHERE ((CAB_CODE = %1) OR "
                                          "(CAB_CODE = \"*\")) AND ((DOS_CODE = \"\") OR (DOS_CODE = NULL))")
                               .arg(ZUBValSQLJet::Texte(cabCode)));
            if (colCode.isEmpty() && securitesDefaut == 0) {
                resultat = true;
            } else if (colCode.isEmpty()) {
                Avertir(QStringLiteral("Le collaborateur n'a pas été indiqué : le paramètre /UTIL= est obligatoire pour "
                                       "le cabinet \"%1\" !")
                            .arg(cabCode));
            } else {
                // /PASSCRYPTE wins over /MDPC, and both are decrypted the same way. The call to
                // RedemanderMotDePasse repeats this emptiness test so that its question names the
                // parameter really used.
                const QString saisi = ParametreCabinet("/PASSCRYPTE").isEmpty() ? ParametreCabinet("/MDPC") : ParametreCabinet("/PASSCRYPTE");
                motDePasse = DecrypterMotDePasse(saisi, CleCryptageMotDePasse);
                if (avecUqa) {
                    try {
                        resultat = AuthentifierCollaborateurUqa(colCode, motDePasse, cabCode);
                    } catch (const EConnexionUqa&) {
                        // Reached only when the connection fails: a password refused by the server
                        // returns false and gets no second chance here. The local check comes
                        // next, then the dialog.
                        resultat = ControlerMotDePasseCollaborateur(colCode, motDePasse);
                        if (!resultat) {
                            resultat = ZUBCabinet::SelectionnerCabinet(infos);
                            parDialogue = true;
                        }
                    }
                } else {
                    resultat = ControlerMotDePasseCollaborateur(colCode, motDePasse)
                               || RedemanderMotDePasse(colCode, ParametreCabinet("/PASSCRYPTE").isEmpty(), motDePasse);
                }
                // The firm not opened, the program ends: the user is told so, not left guessing.
                if (!resultat)
                    Avertir(QStringLiteral("Mot de passe incorrect pour le collaborateur \"%1\" !\r\nLe cabinet n'est pas "
                                           "ouvert : l'application va se fermer.")
                                .arg(colCode));
            }
        }
    } else {
        resultat = ZUBCabinet::SelectionnerCabinet(infos);
        parDialogue = true;
    }

    if (!resultat) return false;
    // The dialog's choice replaces the values from the parameter line, including after the Uqa
    // fallback, where the user may have picked another firm or collaborator.
    if (parDialogue) {
        colCode = infos.CodeCollaborateur;
        cabCode = infos.CodeCabinet;
        motDePasse = infos.MdpCrypte;
    }
    OuvrirCommun(cabCode, colCode, Appli);
    LierNouveauCabinetUqa(cabCode, colCode);
    return true;
}
