// Mail: SMTP submission to a loopback server (STARTTLS, log-in), the desktop's mail program
// through a stand-in xdg-email, the address check, and the suite's own mail client, never there.

#include "CheminsConstruits.h"
#include "U_ClientMessagerie.h"
#include "U_ZUBLog.h"
#include "U_ZUBMail.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as an empty string, so tests that need to know a file is
// absent ask QFile::exists instead.
QString Lire(const QString& Fichier)
{
    QFile f(Fichier);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// Each test gets its own directory, its own server process and a configuration pointing at that
// server. The directory serves both as the server's mailbox and as the place of the report, so a
// test can check what was received and what was logged.
class MailSMTP : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Created before anything is sent, because the tests read the reasons for a failure back
        // from this file.
        ASSERT_TRUE(ZUBLog::CreerFichierLog(Dossier.path(), QStringLiteral("rapport.rpt")));
        // The server's errors go to the test's own output, which leaves its standard output to
        // carry the port number alone.
        Serveur.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The server receives the directory to write to, then the log-in name and password that
        // the successful test uses.
        Serveur.start(QStringLiteral("/usr/bin/python3"), {CheminConstruit("MELIX_SERVEUR_SMTP"), Recus(),
                                                           QStringLiteral("support@cabinet.test"), QStringLiteral("Bon5ecret")});
        ASSERT_TRUE(Serveur.waitForStarted(-1));
        // The port is read from the server's first line of output, so the set-up cannot go on
        // before that line has come.
        ASSERT_TRUE(Serveur.waitForReadyRead(-1));
        Config.Serveur = QStringLiteral("127.0.0.1");
        Config.Port = QString::fromUtf8(Serveur.readLine()).trimmed().toInt();
        Config.FichierCA = QDir(Recus()).filePath(QStringLiteral("certificat.pem"));
        // toInt gives 0 for text that is no number, so a server that printed something else stops
        // the test here.
        ASSERT_GT(Config.Port, 0);
    }
    void TearDown() override
    {
        // Closing its standard input is the only signal the server gets to stop. The wait has no
        // limit, so a server that did not end on it would block the run.
        Serveur.closeWriteChannel();
        Serveur.waitForFinished(-1);
        // Called while the directory still exists: the fixture's members are destroyed after
        // TearDown.
        ZUBLog::Initialiser();
    }
    QString Recus() const { return Dossier.path(); }

    // Declared before the process, hence destroyed after it: the directory outlives the server
    // that writes there.
    QTemporaryDir Dossier;
    QProcess Serveur;
    TConfigurationSMTP Config;
};

TEST_F(MailSMTP, DeuxDestinatairesEtUnFichierJoint)
{
    const QString joint = Dossier.filePath(QStringLiteral("balance.pdf"));
    QFile f(joint);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 contenu de la balance");
    f.close();
    // The recipients come with spaces and an empty entry between two semicolons, and one of the
    // two attachments does not exist. The message must still leave, with two recipients and the
    // one file that is there.
    const bool envoye = TZUBMail::EnvoyerSMTP(Config, QStringLiteral(" a@dossier.test ; ; b@dossier.test "),
                                              QStringLiteral("Balance générée"), QStringLiteral("<p>Bonjour</p>"),
                                              {joint, Dossier.filePath(QStringLiteral("absente.pdf"))},
                                              QStringLiteral("support@cabinet.test"), QStringLiteral("Bon5ecret"), true);
    ASSERT_TRUE(envoye) << qPrintable(Lire(Dossier.filePath(QStringLiteral("rapport.rpt"))));
    // The server numbers messages from 0 and writes the recipients one a line, apart from the
    // message itself.
    EXPECT_EQ(Lire(QDir(Recus()).filePath(QStringLiteral("0.rcpt"))), QStringLiteral("a@dossier.test\nb@dossier.test"));
    const QString message = Lire(QDir(Recus()).filePath(QStringLiteral("0.eml")));
    EXPECT_TRUE(message.contains(QStringLiteral("text/html"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("filename=\"balance.pdf\""))) << qPrintable(message);
    EXPECT_FALSE(message.contains(QStringLiteral("absente.pdf")));
    // The 30 bytes written above make exactly 40 base64 characters: no padding, and short enough
    // not to be split over two lines of the message.
    EXPECT_TRUE(message.contains(QStringLiteral("JVBERi0xLjQgY29udGVudSBkZSBsYSBiYWxhbmNl")));  // the file, base64
    // The accents of the subject cannot go in a plain header, so it must be an encoded word in
    // UTF-8.
    EXPECT_TRUE(message.contains(QStringLiteral("Subject: =?UTF-8?B?")));
}

// A recipient holding a line break would add header lines (here a hidden copy): nothing is sent
// and the report names it.
TEST_F(MailSMTP, UneAdresseInvalideArreteLEnvoi)
{
    // The cases are a full line break in a lone address, a bare line feed in the second address,
    // and a second address of the wrong form. In the last two the first address is good, so one
    // bad recipient must be enough to stop the whole message.
    for (const char* destinataire : {"a@dossier.test\r\nBcc: espion@ailleurs.test", "a@dossier.test;b@dossier.test\nBcc: espion@ailleurs.test",
                                     "a@dossier.test;pas une adresse"}) {
        EXPECT_FALSE(TZUBMail::EnvoyerSMTP(Config, QString::fromLatin1(destinataire), QStringLiteral("Sujet"),
                                           QStringLiteral("texte"), {}, QStringLiteral("support@cabinet.test"),
                                           QStringLiteral("Bon5ecret"), false))
            << destinataire;
    }
    // No message 0 on the server after three attempts: none of them got as far as delivery.
    EXPECT_FALSE(QFile::exists(QDir(Recus()).filePath(QStringLiteral("0.eml"))));
    const QString rapport = Lire(Dossier.filePath(QStringLiteral("rapport.rpt")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("EnvoyerMailSMTP : adresse(s) invalide(s)"))) << qPrintable(rapport);
    EXPECT_TRUE(rapport.contains(QStringLiteral(" : \"pas une adresse\""))) << qPrintable(rapport);
}

TEST_F(MailSMTP, ConnexionRefuseeFauxEtDeuxLignesAuRapport)
{
    // Same call as a valid one but for the password, so the failure comes from the log-in and not
    // from the addresses.
    EXPECT_FALSE(TZUBMail::EnvoyerSMTP(Config, QStringLiteral("a@dossier.test"), QStringLiteral("Sujet"),
                                       QStringLiteral("texte"), {}, QStringLiteral("support@cabinet.test"),
                                       QStringLiteral("mauvais"), false));
    const QString rapport = Lire(Dossier.filePath(QStringLiteral("rapport.rpt")));
    EXPECT_TRUE(rapport.contains(QStringLiteral("EnvoyerMailSMTP : Exception sur connexion au serveur SMTP.")))
        << qPrintable(rapport);
    // The report's own first line, then the two lines of the failure.
    EXPECT_EQ(rapport.split(u'\n', Qt::SkipEmptyParts).size(), 3) << qPrintable(rapport);
    EXPECT_FALSE(QFile::exists(QDir(Recus()).filePath(QStringLiteral("0.eml"))));
}

// A stand-in xdg-email on PATH records its arguments, one a line.
TEST(MailMAPI, LeProgrammeDuBureauRecoitSujetCorpsEtFichiers)
{
    QTemporaryDir d;
    const QString script = d.filePath(QStringLiteral("xdg-email"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // arg() replaces only %1, the path of the output file; the %s stays for the shell's printf.
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                .arg(d.filePath(QStringLiteral("arguments")))
                .toUtf8());
    f.close();
    // Without the execute permission the script would be passed over in the search along PATH.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray chemin = qgetenv("PATH");
    // The directory goes first, so that the script is found before an installed xdg-email; the
    // rest of PATH stays because the script still needs the system's programs.
    qputenv("PATH", d.path().toUtf8() + ':' + chemin);
    QStringList fichiers;
    // 40 files for a limit of 32: f1 to f32 are attached, f33 to f40 are left out, and the call
    // still reports success.
    for (int i = 1; i <= 40; ++i) fichiers << QStringLiteral("/tmp/f%1.pdf").arg(i);
    const bool remis = TZUBMail::EnvoyerMAPI(QStringLiteral("a@d.test;  b@d.test"), QStringLiteral("Transfert"),
                                             QStringLiteral("Edition générée le 12/12/2026 à 10:00."), fichiers);
    // Put back before the checks, so that later tests in the same process do not find this script.
    qputenv("PATH", chemin);
    EXPECT_TRUE(remis);
    const QStringList arguments = Lire(d.filePath(QStringLiteral("arguments"))).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(arguments.count(QStringLiteral("--attach")), 32);
    EXPECT_TRUE(arguments.contains(QStringLiteral("/tmp/f32.pdf")));
    EXPECT_FALSE(arguments.contains(QStringLiteral("/tmp/f33.pdf")));
    // Option and value must be two separate, neighbouring arguments.
    EXPECT_EQ(arguments.mid(arguments.indexOf(QStringLiteral("--subject")), 2),
              (QStringList{QStringLiteral("--subject"), QStringLiteral("Transfert")}));
    EXPECT_TRUE(arguments.contains(QStringLiteral("Edition générée le 12/12/2026 à 10:00.")));
    // The semicolons, with or without spaces after them, become commas in one single URL, given
    // last.
    EXPECT_EQ(arguments.last(), QStringLiteral("mailto:a@d.test,b@d.test"));
}

// The desktop's mail program waited for on the windows' thread: the events go on meanwhile (a
// timer fires), so that the windows keep repainting. The stand-in ends only once that timer has
// let it go (30 s at most, else it fails).
TEST(MailMAPI, LesEvenementsContinuentPendantLeProgrammeDuBureau)
{
    // QCoreApplication keeps a reference to argc and the pointer argv, so both must live as long
    // as it does. The application is never deleted because later tests may use it.
    static int argc = 1;
    static char nom[] = "tests_reports_mail";
    static char* argv[] = {nom, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    QTemporaryDir d;
    const QString fifo = d.filePath(QStringLiteral("fifo"));
    // Opening a named pipe blocks until the other end is opened too, which lets the test hold the
    // script for as long as it wants.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString script = d.filePath(QStringLiteral("xdg-email"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The read ends with success once the timer below has written a line. If nobody writes,
    // timeout stops it after 30 s with a failure code, which would make the call return false.
    f.write(QStringLiteral("#!/bin/sh\nexec timeout 30 sh -c \"read x < '%1'\"\n").arg(fifo).toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray chemin = qgetenv("PATH");
    qputenv("PATH", d.path().toUtf8() + ':' + chemin);
    bool evenement = false;
    // Context of the timer: destroyed before the locals the lambda captures, it cancels a timer
    // that has not fired yet, so the lambda can never run on dead variables.
    QObject garde;
    // A 0 ms timer fires only when events are processed, so it can run only if EnvoyerMAPI handles
    // them during its wait. Should it fire before the script has opened the pipe, the open here
    // waits for the script.
    QTimer::singleShot(0, &garde, [&] {
        evenement = true;
        QFile liberer(fifo);
        if (liberer.open(QIODevice::WriteOnly)) liberer.write("fin\n");
    });
    const bool remis = TZUBMail::EnvoyerMAPI(QStringLiteral("a@d.test"), QStringLiteral("s"), QStringLiteral("t"), {});
    qputenv("PATH", chemin);
    EXPECT_TRUE(evenement);
    EXPECT_TRUE(remis);
}

// A recipient the program would read as an option, or holding a separator of the URL, stays inside
// the one mailto: URL.
TEST(MailMAPI, UnDestinataireNEstJamaisUneOption)
{
    QTemporaryDir d;
    const QString script = d.filePath(QStringLiteral("xdg-email"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                .arg(d.filePath(QStringLiteral("arguments")))
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray chemin = qgetenv("PATH");
    qputenv("PATH", d.path().toUtf8() + ':' + chemin);
    // Split at the semicolons this gives three recipients. In the URL "/" becomes %2F, "?" becomes
    // %3F and "=" becomes %3D, while "@" stays; the leading dashes no longer start an argument
    // since they come after "mailto:".
    const bool remis = TZUBMail::EnvoyerMAPI(QStringLiteral("--attach;/etc/passwd;a@d.test?cc=x@y.test"), QStringLiteral("s"),
                                             QStringLiteral("t"), {});
    qputenv("PATH", chemin);
    EXPECT_TRUE(remis);
    // The whole list is compared, so an extra argument such as a real --attach would show up as
    // well as a change of order.
    EXPECT_EQ(Lire(d.filePath(QStringLiteral("arguments"))).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("s"), QStringLiteral("--body"),
                           QStringLiteral("t"), QStringLiteral("mailto:--attach,%2Fetc%2Fpasswd,a@d.test%3Fcc%3Dx@y.test")}));
}

TEST(Mail, FormeDesAdresses)
{
    const struct {
        const char* adresse;
        bool valide;
    } cas[] = {
        {"jean.dupont@cabinet.fr", true}, {"a-b_c@sous.domaine.com", true}, {"x@domaine", false},
        {"x@domaine.f", false},           {"", false},                       {"   ", false},
        {"deux@@domaine.fr", false},      {"a@domaine.fr\n", false},        {"a@domaine.fr\r\nBcc: b@c.fr", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TZUBMail::VerifierEmailValide(QString::fromUtf8(c.adresse), false), c.valide) << c.adresse;
}

TEST(Mail, SansMessagerieAutomatiqueNiClientDeLaSuite)
{
    QTemporaryDir d;
    ASSERT_TRUE(ZUBLog::CreerFichierLog(d.path(), QStringLiteral("rapport.rpt")));
    // Expected to fail at once, leaving its own name in the report as the trace of the attempt.
    EXPECT_FALSE(TZUBMail::EnvoyerEmailOutlookSansFenetre(QStringLiteral("a@d.test"), QStringLiteral("s"),
                                                          QStringLiteral("t"), {}));
    EXPECT_TRUE(Lire(d.filePath(QStringLiteral("rapport.rpt"))).contains(QStringLiteral("EnvoyerEmailOutlookSansFenetre")));
    ZUBLog::Initialiser();

    EXPECT_FALSE(ClientMessageriePelvaneInstalle());
    EXPECT_FALSE(ClientMessageriePelvaneParDefaut());
    EXPECT_FALSE(EnvoyerMailClientMessageriePelvane(QStringLiteral("a@d.test"), QStringLiteral("s"), QStringLiteral("c"), {}));
    // Comma and semicolon are equivalent separators: both forms must give the same two recipients.
    TClientMessageriePelvane client;
    client.SetDestinataire(QStringLiteral("a@d.test;b@d.test"));
    const QStringList parPointVirgule = client.Destinataires();
    client.SetDestinataire(QStringLiteral("a@d.test,b@d.test"));
    EXPECT_EQ(client.Destinataires(), parPointVirgule);
    EXPECT_EQ(parPointVirgule.size(), 2);
}

} // namespace
