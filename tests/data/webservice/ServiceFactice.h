#pragma once
// A loopback data web service for the engine's tests: it decrypts what the engine sends, records
// every request in arrival order and answers with the protocol's defaults unless a test's
// handler answers first.

#include "U_Cryptage.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

inline const QString CleServiceTest = QStringLiteral("0123456789ABCDEF");

struct TRequeteRecue {
    QString Action;      // the last part of the path: "Select", "Insert" ...
    QString Chemin;      // the whole target
    QString Corps;       // the body as sent
    QJsonDocument Json;  // the body parsed
    bool Asynchrone = false;
    // The decrypted value of a member, empty when absent or empty.
    QString Clair(const char* Membre) const;
};

// The reverse of the engine's double encryption.
inline QString DechiffrerDouble(const QString& Texte)
{
    if (Texte.isEmpty())
        return {};
    const auto dechiffrer = [](const TCleAES& Cle, const QByteArray& Octets) {
        unsigned char iv[16] = {};
        EVP_CIPHER_CTX* contexte = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(contexte, EVP_aes_128_cbc(), nullptr, Cle.Octets(), iv);
        QByteArray sortie(Octets.size() + 16, '\0');
        int n1 = 0, n2 = 0;
        EVP_DecryptUpdate(contexte, reinterpret_cast<unsigned char*>(sortie.data()), &n1,
                          reinterpret_cast<const unsigned char*>(Octets.constData()), static_cast<int>(Octets.size()));
        const bool ok = EVP_DecryptFinal_ex(contexte, reinterpret_cast<unsigned char*>(sortie.data()) + n1, &n2) == 1;
        EVP_CIPHER_CTX_free(contexte);
        sortie.resize(ok ? n1 + n2 : 0);
        return sortie;
    };
    static const auto fixe = CryptageAES::CreerCle(QStringLiteral("%Hk_Vbnzas_!5938"));
    static const auto seconde = CryptageAES::CreerCle(CleServiceTest);
    const QByteArray clair = dechiffrer(*fixe, dechiffrer(*seconde, CryptageAES::Base64_Decode(Texte)));
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(clair.constData()), clair.size() / 2);
}

inline QString TRequeteRecue::Clair(const char* Membre) const
{
    return DechiffrerDouble(Json.object().value(QString::fromLatin1(Membre)).toString());
}

class TServiceFactice {
public:
    // Answers a request; false leaves it to the defaults.
    using TReponse = std::function<bool(const TRequeteRecue&, httplib::Response&)>;

    TServiceFactice()
    {
        Serveur.Post(".*", [this](const httplib::Request& req, httplib::Response& res) { Traiter(req, res); });
        // One request per connection: no connection lingers in wait for a next one, so that
        // stopping the service (Arreter) ends at once.
        Serveur.set_keep_alive_max_count(1);
        Port = Serveur.bind_to_any_port("127.0.0.1");
        Fil = std::thread([this] { Serveur.listen_after_bind(); });
        while (!Serveur.is_running())
            std::this_thread::yield();
    }
    ~TServiceFactice()
    {
        Serveur.stop();
        if (Fil.joinable())
            Fil.join();
    }

    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(Port); }

    // Stops listening: a connection to the service is refused until Reprendre, which listens again
    // on the same port.
    void Arreter()
    {
        Serveur.stop();
        Fil.join();
    }
    void Reprendre()
    {
        if (!Serveur.bind_to_port("127.0.0.1", Port))
            throw std::runtime_error("le service de test ne peut reprendre son port");
        Fil = std::thread([this] { Serveur.listen_after_bind(); });
        while (!Serveur.is_running())
            std::this_thread::yield();
    }

    // Drops the connection once the head of the answer is sent: the client loses the answer.
    static void CouperLaConnexion(httplib::Response& res)
    {
        res.set_content_provider(16, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
    }

    void DefinirReponse(TReponse Reponse)
    {
        std::lock_guard verrou(Mutex);
        FReponse = std::move(Reponse);
    }
    std::vector<TRequeteRecue> Recues()
    {
        std::lock_guard verrou(Mutex);
        return FRecues;
    }
    std::vector<TRequeteRecue> Recues(const QString& Action)
    {
        std::vector<TRequeteRecue> resultat;
        for (const TRequeteRecue& r : Recues())
            if (r.Action == Action)
                resultat.push_back(r);
        return resultat;
    }
    void Oublier()
    {
        std::lock_guard verrou(Mutex);
        FRecues.clear();
    }

    QString TypeMoteur = QStringLiteral("MySQL");
    QString Message;
    std::atomic<int> DelaiEcrituresMs{0};

private:
    void Traiter(const httplib::Request& req, httplib::Response& res)
    {
        TRequeteRecue recue;
        recue.Chemin = QString::fromStdString(req.target);
        recue.Action = QString::fromStdString(req.path).section(u'/', -1);
        recue.Corps = QString::fromUtf8(req.body.c_str(), static_cast<qsizetype>(req.body.size()));
        recue.Json = QJsonDocument::fromJson(QByteArray::fromStdString(req.body));
        TReponse reponse;
        {
            std::lock_guard verrou(Mutex);
            FRecues.push_back(recue);
            reponse = FReponse;
        }
        if (reponse && reponse(recue, res))
            return;
        Defaut(recue, res);
    }

    void Defaut(const TRequeteRecue& recue, httplib::Response& res)
    {
        const QString& a = recue.Action;
        std::string texte;
        if (a == u"OuvrirConnexion")
            texte = QJsonDocument(QJsonObject{{"typeMoteurStr", TypeMoteur}, {"Msg", Message}}).toJson().toStdString();
        else if (a == u"Executer" || a == u"Existe")
            texte = "3";
        else if (a == u"Select")
            texte = R"({"C":["CODE","NOM"],"P":[],"V":[["1","un"],["2","deux"]]})";
        else if (a == u"Insert")
            texte = "41";
        else if (a == u"Update" || a == u"Delete" || a == u"Requete")
            std::this_thread::sleep_for(std::chrono::milliseconds(DelaiEcrituresMs.load()));
        res.set_content(texte, "application/json; charset=utf-8");
    }

    httplib::Server Serveur;
    std::thread Fil;
    int Port = 0;
    std::mutex Mutex;
    std::vector<TRequeteRecue> FRecues;
    TReponse FReponse;
};
