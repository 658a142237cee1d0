// HTTPS requests to a loopback TLS server whose certificate is self-signed:
// refused unless MELIX_CERTIFICATS_AC names that certificate, and refused
// for another host name even then.

#include "U_WebPostService.h"
#include "U_WebPostService_Client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <thread>

namespace {

struct LibererCle {
    void operator()(EVP_PKEY* cle) const { EVP_PKEY_free(cle); }
};
struct LibererCertificat {
    void operator()(X509* certificat) const { X509_free(certificat); }
};
using TCle = std::unique_ptr<EVP_PKEY, LibererCle>;
using TCertificat = std::unique_ptr<X509, LibererCertificat>;

void AjouterExtension(X509* Certificat, int Nid, const char* Valeur)
{
    X509V3_CTX contexte;
    X509V3_set_ctx_nodb(&contexte);
    X509V3_set_ctx(&contexte, Certificat, Certificat, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &contexte, Nid, Valeur);
    ASSERT_NE(extension, nullptr);
    X509_add_ext(Certificat, extension, -1);
    X509_EXTENSION_free(extension);
}

// A one-day self-signed certificate for the loopback address only.
TCertificat CertificatAutoSigne(EVP_PKEY* Cle)
{
    TCertificat certificat(X509_new());
    X509_set_version(certificat.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificat.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificat.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificat.get()), 86400);
    X509_set_pubkey(certificat.get(), Cle);
    X509_NAME* nom = X509_get_subject_name(certificat.get());
    X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Serveur de test"),
                               -1, -1, 0);
    X509_set_issuer_name(certificat.get(), nom);
    AjouterExtension(certificat.get(), NID_basic_constraints, "critical,CA:TRUE");
    AjouterExtension(certificat.get(), NID_subject_alt_name, "IP:127.0.0.1");
    X509_sign(certificat.get(), Cle, EVP_sha256());
    return certificat;
}

// Sets or removes an environment variable for one scope.
class TVariableEnvironnement {
public:
    TVariableEnvironnement(const char* Nom, const std::optional<QString>& Valeur)
        : FNom(Nom)
        , FAvant(qEnvironmentVariableIsSet(Nom) ? std::optional<QByteArray>(qgetenv(Nom)) : std::nullopt)
    {
        if (Valeur)
            qputenv(Nom, Valeur->toLocal8Bit());
        else
            qunsetenv(Nom);
    }
    ~TVariableEnvironnement()
    {
        if (FAvant)
            qputenv(FNom, *FAvant);
        else
            qunsetenv(FNom);
    }

private:
    const char* FNom;
    std::optional<QByteArray> FAvant;
};

class WebPostServiceTLSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        cle.reset(EVP_EC_gen("P-256"));
        ASSERT_NE(cle, nullptr);
        certificat = CertificatAutoSigne(cle.get());
        cheminCertificat = dossier.filePath(QStringLiteral("ac.pem"));
        FILE* fichier = std::fopen(QFile::encodeName(cheminCertificat).constData(), "wb");
        ASSERT_NE(fichier, nullptr);
        PEM_write_X509(fichier, certificat.get());
        std::fclose(fichier);

        serveur = std::make_unique<httplib::SSLServer>(certificat.get(), cle.get());
        ASSERT_TRUE(serveur->is_valid());
        serveur->Post(".*", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("reçu : " + req.body, "text/plain; charset=utf-8");
        });
        port = serveur->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        fil = std::thread([this] { serveur->listen_after_bind(); });
        while (!serveur->is_running())
            std::this_thread::yield();
    }

    void TearDown() override
    {
        if (serveur) {
            serveur->stop();
            if (fil.joinable())
                fil.join();
        }
    }

    std::unique_ptr<TWebPostService> Service(const QString& Serveur = QStringLiteral("127.0.0.1"))
    {
        auto s = std::make_unique<TWebPostService>(nullptr, true);
        s->SetServer(Serveur);
        s->SetPort(port);
        s->SetModeHttps(true);
        s->SetAction(QStringLiteral("api"));
        s->SetHeader(QStringLiteral("Content-Type: text/plain"));
        s->SetBody(QStringLiteral("bonjour"));
        s->SetGenererExceptionPost(false);
        return s;
    }

    QTemporaryDir dossier;
    TCle cle;
    TCertificat certificat;
    QString cheminCertificat;
    std::unique_ptr<httplib::SSLServer> serveur;
    std::thread fil;
    int port = 0;
};

TEST_F(WebPostServiceTLSTest, UnknownAuthorityIsRefusedWithAFrenchMessage)
{
    TVariableEnvironnement sansAC(VariableCertificatsAC, std::nullopt);
    auto s = Service();
    s->Execute();
    EXPECT_TRUE(s->PostErreur());
    EXPECT_EQ(s->StatusCode(), "-1");
    EXPECT_TRUE(s->PostResult().startsWith(QStringLiteral("Certificat du serveur refusé"))) << s->PostResult().toStdString();

    s->SetGenererExceptionPost(true);
    try {
        s->Execute();
        FAIL() << "a self-signed certificate was accepted";
    } catch (const EWebPostService& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Certificat du serveur refusé"))) << e.Message().toStdString();
    }
}

TEST_F(WebPostServiceTLSTest, AuthorityFileNamedByTheEnvironmentIsTrusted)
{
    TVariableEnvironnement avecAC(VariableCertificatsAC, cheminCertificat);
    auto s = Service();
    s->Execute();
    EXPECT_FALSE(s->PostErreur()) << s->PostResult().toStdString();
    EXPECT_EQ(s->StatusCode(), "200");
    EXPECT_EQ(s->PostResult(), QStringLiteral("reçu : bonjour"));
    // The kept connection serves the next request as well.
    s->Execute();
    EXPECT_EQ(s->PostResult(), QStringLiteral("reçu : bonjour"));
}

TEST_F(WebPostServiceTLSTest, HostNameOutsideTheCertificateIsRefused)
{
    TVariableEnvironnement avecAC(VariableCertificatsAC, cheminCertificat);
    auto s = Service(QStringLiteral("localhost"));
    s->Execute();
    EXPECT_TRUE(s->PostErreur());
    EXPECT_EQ(s->StatusCode(), "-1");
    EXPECT_TRUE(s->PostResult().startsWith(QStringLiteral("Certificat du serveur refusé"))) << s->PostResult().toStdString();
}

TEST_F(WebPostServiceTLSTest, ServerBelowTLS12IsRefused)
{
    TVariableEnvironnement avecAC(VariableCertificatsAC, cheminCertificat);
    SSL_CTX_set_security_level(serveur->ssl_context(), 0);
    ASSERT_EQ(SSL_CTX_set_max_proto_version(serveur->ssl_context(), TLS1_1_VERSION), 1);
    auto s = Service();
    s->Execute();
    EXPECT_TRUE(s->PostErreur());
    EXPECT_EQ(s->StatusCode(), "-1");
}

TEST_F(WebPostServiceTLSTest, MissingAuthorityFileIsNamed)
{
    const QString absent = dossier.filePath(QStringLiteral("absent.pem"));
    TVariableEnvironnement avecAC(VariableCertificatsAC, absent);
    auto s = Service();
    s->Execute();
    EXPECT_TRUE(s->PostErreur());
    EXPECT_TRUE(s->PostResult().contains(absent)) << s->PostResult().toStdString();
    EXPECT_TRUE(s->PostResult().contains(QStringLiteral("MELIX_CERTIFICATS_AC")));
}

} // namespace
