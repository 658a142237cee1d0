// The document-store operations of the portal's REST client.
#include "U_WebServiceWebvane.h"

#include "U_Encodage.h"
#include "U_ZUBLog.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The ids are posted in a body, so 3 and 8 are sent as {"Ids":[3,8]}. An empty list is still sent,
// as {"Ids":[]}. ListeDocument stays empty unless a 200 with JSON comes back.
void TWebServiceGED::GetDocumentsGED(const QList<int>& ListeDaaId, TListeDocument& ListeDocument)
{
    ListeDocument.Clear();
    FRetourValeur.clear();
    FStatus.clear();
    Preparer(TMethode::Post, QStringLiteral("ged/documents/filtrer"));
    QJsonArray ids;
    for (int id : ListeDaaId) ids.append(id);
    WebPost->SetBody(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("Ids"), ids}}).toJson(QJsonDocument::Compact)));
    Envoyer();
    if (FStatus == u"200" && EstJSON(FRetourValeur)) ListeDocument.LoadFromJSon(FRetourValeur);
}

// An empty string stands for a failed request or an unusable answer; exceptions from Execute are
// not caught.
QString TWebServiceGED::GetNomDocumentGED(int DocId)
{
    FRetourValeur.clear();
    FStatus.clear();
    ZUBLog::Ecrire(QStringLiteral("GetDocument: %1").arg(DocId));
    Preparer(TMethode::Get, QStringLiteral("ged/documents/%1").arg(DocId));
    WebPost->Execute();
    FRetourValeur = UTF8::Decoder(WebPost->PostResult());
    FStatus = WebPost->StatusCode();
    if (FStatus != u"200" || !FRetourValeur.startsWith(QLatin1String("{\"")) || !EstJSON(FRetourValeur)) return QString();
    const QJsonObject reponse = QJsonDocument::fromJson(FRetourValeur.toUtf8()).object();
    // Here the document sits under the "Document" key, not at the root as in GetDocument. If the
    // key is missing, toObject gives an empty object and the name is that of a document built from
    // no fields.
    return TDocument(reponse.value(u"Document").toObject()).Nom();
}

// Unlike the basket download, a 400 is not held back here: its exception reaches the caller like
// any other.
QString TWebServiceGED::DownloadDocumentGED(qint64 DocID, QBuffer& Contenu)
{
    ZUBLog::Ecrire(QStringLiteral("DownloadDocument: %1").arg(DocID));
    return Telecharger(QStringLiteral("ged/documents/%1/fichier").arg(DocID), Contenu, false, QStringLiteral("filename="));
}

// FRetourValeur has two meanings on return: the new document's id after a 200 or 201, otherwise
// the server's message for the user of the call.
bool TWebServiceGED::EnvoyerDocumentGED(const QString& CheminDocument, int ArboGEDID)
{
    FRetourValeur.clear();
    FStatus.clear();
    if (!QFileInfo(CheminDocument).isFile()) return false;
    Preparer(TMethode::Post, QStringLiteral("ged/documents"));
    WebPost->SetHeader(UUID.isEmpty() ? QString() : LigneEnteteHttp(QStringLiteral("UUID"), UUID));
    WebPost->Items().Clear();
    TWebPostItem& arbo = WebPost->Items().Add();
    arbo.SetName(QStringLiteral("idArboged"));
    arbo.SetValue(QString::number(ArboGEDID));
    WebPost->SetCheminFichier(CheminDocument);
    // With exceptions off, an error status comes back as a normal return and its body can be read
    // below. The switch belongs to WebPost, and EnvoyerSaufRefus and AppelerOCR count on
    // exceptions, so it is turned on again on both ways out.
    WebPost->SetGenererExceptionPost(false);
    try {
        WebPost->Execute();
    } catch (...) {
        WebPost->SetGenererExceptionPost(true);
        throw;
    }
    WebPost->SetGenererExceptionPost(true);
    WebPost->SetCheminFichier(QString());
    WebPost->Items().Clear();
    FStatusTexte = WebPost->StatusTexte();
    const QString reponse = UTF8::Decoder(WebPost->PostResult());
    const QJsonObject objet = QJsonDocument::fromJson(reponse.toUtf8()).object();
    const bool succes = WebPost->StatusCode() == u"200" || WebPost->StatusCode() == u"201";
    if (succes) {
        FRetourValeur = IdReponse(reponse);
    } else {
        // An answer that is not a JSON object parses to an empty one, so message is then not a
        // string and the whole text is kept.
        const QJsonValue message = objet.value(u"Message");
        FRetourValeur = message.isString() ? message.toString() : reponse;
    }
    return succes;
}
