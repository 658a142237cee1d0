#pragma once
// The web portal's REST client: one instance per task, made from the portal address, that keeps
// the connection name (CNX) and the portal session (UUID) and sends every request through its own
// HTTP client. TWebServiceBoxvane carries the dossier's basket operations, TWebServiceGED those
// of the portal's document store. Answers are JSON, read into the basket data classes.
//
// Error statuses and transport failures raise EWebPostService out of an operation, except where
// an operation says it reports them by its result.

#include "U_AideEnLigne.h"
#include "U_DonneesBoxvane.h"
#include "U_WebPostService.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QBuffer;

// Which basket documents a list returns.
enum class TFiltreDocumentReserve { fdrTous, fdrReserve, fdrNonReserve };
QString TexteFiltreDocumentReserve(TFiltreDocumentReserve Filtre);

class TWebServiceWebvane {
public:
    // AdresseUrl is the portal address: only its scheme, server and port are kept.
    explicit TWebServiceWebvane(const QString& AdresseUrl);
    virtual ~TWebServiceWebvane();
    TWebServiceWebvane(const TWebServiceWebvane&) = delete;
    TWebServiceWebvane& operator=(const TWebServiceWebvane&) = delete;

    // Opens a session and moves it onto DossierEnCours; the session's UUID, empty on failure.
    QString Authentification(const QString& Identifiant, const QString& MotDePasse, const QString& DossierEnCours);
    // "?LOG=1" while the trace is on, otherwise "?LOG=0".
    void ActiverLog();
    void InitialiserUrlParams() { ActiverLog(); }

    QString RetourValeur() const { return FRetourValeur; }
    QString Status() const { return FStatus; }
    QString StatusTexte() const { return FStatusTexte; }
    QString Server() const { return WebPost->Server(); }
    void SetServer(const QString& Valeur) { WebPost->SetServer(Valeur); }
    int Port() const { return WebPost->Port(); }
    void SetPort(int Valeur) { WebPost->SetPort(Valeur); }
    bool ModeHttps() const { return WebPost->ModeHttps(); }

    QString CNX;
    QString UUID;

protected:
    // "<CNX>/api/v1/<Chemin>".
    QString Action(const QString& Chemin) const;
    // The method and action of the next request; the URL parameters reset, with Cle appended.
    void Preparer(TMethode Methode, const QString& Chemin, const QString& Cle = QString());
    // Sends the request, then keeps its status and, decoded, its answer.
    void Envoyer();
    // Sends the request; an error raises unless its status is 400, which the caller reads.
    void EnvoyerSaufRefus();
    // Downloads Chemin into Contenu; the file name the content disposition gives after Marque.
    // With SaufRefus a 400 answer gives the name instead of raising.
    QString Telecharger(const QString& Chemin, QBuffer& Contenu, bool SaufRefus, const QString& Marque);
    void LireStatut();
    static bool EstJSON(const QString& Texte);
    // The member "Id" of an answer object in decimal, "-1" when it has none.
    static QString IdReponse(const QString& Reponse);
    // The portal's documents page or basket page: scheme, server, port.
    QString AdresseServeur() const;
    // The JSON content type with the session's UUID.
    QString EnteteJsonSession() const;

    QString FRetourValeur;
    QString FStatus;
    QString FStatusTexte;
    std::unique_ptr<TWebPostService> WebPost;
};

// The document basket of the session's dossier.
class TWebServiceBoxvane : public TWebServiceWebvane {
public:
    using TWebServiceWebvane::TWebServiceWebvane;

    void GetTypesDocuments(TListeTypeDocument& ListeTypeDocument);
    void GetDocuments(int IdId, TFiltreDocumentReserve FiltreDocumentReserve, TListeDocument& ListeDocument);
    // The caller owns the document; nullptr when the portal has none.
    std::unique_ptr<TDocument> GetDocument(int DocId);
    // The basket page in the desktop's browser (or through Ouvreur); its address.
    QString OuvrirBoxvane(const TOuvreurAdresse& Ouvreur = OuvrirAdresseBureau);
    // Uploads a file under a basket type; RetourValeur then holds the new document's id ("-1"
    // when the portal gave none). False without any request when the file does not exist.
    bool EnvoyerDocument(const QString& CheminDocument, int TypeBoxvane, const QString& Commentaire);
    // Moves a basket document into the document-store node ArboGEDID.
    bool EnvoyerDocumentBoxvaneDansGed(const QString& IdBoxvane, int ArboGEDID, const QDateTime& DateEcriture,
                                       const QString& NomDocument);
    // The same by number; the new document-store id, 0 or below on failure, -1 without any
    // request when an argument is out of range or the date is the zero date.
    int TransfertDocumentEnGed(int DocID, int ArbogedID, const QDateTime& DateDoc, const QString& Nom);
    bool SupprimerDocumentBoxvane(int DocId);
    // The document's bytes into Contenu; the file name the portal gives, empty when the name is
    // missing or would leave a folder (a separator, "..", a drive or a root).
    QString DownloadDocument(qint64 DocID, QBuffer& Contenu);
    bool ReserverDocument(qint64 DocID);
    bool LibererDocument(qint64 DocID);
    bool OCRDocumentDisponible(int DocId);
    // The recognised invoice data as JSON text, empty when none.
    QString RecupererInfosLAD(int DocId, int Famille);
    // The unreserved documents of the types of one family.
    int NombreDocumentParFamille(const QString& Famille);

private:
    bool ChangerReservation(qint64 DocID, const QString& Verbe, const QString& Trace);
    // A recognition call: false (and a trace line naming Fonction) on any failure.
    bool AppelerOCR(const QString& Chemin, const QString& Cle, const QString& Fonction);
};

// The portal's document store.
class TWebServiceGED : public TWebServiceWebvane {
public:
    using TWebServiceWebvane::TWebServiceWebvane;

    void GetDocumentsGED(const QList<int>& ListeDaaId, TListeDocument& ListeDocument);
    QString GetNomDocumentGED(int DocId);
    QString DownloadDocumentGED(qint64 DocID, QBuffer& Contenu);
    // Uploads a file into a node; on failure RetourValeur holds the portal's message. Never raises
    // for an error status.
    bool EnvoyerDocumentGED(const QString& CheminDocument, int ArboGEDID);
};
