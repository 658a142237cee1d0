/*
 * Sends two document requests to the web portal, a transfer into the GED by POST and a file
 * download by GET, and turns the answers into an identifier or a local path. Both requests follow
 * the same order: settings and header, then action, method and body or receiving buffer, and last
 * Executer, which turns a library exception into EGestion. The functions that build the body and
 * read the answers work on plain values without a service, so the library side of the wrapper can
 * reuse LireReponseTransfert.
 */
#include "U_BoxvanePortail.h"
#include "U_ZUBChemin.h"

#include "EGestion.h"
#include "Exceptions.h"
#include "U_SynchroDocuments.h"
#include "U_UtilsDivers.h"
#include "U_WebPostService.h"
#include "U_Webvane.h"
#include "U_ZUBParametre.h"

#include <QBuffer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimeZone>

namespace {

// The portal's session switches as header lines; the download sends the UUID only.
void PreparerService(TWebPostService& Service, bool AvecCnx)
{
    ParametrerServiceWebvane(Service);
    // The current header is read back and extended, since SetHeader is then given the whole text:
    // what the setup call put there has to be part of it.
    QString entete =
        Service.Header() + QStringLiteral("\r\n") + LigneEnteteHttp(QStringLiteral("UUID"), ZUBParametre::Lire(QStringLiteral("/UUID")));
    if (AvecCnx && ZUBParametre::Existe(QStringLiteral("/CNX=")))
        entete += QStringLiteral("\r\n") + LigneEnteteHttp(QStringLiteral("CNX"), ZUBParametre::Lire(QStringLiteral("/CNX")));
    Service.SetHeader(entete);
}

// The service outlives the failed call, so its own error text can still be read in the handler. An
// exception that does not derive from Exception passes through unchanged.
void Executer(TWebPostService& Service)
{
    try {
        Service.Execute();
    } catch (const Exception& e) {
        throw EGestion(Service.ZUBError().isEmpty() ? e.Message() : Service.ZUBError());
    }
}

// One JSON value as the JSON writer spells it.
QByteArray ValeurJson(const QJsonValue& Valeur)
{
    // A one-element array serves as wrapper because a JSON document needs an array or an object at
    // its root. The number 5 is written as [5], and dropping the first and last byte leaves 5.
    const QByteArray tableau = QJsonDocument(QJsonArray{Valeur}).toJson(QJsonDocument::Compact);
    return tableau.mid(1, tableau.size() - 2);
}

} // namespace

QString NomFichierContentDisposition(const QString& ContentDisposition, const QString& Marque)
{
    // With the mark "=", attachment; filename="a.pdf"; size=3 is first reduced to "a.pdf"; size=3,
    // then cut at the semicolon, then stripped of its quotes, which gives a.pdf.
    const qsizetype position = ContentDisposition.indexOf(Marque);
    if (position < 0) return QString();
    QString nom = ContentDisposition.mid(position + Marque.size());
    const qsizetype pointVirgule = nom.indexOf(u';');
    if (pointVirgule >= 0) nom.truncate(pointVirgule);
    nom.remove(u'"');
    return TSynchroDocuments::NomFichierValide(nom) ? nom : QString();
}

// Reads the number by hand because toInt refuses a text with anything after the digits: "42 ok"
// gives 42 here. Only ASCII digits are taken, as isDigit also accepts those of other scripts.
qint32 LireReponseTransfert(const QString& Reponse)
{
    const QString texte = Reponse.trimmed();
    qsizetype fin = texte.startsWith(u'-') || texte.startsWith(u'+') ? 1 : 0;
    const qsizetype debutChiffres = fin;
    while (fin < texte.size() && texte.at(fin).isDigit() && texte.at(fin).unicode() < 128) ++fin;
    if (fin == debutChiffres) return 0;
    bool ok = false;
    const qint32 valeur = texte.left(fin).toInt(&ok);
    // Digits that exceed 32 bits, such as 3000000000, also end as 0, so callers see a failed
    // transfer and not a truncated identifier.
    return ok ? valeur : 0;
}

// The object is put together as text because QJsonObject sorts its keys and would write
// DateEcriture first. Relabelling the date as UTC without converting it makes the result
// independent of the machine's time zone: 2 January 1970 at 00:00 gives /Date(86400000)/
// everywhere.
QByteArray CorpsTransfertDocumentEnGed(qint32 ArbogedID, const QDateTime& DateDoc, const QString& Nom)
{
    // The date counts as a plain calendar moment, as the portal reads it.
    const QDateTime moment(DateDoc.date(), DateDoc.time(), QTimeZone::utc());
    const qint64 millisecondes = qAbs(moment.toMSecsSinceEpoch());
    // Members in the portal's order, each value written by the JSON writer so a name
    // with quotes or backslashes stays valid.
    return QByteArrayLiteral("{\"IdArboged\":") + ValeurJson(ArbogedID) + QByteArrayLiteral(",\"DateEcriture\":")
           + ValeurJson(QStringLiteral("/Date(%1)/").arg(millisecondes)) + QByteArrayLiteral(",\"NomDocument\":")
           + ValeurJson(Nom) + '}';
}

// The document goes into the address, the other arguments into the body. A request that fails
// raises EGestion, whereas an answer without a readable number gives 0.
qint32 TransfertDocumentEnGedPortail(qint32 DocID, qint32 ArbogedID, const QDateTime& DateDoc, const QString& Nom)
{
    if (DocID < 0 || ArbogedID < 0 || !DateDoc.isValid()) return -1;
    TWebPostService service;
    PreparerService(service, true);
    service.SetAction(QStringLiteral("Webvane/api/v1/panieres/documents/%1/transferer").arg(DocID));
    service.SetBody(QString::fromUtf8(CorpsTransfertDocumentEnGed(ArbogedID, DateDoc, Nom)));
    service.SetMethode(TMethode::Post);
    Executer(service);
    return LireReponseTransfert(service.PostResult());
}

QString ExtraireDocumentPortail(qint32 DocID)
{
    TWebPostService service;
    PreparerService(service, false);
    service.SetAction(QStringLiteral("%1/api/v1/panieres/documents/%2/fichier")
                          .arg(ZUBParametre::Lire(QStringLiteral("/CNX")), QString::number(DocID)));
    service.SetMethode(TMethode::Get);
    // The file is received in memory because its name is known only once the response is there.
    // The service holds the buffer's address, so the buffer must stay alive until Executer has
    // returned.
    QBuffer contenu;
    service.SetMemoryStreamFichier(&contenu);
    Executer(service);

    const QString nom = NomFichierContentDisposition(service.ContentDisposition());
    if (nom.isEmpty())
        throw EGestion(QStringLiteral("Le portail a donné au document %1 un nom de fichier refusé : \"%2\"")
                           .arg(QString::number(DocID), service.ContentDisposition()));
    const QString chemin = QDir(ZUBChemin::GetCheminTempPrive()).filePath(nom);
    service.SetCheminFichier(chemin);
    // QSaveFile writes beside the target and replaces it at commit, so a failed or short write
    // leaves no partial document under the final name.
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(contenu.data()) != contenu.size() || !fichier.commit())
        throw EGestion(QStringLiteral("Impossible d'écrire le document téléchargé dans le fichier %1 : %2")
                           .arg(chemin, fichier.errorString()));
    return chemin;
}
