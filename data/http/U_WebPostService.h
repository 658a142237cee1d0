#pragma once
// The system's one HTTP client: one request at a time (GET, POST, PUT, DELETE
// or PATCH) over plain HTTP or TLS, with a form, a text body or a file upload.
// The answer, its status and the error state are kept for the caller.
//
// A caller sets Server, Port, ModeHttps, Action, UrlParams, Methode and Header
// (its "Content-Type" line included), then Body, or Items with or without
// CheminFichier, or MemoryStreamFichier for a download; calls Execute; and
// reads StatusCode, PostErreur, PostResult, ZUBError and the content headers.
// With GenererExceptionPost (the default) a failed request also raises
// EWebPostService once that state is filled.
//
// An instance is not shared between threads while a request runs.

#include "Exceptions.h"
#include "WebPost.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QBuffer;
class TClientHTTP;
struct TRequeteHTTP;
struct TReponseHTTP;

MELIX_EXCEPTION(EWebPostService, Exception);

// The header line "Nom: Valeur". A value holding a carriage return or a line feed, which would
// add header lines of its own, raises EWebPostService instead: a value from an answer or the
// command line never reaches the request unchecked.
QString LigneEnteteHttp(const QString& Nom, const QString& Valeur);

// The request methods, in this order. Written in mixed case: system headers
// define DELETE as a macro.
enum class TMethode { Get, Post, Put, Delete, Patch };

struct TProxyInfo {
    QString ProxyURL;
    QString ProxyBypass;
    quint32 ProxyAutoDetected = 0;
    quint32 ProxyError = 0;
};

class TWebPostService : public QObject {
public:
    // The envelope wrapped around form texts and unwrapped from answers.
    static const QString EnteteXML;
    static const QString FinXML;

    explicit TWebPostService(QObject* AOwner = nullptr, bool ConnexionPersistante = false);
    ~TWebPostService() override;

    // Performs one request with the current settings. A header line without
    // a colon raises ERangeError before anything is sent; a file to upload
    // that cannot be read raises EFOpenError.
    void Execute();
    // Writes the stored answer as ANSI text to Fn; EFCreateError when the file
    // cannot be created.
    void SaveToFile(const QString& Fn) const;
    QString MethodeToString() const;
    // Str is one of "400", "405", "502", "503", "504".
    static bool StrDansArrayErreur(const QString& Str);

    QString Agent() const { return FAgent; }
    void SetAgent(const QString& Valeur) { FAgent = Valeur; }
    int Port() const { return FPort; }
    void SetPort(int Valeur) { FPort = Valeur; }
    // The host, without scheme or port, optionally followed by a path ("host/pool").
    QString Server() const { return FServer; }
    void SetServer(const QString& Valeur) { FServer = Valeur; }
    QString Action() const { return FAction; }
    void SetAction(const QString& Valeur) { FAction = Valeur; }
    TWebPostItems& Items() { return FItems; }
    const TWebPostItems& Items() const { return FItems; }
    void SetItems(const TWebPostItems& Valeur) { FItems.Assign(Valeur); }
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int Valeur) { FTimeOut = Valeur; }
    bool WaitResponse() const { return FWaitResponse; }
    void SetWaitResponse(bool Valeur) { FWaitResponse = Valeur; }
    QString CheminFichier() const { return FCheminFichier; }
    void SetCheminFichier(const QString& Valeur) { FCheminFichier = Valeur; }
    bool RecuperationFichier() const { return FRecuperationFichier; }
    void SetRecuperationFichier(bool Valeur) { FRecuperationFichier = Valeur; }
    bool EncapsulerXML() const { return FEncapsulerXML; }
    // Also replaces Header with the content type of the envelope or of a form.
    void SetEncapsulerXML(bool Valeur);
    TMethode Methode() const { return FMethode; }
    void SetMethode(TMethode Valeur) { FMethode = Valeur; }
    QString ContentType() const { return FContentType; }
    QString ContentDisposition() const { return FContentDisposition; }
    QString ContentEncoding() const { return FContentEncoding; }
    QString ZUBError() const { return FZUBError; }

    // The stored answer, without its XML envelope when EncapsulerXML.
    QString PostResult() const;
    QString StatusCode() const { return FStatusCode; }
    void SetStatusCode(const QString& Valeur) { FStatusCode = Valeur; }
    QString StatusTexte() const { return FStatusTexte; }
    void SetStatusTexte(const QString& Valeur) { FStatusTexte = Valeur; }
    bool PostErreur() const { return FPostErreur; }
    // The last request failed before any of it left (see TReponseHTTP::NonEmise): no server saw it.
    bool RequeteNonEmise() const { return FRequeteNonEmise; }
    // See TRequeteHTTP::RenvoiAutomatique; true unless set.
    bool RenvoiAutomatique() const { return FRenvoiAutomatique; }
    void SetRenvoiAutomatique(bool Valeur) { FRenvoiAutomatique = Valeur; }
    QString Header() const { return FHeader; }
    void SetHeader(const QString& Valeur) { FHeader = Valeur; }
    QString Body() const { return FBody; }
    void SetBody(const QString& Valeur) { FBody = Valeur; }
    QString UrlParams() const { return FUrlParams; }
    void SetUrlParams(const QString& Valeur) { FUrlParams = Valeur; }
    bool ModeHttps() const { return FModeHttps; }
    void SetModeHttps(bool Valeur) { FModeHttps = Valeur; }
    bool GenererExceptionPost() const { return FGenererExceptionPost; }
    void SetGenererExceptionPost(bool Valeur) { FGenererExceptionPost = Valeur; }
    bool TimeOutConnect() const { return FTimeOutConnect; }
    void SetTimeOutConnect(bool Valeur) { FTimeOutConnect = Valeur; }
    // A GET downloads into this buffer, which stays the caller's.
    QBuffer* MemoryStreamFichier() const { return FMemoryStreamFichier; }
    void SetMemoryStreamFichier(QBuffer* Valeur) { FMemoryStreamFichier = Valeur; }

    // Text without the XML envelope, when it has one.
    static QString RetirerEnveloppeXML(const QString& Texte);

private:
    void PreparerContenu(TRequeteHTTP& Requete) const;
    void PreparerUrlParams();
    QString Adresse() const;
    void AjouterEnTetes(TRequeteHTTP& Requete) const;
    void LireReponse(const TReponseHTTP& Reponse);
    void SignalerEchecTransport(const QString& Message, bool NonEmise);
    void LeverErreurTelechargement() const;
    void SignalerErreur();

    std::unique_ptr<TClientHTTP> HTTPClient;
    QHash<QString, TProxyInfo> ListeConfigsProxy;
    QString FServer;
    QString FAction;
    TWebPostItems FItems;
    QString FPostResult;
    QString FBody;
    QString FUrlParams;
    int FPort = 0;
    QString FAgent;
    int FTimeOut = 0;
    bool FTimeOutConnect = true;
    bool FWaitResponse = true;
    bool FEncapsulerXML = false;
    QString FStatusCode;
    QString FStatusTexte;
    QString FCheminFichier;
    bool FRecuperationFichier = false;
    bool FPostErreur = false;
    bool FRequeteNonEmise = false;
    bool FRenvoiAutomatique = true;
    TMethode FMethode = TMethode::Post;
    QString FHeader;
    QString FContentType;
    QString FContentDisposition;
    QString FContentEncoding;
    QString FZUBError;
    bool FGenererExceptionPost = true;
    bool FModeHttps = false;
    QBuffer* FMemoryStreamFichier = nullptr;
    QList<QString> FEnTetesReponse;
};
