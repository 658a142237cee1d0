/*
 * Sends mail in two ways: directly to an SMTP server through libcurl, or by handing the message to
 * the desktop's mail program through xdg-email. The SMTP path checks the recipients, then builds
 * and sends the message in one blocking call, whose exceptions become log lines and a false
 * result. The desktop path starts a process and waits for it, with a cancellable wait window on
 * the main thread and a plain blocking wait elsewhere. Its true result means the message was
 * handed over, not that it was sent.
 */
#include "U_ZUBMail.h"

#include "FilPrincipal.h"
#include "InterfaceUtilisateur.h"
#include "TAttente.h"
#include "Registre.h"
#include "U_ZUBLog.h"
#include "U_ZUBRegistre.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace {

// How often the wait for the mail program reads whether the user stopped waiting.
constexpr int IntervalleAnnulation = 100;

// These deleters let unique_ptr release the libcurl objects on every way out of Envoyer, including
// the exceptions raised by Verifier.
struct CurlLibere {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MimeLibere {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};
struct ListeLibere {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

class TListe {
public:
    // curl_slist_append copies the text, so the temporary bytes may go at once. It returns the
    // head of the list, which is why ownership is given up for the call and taken back from the
    // result; the first call starts from null.
    void Ajouter(const QString& Texte) { FListe.reset(curl_slist_append(FListe.release(), Texte.toUtf8().constData())); }
    curl_slist* get() const { return FListe.get(); }

private:
    std::unique_ptr<curl_slist, ListeLibere> FListe;
};

// Turns a libcurl error code into an exception, so a refused option stops the message before
// anything is sent.
void Verifier(CURLcode Code)
{
    if (Code != CURLE_OK) throw std::runtime_error(curl_easy_strerror(Code));
}

// Writes the text as one encoded word, which keeps the header in plain ASCII: "Été" becomes
// "=?UTF-8?B?w4l0w6k=?=". A line break in the subject is encoded too and cannot start another
// header line.
QString EnTeteEncode(const QString& Texte)
{
    return QStringLiteral("=?UTF-8?B?") + QString::fromLatin1(Texte.toUtf8().toBase64()) + QStringLiteral("?=");
}

void Envoyer(const TConfigurationSMTP& Config, const QStringList& Dest, const QString& Sujet, const QString& Texte,
             const QStringList& Fichiers, const QString& Expediteur, const QString& Mdp, bool Html)
{
    std::unique_ptr<CURL, CurlLibere> curl(curl_easy_init());
    if (!curl) throw std::runtime_error("libcurl indisponible");
    CURL* c = curl.get();
    char erreur[CURL_ERROR_SIZE] = {};
    Verifier(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erreur));
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(Config.Serveur, QString::number(Config.Port)).toUtf8();
    Verifier(curl_easy_setopt(c, CURLOPT_URL, url.constData()));
    // Requires encryption: the transfer fails if the server does not offer it, so the password
    // below is not sent in clear.
    Verifier(curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL)));
    Verifier(curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2)));
    const QByteArray ca = QFile::encodeName(Config.FichierCA);
    // Without a file of its own, libcurl keeps its default certificate authorities.
    if (!ca.isEmpty()) Verifier(curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData()));
    const QByteArray utilisateur = Expediteur.toUtf8(), motDePasse = Mdp.toUtf8();
    Verifier(curl_easy_setopt(c, CURLOPT_USERNAME, utilisateur.constData()));
    Verifier(curl_easy_setopt(c, CURLOPT_PASSWORD, motDePasse.constData()));
    const QByteArray de = (u'<' + Expediteur + u'>').toUtf8();
    Verifier(curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData()));
    // libcurl keeps only pointers to these two lists, so they must live until curl_easy_perform
    // has returned.
    TListe destinataires, entetes;
    for (const QString& d : Dest) destinataires.Ajouter(u'<' + d + u'>');
    Verifier(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinataires.get()));
    entetes.Ajouter(QStringLiteral("From: <%1>").arg(Expediteur));
    entetes.Ajouter(QStringLiteral("To: ") + Dest.join(QStringLiteral(", ")));
    entetes.Ajouter(QStringLiteral("Subject: ") + EnTeteEncode(Sujet));
    entetes.Ajouter(QStringLiteral("Message-ID: <%1@zub-groupe>").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    Verifier(curl_easy_setopt(c, CURLOPT_HTTPHEADER, entetes.get()));

    std::unique_ptr<curl_mime, MimeLibere> mime(curl_mime_init(c));
    curl_mimepart* corps = curl_mime_addpart(mime.get());
    const QByteArray texte = Texte.toUtf8();
    // The part takes its own copy of the text; the size is passed so that the length does not
    // depend on a terminating zero.
    Verifier(curl_mime_data(corps, texte.constData(), size_t(texte.size())));
    Verifier(curl_mime_type(corps, Html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8"));
    for (const QString& f : Fichiers) {
        if (!QFileInfo(f).isFile()) continue;
        curl_mimepart* joint = curl_mime_addpart(mime.get());
        Verifier(curl_mime_filedata(joint, QFile::encodeName(f).constData()));
        // Base64 carries binary files unchanged through a protocol made of text lines.
        Verifier(curl_mime_encoder(joint, "base64"));
    }
    Verifier(curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get()));
    const CURLcode r = curl_easy_perform(c);
    // The buffer usually holds more detail than the generic text of the code, which serves when
    // the buffer is empty.
    if (r != CURLE_OK) throw std::runtime_error(*erreur ? erreur : curl_easy_strerror(r));
}

bool Reussi(const QProcess& Processus)
{
    // Both tests are needed, as the exit code means nothing after a crash.
    return Processus.exitStatus() == QProcess::NormalExit && Processus.exitCode() == 0;
}

// The desktop's mail program may be the one that stays until its message is sent or closed. On the
// windows' thread its wait is told in a wait window: the windows repaint meanwhile, a click on
// another window is refused as under any dialog (never kept to be acted on once the mail program
// ends), and "Annuler" lets the user go on at once: the mail program then stays open, on its own,
// and its message counts as handed over.
bool AttendreMessagerie(std::unique_ptr<QProcess> Processus)
{
    TAttente attente(QStringLiteral("AttenteMessagerie"));
    attente.SetTitre(QStringLiteral("Messagerie"));
    attente.SetTexte(QStringLiteral("Le programme de messagerie est ouvert : le programme attend que le message y soit envoyé "
                                    "ou fermé. « Annuler » vous rend la main sans attendre."));
    attente.SetAnnulable(true);
    attente.SurTraitement = [&Processus](TAttente* Sender) {
        QEventLoop boucle;
        // The end of the process and the user's cancellation both quit the same loop; which one
        // happened is read from the process state after Executer.
        QObject::connect(Processus.get(), &QProcess::finished, &boucle, &QEventLoop::quit);
        QTimer annulation;
        QObject::connect(&annulation, &QTimer::timeout, &boucle, [&] {
            if (Sender && Sender->AnnulationDemandee()) boucle.quit();
        });
        annulation.start(IntervalleAnnulation);
        // A process that has already ended will not emit finished again, and the loop would then
        // wait for a cancellation that may never come.
        if (Processus->state() != QProcess::NotRunning) boucle.exec();
    };
    attente.Executer();
    // The state decides, not the cancel request: a program that ended just as the user cancelled
    // still gives its real result.
    if (Processus->state() == QProcess::NotRunning) return Reussi(*Processus);
    ZUBLog::Signaler(QStringLiteral("EnvoyerMAPI : le programme de messagerie reste ouvert ; son envoi n'est plus attendu."));
    // Left running: a process object destroyed would end the mail program with it. It goes once
    // the mail program ends; still running when this program ends, it is left to the user.
    QProcess* laisse = Processus.release();
    QObject::connect(laisse, &QProcess::finished, laisse, &QObject::deleteLater);
    return true;
}

} // namespace

TConfigurationSMTP TZUBMail::LireConfigurationSMTP()
{
    const QString cle = QStringLiteral("Software\\MELIX-TUVEN\\Messagerie");
    auto lire = [&](const char* nom) { return ZUBRegistre::Lire(HKEY_LOCAL_MACHINE, cle, QString::fromLatin1(nom)); };
    TConfigurationSMTP c;
    c.Serveur = lire("Serveur");
    // A missing or unreadable value converts to 0, so the default port of TConfigurationSMTP
    // stays.
    const int port = lire("Port").toInt();
    if (port > 0) c.Port = port;
    c.BoiteSupport = lire("BoiteSupport");
    c.MotDePasseSupport = lire("MotDePasseSupport");
    c.FichierCA = lire("FichierCA");
    return c;
}

// Splits on semicolons only and drops blank pieces: "a ; ;b" gives "a" and "b". A comma stays
// inside its piece, which EnvoyerSMTP then refuses as an invalid address.
QStringList TZUBMail::Destinataires(const QString& Liste)
{
    QStringList d;
    for (const QString& a : Liste.split(u';')) {
        const QString t = a.trimmed();
        if (!t.isEmpty()) d.append(t);
    }
    return d;
}

bool TZUBMail::EnvoyerSMTP(const TConfigurationSMTP& Config, const QString& Destinataire, const QString& Sujet,
                           const QString& Texte, const QStringList& Fichiers, const QString& Expediteur,
                           const QString& Mdp, bool EstBodyHtml)
{
    // An address goes into the "To:" header as it stands: one that is not an address (a line
    // break would add header lines) stops the message, rather than leave out a recipient unseen.
    const QStringList destinataires = Destinataires(Destinataire);
    QStringList refusees;
    // Goes through the whole list before refusing, so that the log names each invalid address at
    // once.
    for (const QString& d : destinataires)
        if (!VerifierEmailValide(d, false)) refusees << u'"' + d + u'"';
    if (!refusees.isEmpty()) {
        ZUBLog::Signaler(QStringLiteral("EnvoyerMailSMTP : adresse(s) invalide(s), message non envoyé : ")
                         + refusees.join(QStringLiteral(", ")));
        return false;
    }
    try {
        // Raised inside the try so that a missing server is logged and answered like a failed
        // connection.
        if (Config.Serveur.isEmpty()) throw std::runtime_error("aucun serveur SMTP n'est configuré");
        Envoyer(Config, destinataires, Sujet, Texte, Fichiers, Expediteur, Mdp, EstBodyHtml);
        return true;
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("EnvoyerMailSMTP : Exception sur connexion au serveur SMTP."));
        ZUBLog::Signaler(QString::fromUtf8(e.what()));
        return false;
    }
}

bool TZUBMail::EnvoyerSMTP(const QString& Destinataire, const QString& Sujet, const QString& Texte,
                           const QStringList& Fichiers, bool EstBodyHtml)
{
    const TConfigurationSMTP c = LireConfigurationSMTP();
    // The support mailbox is both the sender and the login, with its password from the same
    // settings.
    return EnvoyerSMTP(c, Destinataire, Sujet, Texte, Fichiers, c.BoiteSupport, c.MotDePasseSupport, EstBodyHtml);
}

bool TZUBMail::EnvoyerMAPI(const QString& Destinataire, const QString& Sujet, const QString& Texte,
                           const QStringList& Fichiers)
{
    // The arguments go to the process as a list, without a shell, so spaces and quotes in the
    // subject or body need no escaping.
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), Sujet, QStringLiteral("--body"), Texte};
    int joints = 0;
    for (const QString& f : Fichiers) {
        if (f.isEmpty()) continue;
        // Empty names are skipped before the count, so they do not use up the limit; files after
        // the thirty-second are not attached.
        if (++joints > 32) break;
        arguments << QStringLiteral("--attach") << f;
    }
    // The recipients as one mailto: URL: an address the program would read as an option
    // ("--attach") stays an address.
    QStringList adresses;
    // Everything special except "@" is percent-encoded, so a comma or question mark inside an
    // address cannot be taken for a separator of the URL.
    for (const QString& d : Destinataires(Destinataire)) adresses << QString::fromLatin1(QUrl::toPercentEncoding(d, "@"));
    if (!adresses.isEmpty()) arguments << QStringLiteral("mailto:") + adresses.join(u',');
    auto processus = std::make_unique<QProcess>();
    processus->start(QStringLiteral("xdg-email"), arguments);
    if (!processus->waitForStarted(-1)) {
        ZUBLog::Signaler(QStringLiteral("EnvoyerMAPI : le programme de messagerie du bureau (xdg-email) est introuvable."));
        return false;
    }
    // The wait window needs an application and its main thread; anywhere else the call blocks
    // until the program ends.
    if (!QCoreApplication::instance() || !EstFilPrincipal()) {
        processus->waitForFinished(-1);
        return Reussi(*processus);
    }
    // Ownership goes along, because the process may have to outlive this call when the user stops
    // waiting.
    return AttendreMessagerie(std::move(processus));
}

bool TZUBMail::EnvoyerEmailOutlookSansFenetre(const QString& Destinataire, const QString& Sujet, const QString& Texte,
                                              const QStringList& ListeFichier)
{
    ZUBLog::Signaler(QStringLiteral("EnvoyerEmailOutlookSansFenetre : aucune messagerie ne peut envoyer sans fenêtre "
                                    "sur ce poste ; le message à %1 n'est pas envoyé.")
                         .arg(Destinataire));
    return false;
}

bool TZUBMail::VerifierEmailValide(const QString& Email, bool AfficherMsgDefaut)
{
    // "\\z" where the usual "$" would also accept a line break at the end.
    static const QRegularExpression forme(QStringLiteral("^[\\w\\.-]+@[a-zA-Z\\d\\.-]+\\.[a-zA-Z]{2,}\\z"));
    // The domain must end in a dot and at least two letters: ".fr" passes, ".f" does not. Spaces,
    // commas and angle brackets fail anywhere, which EnvoyerSMTP relies on when it places
    // addresses in headers.
    if (!Email.isEmpty() && forme.match(Email).hasMatch()) return true;
    // A blank address is refused without a dialog, even when messages are asked for.
    if (AfficherMsgDefaut && !Email.trimmed().isEmpty())
        AfficherMessage(QStringLiteral("L'adresse : ") + Email + QStringLiteral(" est invalide."), mtError, {mbOK});
    return false;
}
