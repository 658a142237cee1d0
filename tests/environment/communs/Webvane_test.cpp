// The portal's address derived from the data web service's address or from /URLWEBVANE=, and the
// set-up of an HTTP client for the portal.
#include "D_BDDCommun.h"
#include "EGestion.h"
#include "U_WebPostService.h"
#include "U_Webvane.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBParametre.h"

#include <gtest/gtest.h>

namespace {

// The portal functions take no address: they read the global parameters and the commons' data
// module, which TearDown releases so that one test's settings do not reach the next.
struct Webvane : ::testing::Test {
    // The web service engine has to be registered before Service asks for one of that type.
    void SetUp() override { EnregistrerMoteurWebService(); }
    void TearDown() override
    {
        LibererDataModuleBDDCommun();
        ZUBParametre::Finaliser();
    }
    // May be called several times in a test, as the loops over cases do; each call replaces the
    // parameters and the address of the service.
    void Service(const QString& Url, const QStringList& Parametres = {})
    {
        ZUBParametre::Initialiser(Parametres);
        DataModuleBDDCommun().DatabaseC_COMMUN.CreerMoteur(TTypeMoteurZUB::WebService, Url);
    }
};

} // namespace

TEST_F(Webvane, AdresseDuPortailDepuisLeServiceDeDonnees)
{
    // What follows the pool in the path gives way to the portal's own path, and scheme and host
    // come out in lower case. AdresseWebvane leaves out the scheme, UrlWebvane keeps it.
    Service(QStringLiteral("HTTPS://Serveur.Exemple.FR/comptabilite/ws/donnees"));
    EXPECT_EQ(AdresseWebvane(), QStringLiteral("serveur.exemple.fr/Webvane/"));
    EXPECT_EQ(UrlWebvane(), QStringLiteral("https://serveur.exemple.fr/Webvane/"));
}

TEST_F(Webvane, AdresseDonneeParLaLigneDeParametres)
{
    // The parameter takes precedence over the service's address, whose path would be refused on
    // its own. The missing final slash is added, and here both functions keep the scheme.
    Service(QStringLiteral("https://hote/autre/"), {QStringLiteral("/URLWEBVANE=https://Portail.fr/webvane")});
    EXPECT_EQ(UrlWebvane(), QStringLiteral("https://portail.fr/webvane/"));
    EXPECT_EQ(AdresseWebvane(), QStringLiteral("https://portail.fr/webvane/"));
    ZUBParametre::Initialiser({QStringLiteral("/URLWEBVANE=http://portail.fr/webvane/")});
    EXPECT_EQ(UrlWebvane(), QStringLiteral("http://portail.fr/webvane/"));
    // Outside the accounting pool, the client set-up refuses.
    TWebPostService service;
    EXPECT_THROW(ParametrerServiceWebvane(service), EGestion);
}

TEST_F(Webvane, UneAdresseHorsDuPoolEstRefusee)
{
    // "paie" stands where "comptabilite" is expected, and with no parameter to replace the address
    // all three calls refuse it.
    Service(QStringLiteral("https://hote.fr/paie/ws/"));
    EXPECT_THROW(AdresseWebvane(), EGestion);
    EXPECT_THROW(UrlWebvane(), EGestion);
    TWebPostService service;
    EXPECT_THROW(ParametrerServiceWebvane(service), EGestion);
}

TEST_F(Webvane, PortEtServeurDuClient)
{
    struct Cas {
        const char* Url;
        // PortAvant is set on the client before the set-up, Port is what must be found after it.
        int PortAvant, Port;
        bool Https;
        const char* Serveur;
    };
    // A port in the address wins; https without one gives 443; http without one leaves the
    // client's port alone, here 8080.
    const Cas cas[] = {{"https://Hote.fr:8443/comptabilite/ws/", 0, 8443, true, "hote.fr"},
                       {"https://hote.fr/comptabilite/ws/", 0, 443, true, "hote.fr"},
                       {"http://hote.fr/comptabilite/ws/", 8080, 8080, false, "hote.fr"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Url);
        Service(QString::fromLatin1(c.Url));
        TWebPostService service;
        service.SetPort(c.PortAvant);
        ParametrerServiceWebvane(service);
        EXPECT_EQ(service.Port(), c.Port);
        EXPECT_EQ(service.ModeHttps(), c.Https);
        EXPECT_EQ(service.Server(), QString::fromLatin1(c.Serveur));
        EXPECT_EQ(service.Header(), QStringLiteral("Content-Type: application/json\r\nAccept-Encoding: gzip"));
    }
}

// The portal's address given on the command line keeps its path in the server, its port apart:
// the client writes the port after the host, before that path.
TEST_F(Webvane, PortDeLAdresseDonneeParLaLigneDeParametres)
{
    struct Cas {
        const char* Parametre;
        int Port;
        bool Https;
        const char* Serveur;
    };
    const Cas cas[] = {{"http://Hote:8080/comptabilite/webvane/", 8080, false, "hote/comptabilite"},
                       {"https://hote.fr:8443/comptabilite/webvane/", 8443, true, "hote.fr/comptabilite"},
                       {"https://hote.fr/comptabilite/webvane/", 443, true, "hote.fr/comptabilite"},
                       {"http://hote.fr/comptabilite/webvane/", 0, false, "hote.fr/comptabilite"}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Parametre);
        Service(QStringLiteral("https://hote/autre/"), {QStringLiteral("/URLWEBVANE=") + QString::fromLatin1(c.Parametre)});
        TWebPostService service;
        ParametrerServiceWebvane(service);
        EXPECT_EQ(service.Port(), c.Port);
        EXPECT_EQ(service.ModeHttps(), c.Https);
        EXPECT_EQ(service.Server(), QString::fromLatin1(c.Serveur));
    }
}
