#pragma once
// The transport under TWebPostService: one libcurl handle sending one request
// at a time. Connections are kept between requests when persistent. TLS
// accepts versions 1.0 and up and always verifies the server: its certificate
// against the system's certificate store, or against the PEM file that the
// environment variable MELIX_CERTIFICATS_AC names (a firm whose server has a
// private certificate authority), and the host name against the certificate.
// A refused certificate fails the request with a French message. No proxy is
// ever used, whatever the environment says.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;

// Names a PEM file of certificate authorities used in place of the system's.
inline constexpr const char* VariableCertificatsAC = "MELIX_CERTIFICATS_AC";

struct TRequeteHTTP {
    QString Url;
    QString Methode;                           // "GET", "POST", "PUT", "DELETE", "PATCH"
    QList<QPair<QString, QString>> EnTetes;    // name, value; an empty value removes the header
    QByteArray Corps;                          // sent with POST, PUT and PATCH
    // Multipart form: fields in order, then the file under the field "file".
    bool Multipart = false;
    QList<QPair<QByteArray, QByteArray>> Champs;
    QString FichierLocal;
    QString Agent;
    int TimeOut = 0;                           // milliseconds without data; 0: no limit
    bool TimeOutConnexion = true;
    QIODevice* Telechargement = nullptr;       // receives the answer's body when set
    // The library sends a request again on a new connection when a kept one died before any
    // answer. A write that must never run twice forbids it: that failure is then an answer lost.
    bool RenvoiAutomatique = true;
};

struct TReponseHTTP {
    int Code = 0;
    QString LigneStatut;                       // "HTTP/1.1 404 Not Found"
    QStringList EnTetes;                       // raw header lines of the final answer
    QByteArray Corps;                          // empty when downloaded into a device
    // Set with a failure that came before any byte of the request left: the name not resolved,
    // the connection refused or not made in time, the secure connection not established. No
    // server can have seen such a request; after any other failure it may have been run.
    bool NonEmise = false;
    QString EnTete(const QString& Nom) const;  // value of the first header Nom, case ignored
};

class TClientHTTP {
public:
    explicit TClientHTTP(bool Persistante);
    ~TClientHTTP();
    TClientHTTP(const TClientHTTP&) = delete;
    TClientHTTP& operator=(const TClientHTTP&) = delete;

    bool Persistante() const { return FPersistante; }
    // Sends the request. False, with Erreur set, when no answer came back
    // (connection refused, time-out, TLS failure ...).
    bool Envoyer(const TRequeteHTTP& Requete, TReponseHTTP& Reponse, QString& Erreur);

private:
    struct TPoignee;
    bool FPersistante;
    std::unique_ptr<TPoignee> FPoignee;
};
