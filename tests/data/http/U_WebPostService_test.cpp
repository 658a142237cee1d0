#include "U_WebPostService.h"

#include "CodePage.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// What the loopback server received last.
struct TRecu {
    std::string Methode;
    std::string Cible;
    httplib::Headers EnTetes;
    std::string Corps;
    httplib::MultipartFormDataMap Fichiers;
    int PortDistant = -1;
};

std::string Gzip(const std::string& texte)
{
    z_stream flux{};
    deflateInit2(&flux, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string sortie(texte.size() + 100, '\0');
    flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texte.data()));
    flux.avail_in = static_cast<uInt>(texte.size());
    flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
    flux.avail_out = static_cast<uInt>(sortie.size());
    deflate(&flux, Z_FINISH);
    sortie.resize(flux.total_out);
    deflateEnd(&flux);
    return sortie;
}

// A server that answers its first request on a kept connection, then takes a second one on that
// same connection and drops it without a word, as a service falling while it runs the request.
// Down for good, it stops listening; otherwise it is back at once and answers the next connection.
class TServeurQuiTombe {
public:
    explicit TServeurQuiTombe(bool Revient)
        : FRevient(Revient)
    {
        Ecoute = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t taille = sizeof adresse;
        if (Ecoute < 0 || bind(Ecoute, reinterpret_cast<sockaddr*>(&adresse), taille) != 0 || listen(Ecoute, 1) != 0
            || getsockname(Ecoute, reinterpret_cast<sockaddr*>(&adresse), &taille) != 0)
            throw std::runtime_error("serveur de test impossible");
        Port = ntohs(adresse.sin_port);
        Fil = std::thread([this] { Servir(); });
    }
    ~TServeurQuiTombe()
    {
        // A server still waiting (the test stopped early, or nobody came back) is woken up.
        shutdown(Ecoute, SHUT_RDWR);
        shutdown(Premiere, SHUT_RDWR);
        shutdown(Seconde, SHUT_RDWR);
        Fil.join();
        for (const int descripteur : {Ecoute, Premiere.load(), Seconde.load()})
            if (descripteur >= 0)
                close(descripteur);
    }

    int Port = 0;
    std::atomic<int> Recues{0};

private:
    void Servir()
    {
        Premiere = accept(Ecoute, nullptr, nullptr);
        if (!LireRequete(Premiere) || !Repondre(Premiere) || !LireRequete(Premiere))
            return;
        if (!FRevient)
            shutdown(Ecoute, SHUT_RDWR);
        shutdown(Premiere, SHUT_RDWR);
        if (!FRevient)
            return;
        Seconde = accept(Ecoute, nullptr, nullptr);
        if (Seconde >= 0 && LireRequete(Seconde))
            Repondre(Seconde);
    }

    static bool Repondre(int Connexion)
    {
        const std::string reponse = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
        return send(Connexion, reponse.data(), reponse.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(reponse.size());
    }

    // Reads one request whole, its body by its length.
    bool LireRequete(int Connexion)
    {
        std::string lu;
        char tampon[4096];
        for (;;) {
            const size_t finEnTetes = lu.find("\r\n\r\n");
            if (finEnTetes != std::string::npos) {
                const size_t longueur = lu.find("Content-Length: ");
                const size_t corps = longueur == std::string::npos ? 0 : std::stoul(lu.substr(longueur + 16));
                if (lu.size() >= finEnTetes + 4 + corps) {
                    ++Recues;
                    return true;
                }
            }
            const ssize_t n = recv(Connexion, tampon, sizeof tampon, 0);
            if (n <= 0)
                return false;
            lu.append(tampon, static_cast<size_t>(n));
        }
    }

    const bool FRevient;
    int Ecoute = -1;
    std::atomic<int> Premiere{-1};
    std::atomic<int> Seconde{-1};
    std::thread Fil;
};

class WebPostServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto traiter = [this](const httplib::Request& req, httplib::Response& res) { Traiter(req, res); };
        serveur.Get(".*", traiter);
        serveur.Post(".*", traiter);
        serveur.Put(".*", traiter);
        serveur.Patch(".*", traiter);
        serveur.Delete(".*", traiter);
        port = serveur.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        fil = std::thread([this] { serveur.listen_after_bind(); });
        while (!serveur.is_running())
            std::this_thread::yield();
    }

    void TearDown() override
    {
        arret = true;
        serveur.stop();
        fil.join();
    }

    void Traiter(const httplib::Request& req, httplib::Response& res)
    {
        {
            std::lock_guard<std::mutex> verrou(mutex);
            recu = {req.method, req.target, req.headers, req.body, req.files, req.remote_port};
            ++nombre;
        }
        const std::string& chemin = req.path;
        if (chemin.rfind("/statut/", 0) == 0) {
            res.status = std::stoi(chemin.substr(8));
            if (res.status != 204 && chemin.find("vide") == std::string::npos)
                res.set_content("corps " + chemin.substr(8), "text/plain");
            res.set_header("X-ZUBError", "dossier verrouillé");
        } else if (chemin == "/echo") {
            res.set_content(req.body, "text/plain; charset=utf-8");
        } else if (chemin == "/gzip") {
            res.set_header("Content-Encoding", "gzip");
            res.set_content(Gzip("réponse comprimée"), "text/plain; charset=utf-8");
        } else if (chemin == "/ansi") {
            res.set_content("caf\xE9", "text/plain; charset=windows-1252");
        } else if (chemin == "/sans-jeu") {
            res.set_content(req.get_param_value("t") == "utf8" ? "caf\xC3\xA9" : "caf\xE9", "text/plain");
        } else if (chemin == "/fichier") {
            res.set_header("Content-Disposition", "attachment; filename=\"a.bin\"");
            res.set_content(std::string("\x00\x01\xFF données", 12), "application/octet-stream");
        } else if (chemin == "/absent") {
            res.status = 404;
            res.set_content("{\"Message\":\"Le dossier 12 n'existe pas, déjà supprimé\"}", "application/json");
        } else if (chemin == "/lent") {
            for (int i = 0; i < 300 && !arret; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("trop tard", "text/plain");
        } else {
            res.set_content("ok", "text/plain");
        }
    }

    TRecu Recu()
    {
        std::lock_guard<std::mutex> verrou(mutex);
        return recu;
    }

    std::string EnTeteRecu(const char* nom)
    {
        const TRecu r = Recu();
        const auto it = r.EnTetes.find(nom);
        return it == r.EnTetes.end() ? std::string("<absent>") : it->second;
    }

    // A service aimed at the loopback server that reports instead of raising.
    std::unique_ptr<TWebPostService> Service(const QString& action, bool persistante = false)
    {
        auto s = std::make_unique<TWebPostService>(nullptr, persistante);
        s->SetServer(QStringLiteral("127.0.0.1"));
        s->SetPort(port);
        s->SetAction(action);
        s->SetGenererExceptionPost(false);
        return s;
    }

    static QString MessageDe(TWebPostService& s)
    {
        try {
            s.Execute();
        } catch (const EWebPostService& e) {
            return e.Message();
        }
        return QStringLiteral("<rien>");
    }

    httplib::Server serveur;
    std::thread fil;
    int port = 0;
    std::mutex mutex;
    TRecu recu;
    int nombre = 0;
    std::atomic<bool> arret{false};
};

TEST_F(WebPostServiceTest, DefaultsAndSmallOperations)
{
    QObject proprietaire;
    auto* s = new TWebPostService(&proprietaire, false);
    EXPECT_EQ(s->parent(), &proprietaire);
    EXPECT_EQ(s->Items().GetOwner(), s);
    EXPECT_EQ(s->Port(), 0);
    EXPECT_EQ(s->Agent(), "WebPostService");
    EXPECT_EQ(s->Methode(), TMethode::Post);
    EXPECT_EQ(s->Header(), "Content-Type: application/x-www-form-urlencoded");
    EXPECT_TRUE(s->TimeOutConnect());
    EXPECT_TRUE(s->WaitResponse());
    EXPECT_TRUE(s->GenererExceptionPost());
    EXPECT_FALSE(s->EncapsulerXML() || s->ModeHttps() || s->PostErreur() || s->RecuperationFichier());
    s->SetEncapsulerXML(true);
    EXPECT_EQ(s->Header(), "Content-Type: text/xml, application/xml");
    s->SetEncapsulerXML(false);
    EXPECT_EQ(s->Header(), "Content-Type: application/x-www-form-urlencoded");

    const std::pair<TMethode, const char*> methodes[] = {
        {TMethode::Get, "GET"}, {TMethode::Post, "POST"}, {TMethode::Put, "PUT"},
        {TMethode::Delete, "DELETE"}, {TMethode::Patch, "PATCH"}};
    for (const auto& [methode, texte] : methodes) {
        s->SetMethode(methode);
        EXPECT_EQ(s->MethodeToString(), texte);
    }
    for (const char* code : {"400", "405", "502", "503", "504"})
        EXPECT_TRUE(TWebPostService::StrDansArrayErreur(code)) << code;
    for (const char* code : {"401", "404", "500", " 400", ""})
        EXPECT_FALSE(TWebPostService::StrDansArrayErreur(code)) << code;
}

TEST_F(WebPostServiceTest, FormItems)
{
    TWebPostItems items;
    items.Add().SetName("b");
    items.Insert(0).SetName("a");
    items.GetItem(1).SetValue("prix 12 € Ω");
    EXPECT_EQ(items.GetItem(0).Name(), "a");
    EXPECT_EQ(items.GetItem(1).Value(), "prix 12 € ?");
    EXPECT_THROW(items.GetItem(2), EListError);
    EXPECT_THROW(items.Insert(3), EListError);

    auto s = Service("echo");
    s->SetItems(items);
    items.Clear();
    EXPECT_EQ(s->Items().Count(), 2);
    EXPECT_EQ(s->Items().GetOwner(), s.get());
}

TEST_F(WebPostServiceTest, AddressAndFormText)
{
    auto s = Service("api/x");
    struct { const char* params; const char* cible; const char* stocke; } cas[] = {
        {"a=1", "/api/x?a=1", "?a=1"}, {"  ?b=2 ", "/api/x?b=2", "?b=2"}, {"", "/api/x", ""}};
    for (const auto& c : cas) {
        s->SetUrlParams(c.params);
        s->Execute();
        EXPECT_EQ(Recu().Cible, c.cible);
        EXPECT_EQ(s->UrlParams(), c.stocke);
    }
    // A server with a path: the port goes after the host, the path before the action.
    s->SetUrlParams(QString());
    const std::pair<const char*, const char*> chemins[] = {{"127.0.0.1/pool", "/pool/api/x"}, {"127.0.0.1/a/b", "/a/b/api/x"}};
    for (const auto& [serveur, cible] : chemins) {
        s->SetServer(QString::fromLatin1(serveur));
        s->Execute();
        EXPECT_FALSE(s->PostErreur()) << serveur << " " << s->StatusTexte().toStdString();
        EXPECT_EQ(Recu().Cible, cible);
    }

    auto f = Service("echo");
    f->Items().Add().SetName("nom");
    f->Items().GetItem(0).SetValue("a b");
    f->Items().Add().SetName("code");
    f->Items().GetItem(1).SetValue("c");
    f->Execute();
    EXPECT_EQ(Recu().Corps, "nom=a+b&code=c");
    EXPECT_EQ(EnTeteRecu("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_FALSE(f->PostErreur());
    EXPECT_EQ(f->StatusCode(), "200");
    EXPECT_EQ(f->PostResult(), "nom=a+b&code=c");
    // Reserved characters and non-ASCII letters of names and values are percent-encoded.
    f->Items().Add().SetName("r&q");
    f->Items().GetItem(2).SetValue("x&y=z+1 é");
    f->Execute();
    EXPECT_EQ(Recu().Corps, "nom=a+b&code=c&r%26q=x%26y%3Dz%2B1+%C3%A9");
    f->Items().Delete(2);

    // Wrapped in the envelope both ways.
    f->SetEncapsulerXML(true);
    f->Execute();
    EXPECT_EQ(QString::fromStdString(Recu().Corps), TWebPostService::EnteteXML + "nom=a+b&code=c" + TWebPostService::FinXML);
    EXPECT_EQ(EnTeteRecu("Content-Type"), "text/xml, application/xml");
    EXPECT_EQ(f->PostResult(), "nom=a+b&code=c");
    f->SetBody(QStringLiteral("sans enveloppe é"));
    f->Items().Clear();
    f->Execute();
    EXPECT_EQ(f->PostResult(), "sans enveloppe é");
    EXPECT_EQ(Recu().Corps, "sans enveloppe \xC3\xA9");
}

TEST_F(WebPostServiceTest, HeadersSent)
{
    auto s = Service("x");
    s->SetHeader("Content-Type: application/json\r\nUUID: 12\r\n\r\nX-Heure : 12:30:05");
    s->SetBody("{}");
    s->Execute();
    EXPECT_EQ(EnTeteRecu("Content-Type"), "application/json");
    EXPECT_EQ(EnTeteRecu("UUID"), "12");
    EXPECT_EQ(EnTeteRecu("X-Heure"), "12:30:05");
    EXPECT_EQ(EnTeteRecu("Expect"), "100-continue");
    EXPECT_EQ(EnTeteRecu("User-Agent"), "WebPostService");
    EXPECT_EQ(EnTeteRecu("Accept-Encoding"), "gzip");
    EXPECT_EQ(EnTeteRecu("Connection"), "close");
    EXPECT_EQ(EnTeteRecu("Accept"), "<absent>");
    EXPECT_EQ(Recu().Corps, "{}");

    // Without a form the content type is Header's alone.
    s->SetHeader("UUID: 13");
    s->Execute();
    EXPECT_EQ(EnTeteRecu("Content-Type"), "<absent>");

    const int avant = nombre;
    s->SetHeader("Content-Type: text/plain\r\nsans deux-points");
    EXPECT_THROW(s->Execute(), ERangeError);
    EXPECT_EQ(nombre, avant);
}

TEST_F(WebPostServiceTest, BodyByMethod)
{
    auto s = Service("x");
    s->SetHeader("Content-Type: text/plain");
    s->SetBody("corps é");
    const std::tuple<TMethode, const char*, const char*> cas[] = {
        {TMethode::Post, "POST", "corps \xC3\xA9"}, {TMethode::Put, "PUT", "corps \xC3\xA9"},
        {TMethode::Patch, "PATCH", "corps \xC3\xA9"}, {TMethode::Delete, "DELETE", ""}, {TMethode::Get, "GET", ""}};
    for (const auto& [methode, nom, corps] : cas) {
        s->SetMethode(methode);
        s->Execute();
        EXPECT_EQ(Recu().Methode, nom);
        EXPECT_EQ(Recu().Corps, corps) << nom;
        EXPECT_EQ(s->PostResult(), "ok");
    }
}

TEST_F(WebPostServiceTest, StatusCodes)
{
    const struct { int code; bool erreur; const char* reponse; } cas[] = {
        {200, false, "corps 200"}, {201, false, "corps 201"}, {204, false, ""},
        {302, true, "corps 302"}, {404, true, "corps 404"}, {500, true, "corps 500"}};
    for (const auto& c : cas) {
        auto s = Service(QStringLiteral("statut/%1").arg(c.code));
        s->Execute();
        EXPECT_EQ(s->StatusCode(), QString::number(c.code));
        EXPECT_EQ(s->PostErreur(), c.erreur) << c.code;
        EXPECT_EQ(s->PostResult(), c.reponse);
        EXPECT_EQ(s->ZUBError(), c.erreur ? QStringLiteral("X-ZUBError: dossier verrouillé") : QString());
    }

    auto s = Service("statut/404");
    s->SetGenererExceptionPost(true);
    EXPECT_EQ(MessageDe(*s), "Une erreur s'est produite lors de l'envoi au serveur !\r\n"
                             "404: HTTP/1.1 404 Not Found !\r\ncorps 404");
    EXPECT_EQ(s->ContentType(), "text/plain");

    // An empty error answer: the message shows it empty, the answer then holds the status text.
    auto v = Service("statut/503vide");
    v->SetGenererExceptionPost(true);
    EXPECT_EQ(MessageDe(*v), "Une erreur s'est produite lors de l'envoi au serveur !\r\n"
                             "503: HTTP/1.1 503 Service Unavailable !\r\n");
    EXPECT_EQ(v->PostResult(), "HTTP/1.1 503 Service Unavailable");
}

TEST_F(WebPostServiceTest, TransportFailureThenANewConnection)
{
    auto s = Service("x");
    s->SetPort(1);
    s->Execute();
    EXPECT_TRUE(s->PostErreur());
    // Refused: nothing of the request left.
    EXPECT_TRUE(s->RequeteNonEmise());
    EXPECT_EQ(s->StatusCode(), "-1");
    EXPECT_FALSE(s->StatusTexte().isEmpty());
    EXPECT_EQ(s->PostResult(), s->StatusTexte());
    s->SetGenererExceptionPost(true);
    // The message comes from a new try, whose transport text may differ from the first one's (the
    // library counts the milliseconds it waited): it is compared with that try's own text.
    const QString message = MessageDe(*s);
    EXPECT_EQ(message, QStringLiteral("Une erreur s'est produite lors de l'envoi au serveur !\r\n-1: %1 !\r\n%1")
                           .arg(s->StatusTexte()));

    s->SetPort(port);
    s->Execute();
    EXPECT_FALSE(s->PostErreur());
    EXPECT_FALSE(s->RequeteNonEmise());
    EXPECT_EQ(s->PostResult(), "ok");

    // TLS towards a plain server fails the same way, before the request is written.
    s->SetModeHttps(true);
    s->SetGenererExceptionPost(false);
    s->Execute();
    EXPECT_EQ(s->StatusCode(), "-1");
    EXPECT_TRUE(s->RequeteNonEmise());
}

// A request written on a kept connection that died before any answer: the library sends it again
// on a new connection unless the request forbids it. Sent again and refused (the server down for
// good), the failure reads as a refused connection although the server took the request: it is
// not told as never sent. Forbidden, the server back at once never gets it twice: it fails as an
// answer lost.
TEST_F(WebPostServiceTest, ARequestTakenOnAKeptConnectionThatDiedIsSentAgainOnlyWhenAllowed)
{
    struct TCas {
        const char* Nom;
        bool Revient;
        bool Renvoi;
        int Recues;
        bool Erreur;
    };
    const TCas cas[] = {
        {"down for good, sent again", false, true, 2, true},
        {"back at once, sent again", true, true, 3, false},
        {"back at once, not sent again", true, false, 2, true},
        {"down for good, not sent again", false, false, 2, true},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        TServeurQuiTombe serveurQuiTombe(c.Revient);
        auto s = Service("x", true);
        s->SetPort(serveurQuiTombe.Port);
        s->SetRenvoiAutomatique(c.Renvoi);
        s->Execute();
        ASSERT_EQ(s->PostResult(), "ok");
        s->Execute();
        EXPECT_EQ(s->PostErreur(), c.Erreur) << s->StatusTexte().toStdString();
        EXPECT_EQ(serveurQuiTombe.Recues, c.Recues);
        EXPECT_FALSE(s->RequeteNonEmise()) << s->StatusTexte().toStdString();
        if (c.Revient && !c.Renvoi)
            EXPECT_EQ(s->StatusTexte(), "Connexion au serveur perdue sans réponse après l'envoi de la requête : elle n'est "
                                        "pas renvoyée");
    }
}

TEST_F(WebPostServiceTest, ReadTimeOut)
{
    auto s = Service("lent");
    s->SetTimeOut(200);
    s->Execute();
    EXPECT_EQ(s->StatusCode(), "-1");
    EXPECT_EQ(s->StatusTexte(), "Délai de lecture dépassé (200 ms)");
    // The server took the request and may still be running it.
    EXPECT_FALSE(s->RequeteNonEmise());
}

TEST_F(WebPostServiceTest, AnswersDecoded)
{
    auto s = Service("gzip");
    s->Execute();
    EXPECT_EQ(s->PostResult(), "réponse comprimée");
    EXPECT_EQ(s->ContentEncoding(), "gzip");
    const std::pair<const char*, const char*> cas[] = {{"ansi", ""}, {"sans-jeu", "t=utf8"}, {"sans-jeu", "t=ansi"}};
    for (const auto& [action, params] : cas) {
        s->SetAction(action);
        s->SetUrlParams(params);
        s->Execute();
        EXPECT_EQ(s->PostResult(), "café") << action << params;
    }
}

TEST_F(WebPostServiceTest, ConnectionKeptOnlyWhenPersistent)
{
    for (const bool persistante : {true, false}) {
        auto s = Service("x", persistante);
        s->Execute();
        const int premier = Recu().PortDistant;
        EXPECT_EQ(EnTeteRecu("Connection"), persistante ? "keep-alive" : "close");
        s->Execute();
        EXPECT_EQ(Recu().PortDistant == premier, persistante);
    }
}

TEST_F(WebPostServiceTest, FileUpload)
{
    QTemporaryDir temp;
    const QString chemin = temp.filePath("pièce.txt");
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("contenu\x00binaire", 15);
    f.close();

    auto s = Service("depot");
    s->Items().Add().SetName("dossier");
    s->Items().GetItem(0).SetValue("12 A");
    s->SetCheminFichier(chemin);
    s->Execute();
    const TRecu r = Recu();
    EXPECT_EQ(r.Methode, "POST");
    EXPECT_EQ(EnTeteRecu("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    ASSERT_EQ(r.Fichiers.count("dossier"), 1u);
    EXPECT_EQ(r.Fichiers.find("dossier")->second.content, "12 A");
    ASSERT_EQ(r.Fichiers.count("file"), 1u);
    EXPECT_EQ(r.Fichiers.find("file")->second.content, std::string("contenu\x00binaire", 15));
    EXPECT_EQ(r.Fichiers.find("file")->second.filename, "pièce.txt");

    // Another method sends its body and no file.
    s->SetMethode(TMethode::Put);
    s->SetBody("corps");
    s->Execute();
    EXPECT_EQ(Recu().Corps, "corps");
    EXPECT_TRUE(Recu().Fichiers.empty());

    s->SetMethode(TMethode::Post);
    s->SetCheminFichier(temp.filePath("absent.txt"));
    EXPECT_THROW(s->Execute(), EFOpenError);
}

TEST_F(WebPostServiceTest, Download)
{
    QBuffer tampon;
    auto s = Service("fichier");
    s->SetMethode(TMethode::Get);
    s->SetMemoryStreamFichier(&tampon);
    s->Execute();
    EXPECT_EQ(tampon.data(), QByteArray("\x00\x01\xFF données", 12));
    EXPECT_EQ(s->PostResult(), "");
    EXPECT_EQ(s->ContentDisposition(), "attachment; filename=\"a.bin\"");

    // A failed download raises the server's own message, its French characters repaired.
    QBuffer erreur;
    s->SetAction("absent");
    s->SetMemoryStreamFichier(&erreur);
    try {
        s->Execute();
        ADD_FAILURE() << "aucune exception";
    } catch (const EWebPostService&) {
        ADD_FAILURE() << "le message du serveur est attendu";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Le dossier 12 n'existe pas, déjà supprimé");
    }
    EXPECT_TRUE(s->PostErreur());
    EXPECT_EQ(s->StatusCode(), "404");
}

TEST_F(WebPostServiceTest, SaveToFile)
{
    QTemporaryDir temp;
    auto s = Service("echo");
    s->SetBody("réponse à garder");
    s->Execute();
    s->SaveToFile(temp.filePath("r.txt"));
    QFile f(temp.filePath("r.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), CodePage::EncoderAnsi(u"réponse à garder"));
    EXPECT_THROW(s->SaveToFile(temp.filePath("absent/r.txt")), EFCreateError);
}

} // namespace
