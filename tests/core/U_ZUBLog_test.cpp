/*
 * Drives the process-wide ZUBLog through real report files in a temporary folder and through its
 * in-memory trace cache. The usual path is to create a report, send lines to it, then read the
 * file back from disk while the report is still open, so a line must have reached the file by the
 * time the call returns. Because the log's state outlives a test, the fixture resets it on both
 * sides of the test body. Failures are provoked with a missing folder, a deleted file and a full
 * device.
 */
#include <CodePage.h>
#include <TStringList.h>
#include <U_ZUBLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Matches 24 characters: 10 for the date, a blank, 12 for the time with its milliseconds, and a
// blank. Texte cuts at that same length, so the two must change together.
const QString Horodatage = QStringLiteral(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d:\d{3} )");

// Splits on CR LF alone, so a lone LF stays inside its line. The CR LF that ends the file would
// give an empty last piece, which is dropped: "a\r\nb\r\n" counts as two lines. A file that can't
// be opened gives an empty list, which then fails the size check of the caller.
QStringList LignesFichier(const QString& Fichier)
{
    QFile f(Fichier);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lignes = CodePage::DecoderAnsi(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
    return lignes;
}

// The text of a report line after its timestamp.
QString Texte(const QString& Ligne)
{
    return Ligne.mid(24);
}

// Copies the cached trace lines into a Qt list. Reading does not empty the cache:
// FormeDesLignesDeTrace calls this twice and finds the same five lines.
QStringList Cache()
{
    TStringList liste;
    ZUBLog::AjouterErreursEnCache(liste);
    QStringList lignes;
    for (int i = 0; i < liste.Count(); ++i) lignes << liste[i];
    return lignes;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its folder.
        ASSERT_TRUE(Dossier.isValid());
        ZUBLog::Initialiser();
    }
    void TearDown() override { ZUBLog::Initialiser(); }

    QString Creer()
    {
        // EXPECT rather than ASSERT, since the ASSERT macros return without a value and need a
        // void function.
        EXPECT_TRUE(ZUBLog::CreerFichierLog(Dossier.path()));
        return ZUBLog::ObtenirNomFichierErreurEnCours();
    }

    // Deleted with its content when the fixture is destroyed, which comes after TearDown.
    QTemporaryDir Dossier;
};

TEST_F(LogTest, RapportNommeDapresLeProgrammeEtHorodate)
{
    const QString fichier = Creer();
    // Named per process: two runs at once keep a report each.
    EXPECT_EQ(fichier, Dossier.path() + QStringLiteral("/erreurs_tests_core-%1.rpt").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(ZUBLog::EstFichierErreurActif());

    ZUBLog::Signaler("première\r\nligne");
    ZUBLog::Signaler("a\nb");
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray octets = f.readAll();
    // Windows-1252, CR LF, a CR LF inside the text becomes a blank, a lone LF stays.
    EXPECT_TRUE(octets.contains("premi\xe8re ligne\r\n"));
    EXPECT_TRUE(octets.contains(" a\nb\r\n"));

    const QStringList lignes = LignesFichier(fichier);
    // The heading written at creation plus the two signalled lines; "a\nb" remains one line.
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_TRUE(QRegularExpression("^" + Horodatage + R"(Rapport d'erreurs \(.+/.*\)$)").match(lignes[0]).hasMatch())
        << lignes[0].toStdString();
    EXPECT_TRUE(QRegularExpression("^" + Horodatage + "première ligne$").match(lignes[1]).hasMatch());

    // A new run replaces the report of the previous one; a name may be given.
    Creer();
    EXPECT_EQ(LignesFichier(fichier).size(), 1);
    // A given name is used as it stands, without the process number.
    EXPECT_TRUE(ZUBLog::CreerFichierLog(Dossier.path(), "autre.rpt"));
    EXPECT_EQ(ZUBLog::ObtenirNomFichierErreurEnCours(), Dossier.path() + "/autre.rpt");
}

TEST_F(LogTest, FichierEffaceRecreeAvecAvertissement)
{
    const QString fichier = Creer();
    // The file goes while the report is active, so the next Signaler has to create it again. The
    // warning then stands in first place, without the usual heading, and the signalled text
    // follows it.
    ASSERT_TRUE(QFile::remove(fichier));
    ZUBLog::Signaler("suite");
    const QStringList lignes = LignesFichier(fichier);
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(Texte(lignes[0]), "*** Droits insuffisants sur le répertoire (droit de listage) ou fichier de log "
                                "recréé suite à effacement !");
    EXPECT_EQ(Texte(lignes[1]), "suite");
}

// The report switched off keeps its failure, in French, for the program to tell where its user
// looks: the first one, until the next start.
TEST_F(LogTest, EchecDecritureDesactiveLeRapportSansInterrompre)
{
    // A folder that does not exist: no report, no exception.
    const QString absent = Dossier.path() + "/absent";
    EXPECT_FALSE(ZUBLog::CreerFichierLog(absent));
    EXPECT_FALSE(ZUBLog::EstFichierErreurActif());
    EXPECT_NO_THROW(ZUBLog::Signaler("rien"));
    EXPECT_EQ(ZUBLog::EchecEcriture(), QStringLiteral("Le rapport d'erreurs \"%1/erreurs_tests_core-%2.rpt\" n'a pas pu être "
                                                      "écrit : le fichier ou son dossier n'existe pas")
                                           .arg(absent, QString::number(QCoreApplication::applicationPid())));

    // A full disk while the program runs.
    ZUBLog::Initialiser();
    const QString fichier = Creer();
    // Initialiser has forgotten the failure of the first half, otherwise the older message would
    // hide the one expected below.
    EXPECT_EQ(ZUBLog::EchecEcriture(), QString());
    ASSERT_TRUE(QFile::remove(fichier));
    // Opening /dev/full succeeds on Linux but writing to it fails for lack of space, so the
    // failure comes from the write and not from the opening.
    ASSERT_TRUE(QFile::link("/dev/full", fichier));
    // The line lost is told on the error output, what it echoes never acting on the terminal.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(ZUBLog::Signaler(QStringLiteral("perdu \x1B[2J")));
    const std::string dit = testing::internal::GetCapturedStderr();
    // The escape character is told as the four visible characters \x1B; the next check makes sure
    // that the raw byte is absent.
    EXPECT_NE(dit.find("perdu \\x1B[2J"), std::string::npos) << dit;
    EXPECT_EQ(dit.find('\x1B'), std::string::npos) << dit;
    EXPECT_FALSE(ZUBLog::EstFichierErreurActif());
    // Switching the trace back on and writing again must neither throw nor replace the failure
    // already kept.
    ZUBLog::Activer();
    EXPECT_NO_THROW(ZUBLog::Ecrire("Methode", "perdue aussi"));
    EXPECT_TRUE(ZUBLog::EchecEcriture().startsWith(
        QStringLiteral("Le rapport d'erreurs \"%1\" n'a pas pu être écrit : le disque est plein").arg(fichier)))
        << ZUBLog::EchecEcriture().toStdString();
}

TEST_F(LogTest, CacheDeTraceGardeLesDernieresLignes)
{
    // Of 32 lines the cache keeps the last 27, so the oldest one left is 32 - 27 + 1 = 6.
    for (int i = 1; i <= 32; ++i) ZUBLog::Ecrire(QString::number(i));
    const QStringList cache = Cache();
    ASSERT_EQ(cache.size(), 27);
    EXPECT_EQ(cache.first(), "TRACE|6");
    EXPECT_EQ(cache.last(), "TRACE|32");

    TStringList fin;
    // No report was created in this test, so these lines come from the cache: 30, 31 and 32.
    ZUBLog::RetournerFinTracer(fin, 3);
    ASSERT_EQ(fin.Count(), 3);
    EXPECT_EQ(fin[0], "TRACE|30");
}

TEST_F(LogTest, FormeDesLignesDeTrace)
{
    ZUBLog::Ecrire("Seule");
    // A detail is cut beyond 256 characters: 300 and 257 become 256 followed by "[...]", while
    // exactly 256 stays whole.
    ZUBLog::Ecrire("Coupee", QString(300, u'x'));
    ZUBLog::Ecrire("Multi", "a\r\nb");
    ZUBLog::Ecrire("Classe", "Methode", QString(256, u'y'));
    ZUBLog::Ecrire("Classe", "Juste", QString(257, u'z'));
    const QStringList cache = Cache();
    ASSERT_EQ(cache.size(), 5);
    EXPECT_EQ(cache[0], "TRACE|Seule");
    EXPECT_EQ(cache[1], "TRACE|Coupee -> " + QString(256, u'x') + "[...]");
    EXPECT_EQ(cache[2], "TRACE|Multi -> a<CRLF>b");
    EXPECT_EQ(cache[3], "TRACE|Classe.Methode -> " + QString(256, u'y'));
    EXPECT_EQ(cache[4], "TRACE|Classe.Juste -> " + QString(256, u'z') + "[...]");

    // Trace on: the line goes to the report with the memory figure.
    const QString fichier = Creer();
    ZUBLog::Activer();
    ZUBLog::Ecrire("Methode", "detail");
    const QStringList lignes = LignesFichier(fichier);
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_TRUE(QRegularExpression(R"(^TRACE\|\(\d+\)\|Methode -> detail$)").match(Texte(lignes[1])).hasMatch())
        << lignes[1].toStdString();
    // Still five: the line that went to the report was not added to the cache, and creating the
    // report did not clear it.
    EXPECT_EQ(Cache().size(), 5);
}

TEST_F(LogTest, FinDeTraceLueDansLeRapport)
{
    const QString fichier = Creer();
    for (int i = 2; i <= 31; ++i) ZUBLog::Signaler(QString::number(i));
    ZUBLog::Activer();
    TStringList fin;
    ZUBLog::RetournerFinTracer(fin, 30);
    ASSERT_EQ(fin.Count(), 30);
    EXPECT_EQ(Texte(fin[0]), "2");
    EXPECT_EQ(Texte(fin[29]), "31");

    ZUBLog::CreerFichierLog(Dossier.path(), "court.rpt");
    for (int i = 2; i <= 10; ++i) ZUBLog::Signaler(QString::number(i));
    // The list still holds 30 lines from the previous call; a count of 10, the heading and nine
    // numbers, shows that it is emptied first.
    ZUBLog::RetournerFinTracer(fin, 30);
    EXPECT_EQ(fin.Count(), 10);
}

TEST_F(LogTest, ApresFinalisationRienNestEcrit)
{
    const QString fichier = Creer();
    ZUBLog::Finaliser();
    ZUBLog::Signaler("ignoré");
    ZUBLog::Ecrire("ignorée");
    EXPECT_FALSE(ZUBLog::EstFichierErreurActif());
    EXPECT_TRUE(Cache().isEmpty());
    // The heading alone remains: what comes after Finaliser reaches neither the file nor the
    // cache.
    EXPECT_EQ(LignesFichier(fichier).size(), 1);
}

} // namespace
