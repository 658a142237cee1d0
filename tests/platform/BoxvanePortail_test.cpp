// The basket's two portal calls against a loopback portal: what is sent and how
// the answers are read.
#include "U_BoxvanePortail.h"
#include "U_ZUBChemin.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "U_UtilsDivers.h"
#include "U_ZUBMoteurWebService.h"
#include "U_ZUBParametre.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <mutex>
#include <thread>

namespace {

struct Requete {
    std::string Cible, Corps, Uuid, Cnx;
};

class BoxvanePortail : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto traiter = [this](const httplib::Request& req, httplib::Response& res) { Traiter(req, res); };
        serveur.Get(".*", traiter);
        serveur.Post(".*", traiter);
        port = serveur.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        fil = std::thread([this] { serveur.listen_after_bind(); });
        while (!serveur.is_running()) std::this_thread::yield();
        EnregistrerMoteurWebService();
    }

    void TearDown() override
    {
        serveur.stop();
        fil.join();
        LibererDataModuleBDDCommun();
        ZUBParametre::Finaliser();
    }

    // The commons on the loopback data service, with the portal's session switches.
    void Portail(const QStringList& Parametres)
    {
        ZUBParametre::Initialiser(Parametres);
        DataModuleBDDCommun().DatabaseC_COMMUN.CreerMoteur(
            TTypeMoteurZUB::WebService, QStringLiteral("http://127.0.0.1:%1/comptabilite/ws/").arg(port));
    }

    void Traiter(const httplib::Request& req, httplib::Response& res)
    {
        {
            std::lock_guard<std::mutex> verrou(mutex);
            recu = {req.target, req.body, req.get_header_value("UUID"),
                    req.has_header("CNX") ? req.get_header_value("CNX") : "<absent>"};
        }
        if (req.path.find("/transferer") != std::string::npos) {
            res.set_content(" 42 fin", "text/plain");
        } else if (req.path.find("/99/") != std::string::npos) {
            res.status = 500;
            res.set_header("X-ZUBError", "document inconnu");
            res.set_content("erreur", "text/plain");
        } else if (req.path.find("/66/") != std::string::npos) {
            res.set_header("Content-Disposition", "attachment; filename=\"../../evasion.pdf\"");
            res.set_content("%PDF", "application/pdf");
        } else {
            res.set_header("Content-Disposition", "attachment; filename=\"releve.pdf\"");
            res.set_content(std::string("%PDF\x00\x80\xE9\xFF\r\n", 10), "application/pdf");
        }
    }

    Requete Recu()
    {
        std::lock_guard<std::mutex> verrou(mutex);
        return recu;
    }

    httplib::Server serveur;
    std::thread fil;
    std::mutex mutex;
    Requete recu;
    int port = 0;
};

} // namespace

TEST(BoxvanePortailLecture, ReponseDeTransfertLueCommeEntier)
{
    const std::pair<const char*, qint32> cas[] = {{"123", 123}, {"  -7abc", -7}, {"+15", 15}, {"abc", 0}, {"", 0}, {"-", 0}};
    for (const auto& [texte, attendu] : cas) EXPECT_EQ(LireReponseTransfert(QString::fromUtf8(texte)), attendu) << texte;
}

TEST(BoxvanePortailLecture, CorpsDuTransfertEchappeLeNom)
{
    // A name with quotes and a backslash must still give valid JSON carrying it unchanged.
    const QString nom = QStringLiteral(R"(Facture "mars" C:\dépôt)");
    const QByteArray corps = CorpsTransfertDocumentEnGed(12, QDateTime(QDate(1970, 1, 2), QTime(0, 0)), nom);
    EXPECT_EQ(corps, QByteArray(R"({"IdArboged":12,"DateEcriture":"/Date(86400000)/","NomDocument":"Facture \"mars\" C:\\dépôt"})"));
    EXPECT_EQ(QJsonDocument::fromJson(corps).object().value(u"NomDocument").toString(), nom);
    // Before 1970 the distance is counted, never a negative number.
    const QByteArray avant = CorpsTransfertDocumentEnGed(1, QDateTime(QDate(1969, 12, 31), QTime(0, 0)), QString());
    EXPECT_TRUE(avant.contains("/Date(86400000)/")) << avant.constData();
}

TEST_F(BoxvanePortail, TransfertEnvoieLesEnTetesEtLitLaReponse)
{
    Portail({QStringLiteral("/UUID=u-1"), QStringLiteral("/CNX=c-2")});
    const QDateTime date(QDate(2026, 3, 1), QTime(0, 0));
    EXPECT_EQ(TransfertDocumentEnGedPortail(15, 3, date, QStringLiteral("a\"b")), 42);
    const Requete r = Recu();
    EXPECT_EQ(r.Cible, "/Webvane/api/v1/panieres/documents/15/transferer");
    EXPECT_EQ(r.Uuid, "u-1");
    EXPECT_EQ(r.Cnx, "c-2");
    EXPECT_EQ(QByteArray::fromStdString(r.Corps), CorpsTransfertDocumentEnGed(3, date, QStringLiteral("a\"b")));

    // Nothing is asked without a date or with a negative identifier.
    recu = {};
    EXPECT_EQ(TransfertDocumentEnGedPortail(15, 3, QDateTime(), QStringLiteral("x")), -1);
    EXPECT_EQ(TransfertDocumentEnGedPortail(-1, 3, date, QStringLiteral("x")), -1);
    EXPECT_EQ(Recu().Cible, "");
}

TEST_F(BoxvanePortail, ExtractionEcritLesOctetsRecus)
{
    // Without /CNX= the action begins at "/api", so the address holds an empty segment;
    // the download sends no CNX line.
    Portail({QStringLiteral("/UUID=u-1")});
    const QString chemin = ExtraireDocumentPortail(8);
    EXPECT_EQ(Recu().Cible, "//api/v1/panieres/documents/8/fichier");
    EXPECT_EQ(Recu().Cnx, "<absent>");
    // The client's document lands in the run's private folder, not the shared one.
    EXPECT_EQ(chemin, QDir(ZUBChemin::GetCheminTempPrive()).filePath(QStringLiteral("releve.pdf")));
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(), QByteArray("%PDF\x00\x80\xE9\xFF\r\n", 10));
    fichier.remove();
}

TEST_F(BoxvanePortail, UnRefusDuPortailDevientEGestion)
{
    Portail({QStringLiteral("/UUID=u-1"), QStringLiteral("/CNX=c")});
    try {
        ExtraireDocumentPortail(99);
        FAIL() << "EGestion attendue";
    } catch (const EGestion& e) {
        // The portal's error text, not the transport's status line.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("document inconnu"))) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(QStringLiteral("500"))) << e.Message().toStdString();
    }
}

TEST_F(BoxvanePortail, UnNomQuiSortDuDossierTemporaireEstRefuse)
{
    Portail({QStringLiteral("/UUID=u-1"), QStringLiteral("/CNX=c")});
    const QString evasion = QDir(ObtenirRepertoireTemp()).absoluteFilePath(QStringLiteral("../../evasion.pdf"));
    EXPECT_THROW(ExtraireDocumentPortail(66), EGestion);
    EXPECT_FALSE(QFile::exists(evasion));
    const std::pair<const char*, const char*> noms[] = {{"attachment; filename=\"a.pdf\"; size=3", "a.pdf"},
                                                        {"attachment; filename=..\\x.pdf", ""},
                                                        {"attachment; filename=/tmp/x.pdf", ""},
                                                        {"attachment", ""}};
    for (const auto& [disposition, nom] : noms)
        EXPECT_EQ(NomFichierContentDisposition(QString::fromLatin1(disposition)), QString::fromLatin1(nom)) << disposition;
}
