/*
 * Checks a login and password with the portal and passes the session it returns to the commons and
 * the parameter line. AuthenticationLogin leads each try: it takes the credentials from the edits
 * or the parameters, posts them, and lets LireReponse judge and store the answer. A failure goes
 * to EchecEssai, which counts down the tries and cancels the window at zero. ModalResult carries
 * the outcome to the window, and both edits are empty again when a try ends.
 */
#include "F_AccesEntreprise.h"

#include "D_BDDCommun.h"
#include "Exceptions.h"
#include "U_FenetresEnvironnement.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_WebPostService.h"
#include "U_Webvane.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "ZubMessageDlg.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString MembreTexte(const QJsonObject& Objet, const QString& Nom)
{
    // Going through a variant turns a code sent as a JSON number into text as well; a missing
    // member gives an empty string.
    return Objet.value(Nom).toVariant().toString();
}

} // namespace

TFormAccesEntreprise::TFormAccesEntreprise() = default;

int TFormAccesEntreprise::ShowModal()
{
    ModalResult = 0;
    return FenetresEnvironnement().Montrer(*this);
}

void TFormAccesEntreprise::FormShow()
{
    // Stays set from then on: later authentications read the edits, no longer the parameter line.
    FFormAffiche = true;
    EditLogin.clear();
    EditMDP.clear();
    FNbEssaisRestant = NbEssais;
    ModalResult = 0;
}

bool TFormAccesEntreprise::FiltrerTouche(QChar& Touche, bool Login)
{
    if (Touche == u' ') return false;
    // Touche is changed in place, so the caller must use the character it gets back. The case of a
    // password is kept.
    if (Login) Touche = Touche.toUpper();
    return true;
}

QString TFormAccesEntreprise::CorpsAuthentification(const QString& Identifiant, const QString& MotDePasse)
{
    const QJsonObject corps{{QStringLiteral("Identifiant"), Identifiant}, {QStringLiteral("MotDePasse"), MotDePasse}};
    return QString::fromUtf8(QJsonDocument(corps).toJson(QJsonDocument::Compact));
}

bool TFormAccesEntreprise::EchecEssai()
{
    --FNbEssaisRestant;
    // From 3, the first two failures leave 2 and 1 and the window stays open; the third reaches 0
    // and cancels it.
    if (FNbEssaisRestant != 0) {
        ZubMessageDlg::Afficher(QStringLiteral("Login ou mot de passe incorrect !"), mtWarning, {mbOK});
    } else {
        ZubMessageDlg::Afficher(QStringLiteral("Login ou mot de passe incorrect ! %1 essais maximum !").arg(NbEssais),
                                mtWarning, {mbOK});
        ModalResult = mrCancel;
    }
    return false;
}

// The portal's answer: false (a failed try) when it lacks what the opening needs.
bool TFormAccesEntreprise::LireReponse(const QString& Reponse)
{
    const QJsonDocument document = QJsonDocument::fromJson(Reponse.toUtf8());
    const QJsonObject session = document.object().value(QStringLiteral("VariablesSession")).toObject();
    const QString uuid = MembreTexte(document.object(), QStringLiteral("UUID"));
    // Tested before anything is stored, so an incomplete answer leaves the commons and the
    // parameters as they were. Text that is not JSON ends here too, since it parses to an empty
    // object.
    if (session.isEmpty() || uuid.isEmpty()) {
        ZUBLog::Signaler(QStringLiteral("Réponse d'authentification du portail incomplète : ") + Reponse);
        return false;
    }
    TDataModuleBDDCommun& commun = DataModuleBDDCommun();
    FCodeDossierWebvane = MembreTexte(session, QStringLiteral("ADR_CODE"));
    commun.SetCodeCabProdDeUqaClient(MembreTexte(session, QStringLiteral("CABCOMPTA")));
    commun.SetCodeDosProdDeUqaClient(MembreTexte(session, QStringLiteral("DOSSCOMPTA")));

    // A reference: the session is appended to the shared setting itself. An address that already
    // has a "?" gets "&UUID=", one without gets "?UUID=", and one that already carries a UUID is
    // left alone.
    QString& serveur = ParametrageCommun().WinAdrSrvDonnees;
    // An empty address (commons on files) stays empty: it would read as a server name.
    if (!serveur.isEmpty() && LireParametreURL(serveur, QStringLiteral("UUID")).isEmpty())
        serveur += (serveur.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?")) + QStringLiteral("UUID=") + uuid;
    ZUBParametre::Ajouter(QStringLiteral("/UUID="), uuid);
    // Read from the edits, so AuthenticationLogin may empty them only after this method has
    // returned.
    ZUBParametre::Ajouter(QStringLiteral("/LOGIN="), EditLogin);
    ZUBParametre::Ajouter(QStringLiteral("/MDPC="), EditMDP);
    return true;
}

bool TFormAccesEntreprise::AuthenticationLogin()
{
    if (!FFormAffiche) {
        EditLogin = ZUBParametre::Lire(QStringLiteral("/LOGIN"));
        EditMDP = ZUBParametre::Lire(QStringLiteral("/MDPC"));
    }
    bool resultat = false;
    try {
        TWebPostService service;
        ParametrerServiceWebvane(service);
        service.SetAction(QStringLiteral("%1/api/v1/authentification").arg(ZUBParametre::Lire(QStringLiteral("/CNX"))));
        service.SetMethode(TMethode::Post);
        service.SetBody(CorpsAuthentification(EditLogin, EditMDP));
        try {
            service.Execute();
            // An empty answer counts as a failed try, and so does an Exception raised while
            // sending or reading, which is logged with the service's own error text when there is
            // one.
            const QString reponse = service.PostResult();
            resultat = !reponse.isEmpty() && LireReponse(reponse);
        } catch (const Exception& e) {
            ZUBLog::Signaler(service.ZUBError().isEmpty() ? e.Message() : service.ZUBError());
        }
    } catch (...) {
        // An exception raised outside the inner block goes on to the caller without using up a
        // try, but the credentials are emptied first.
        EditLogin.clear();
        EditMDP.clear();
        throw;
    }
    if (resultat) ModalResult = mrOk;
    else EchecEssai();
    EditLogin.clear();
    EditMDP.clear();
    return resultat;
}
