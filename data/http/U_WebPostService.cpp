/*
 * Builds one HTTP request from the properties of the service, has TClientHTTP send it and turns
 * the answer into stored status, headers and text. Execute drives the whole path: content, URL
 * parameters, address and headers are prepared in that order, then LireReponse records an answer
 * or SignalerEchecTransport a failure to get one. Both set FPostErreur, which decides whether the
 * error steps run and perhaps raise. The settings stay in place between calls, so a reused
 * instance sends again whatever was not changed.
 */
#include "U_WebPostService.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "U_Encodage.h"
#include "U_WebPostService_Client.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringDecoder>
#include <QUrl>

// The form text sits in a CDATA section, so characters such as "&" and "<" need no XML escaping
// there.
const QString TWebPostService::EnteteXML =
    QStringLiteral("<?xml version='1.0' encoding='utf-8'?><zwservice><![CDATA[");
const QString TWebPostService::FinXML = QStringLiteral("]]></zwservice>");

namespace {

const QString ContentTypeFormulaire = QStringLiteral("Content-Type: application/x-www-form-urlencoded");
const QString ContentTypeXML = QStringLiteral("Content-Type: text/xml, application/xml");

// The answer's text in the charset its content type names; without one,
// UTF-8 when the bytes are valid UTF-8, Windows-1252 otherwise.
QString DecoderReponse(const QByteArray& Corps, const QString& ContentType)
{
    const qsizetype position = ContentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (position >= 0) {
        // Skips the 8 characters of "charset=" and stops at the next parameter: from 'text/html;
        // charset="utf-8"; x=1' it keeps utf-8. A name the decoder does not know falls through to
        // the test on the bytes.
        QString jeu = ContentType.mid(position + 8).section(QLatin1Char(';'), 0, 0).trimmed();
        jeu.remove(QLatin1Char('"'));
        QStringDecoder decodeur(jeu.toLatin1().constData());
        if (decodeur.isValid())
            return decodeur.decode(Corps);
    }
    // Stateless makes a sequence cut off at the end of the body count as an error, instead of
    // being held back for a next block.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString texte = utf8.decode(Corps);
    return utf8.hasError() ? CodePage::DecoderAnsi(Corps) : texte;
}

} // namespace

TWebPostService::TWebPostService(QObject* AOwner, bool ConnexionPersistante)
    : QObject(AOwner)
    , HTTPClient(std::make_unique<TClientHTTP>(ConnexionPersistante))
    , FItems(this)
    , FAgent(QStringLiteral("WebPostService"))
    , FHeader(ContentTypeFormulaire)
{
}

// Defined here because the header only declares TClientHTTP, and unique_ptr needs the complete
// type to delete it.
TWebPostService::~TWebPostService() = default;

QString TWebPostService::MethodeToString() const
{
    switch (FMethode) {
    case TMethode::Get:
        return QStringLiteral("GET");
    case TMethode::Post:
        return QStringLiteral("POST");
    case TMethode::Put:
        return QStringLiteral("PUT");
    case TMethode::Delete:
        return QStringLiteral("DELETE");
    case TMethode::Patch:
        return QStringLiteral("PATCH");
    }
    return {};
}

bool TWebPostService::StrDansArrayErreur(const QString& Str)
{
    static const QStringList codes = {"400", "405", "502", "503", "504"};
    return codes.contains(Str);
}

void TWebPostService::SetEncapsulerXML(bool Valeur)
{
    FEncapsulerXML = Valeur;
    // The whole header text is replaced, so lines of the caller's own must be set after this call.
    FHeader = Valeur ? ContentTypeXML : ContentTypeFormulaire;
}

// Each mark is removed on its own, so a text with just one of them loses that one. The opening
// mark must be at the very start, while blanks after the closing mark are accepted and cut with
// it.
QString TWebPostService::RetirerEnveloppeXML(const QString& Texte)
{
    QString texte = Texte;
    if (texte.startsWith(EnteteXML))
        texte.remove(0, EnteteXML.size());
    if (texte.trimmed().endsWith(FinXML)) {
        texte = texte.trimmed();
        texte.chop(FinXML.size());
    }
    return texte;
}

QString TWebPostService::PostResult() const
{
    return FEncapsulerXML ? RetirerEnveloppeXML(FPostResult) : FPostResult;
}

void TWebPostService::SaveToFile(const QString& Fn) const
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an existing file as it was. The text is written as stored, envelope included.
    QSaveFile fichier(CheminWindows::VersLocal(Fn));
    const QByteArray octets = CodePage::EncoderAnsi(FPostResult);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(octets) != octets.size() || !fichier.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(Fn, fichier.errorString()));
}

void TWebPostService::PreparerContenu(TRequeteHTTP& Requete) const
{
    // Only a POST carries the file; other methods send their body.
    if (FMethode == TMethode::Post && !FCheminFichier.trimmed().isEmpty()) {
        // The file goes out as a multipart form with the items as its fields. The method returns
        // before any envelope is added.
        Requete.Multipart = true;
        for (int i = 0; i < FItems.Count(); ++i)
            Requete.Champs.append({FItems.GetItem(i).Name().toUtf8(), FItems.GetItem(i).Value().toUtf8()});
        Requete.FichierLocal = CheminWindows::VersLocal(FCheminFichier);
        // Checked here so that an unreadable file stops the request before it is sent.
        if (Requete.FichierLocal.isEmpty() || !QFileInfo(Requete.FichierLocal).isFile() ||
            !QFileInfo(Requete.FichierLocal).isReadable())
            throw EFOpenError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\"").arg(FCheminFichier));
        return;
    }
    // Without items no envelope is made either, even when FEncapsulerXML is set.
    if (FItems.Count() == 0)
        return;
    // A form sent as a form is encoded as its content type requires, so that "&", "=" or "+" in
    // a value arrive whole; any other text (the XML envelope) only has its blanks made "+".
    const bool encoder = FHeader.contains(QLatin1String("application/x-www-form-urlencoded"), Qt::CaseInsensitive);
    // For the value "a b&c", the encoded form gives "a+b%26c" and the other "a+b&c". The blank is
    // kept out of the percent encoding to become "+" afterwards; a real "+" has by then become
    // "%2B", so the two cannot be confused.
    const auto champ = [encoder](const QString& Texte) {
        if (!encoder)
            return QString(Texte).replace(QLatin1Char(' '), QLatin1Char('+'));
        return QString::fromLatin1(QUrl::toPercentEncoding(Texte, " ").replace(' ', '+'));
    };
    QStringList champs;
    for (int i = 0; i < FItems.Count(); ++i)
        champs.append(champ(FItems.GetItem(i).Name()) + QLatin1Char('=') + champ(FItems.GetItem(i).Value()));
    QString formulaire = champs.join(QLatin1Char('&'));
    // Each mark is added only when absent, so a form that already carries the envelope is not
    // wrapped twice.
    if (FEncapsulerXML) {
        if (!formulaire.startsWith(EnteteXML))
            formulaire.prepend(EnteteXML);
        if (!formulaire.trimmed().endsWith(FinXML))
            formulaire.append(FinXML);
    }
    Requete.Corps = formulaire.toUtf8();
}

void TWebPostService::PreparerUrlParams()
{
    // The member itself is changed: after Execute, "a=1" reads back as "?a=1", and a second call
    // adds nothing more.
    FUrlParams = FUrlParams.trimmed();
    if (!FUrlParams.isEmpty() && !FUrlParams.startsWith(QLatin1Char('?')))
        FUrlParams.prepend(QLatin1Char('?'));
}

// A server given with a path ("host/pool") takes its port after the host, before the path.
QString TWebPostService::Adresse() const
{
    QString serveur = FServer;
    if (FPort != 0) {
        const qsizetype barre = serveur.indexOf(QLatin1Char('/'));
        serveur.insert(barre < 0 ? serveur.size() : barre, QLatin1Char(':') + QString::number(FPort));
    }
    return (FModeHttps ? QStringLiteral("https://") : QStringLiteral("http://")) + serveur + QLatin1Char('/') + FAction
           + FUrlParams;
}

void TWebPostService::AjouterEnTetes(TRequeteHTTP& Requete) const
{
    Requete.EnTetes.append({QStringLiteral("Accept"), QString()});
    Requete.EnTetes.append({QStringLiteral("Connection"),
                            HTTPClient->Persistante() ? QStringLiteral("keep-alive") : QStringLiteral("close")});
    bool contentType = false;
    for (const QString& ligne : FHeader.split(QStringLiteral("\r\n"))) {
        // Empty pieces are skipped, so a header text ending with a line break is accepted.
        if (ligne.isEmpty())
            continue;
        const qsizetype deuxPoints = ligne.indexOf(QLatin1Char(':'));
        // The text is split on the CR LF pair, so a CR or LF still in a line stands alone; it is
        // refused because it could be read as the start of another header.
        if (deuxPoints < 0 || ligne.contains(QLatin1Char('\r')) || ligne.contains(QLatin1Char('\n')))
            throw ERangeError(QStringLiteral("Ligne d'en-tête HTTP incorrecte : \"%1\"").arg(ligne));
        const QString nom = ligne.left(deuxPoints).trimmed();
        const bool estContentType = nom.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
        // The boundary of a multipart form is in its own content type.
        if (estContentType && Requete.Multipart)
            continue;
        contentType = contentType || estContentType;
        Requete.EnTetes.append({nom, ligne.mid(deuxPoints + 1).trimmed()});
    }
    // Without a form the content type is the one Header gives, or none.
    if (!contentType && !Requete.Multipart && FItems.Count() == 0)
        Requete.EnTetes.append({QStringLiteral("Content-Type"), QString()});
    // Lets the server refuse the request from its headers before the body is sent.
    Requete.EnTetes.append({QStringLiteral("Expect"), QStringLiteral("100-continue")});
}

void TWebPostService::Execute()
{
    // Reset before the preparation, which may raise: after such an exception PostErreur is false
    // and the status is still that of the request before.
    FPostErreur = false;
    FRequeteNonEmise = false;
    TRequeteHTTP requete;
    // Must come before AjouterEnTetes, which reads Multipart to decide on the content type. In the
    // same way PreparerUrlParams must come before Adresse, which appends the parameters.
    PreparerContenu(requete);
    PreparerUrlParams();
    requete.Url = Adresse();
    AjouterEnTetes(requete);
    requete.TimeOut = FTimeOut;
    requete.TimeOutConnexion = FTimeOutConnect;
    requete.Agent = FAgent;
    requete.RenvoiAutomatique = FRenvoiAutomatique;
    requete.Methode = MethodeToString();
    if (FMethode == TMethode::Get && FMemoryStreamFichier) {
        // A buffer the caller has already opened is used as it is, at its current position.
        if (!FMemoryStreamFichier->isOpen())
            FMemoryStreamFichier->open(QIODevice::ReadWrite);
        requete.Telechargement = FMemoryStreamFichier;
    } else if ((FMethode == TMethode::Post && !FBody.trimmed().isEmpty()) || FMethode == TMethode::Put ||
               FMethode == TMethode::Patch) {
        // Replaces a form built from the items. A POST does so only when Body is not blank,
        // whereas PUT and PATCH send Body even when it is empty. A DELETE keeps the form.
        requete.Corps = FBody.toUtf8();
    }

    TReponseHTTP reponse;
    QString erreur;
    // True means that an answer came, even one with an error status; LireReponse then judges the
    // code.
    if (HTTPClient->Envoyer(requete, reponse, erreur))
        LireReponse(reponse);
    else
        SignalerEchecTransport(erreur, reponse.NonEmise);
    if (!FPostErreur)
        return;
    // Returns normally when the buffer holds no usable message, and the general error handling
    // follows.
    if (FMemoryStreamFichier)
        LeverErreurTelechargement();
    SignalerErreur();
}

void TWebPostService::LireReponse(const TReponseHTTP& Reponse)
{
    FStatusCode = QString::number(Reponse.Code);
    FStatusTexte = Reponse.LigneStatut;
    // Other codes count as errors, including other 2xx codes such as 202 and redirections such as
    // 302 that reach this point.
    FPostErreur = Reponse.Code != 200 && Reponse.Code != 201 && Reponse.Code != 204;
    FContentType = Reponse.EnTete(QStringLiteral("Content-Type"));
    FContentDisposition = Reponse.EnTete(QStringLiteral("Content-Disposition"));
    FContentEncoding = Reponse.EnTete(QStringLiteral("Content-Encoding"));
    FEnTetesReponse = Reponse.EnTetes;
    FPostResult = DecoderReponse(Reponse.Corps, FContentType);
}

void TWebPostService::SignalerEchecTransport(const QString& Message, bool NonEmise)
{
    // Fills the same fields as an answer would, with -1 as status and the message as both status
    // text and result. The header fields are emptied so that they do not describe an earlier
    // answer.
    FRequeteNonEmise = NonEmise;
    FStatusCode = QStringLiteral("-1");
    FStatusTexte = Message;
    FPostResult = Message;
    FPostErreur = true;
    FContentType.clear();
    FContentDisposition.clear();
    FContentEncoding.clear();
    FEnTetesReponse.clear();
    // A connection left in an unknown state is never reused.
    HTTPClient = std::make_unique<TClientHTTP>(HTTPClient->Persistante());
}

void TWebPostService::LeverErreurTelechargement() const
{
    // On a failed download the buffer may hold a JSON error object instead of the file. Its bytes
    // are read as ANSI, so an "é" sent in UTF-8 shows as two characters until UTF8::Decoder
    // repairs the message. Content that is not a JSON object, or has no Message string, raises
    // nothing here. The exception does not depend on FGenererExceptionPost.
    const QString texte = CodePage::DecoderAnsi(FMemoryStreamFichier->data());
    const QJsonDocument document = QJsonDocument::fromJson(texte.toUtf8());
    if (!document.isObject())
        return;
    const QJsonValue message = document.object().value(QStringLiteral("Message"));
    if (message.isString())
        throw Exception(UTF8::Decoder(message.toString()));
}

void TWebPostService::SignalerErreur()
{
    FZUBError.clear();
    for (const QString& ligne : FEnTetesReponse)
        if (ligne.contains(QLatin1String("ZUBError"))) {
            // Keeps the whole header line, name included, and stops at the first match.
            FZUBError = ligne;
            break;
        }
    if (!FGenererExceptionPost)
        return;
    // Copied before an empty result is replaced by the status text, so that the message below does
    // not show that text twice.
    const QString reponse = FPostResult;
    if (FPostResult.isEmpty())
        FPostResult = FStatusTexte;
    throw EWebPostService(QStringLiteral("Une erreur s'est produite lors de l'envoi au serveur !\r\n%1: %2 !\r\n%3")
                              .arg(FStatusCode, FStatusTexte, RetirerEnveloppeXML(reponse)));
}

QString LigneEnteteHttp(const QString& Nom, const QString& Valeur)
{
    if (Valeur.contains(u'\r') || Valeur.contains(u'\n'))
        throw EWebPostService(QStringLiteral("La valeur de l'en-tête HTTP \"%1\" contient un saut de ligne : elle est refusée.")
                                  .arg(Nom));
    // No line break is added: a caller joining several lines in Header must put CR LF between
    // them, as AjouterEnTetes splits on it.
    return Nom + QStringLiteral(": ") + Valeur;
}
