/*
 * Sets up, sends and reads REST calls through one WebPost client that lives as long as its owner.
 * The constructor cuts the address into scheme, server and port and loads CNX and UUID. A call
 * then goes through Preparer for verb, path and query, gets its body or header if it needs one,
 * and is sent by Envoyer or a variant of it. Answer and status are left in FRetourValeur and
 * FStatus for the caller to judge. Settings stay on the client from one call to the next, so each
 * call must replace those that do not suit it.
 */
#include "U_WebServiceWebvane.h"

#include "U_BoxvanePortail.h"
#include "U_Encodage.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

namespace {

const QString MethodeTrace = QStringLiteral("WebServiceWebvane");
const QString EnteteJson = QStringLiteral("Content-Type: application/json; Accept-Charset=ISO8859-1");

// The text before the first Separateur, the whole text when there is none.
QString Avant(const QString& Texte, const QString& Separateur)
{
    const qsizetype position = Texte.indexOf(Separateur);
    return position < 0 ? Texte : Texte.left(position);
}

} // namespace

// fdrTous leaves the switch and shares the final return, which also covers a value outside the
// enumeration. Without a default label, compilers can warn when a new value is not handled.
QString TexteFiltreDocumentReserve(TFiltreDocumentReserve Filtre)
{
    switch (Filtre) {
    case TFiltreDocumentReserve::fdrReserve: return QStringLiteral("Reserves");
    case TFiltreDocumentReserve::fdrNonReserve: return QStringLiteral("NonReserves");
    case TFiltreDocumentReserve::fdrTous: break;
    }
    return QStringLiteral("Tous");
}

TWebServiceWebvane::TWebServiceWebvane(const QString& AdresseUrl)
    : WebPost(std::make_unique<TWebPostService>(nullptr, true))
{
    CNX = ZUBParametre::Lire(QStringLiteral("/CNX"));
    UUID = ZUBParametre::Lire(QStringLiteral("/UUID")).trimmed();
    ZUBLog::Ecrire(MethodeTrace, QStringLiteral("WebServiceWebvane UUID=") + UUID);
    WebPost->SetHeader(UUID.isEmpty() ? EnteteJson : EnteteJson + QStringLiteral("\r\n") + LigneEnteteHttp(QStringLiteral("UUID"), UUID));

    QString adresse = Avant(AdresseUrl.trimmed().toLower(), QStringLiteral("/webvane/"));
    ZUBLog::Ecrire(MethodeTrace, QStringLiteral("Url Webvane=\"%1\"").arg(adresse));
    // The scheme has to go before the search for a colon, or the one in "https:" would be taken
    // for the start of the port.
    if (adresse.contains(QLatin1String("https://"))) {
        adresse.remove(QStringLiteral("https://"));
        WebPost->SetModeHttps(true);
    } else {
        adresse.remove(QStringLiteral("http://"));
    }
    const qsizetype deuxPoints = adresse.indexOf(u':');
    if (deuxPoints < 0) {
        WebPost->SetPort(WebPost->ModeHttps() ? 443 : 80);
    } else {
        bool ok = false;
        // The port ends at the next slash, so "8080/portail" gives 8080. Text that is not a number
        // gives port 0, which AdresseServeur leaves out of the address.
        const int port = Avant(adresse.mid(deuxPoints + 1), QStringLiteral("/")).toInt(&ok);
        WebPost->SetPort(ok ? port : 0);
        adresse = adresse.left(deuxPoints);
    }
    // Without a port, a path may still follow the server name, so it is cut here.
    WebPost->SetServer(Avant(adresse, QStringLiteral("/")));
    ActiverLog();
    ZUBLog::Ecrire(MethodeTrace, QStringLiteral("server=\"%1\", port=%2").arg(WebPost->Server(), QString::number(WebPost->Port())));
}

TWebServiceWebvane::~TWebServiceWebvane() = default;

void TWebServiceWebvane::ActiverLog()
{
    WebPost->SetUrlParams(ZUBLog::EstActive() ? QStringLiteral("?LOG=1") : QStringLiteral("?LOG=0"));
}

// CNX is the first segment of the path: with "cnx", the types are at cnx/api/v1/panieres/types.
QString TWebServiceWebvane::Action(const QString& Chemin) const
{
    return CNX + QStringLiteral("/api/v1/") + Chemin;
}

// Header and body are left as they are, so the caller sets them itself. Cle must be a ready
// name=value pair, and it is added last because InitialiserUrlParams sets the start of the query.
void TWebServiceWebvane::Preparer(TMethode Methode, const QString& Chemin, const QString& Cle)
{
    WebPost->SetMethode(Methode);
    WebPost->SetAction(Action(Chemin));
    InitialiserUrlParams();
    if (!Cle.isEmpty()) WebPost->SetUrlParams(WebPost->UrlParams() + u'&' + Cle);
}

void TWebServiceWebvane::LireStatut()
{
    FStatus = WebPost->StatusCode();
    FStatusTexte = WebPost->StatusTexte();
}

// If Execute throws, neither the answer nor the status is updated, which is why callers clear
// FRetourValeur and FStatus beforehand.
void TWebServiceWebvane::Envoyer()
{
    WebPost->Execute();
    FRetourValeur = UTF8::Decoder(WebPost->PostResult());
    LireStatut();
}

void TWebServiceWebvane::EnvoyerSaufRefus()
{
    try {
        WebPost->Execute();
    } catch (const Exception&) {
        // The code is taken from WebPost because FStatus has not been refreshed yet at this point.
        if (WebPost->StatusCode() != u"400") throw;
    }
}

// The answer's content is written to Contenu, which must stay alive until the return; only the
// file name, found with Marque in the Content-Disposition header, is returned.
QString TWebServiceWebvane::Telecharger(const QString& Chemin, QBuffer& Contenu, bool SaufRefus, const QString& Marque)
{
    FRetourValeur.clear();
    FStatus.clear();
    Preparer(TMethode::Get, Chemin);
    WebPost->SetMemoryStreamFichier(&Contenu);
    // The buffer is the caller's: the client lets go of it whatever the answer.
    const auto lacher = qScopeGuard([this] {
        WebPost->SetMemoryStreamFichier(nullptr);
        // Being in the guard, this also runs when Execute throws, so FStatus is filled for a
        // failed download too.
        LireStatut();
    });
    if (SaufRefus)
        EnvoyerSaufRefus();
    else
        WebPost->Execute();
    return NomFichierContentDisposition(WebPost->ContentDisposition(), Marque);
}

bool TWebServiceWebvane::EstJSON(const QString& Texte)
{
    return !ZUBChaine::EstJSONVide(Texte) && ZUBChaine::EstDebutJSON(Texte);
}

// Accepts the id as a number or as text: {"Id":57} gives "57" and {"Id":"A7"} gives "A7". An
// answer without a usable Id, or one that is not JSON, gives "-1".
QString TWebServiceWebvane::IdReponse(const QString& Reponse)
{
    const QJsonValue id = QJsonDocument::fromJson(Reponse.toUtf8()).object().value(u"Id");
    if (id.isDouble()) return QString::number(id.toInteger());
    return id.isString() ? id.toString() : QStringLiteral("-1");
}

QString TWebServiceWebvane::AdresseServeur() const
{
    QString adresse = (WebPost->ModeHttps() ? QStringLiteral("https://") : QStringLiteral("http://")) + WebPost->Server();
    if (WebPost->Port() != 0) adresse += u':' + QString::number(WebPost->Port());
    return adresse;
}

QString TWebServiceWebvane::EnteteJsonSession() const
{
    return EnteteJson + QStringLiteral("\r\n") + LigneEnteteHttp(QStringLiteral("UUID"), UUID);
}

// Logs in, then moves the session to DossierEnCours if it opened on another one. Returns the UUID,
// also kept in the member, or an empty string when there is no session.
QString TWebServiceWebvane::Authentification(const QString& Identifiant, const QString& MotDePasse,
                                             const QString& DossierEnCours)
{
    ZUBLog::Ecrire(MethodeTrace, QStringLiteral("API Webvane : post/authentification"));
    // Needed before Preparer, since Action puts CNX in the path.
    if (CNX.isEmpty()) CNX = QStringLiteral("cnx");
    Preparer(TMethode::Post, QStringLiteral("authentification"));
    QJsonObject identifiants;
    identifiants.insert(QStringLiteral("Identifiant"), Identifiant);
    identifiants.insert(QStringLiteral("MotDePasse"), MotDePasse);
    WebPost->SetBody(QString::fromUtf8(QJsonDocument(identifiants).toJson(QJsonDocument::Compact)));
    Envoyer();

    QString dossierSession;
    // The former session is forgotten before the answer is examined, so a refused login cannot
    // return its UUID.
    UUID.clear();
    if (FStatus == u"200" && EstJSON(FRetourValeur)) {
        const QJsonObject session = QJsonDocument::fromJson(FRetourValeur.toUtf8()).object();
        UUID = session.value(u"UUID").toString();
        dossierSession = session.value(u"VariablesSession").toObject().value(u"DOSSCOMPTA").toString();
    }
    if (UUID.isEmpty() || dossierSession == DossierEnCours) return UUID;

    ZUBLog::Ecrire(MethodeTrace, QStringLiteral("API Webvane : post/sessions"));
    Preparer(TMethode::Post, QStringLiteral("sessions/dossier"));
    WebPost->SetHeader(QStringLiteral("Content-Type: application/json;\r\nAccept-Encoding: gzip\r\n%1\r\n%2")
                           .arg(LigneEnteteHttp(QStringLiteral("UUID"), UUID), LigneEnteteHttp(QStringLiteral("CNX"), CNX)));
    // The body is a bare JSON string, so the writer is given an array of one and its brackets are
    // cut off: ["D1"] becomes "D1", quotes kept and special characters escaped.
    const QByteArray tableau = QJsonDocument(QJsonArray{DossierEnCours}).toJson(QJsonDocument::Compact);
    WebPost->SetBody(QString::fromUtf8(tableau.mid(1, tableau.size() - 2)));
    try {
        Envoyer();
    } catch (const Exception&) {
        // A refused change of dossier leaves the session on its former dossier.
        if (WebPost->StatusCode() != u"400") UUID.clear();
        return UUID;
    }
    // The UUID of this answer replaces the one from the login. Another status that raised no
    // exception leaves the login's UUID in place.
    if (FStatus == u"200" && EstJSON(FRetourValeur))
        UUID = QJsonDocument::fromJson(FRetourValeur.toUtf8()).object().value(u"UUID").toString();
    return UUID;
}
