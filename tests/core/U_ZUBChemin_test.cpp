#include "U_ZUBChemin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

class ZUBCheminTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRacine.isValid());
        QDir().mkpath(R("partage/Dossiers"));
        const QString table = "X:=" + R("partage") + "|\\\\serveur\\partage=" + R("partage") + "|C:=" + R("c");
        setenv("MELIX_LECTEURS", table.toLocal8Bit().constData(), 1);
    }
    void TearDown() override { unsetenv("MELIX_LECTEURS"); }

    QString R(const QString& relatif) const { return FRacine.filePath(relatif); }

    QTemporaryDir FRacine;
};

} // namespace

TEST(ZUBChemin, RelativePaths)
{
    const struct {
        const char* chemin;
        bool relatif;
    } cas[] = {
        {"\\dossier\\f", true}, {".\\f", true},         {"..\\f", true},
        {"\\\\serveur\\p", false}, {"\\", false},       {"dossier\\fichier", false},
        {"C:\\x", false},       {"/tmp/x", false},      {"", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBChemin::CheminEstRelatif(c.chemin), c.relatif) << c.chemin;
}

TEST_F(ZUBCheminTest, NetworkForm)
{
    EXPECT_EQ(ZUBChemin::ConvertirEnUNC("X:\\Dossiers\\a.mdb", false), "\\\\serveur\\partage\\Dossiers\\a.mdb");
    EXPECT_EQ(ZUBChemin::ConvertirEnUNC("C:\\local", true), "C:\\local");
    try {
        ZUBChemin::ConvertirEnUNC("C:\\local", false);
        FAIL();
    } catch (const EOSError& e) {
        EXPECT_EQ(e.Message(), "Echec de conversion de \"C:\\local\" en UNC");
    }
}

TEST_F(ZUBCheminTest, AccessibleWhenOpenedAloneOrWhenAProbeCanBeCreated)
{
    QFile fichier(R("partage/Dossiers/Compta.mdb"));
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    EXPECT_TRUE(ZUBChemin::CheminEstAccessible("  X:\\DOSSIERS\\compta.mdb ", true));
    EXPECT_TRUE(ZUBChemin::CheminEstAccessible("X:\\Dossiers\\absent.mdb", true));
    EXPECT_TRUE(ZUBChemin::CheminEstAccessible("X:\\Dossiers\\", false));
    EXPECT_FALSE(ZUBChemin::CheminEstAccessible("X:\\Absent\\f.mdb", false));
    EXPECT_FALSE(ZUBChemin::CheminEstAccessible("D:\\f.mdb", false));
    // The probe leaves nothing behind.
    EXPECT_EQ(QDir(R("partage/Dossiers")).entryList(QDir::Files), QStringList{"Compta.mdb"});

    // A file another holder keeps locked is not accessible.
    const int fd = open(QFile::encodeName(fichier.fileName()).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_FALSE(ZUBChemin::CheminEstAccessible("X:\\Dossiers\\Compta.mdb", false));
    close(fd);
    EXPECT_TRUE(ZUBChemin::CheminEstAccessible("X:\\Dossiers\\Compta.mdb", false));
}

TEST_F(ZUBCheminTest, ReadOnlyFolderIsNotAccessible)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for the superuser";
    QDir().mkpath(R("lecture"));
    QFile::setPermissions(R("lecture"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(ZUBChemin::CheminEstAccessible(R("lecture/nouveau.txt"), false));
    QFile::setPermissions(R("lecture"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ZUBChemin, AddressesBecomeHostNames)
{
    EXPECT_EQ(ZUBChemin::ConvertirCheminIPVersHote("\\\\serveur\\partage"), "\\\\serveur\\partage");
    EXPECT_EQ(ZUBChemin::ConvertirCheminIPVersHote("\\\\256.1.1.1\\p"), "\\\\256.1.1.1\\p");
    const QString converti = ZUBChemin::ConvertirCheminIPVersHote("\\\\127.0.0.1\\partage\\127.0.0.1");
    // Every address is replaced by the one host name.
    const QString hote = converti.mid(2).section('\\', 0, 0);
    EXPECT_FALSE(hote.isEmpty() || hote.contains("127.0.0.1")) << converti.toStdString();
    EXPECT_EQ(converti, "\\\\" + hote + "\\partage\\" + hote);
    // A documentation address has no name.
    try {
        ZUBChemin::ConvertirCheminIPVersHote("\\\\192.0.2.123\\p");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Impossible de récupérer le nom d'hôte de l'adresse : 192.0.2.123");
    }
}

TEST(ZUBChemin, TemporaryFolderFollowsTheEnvironment)
{
    QTemporaryDir dossier;
    const QByteArray ancien = qgetenv("TMPDIR");
    setenv("TMPDIR", (dossier.path() + "/").toLocal8Bit().constData(), 1);
    EXPECT_EQ(ZUBChemin::GetCheminTemp(), dossier.path());
    setenv("TMPDIR", ancien.constData(), 1);
    if (ancien.isEmpty())
        unsetenv("TMPDIR");
}

// A download never replaces a file: the next free numbered name is taken, as browsers do; a
// name from a server keeps its last part only.
TEST_F(ZUBCheminTest, FichierEcritSansRemplacer)
{
    QString erreur;
    const QString premier = ZUBChemin::EcrireFichierSansRemplacer(R(""), QStringLiteral("facture.pdf"), "un", erreur);
    const QString second = ZUBChemin::EcrireFichierSansRemplacer(R(""), QStringLiteral("facture.pdf"), "deux", erreur);
    const QString troisieme = ZUBChemin::EcrireFichierSansRemplacer(R(""), QStringLiteral("facture.pdf"), "trois", erreur);
    EXPECT_EQ(premier, R("facture.pdf"));
    EXPECT_EQ(second, R("facture (1).pdf"));
    EXPECT_EQ(troisieme, R("facture (2).pdf"));
    QFile lu(premier);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_EQ(lu.readAll(), "un");
    EXPECT_EQ(ZUBChemin::EcrireFichierSansRemplacer(R(""), QStringLiteral("..\\..\\etc/passwd"), "x", erreur), R("passwd"));
    EXPECT_TRUE(ZUBChemin::EcrireFichierSansRemplacer(R(""), QStringLiteral(".."), "x", erreur).isEmpty());
    EXPECT_FALSE(erreur.isEmpty());
}

// The run's private folder: one folder, its owner's only.
TEST_F(ZUBCheminTest, DossierTemporairePriveDuProcessus)
{
    const QString dossier = ZUBChemin::GetCheminTempPrive();
    EXPECT_EQ(ZUBChemin::GetCheminTempPrive(), dossier);
    const QFileInfo info(dossier);
    ASSERT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                    | QFile::ExeOther),
              QFile::Permissions());
}

// The run's private folder goes with its content when the run ends. The run here is a child
// started for the check, which names its folder in a file of the parent's choosing.
TEST(ZUBChemin, DossierTemporairePriveRetireALaFin)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (qEnvironmentVariableIsEmpty("MELIX_TEST_TRACE_PRIVE"))
        qputenv("MELIX_TEST_TRACE_PRIVE", QDir(QDir::tempPath()).filePath(QStringLiteral("melix-trace-%1").arg(getpid())).toLocal8Bit());
    const QString trace = qEnvironmentVariable("MELIX_TEST_TRACE_PRIVE");
    EXPECT_EXIT(
        {
            const QString dossier = ZUBChemin::GetCheminTempPrive();
            QFile document(QDir(dossier).filePath(QStringLiteral("releve.pdf")));
            QFile nom(trace);
            const bool ecrits = document.open(QIODevice::WriteOnly) && document.write("%PDF") == 4 && nom.open(QIODevice::WriteOnly)
                                && nom.write(dossier.toUtf8()) > 0;
            document.close();
            nom.close();
            std::exit(ecrits ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    QFile nom(trace);
    ASSERT_TRUE(nom.open(QIODevice::ReadOnly));
    const QString dossier = QString::fromUtf8(nom.readAll());
    nom.remove();
    qunsetenv("MELIX_TEST_TRACE_PRIVE");
    ASSERT_FALSE(dossier.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dossier)) << dossier.toStdString();
}

// A run killed by a signal cannot remove its private folder: the next run removes it, with the
// client's document in it, at its start; the folder of a run still going stays. The runs are
// children started for the check, under a temporary folder of the test's own, which the
// environment hands to the children (a child runs the test's code up to its own part again).
// A folder named for a process this namespace does not know and without its lock may be a run of
// another namespace sharing the temporary folder (a container) between the making of its folder
// and of its lock: the start removes it only once it has been left for a while. Its process id is
// the system's bound, which no process ever has.
TEST(ZUBChemin, DossierPriveDUnProcessusTueRetireAuDemarrageSuivant)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (qEnvironmentVariableIsEmpty("MELIX_TEST_TEMP_TUE")) {
        QTemporaryDir racine;
        racine.setAutoRemove(false);
        ASSERT_TRUE(racine.isValid());
        qputenv("MELIX_TEST_TEMP_TUE", racine.path().toLocal8Bit());
    }
    const QString racine = qEnvironmentVariable("MELIX_TEST_TEMP_TUE");
    const QByteArray ancien = qgetenv("TMPDIR");
    qputenv("TMPDIR", racine.toLocal8Bit());
    const QString trace = QDir(racine).filePath(QStringLiteral("trace"));
    // A run still going: this one, with a folder of its name.
    const QString vivant = QDir(racine).filePath(QStringLiteral("melix-%1-vivant").arg(getpid()));
    ASSERT_TRUE(QDir().mkpath(vivant));
    EXPECT_EXIT(
        {
            const QString dossier = ZUBChemin::GetCheminTempPrive();
            QFile document(QDir(dossier).filePath(QStringLiteral("releve.pdf")));
            QFile nom(trace);
            if (document.open(QIODevice::WriteOnly) && document.write("%PDF") == 4 && nom.open(QIODevice::WriteOnly)
                && nom.write(dossier.toUtf8()) > 0) {
                document.close();
                nom.close();
                raise(SIGKILL);
            }
            std::exit(1);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    QFile nom(trace);
    ASSERT_TRUE(nom.open(QIODevice::ReadOnly));
    const QString tue = QString::fromUtf8(nom.readAll());
    ASSERT_TRUE(QFileInfo::exists(QDir(tue).filePath(QStringLiteral("releve.pdf")))) << tue.toStdString();
    QFile borne(QStringLiteral("/proc/sys/kernel/pid_max"));
    ASSERT_TRUE(borne.open(QIODevice::ReadOnly));
    const QString absent = QString::fromLatin1(borne.readAll()).trimmed();
    const QString naissant = QDir(racine).filePath(QStringLiteral("melix-%1-naissant").arg(absent));
    const QString delaisse = QDir(racine).filePath(QStringLiteral("melix-%1-delaisse").arg(absent));
    ASSERT_TRUE(QDir().mkpath(naissant) && QDir().mkpath(delaisse));
    const struct timeval autrefois[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes(QFile::encodeName(delaisse).constData(), autrefois), 0);
    EXPECT_EXIT(std::exit(ZUBChemin::GetCheminTempPrive().isEmpty() ? 1 : 0), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(QFileInfo::exists(tue)) << tue.toStdString();
    EXPECT_TRUE(QFileInfo::exists(vivant));
    EXPECT_TRUE(QFileInfo::exists(naissant));
    EXPECT_FALSE(QFileInfo::exists(delaisse));
    qputenv("TMPDIR", ancien);
    if (ancien.isEmpty())
        qunsetenv("TMPDIR");
    qunsetenv("MELIX_TEST_TEMP_TUE");
    QDir(racine).removeRecursively();
}

// An engine that keeps a file between its calls has a folder of its own inside the run's private
// folder, its owner's only, removed with the engine.
TEST(ZUBChemin, DossierPriveDUnMoteur)
{
    std::unique_ptr<QTemporaryDir> premier = ZUBChemin::CreerDossierTempPrive(QStringLiteral("etat"));
    const std::unique_ptr<QTemporaryDir> second = ZUBChemin::CreerDossierTempPrive(QStringLiteral("etat"));
    ASSERT_TRUE(premier && second);
    EXPECT_NE(premier->path(), second->path());
    EXPECT_EQ(QFileInfo(premier->path()).absolutePath(), ZUBChemin::GetCheminTempPrive());
    EXPECT_EQ(QFileInfo(premier->path()).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup),
              QFile::Permissions());
    const QString chemin = premier->path();
    premier.reset();
    EXPECT_FALSE(QFileInfo::exists(chemin));
    EXPECT_TRUE(QFileInfo::exists(second->path()));
}
