/*
 * Checks the translation of Windows paths to local ones, and back to network form, through a table
 * read from an environment variable. The fixture maps a drive, a share and a folder of that share
 * into a temporary folder, and some tests add an entry of their own. Conversion without resolution
 * works on the text alone, while VersLocal also looks on disk for names in another letter case.
 * Renaming builds on that lookup to avoid replacing a file.
 */
#include "CheminWindows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

void ecrire(const QString& chemin, const QByteArray& contenu)
{
    // The parent folders must exist first, since opening a file does not create them.
    QDir().mkpath(QFileInfo(chemin).path());
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenu);
}

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    // A missing file reads as empty, so the callers compare with content that is not empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Drives and shares mapped into a temporary folder for one test.
class CheminWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRacine.isValid());
        QDir().mkpath(FRacine.filePath("c"));
        QDir().mkpath(FRacine.filePath("partage"));
        QDir().mkpath(FRacine.filePath("sous"));
        // Entries are separated by "|" and written prefix=folder. The second share uses forward
        // slashes and a final separator, to be normalized. The last three are malformed on
        // purpose: no equals sign, a drive without its colon, and an empty prefix.
        const QString table = "C:=" + FRacine.filePath("c") + "|\\\\serveur\\partage=" + FRacine.filePath("partage")
                              + "|//serveur/partage/sous/=" + FRacine.filePath("sous") + "/"
                              + "|sans-egal|Z=/ailleurs|=/vide";
        setenv("MELIX_LECTEURS", table.toLocal8Bit().constData(), 1);
    }
    void TearDown() override { unsetenv("MELIX_LECTEURS"); }

    QString R(const QString& relatif) const { return FRacine.filePath(relatif); }

    QTemporaryDir FRacine;
};

} // namespace

TEST_F(CheminWindowsTest, TableKeepsWellFormedEntries)
{
    // Only the three valid entries remain, with backslashes in the prefix and no final separator
    // on either side.
    const QList<CheminWindows::Correspondance> attendue = {
        {"C:", R("c")},
        {"\\\\serveur\\partage", R("partage")},
        {"\\\\serveur\\partage\\sous", R("sous")},
    };
    EXPECT_EQ(CheminWindows::Table(), attendue);
}

TEST_F(CheminWindowsTest, PrefixesAndSeparatorsBecomeLocal)
{
    // Prefixes match in any letter case, but the rest of the path keeps its own. Dots are resolved
    // on the Windows path before the prefix is chosen: "partage\sous\..\x" becomes "partage\x" and
    // lands in the share's folder, not beside the one mapped for "sous". An unmapped drive or
    // share gives an empty text.
    const struct {
        QString stocke;
        QString local;
    } cas[] = {
        {"C:\\Dossiers\\X.MDB", R("c/Dossiers/X.MDB")},
        {"c:/Dossiers//X\\", R("c/Dossiers/X")},
        {"C:", R("c")},
        {"c:relatif\\x", R("c/relatif/x")},
        {"\\\\serveur\\partage\\Y", R("partage/Y")},
        {"\\\\SERVEUR\\Partage\\y", R("partage/y")},
        {"\\\\serveur\\partage\\Sous\\z", R("sous/z")},   // the longest prefix wins
        {"\\\\serveur\\partageB\\x", ""},                 // a prefix ends on a separator
        {"D:\\x", ""},                                    // drive not in the table
        {"\\\\autre\\p\\x", ""},
        {"C:\\a\\.\\b\\..\\c", R("c/a/c")},                // read as Windows reads it
        {"C:\\..\\..\\etc\\passwd", R("c/etc/passwd")},     // never above the mapped folder
        {"\\\\serveur\\partage\\..\\x", R("partage/x")},
        {"\\\\serveur\\partage\\sous\\..\\x", R("partage/x")},
        {"c:..\\x", R("c/x")},
        {"/tmp/x", "/tmp/x"},
        {"dossier\\fichier", "dossier/fichier"},
        {"\\racine\\f", "/racine/f"},
        {"", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CheminWindows::VersLocalSansResolution(c.stocke), c.local) << c.stocke.toStdString();
}

TEST_F(CheminWindowsTest, ResolvesNamesInAnotherLetterCase)
{
    ecrire(R("c/Dossiers/Client/Compta.MDB"), "x");
    EXPECT_EQ(CheminWindows::VersLocal("C:\\DOSSIERS\\client\\compta.mdb"), R("c/Dossiers/Client/Compta.MDB"));
    // The part that exists in no case is kept as written, to be created.
    EXPECT_EQ(CheminWindows::VersLocal("C:\\dossiers\\Nouveau\\F.txt"), R("c/Dossiers/Nouveau/F.txt"));
    // An exact name is preferred to another spelling.
    ecrire(R("c/Dossiers/client/autre"), "y");
    // "Client" and "client" now both exist, so the exact spelling has to win over the first match.
    EXPECT_EQ(CheminWindows::VersLocal("C:\\Dossiers\\client\\autre"), R("c/Dossiers/client/autre"));
    EXPECT_EQ(CheminWindows::VersLocal("D:\\x"), QString());
}

// A relative path that exists in no case stays relative: it is not moved under "/".
TEST_F(CheminWindowsTest, RelativePathsKeepTheirPlace)
{
    // This holds only while the current folder has no entry of that name.
    EXPECT_EQ(CheminWindows::VersLocal("absent-melix\\nouveau.txt"), "absent-melix/nouveau.txt");
    EXPECT_EQ(CheminWindows::VersLocal("absent-melix.txt"), "absent-melix.txt");
}

// An entry for a whole server: its share part is a component of the folder, and ".." there
// cannot climb above it.
TEST_F(CheminWindowsTest, ServerEntryKeepsPathsInsideItsFolder)
{
    // The fixture's entries are kept and one is added. Its folder is never created, which the
    // conversion under test does not need.
    const QString table = QString::fromLocal8Bit(qgetenv("MELIX_LECTEURS")) + "|\\\\srv=" + R("srv");
    setenv("MELIX_LECTEURS", table.toLocal8Bit().constData(), 1);
    const struct {
        QString stocke;
        QString local;
    } cas[] = {
        {"\\\\srv\\p\\f", R("srv/p/f")},
        {"\\\\srv\\..\\x", R("srv/x")},
        {"\\\\srv\\.\\..\\..\\y", R("srv/y")},
        {"\\\\srv\\..", R("srv")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CheminWindows::VersLocalSansResolution(c.stocke), c.local) << c.stocke.toStdString();
}

TEST_F(CheminWindowsTest, NetworkFormOfPathsInAShare)
{
    // Drive X: is the share itself.
    const QString table = QString::fromLocal8Bit(qgetenv("MELIX_LECTEURS")) + "|X:=" + R("partage");
    setenv("MELIX_LECTEURS", table.toLocal8Bit().constData(), 1);
    // X: leads to the local folder of the share, and that folder leads back to the share's prefix.
    EXPECT_EQ(CheminWindows::VersUNC("X:\\Dossiers\\a.mdb"), "\\\\serveur\\partage\\Dossiers\\a.mdb");
    EXPECT_EQ(CheminWindows::VersUNC(R("sous/b")), "\\\\serveur\\partage\\sous\\b");
    // A path already in network form needs no entry in the table; only its separators change.
    EXPECT_EQ(CheminWindows::VersUNC("\\\\autre\\p/x"), "\\\\autre\\p\\x");
    // The folder of C: lies in no share, so there is no network form to give.
    EXPECT_EQ(CheminWindows::VersUNC("C:\\Dossiers"), QString());
}

TEST_F(CheminWindowsTest, JoinsWithTheSeparatorOfTheFolder)
{
    EXPECT_EQ(CheminWindows::Joindre("C:\\Temp", "a.txt"), "C:\\Temp\\a.txt");
    EXPECT_EQ(CheminWindows::Joindre("C:\\Temp\\", "a.txt"), "C:\\Temp\\a.txt");
    EXPECT_EQ(CheminWindows::Joindre("/tmp", "a.txt"), "/tmp/a.txt");
    EXPECT_EQ(CheminWindows::Joindre("", "a.txt"), "a.txt");
    // A drive without a separator counts as absolute, in line with "c:relatif\x", which is read
    // from the drive's folder.
    EXPECT_TRUE(CheminWindows::EstAbsolu("c:x"));
    EXPECT_TRUE(CheminWindows::EstAbsolu("/tmp"));
    EXPECT_FALSE(CheminWindows::EstAbsolu("dossier\\x"));
}

TEST_F(CheminWindowsTest, RenameNeverReplacesAnExistingTarget)
{
    ecrire(R("c/ENTREE.TXT"), "nouveau");
    ecrire(R("c/Entree.SAV"), "ancien");
    // Cleared so that EEXIST can only come from the call below; it is checked before the file
    // reads, which could change it.
    errno = 0;
    // The target exists as "Entree.SAV". On a disk that tells case apart, a plain rename would
    // miss it and leave two files that differ only by case.
    EXPECT_FALSE(CheminWindows::RenommerSansEcraser("C:\\Entree.txt", "C:\\ENTREE.SAV"));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(lire(R("c/Entree.SAV")), "ancien");
    EXPECT_EQ(lire(R("c/ENTREE.TXT")), "nouveau");

    // The source is found in another letter case, and the free target name is created as written.
    EXPECT_TRUE(CheminWindows::RenommerSansEcraser("C:\\Entree.txt", "C:\\Entree.BAK"));
    EXPECT_EQ(lire(R("c/Entree.BAK")), "nouveau");
    EXPECT_FALSE(QFile::exists(R("c/ENTREE.TXT")));
    // A source on an unmapped drive fails instead of being taken as a local name.
    EXPECT_FALSE(CheminWindows::RenommerSansEcraser("D:\\x", "C:\\y"));
}
