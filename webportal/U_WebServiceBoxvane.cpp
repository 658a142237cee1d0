// The basket operations of the portal's REST client.
#include "U_WebServiceWebvane.h"

#include "U_BoxvanePortail.h"
#include "U_Encodage.h"
#include "U_ZUBLog.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

// The list is emptied before the request, so after a status other than 200, an answer that is not
// JSON or an exception from Envoyer the caller holds an empty list, not the former one.
void TWebServiceBoxvane::GetTypesDocuments(TListeTypeDocument& ListeTypeDocument)
{
    ListeTypeDocument.Clear();
    FRetourValeur.clear();
    FStatus.clear();
    ZUBLog::Ecrire(QStringLiteral("GetTypesDocuments"));
    Preparer(TMethode::Get, QStringLiteral("panieres/types"));
    Envoyer();
    if (FStatus == u"200" && EstJSON(FRetourValeur)) ListeTypeDocument.LoadFromJSon(FRetourValeur);
}

// Filter and type travel apart: the type id is part of the path, the filter goes in the query.
// IdId 7 with fdrNonReserve asks for panieres/types/7 with reservation=NonReserves. As in
// GetTypesDocuments, an empty list can mean a failed request as well as no document; FStatus tells
// them apart.
void TWebServiceBoxvane::GetDocuments(int IdId, TFiltreDocumentReserve FiltreDocumentReserve, TListeDocument& ListeDocument)
{
    ListeDocument.Clear();
    FRetourValeur.clear();
    FStatus.clear();
    ZUBLog::Ecrire(QStringLiteral("GetDocuments: %1").arg(IdId));
    Preparer(TMethode::Get, QStringLiteral("panieres/types/%1").arg(IdId),
             QStringLiteral("reservation=") + TexteFiltreDocumentReserve(FiltreDocumentReserve));
    Envoyer();
    if (FStatus == u"200" && EstJSON(FRetourValeur)) ListeDocument.LoadFromJSon(FRetourValeur);
}

// The caller owns the returned document and must test for nullptr, which stands for a status other
// than 200 as well as for an answer that is not a JSON object with content.
std::unique_ptr<TDocument> TWebServiceBoxvane::GetDocument(int DocId)
{
    FRetourValeur.clear();
    FStatus.clear();
    ZUBLog::Ecrire(QStringLiteral("GetDocument: %1").arg(DocId));
    Preparer(TMethode::Get, QStringLiteral("panieres/documents/%1").arg(DocId));
    Envoyer();
    // The document is read from the root of the answer, so the text must open an object with at
    // least one key: "[]", "{}" and plain text all give nullptr.
    if (FStatus != u"200" || !FRetourValeur.startsWith(QLatin1String("{\"")) || !EstJSON(FRetourValeur)) return nullptr;
    return std::make_unique<TDocument>(QJsonDocument::fromJson(FRetourValeur.toUtf8()).object());
}

QString TWebServiceBoxvane::OuvrirBoxvane(const TOuvreurAdresse& Ouvreur)
{
    // The two-argument form of arg fills both places in one pass, so a "%2" that happened to be in
    // CNX would not be replaced by the UUID.
    const QString adresse =
        AdresseServeur() + QStringLiteral("/Webvane?CMD=PANIEREWEB&CNX=%1&UUID=%2").arg(CNX, UUID);
    ZUBLog::Ecrire(QStringLiteral("OuvrirBoxvane: %1").arg(adresse));
    Ouvreur(adresse);
    return adresse;
}

// Sends the file with two named items, type and commentaire. On success FRetourValeur holds the
// new document's id, or "-1" when the answer carries none; on failure it holds the decoded answer
// as received. The status code is read straight from WebPost, so FStatus stays empty and the
// return value gives the outcome.
bool TWebServiceBoxvane::EnvoyerDocument(const QString& CheminDocument, int TypeBoxvane, const QString& Commentaire)
{
    FRetourValeur.clear();
    FStatus.clear();
    // Tested before anything is set on WebPost: a missing path or a folder returns false, with
    // FRetourValeur and FStatus both empty.
    if (!QFileInfo(CheminDocument).isFile()) return false;
    Preparer(TMethode::Post, QStringLiteral("panieres/documents"));
    // This upload is not JSON, so the header set by the constructor, with its JSON content type,
    // is replaced by the UUID line alone, or by nothing when there is no session.
    WebPost->SetHeader(UUID.isEmpty() ? QString() : LigneEnteteHttp(QStringLiteral("UUID"), UUID));
    // If an earlier upload threw in Execute, its items were not cleared and would be sent again
    // with this file.
    WebPost->Items().Clear();
    TWebPostItem& type = WebPost->Items().Add();
    type.SetName(QStringLiteral("type"));
    type.SetValue(QString::number(TypeBoxvane));
    // The first item is completely filled before this second Add, so its reference need not
    // outlive a growth of the list.
    TWebPostItem& commentaire = WebPost->Items().Add();
    commentaire.SetName(QStringLiteral("commentaire"));
    commentaire.SetValue(Commentaire);
    WebPost->SetCheminFichier(CheminDocument);
    WebPost->Execute();
    // WebPost serves the following calls too; a path or items left on it would still be attached
    // when the next request is prepared.
    WebPost->SetCheminFichier(QString());
    WebPost->Items().Clear();
    FRetourValeur = UTF8::Decoder(WebPost->PostResult());
    FStatusTexte = WebPost->StatusTexte();
    const bool succes = WebPost->StatusCode() == u"200" || WebPost->StatusCode() == u"201";
    if (succes) FRetourValeur = IdReponse(FRetourValeur);
    return succes;
}

// Moves a basket document into the store and succeeds on 200 only. The answer is kept in
// FRetourValeur without the UTF-8 decoding that Envoyer applies.
bool TWebServiceBoxvane::EnvoyerDocumentBoxvaneDansGed(const QString& IdBoxvane, int ArboGEDID,
                                                       const QDateTime& DateEcriture, const QString& NomDocument)
{
    // An empty id would make the path panieres/documents//transferer. Nothing is sent in that
    // case, and FStatus and FRetourValeur keep the values of the previous call.
    if (IdBoxvane.isEmpty()) return false;
    WebPost->Items().Clear();
    WebPost->SetCheminFichier(QString());
    Preparer(TMethode::Post, QStringLiteral("panieres/documents/%1/transferer").arg(IdBoxvane));
    // EnvoyerDocument leaves the header with no content type, so the JSON one is put back before
    // this body is sent.
    WebPost->SetHeader(EnteteJsonSession());
    // Built by the JSON writer, so a name with quotes or backslashes stays valid.
    WebPost->SetBody(QString::fromUtf8(CorpsTransfertDocumentEnGed(ArboGEDID, DateEcriture, NomDocument)));
    WebPost->Execute();
    LireStatut();
    FRetourValeur = WebPost->PostResult();
    return FStatus == u"200";
}

// Returns what LireReponseTransfert reads in the answer, or -1 when an argument is refused before
// any request. An id of 0 is accepted, only negative ones are turned away; for the date,
// 31/12/1899 is the first day to pass.
int TWebServiceBoxvane::TransfertDocumentEnGed(int DocID, int ArbogedID, const QDateTime& DateDoc, const QString& Nom)
{
    // The zero date (30/12/1899) is no date: the store is not asked.
    if (DocID < 0 || ArbogedID < 0 || !DateDoc.isValid() || DateDoc.date() <= QDate(1899, 12, 30)) return -1;
    Preparer(TMethode::Post, QStringLiteral("panieres/documents/%1/transferer").arg(DocID));
    WebPost->SetBody(QString::fromUtf8(CorpsTransfertDocumentEnGed(ArbogedID, DateDoc, Nom)));
    // With a 400 no exception leaves this call, so the body of the refusal is still read and
    // handed to LireReponseTransfert. Any other failure raised by Execute goes up to the caller.
    EnvoyerSaufRefus();
    LireStatut();
    FRetourValeur = WebPost->PostResult();
    return LireReponseTransfert(FRetourValeur);
}

// The id goes in the query, not in the path: DocId 12 gives documentsIds=12. Only 204 counts as
// deleted, so even a 200 returns false.
bool TWebServiceBoxvane::SupprimerDocumentBoxvane(int DocId)
{
    FRetourValeur.clear();
    FStatus.clear();
    ZUBLog::Ecrire(QStringLiteral("SupprimerDocumentBoxvane: %1").arg(DocId));
    Preparer(TMethode::Delete, QStringLiteral("panieres/documents"), QStringLiteral("documentsIds=%1").arg(DocId));
    WebPost->Execute();
    LireStatut();
    FRetourValeur = WebPost->PostResult();
    return FStatus == u"204";
}

// The bytes go to Contenu and the return value is the file name. A 400 does not throw here, so the
// caller has to look at FStatus before using the buffer.
QString TWebServiceBoxvane::DownloadDocument(qint64 DocID, QBuffer& Contenu)
{
    ZUBLog::Ecrire(QStringLiteral("DownloadDocument: %1").arg(DocID));
    return Telecharger(QStringLiteral("panieres/documents/%1/fichier").arg(DocID), Contenu, true, QStringLiteral("="));
}

// Common part of ReserverDocument and LibererDocument. Verbe is the last segment of the path, so
// DocID 42 with "reserver" gives panieres/documents/42/reserver; Trace is used for the log only.
bool TWebServiceBoxvane::ChangerReservation(qint64 DocID, const QString& Verbe, const QString& Trace)
{
    FRetourValeur.clear();
    FStatus.clear();
    ZUBLog::Ecrire(QStringLiteral("%1: %2").arg(Trace, QString::number(DocID)));
    Preparer(TMethode::Patch, QStringLiteral("panieres/documents/%1/%2").arg(QString::number(DocID), Verbe));
    // The PATCH carries no data, so the body is emptied rather than left with the JSON of an
    // earlier transfer.
    WebPost->SetBody(QString());
    // A refusal (400) is a failure the caller is told of, never a success.
    EnvoyerSaufRefus();
    LireStatut();
    FRetourValeur = WebPost->PostResult();
    // The status alone is not enough: the body must be exactly "true" in lower case, so a 200 with
    // "false" is reported as a failure.
    return FStatus == u"200" && FRetourValeur == u"true";
}

bool TWebServiceBoxvane::ReserverDocument(qint64 DocID)
{
    return ChangerReservation(DocID, QStringLiteral("reserver"), QStringLiteral("reserveDocument"));
}

bool TWebServiceBoxvane::LibererDocument(qint64 DocID)
{
    return ChangerReservation(DocID, QStringLiteral("liberer"), QStringLiteral("libereDocument"));
}

// True means that Execute came back without an exception, not that the status is 200; callers
// judge the answer themselves. After a failure FRetourValeur is still empty and FStatus holds the
// status that was read.
bool TWebServiceBoxvane::AppelerOCR(const QString& Chemin, const QString& Cle, const QString& Fonction)
{
    FRetourValeur.clear();
    FStatus.clear();
    Preparer(TMethode::Get, Chemin, Cle);
    try {
        WebPost->Execute();
    } catch (const Exception& e) {
        // The recognition is a convenience: its failure goes to the trace and reads as "none".
        LireStatut();
        ZUBLog::Ecrire(Fonction, QStringLiteral("Erreur lors de l'appel à la fonction \"%1\" du WS Webvane : %2").arg(Fonction, e.Message()));
        return false;
    }
    LireStatut();
    FRetourValeur = WebPost->PostResult();
    return true;
}

bool TWebServiceBoxvane::OCRDocumentDisponible(int DocId)
{
    ZUBLog::Ecrire(QStringLiteral("OCRDocumentDisponible: %1").arg(DocId));
    // The answer is looked at only if the call went through. "true" gives true, while "False" and
    // an empty body give false.
    return AppelerOCR(QStringLiteral("panieres/documents/%1/ocr").arg(DocId), QString(), QStringLiteral("/Paniere/OCR/"))
           && !FRetourValeur.isEmpty() && FRetourValeur.toLower() != u"false";
}

// Hands back the JSON text unparsed, or an empty string on any failure caught by AppelerOCR.
// Famille 2 asks for "Vente" and every other value for "Achat".
QString TWebServiceBoxvane::RecupererInfosLAD(int DocId, int Famille)
{
    ZUBLog::Ecrire(QStringLiteral("ObtenirInfosFacture: %1").arg(DocId));
    const bool lu = AppelerOCR(QStringLiteral("panieres/documents/%1/ocr/facture").arg(DocId),
                               QStringLiteral("typeFacture=") + (Famille == 2 ? QStringLiteral("Vente") : QStringLiteral("Achat")),
                               QStringLiteral("/Paniere/OCR/Facture/infos"));
    // The && operators bind tighter than the conditional, so all three tests together choose
    // between the answer and the empty string.
    return lu && FStatus == u"200" && EstJSON(FRetourValeur) ? FRetourValeur : QString();
}

// Costs one request for the types and one more for each type of the family. Two matching types
// with 3 and 2 unreserved documents give 5. A type whose list is refused without an exception adds
// 0, and FStatus ends up as that of the last request.
int TWebServiceBoxvane::NombreDocumentParFamille(const QString& Famille)
{
    TListeTypeDocument types;
    GetTypesDocuments(types);
    int nombre = 0;
    for (int i = 0; i < types.Count(); ++i) {
        if (types.Item(i).Famille != Famille) continue;
        TListeDocument documents;
        GetDocuments(types.Item(i).IdId, TFiltreDocumentReserve::fdrNonReserve, documents);
        nombre += documents.Count();
    }
    return nombre;
}
