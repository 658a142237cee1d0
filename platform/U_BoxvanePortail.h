#pragma once
// The two basket operations that the client-access mode asks of the web portal
// directly, without the platform's library: a document's transfer into the GED
// and the download of a document's file. Both raise EGestion with the portal's
// error text, or the transport's message, when the request fails.

#include <QDateTime>
#include <QString>

// The transfer's answer as an integer: leading digits after optional blanks and
// sign, 0 when there are none. Callers take 0 and below as a failed transfer.
qint32 LireReponseTransfert(const QString& Reponse);

// The request's JSON body: IdArboged, DateEcriture ("/Date(<ms>)/") and NomDocument.
QByteArray CorpsTransfertDocumentEnGed(qint32 ArbogedID, const QDateTime& DateDoc, const QString& Nom);

// -1 without any request unless DocID and ArbogedID are not negative and DateDoc is valid.
qint32 TransfertDocumentEnGedPortail(qint32 DocID, qint32 ArbogedID, const QDateTime& DateDoc, const QString& Nom);

// The file name a content disposition gives: the text after its first Marque up to the next ";",
// without double quotes; empty when that name could leave the folder it is written into (a
// separator, "..", a drive or a root).
QString NomFichierContentDisposition(const QString& ContentDisposition, const QString& Marque = QStringLiteral("="));

// Downloads the document into the temporary folder, under the name the portal
// gives, and answers the file's path. The bytes are written as received; a name
// that would leave the temporary folder raises EGestion and writes nothing.
QString ExtraireDocumentPortail(qint32 DocID);
