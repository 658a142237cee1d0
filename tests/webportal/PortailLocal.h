/*
 * Runs an HTTP server on its own thread for as long as the portal object lives. A single handler
 * serves GET, POST, PATCH and DELETE on every path: it converts the request to Qt types, records
 * it, then asks the current answer function for the reply. The answer function and the recorded
 * requests are shared between the test and the server's threads, so both are accessed under one
 * mutex.
 */
#pragma once
// A loopback web portal over plain HTTP, started by the test on 127.0.0.1 on a free port: every
// request is recorded whole (method, path, query, headers, body, multipart parts) and answered by
// the test's function.

#include <httplib.h>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct TPartieFormulaire {
    QByteArray Contenu;
    QString NomFichier;
};

struct TRequeteLocale {
    QString Methode;
    QString Chemin;
    QMap<QString, QString> Requete;
    QString Cible;
    std::multimap<std::string, std::string> EnTetes;
    QByteArray Corps;
    QMap<QString, TPartieFormulaire> Parties;

    // The multimap uses the default ordering, so the name must match the received header's case
    // exactly. A missing header gives a null string.
    QString EnTete(const char* Nom) const
    {
        const auto it = EnTetes.find(Nom);
        return it == EnTetes.end() ? QString() : QString::fromStdString(it->second);
    }
};

struct TReponseLocale {
    // Not explicit, so an answer function can simply return 404 to send that status with an empty
    // JSON-typed body.
    TReponseLocale(int Statut_ = 200, QByteArray Corps_ = QByteArray(), QString ContentDisposition_ = QString(),
                   QString ContentType_ = QStringLiteral("application/json; charset=utf-8"))
        : Statut(Statut_), Corps(std::move(Corps_)), ContentDisposition(std::move(ContentDisposition_)),
          ContentType(std::move(ContentType_))
    {
    }
    int Statut;
    QByteArray Corps;
    QString ContentDisposition;
    QString ContentType;
};

class TPortailLocal {
public:
    using TRepondre = std::function<TReponseLocale(const TRequeteLocale&)>;

    explicit TPortailLocal(TRepondre Repondre = nullptr) : FRepondre(std::move(Repondre))
    {
        const auto traiter = [this](const httplib::Request& req, httplib::Response& res) { Traiter(req, res); };
        FServeur.Get(".*", traiter);
        FServeur.Post(".*", traiter);
        FServeur.Patch(".*", traiter);
        FServeur.Delete(".*", traiter);
        // Binding before the thread starts means Port is already set when the constructor returns.
        Port = FServeur.bind_to_any_port("127.0.0.1");
        // Listening blocks until the server is stopped, hence the separate thread; the constructor
        // then waits until the server is running.
        FFil = std::thread([this] { FServeur.listen_after_bind(); });
        while (!FServeur.is_running()) std::this_thread::yield();
    }
    ~TPortailLocal()
    {
        // Stopping must come first, since it ends the listening loop that join waits for.
        // Destroying a thread that is still joinable would terminate the program.
        FServeur.stop();
        FFil.join();
    }

    void Repondre(TRepondre Repondre)
    {
        // A request that has already copied the previous function still finishes with it.
        std::lock_guard<std::mutex> verrou(FVerrou);
        FRepondre = std::move(Repondre);
    }
    std::vector<TRequeteLocale> Requetes()
    {
        // Returns a copy, so the caller can go through it while further requests are being
        // recorded.
        std::lock_guard<std::mutex> verrou(FVerrou);
        return FRequetes;
    }
    // Call only after at least one request has been recorded, because back() on an empty vector is
    // undefined.
    TRequeteLocale Derniere() { return Requetes().back(); }
    QString Adresse() const { return QStringLiteral("http://127.0.0.1:%1/Webvane/").arg(Port); }

    int Port = 0;

private:
    void Traiter(const httplib::Request& req, httplib::Response& res)
    {
        TRequeteLocale requete;
        requete.Methode = QString::fromStdString(req.method);
        requete.Chemin = QString::fromStdString(req.path);
        requete.Cible = QString::fromStdString(req.target);
        // Inserting into a QMap replaces the earlier value, so a=1&a=2 leaves only a=2; Cible
        // still holds the query as sent.
        for (const auto& [cle, valeur] : req.params)
            requete.Requete.insert(QString::fromStdString(cle), QString::fromStdString(valeur));
        requete.EnTetes.insert(req.headers.begin(), req.headers.end());
        requete.Corps = QByteArray::fromStdString(req.body);
        for (const auto& [nom, partie] : req.files)
            requete.Parties.insert(QString::fromStdString(nom),
                                   {QByteArray::fromStdString(partie.content), QString::fromStdString(partie.filename)});
        // The function is copied under the lock but called after its release, so it may itself
        // call Requetes() or Repondre() without deadlocking. Recording comes before answering, so
        // a client that has its reply will find its request in the list.
        TRepondre repondre;
        {
            std::lock_guard<std::mutex> verrou(FVerrou);
            FRequetes.push_back(requete);
            repondre = FRepondre;
        }
        const TReponseLocale reponse = repondre ? repondre(requete) : TReponseLocale{};
        res.status = reponse.Statut;
        if (!reponse.ContentDisposition.isEmpty())
            res.set_header("Content-Disposition", reponse.ContentDisposition.toStdString());
        res.set_content(reponse.Corps.toStdString(), reponse.ContentType.toStdString());
    }

    httplib::Server FServeur;
    std::thread FFil;
    std::mutex FVerrou;
    TRepondre FRepondre;
    std::vector<TRequeteLocale> FRequetes;
};
