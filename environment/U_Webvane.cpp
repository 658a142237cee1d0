/*
 * Works out where the web portal is and prepares an HTTP client for it. An address given by
 * /URLWEBVANE takes precedence; without it, the host of the commons' data web service is kept and
 * "/Webvane/" put behind it. That host is accepted only if its address goes through the accounting
 * pool. With neither a parameter nor a data web service, the empty address fails that test and
 * EGestion is raised.
 */
#include "U_Webvane.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "SysUtils.h"
#include "U_WebPostService.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBParametre.h"

#include <QRegularExpression>

namespace {

const QString Https = QStringLiteral("https://");
const QString Http = QStringLiteral("http://");

QString AvecBarreFinale(QString Adresse)
{
    if (!Adresse.endsWith(u'/')) Adresse += u'/';
    return Adresse;
}

QString ParametreUrlWebvane()
{
    return ZUBParametre::Lire(QStringLiteral("/URLWEBVANE"));
}

// The address without its scheme ("https://" first, else "http://"), at its start only.
QString SansSchema(const QString& Adresse)
{
    if (Adresse.startsWith(Https, Qt::CaseInsensitive)) return Adresse.mid(Https.size());
    if (Adresse.startsWith(Http, Qt::CaseInsensitive)) return Adresse.mid(Http.size());
    return Adresse;
}

} // namespace

QString AdresseServiceDonnees()
{
    auto* service = dynamic_cast<TZUBMoteurWebService*>(DataModuleBDDCommun().DatabaseC_COMMUN.Moteur());
    return service ? service->Url() : QString();
}

QString ExtrairePoolComptabilite(const QString& Url)
{
    static const QRegularExpression pool(QStringLiteral("^(?=.*/comptabilite/)([^/]+)"));
    // The scheme must be gone already, or the capture would stop at "https:". The slash added at
    // the end lets an address ending in "/comptabilite" match, and a port stays in the result.
    const QRegularExpressionMatch correspondance = pool.match(AvecBarreFinale(Url.toLower()));
    if (!correspondance.hasMatch())
        throw EGestion(QStringLiteral("L'url indiqué n'appartient pas au pool d'application de la Comptabilite."));
    return correspondance.captured(1);
}

QString AdresseWebvane()
{
    const QString parametre = ParametreUrlWebvane();
    if (!parametre.isEmpty()) return AvecBarreFinale(parametre.toLower());
    return ExtrairePoolComptabilite(SansSchema(AdresseServiceDonnees())) + QStringLiteral("/Webvane/");
}

QString UrlWebvane()
{
    const QString parametre = ParametreUrlWebvane();
    const QString adresse = AvecBarreFinale((parametre.isEmpty() ? AdresseServiceDonnees() : parametre).toLower());
    const QString schema = adresse.startsWith(Http, Qt::CaseInsensitive) ? Http : adresse.left(Https.size());
    QString reste = adresse.mid(schema.size());
    if (parametre.isEmpty()) reste = ExtrairePoolComptabilite(reste) + QStringLiteral("/Webvane/");
    return schema + reste;
}

void ParametrerServiceWebvane(TWebPostService& Service)
{
    const QString parametre = ParametreUrlWebvane();
    QString adresse = (parametre.isEmpty() ? AdresseServiceDonnees() : parametre).toLower();
    Service.SetHeader(QStringLiteral("Content-Type: application/json\r\nAccept-Encoding: gzip"));
    const bool securise = adresse.contains(Https);
    adresse.remove(securise ? Https : Http);
    Service.SetModeHttps(securise);

    const QString hote = ExtrairePoolComptabilite(adresse);
    const qsizetype deuxPoints = hote.indexOf(u':');
    QString port = deuxPoints < 0 ? QString() : hote.mid(deuxPoints + 1);
    while (port.endsWith(u'/')) port.chop(1);
    // An http address without a port leaves the client's port as it was.
    if (!port.isEmpty()) Service.SetPort(StrToInt(port));
    else if (securise) Service.SetPort(443);
    const QString hoteSansPort = hote.left(deuxPoints < 0 ? hote.size() : deuxPoints);
    if (parametre.isEmpty()) {
        Service.SetServer(hoteSansPort);
        return;
    }
    // The portal's own address keeps its path up to "/webvane/"; its port goes by Port, which the
    // client writes after the host.
    const QString chemin = adresse.left(adresse.indexOf(QStringLiteral("/webvane/")));
    Service.SetServer(hoteSansPort + chemin.mid(hote.size()));
}
