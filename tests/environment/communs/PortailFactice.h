/*
 * Runs an HTTPS server on a thread of its own while the test's code talks to it from another. The
 * constructor makes the key and the certificate, writes the certificate where the client will look
 * for it, then starts the server, and returns once it is running. Each POST is first recorded,
 * then passed to the test's function, whose result becomes the HTTP answer. The list of requests
 * is shared by both threads and guarded by a mutex. The destructor stops the server, joins the
 * thread and puts the environment variable back.
 */
#pragma once
// A loopback web portal over TLS for the log-in tests: a self-signed certificate for 127.0.0.1,
// trusted by the HTTP client through MELIX_CERTIFICATS_AC for the life of the portal. It records
// every request and answers the log-in and the session requests with what the test set.

#include <httplib.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Json is an empty object when the body is not a JSON object; Corps still holds the bytes
// received.
struct TRequetePortail {
    QString Chemin;
    QByteArray Corps;
    QJsonObject Json;
};

class TPortailFactice {
public:
    // The answer to a request: its body (empty: an empty answer), or a status other than 200.
    struct TReponse {
        QByteArray Corps;
        int Statut = 200;
    };
    using TRepondre = std::function<TReponse(const TRequetePortail&)>;

    explicit TPortailFactice(TRepondre Repondre) : FRepondre(std::move(Repondre))
    {
        FCle.reset(EVP_EC_gen("P-256"));
        FCertificat.reset(CertificatAutoSigne(FCle.get()));
        const QString chemin = FDossier.filePath(QStringLiteral("ac.pem"));
        if (FILE* fichier = std::fopen(QFile::encodeName(chemin).constData(), "wb")) {
            PEM_write_X509(fichier, FCertificat.get());
            std::fclose(fichier);
        }
        // The earlier value is kept for the destructor, so that the trust in this certificate ends
        // with the portal.
        FAncienneAC = qgetenv("MELIX_CERTIFICATS_AC");
        qputenv("MELIX_CERTIFICATS_AC", QFile::encodeName(chemin));
        FServeur = std::make_unique<httplib::SSLServer>(FCertificat.get(), FCle.get());
        FServeur->Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Traiter(req, res); });
        // The system picks a free port, so tests must read Port to build their addresses.
        Port = FServeur->bind_to_any_port("127.0.0.1");
        // The socket is already bound, so the thread only has to listen. The wait that follows
        // keeps the destructor's stop() from coming before the server runs.
        FFil = std::thread([this] { FServeur->listen_after_bind(); });
        while (!FServeur->is_running()) std::this_thread::yield();
    }
    ~TPortailFactice()
    {
        FServeur->stop();
        // Joined before the members go, since the thread uses FServeur, and destroying a joinable
        // std::thread would end the program.
        FFil.join();
        if (FAncienneAC.isEmpty()) qunsetenv("MELIX_CERTIFICATS_AC");
        else qputenv("MELIX_CERTIFICATS_AC", FAncienneAC);
    }

    std::vector<TRequetePortail> Requetes()
    {
        // Returns a copy made under the lock, so the caller can read it while the server goes on
        // recording.
        std::lock_guard<std::mutex> verrou(FVerrou);
        return FRequetes;
    }

    int Port = 0;

private:
    struct LibererCle {
        void operator()(EVP_PKEY* c) const { EVP_PKEY_free(c); }
    };
    struct LibererCertificat {
        void operator()(X509* c) const { X509_free(c); }
    };

    static void Extension(X509* Certificat, int Nid, const char* Valeur)
    {
        X509V3_CTX contexte;
        X509V3_set_ctx_nodb(&contexte);
        // Issuer and subject are the same certificate, as it signs itself.
        X509V3_set_ctx(&contexte, Certificat, Certificat, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &contexte, Nid, Valeur);
        X509_add_ext(Certificat, extension, -1);
        // X509_add_ext stores its own copy, so this one has to be freed here.
        X509_EXTENSION_free(extension);
    }

    static X509* CertificatAutoSigne(EVP_PKEY* Cle)
    {
        X509* certificat = X509_new();
        // The field counts from zero: 2 means X.509 version 3, the version that has extensions.
        X509_set_version(certificat, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificat), 1);
        // Valid from one hour ago (3600 s) to one day ahead (86400 s).
        X509_gmtime_adj(X509_getm_notBefore(certificat), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificat), 86400);
        X509_set_pubkey(certificat, Cle);
        X509_NAME* nom = X509_get_subject_name(certificat);
        X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Portail de test"), -1,
                                   -1, 0);
        X509_set_issuer_name(certificat, nom);
        Extension(certificat, NID_basic_constraints, "critical,CA:TRUE");
        // Clients connect to an IP address, so the certificate has to name it as an IP entry.
        Extension(certificat, NID_subject_alt_name, "IP:127.0.0.1");
        // Signed last, because the signature covers the fields set above.
        X509_sign(certificat, Cle, EVP_sha256());
        return certificat;
    }

    void Traiter(const httplib::Request& req, httplib::Response& res)
    {
        TRequetePortail requete;
        requete.Chemin = QString::fromStdString(req.path);
        requete.Corps = QByteArray::fromStdString(req.body);
        requete.Json = QJsonDocument::fromJson(requete.Corps).object();
        {
            // The lock is released before FRepondre runs, so the test's function may itself call
            // Requetes() without a deadlock.
            std::lock_guard<std::mutex> verrou(FVerrou);
            FRequetes.push_back(requete);
        }
        const TReponse reponse = FRepondre(requete);
        res.status = reponse.Statut;
        res.set_content(reponse.Corps.toStdString(), "application/json; charset=utf-8");
    }

    TRepondre FRepondre;
    QTemporaryDir FDossier;
    std::unique_ptr<EVP_PKEY, LibererCle> FCle;
    std::unique_ptr<X509, LibererCertificat> FCertificat;
    QByteArray FAncienneAC;
    std::unique_ptr<httplib::SSLServer> FServeur;
    std::thread FFil;
    std::mutex FVerrou;
    std::vector<TRequetePortail> FRequetes;
};
