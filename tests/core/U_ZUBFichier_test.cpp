/*
 * Exercises the ZUBFichier helpers on real files: existence, UTF-8 detection, reading, line
 * counting, searching, deleting and name clean-up. Tests that touch the disk use a fixture that
 * makes a temporary folder and maps drive C: onto it through MELIX_LECTEURS, so the same file can
 * be reached as "C:\\..." or by its native path from R(). Files are created through the native
 * path and mostly handed to the helpers through the drive path, which tests the path translation
 * as well. The name tests work on text alone and need no folder.
 */
#include "U_ZUBFichier.h"

#include "Exceptions.h"
#include "TStringList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ZUBFichierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRacine.isValid());
        // Only C: is mapped, which is why the "D:\\" paths in the tests find nothing. The variable
        // belongs to the whole process, so TearDown removes it before the next test.
        setenv("MELIX_LECTEURS", ("C:=" + FRacine.path()).toLocal8Bit().constData(), 1);
    }
    void TearDown() override { unsetenv("MELIX_LECTEURS"); }

    QString R(const QString& relatif) const { return FRacine.filePath(relatif); }
    void Ecrire(const QString& relatif, const QByteArray& contenu = "x") const
    {
        // Parent folders are made on demand, so a test can name a file at any depth. A failed
        // ASSERT here leaves this helper but not the test that called it. The file is flushed and
        // closed when f goes out of scope.
        QDir().mkpath(QFileInfo(R(relatif)).path());
        QFile f(R(relatif));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    void Dossier(const QString& relatif) const { QDir().mkpath(R(relatif)); }

    QTemporaryDir FRacine;
};

} // namespace

// A star turns the call into a directory search, where folders and the dot entries count as
// matches; without one, the path must name a regular file. So "C:\\Temp\\*.sav" finds the folder
// x.sav, while "C:\\Temp\\x.sav" is false.
TEST_F(ZUBFichierTest, ExisteSearchesOnlyWithAStar)
{
    Dossier("Temp/x.sav");
    Ecrire("Temp/Entree.TXT");
    Dossier("Vide");
    const struct {
        QString chemin;
        bool existe;
    } cas[] = {
        {"C:\\Temp\\*.sav", true},       // a folder is an entry of the search
        {"C:\\Temp\\*.csv", false},
        {"C:\\TEMP\\entree.*", true},
        {"C:\\Temp\\Entree.TXT", true},
        {"c:/temp/ENTREE.txt", true},    // other separator and letter case
        {"C:\\Temp\\Entree.TX?", false}, // "?" alone makes no search
        {"C:\\Temp", false},             // a folder is not a file
        {"C:\\Temp\\x.sav", false},
        {"C:\\Vide\\*", true},           // "." and ".." as a directory search lists them
        {"C:\\Absent\\*", false},
        {"D:\\Temp\\*.sav", false},
        {"", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBFichier::Existe(c.chemin), c.existe) << c.chemin.toStdString();
}

TEST_F(ZUBFichierTest, Utf8NeedsValidBytesAboveAscii)
{
    // Pure ASCII answers false, as nothing in it tells UTF-8 from ANSI. Among the refused
    // sequences, C0 AF spends two bytes on a character that fits in one, ED A0 80 encodes the
    // surrogate U+D800, and F4 90 80 80 would be U+110000, past the last code point U+10FFFF.
    const struct {
        const char* nom;
        QByteArray contenu;
        bool utf8;
    } cas[] = {
        {"ascii", "abc", false},
        {"e-aigu", "\xC3\xA9", true},
        {"e-aigu-ansi", "\xE9", false},
        {"euro-coupe", "abc\xE2\x82", false},
        {"forme-longue", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"hors-unicode", "\xF4\x90\x80\x80", false},
        {"quatre-octets", "\xF0\x9F\x98\x80", true},
        {"vide", "", false},
        // Runs of ASCII long enough to be passed eight bytes at a time, around the other bytes.
        {"ansi-apres-ascii", "Facture numero 12\xE9", false},
        {"utf8-entre-ascii", "Facture \xC3\xA9t\xC3\xA9 numero 1234567", true},
        {"coupe-avant-ascii", "\xC3" "abcdefgh", false},
        {"coupe-au-milieu", "abcdefgh\xE2\x82" "abcdefghijklmnop", false},
        // Characters astride the eight-byte steps still checked whole, a file of any length.
        {"astride-deux", "abcdefg\xC3\xA9" "hijklmnopq", true},
        {"astride-trois", "abcdef\xE2\x82\xAC" "ghijklmnop", true},
        {"longue-apres-ascii", "abcdefg\xC0\xAF" "hijklmnop", false},
        {"surrogate-apres-ascii", "abcdefghijklmnop\xED\xA0\x80" "abcdefgh", false},
        {"coupe-en-fin", "abcdefghijklmnopqrstuvw\xF0\x9F\x98", false},
    };
    for (const auto& c : cas) {
        Ecrire(c.nom, c.contenu);
        EXPECT_EQ(ZUBFichier::EstFichierUTF8(R(c.nom)), c.utf8) << c.nom;
    }
    // A multi-byte character astride two read blocks.
    QByteArray grand(65535, 'a');
    // C3 lands at offset 65535 and A9 at 65536, so a decoder that forgot its state between blocks
    // of 64 KiB would see two broken halves.
    grand += "\xC3\xA9";
    Ecrire("grand", grand);
    EXPECT_TRUE(ZUBFichier::EstFichierUTF8("C:\\grand"));
    // Unread is no encoding: an absent file is an error, never "not UTF-8".
    EXPECT_THROW(ZUBFichier::EstFichierUTF8("C:\\absent"), EInOutError);
}

TEST(ZUBFichier, NameWithoutExtension)
{
    // The cut is made at the last dot of the file name, so dots in folder names don't count. A
    // name made of a leading dot and text is all extension and leaves nothing.
    const struct {
        const char* fichier;
        const char* sans;
    } cas[] = {
        {"C:\\a.b\\fichier.txt", "C:\\a.b\\fichier"},
        {"C:\\a.b\\fichier", "C:\\a.b\\fichier"},
        {"/tmp/a.b/x.tar.gz", "/tmp/a.b/x.tar"},
        {"x.", "x"},
        {".profil", ""},
        {"C:fichier", "C:fichier"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBFichier::ExtraireNomSansExtension(c.fichier), c.sans) << c.fichier;
}

TEST_F(ZUBFichierTest, ReadsAnsiLinesAndCountsLines)
{
    Ecrire("lignes.txt", "un\r\nd\xE9j\xE0\nfin\r\n");
    // The inner line ends come back as CR LF, but the one closing the last line is dropped.
    EXPECT_EQ(ZUBFichier::LireFichier("C:\\LIGNES.TXT"), QString::fromUtf8("un\r\ndéjà\r\nfin"));
    // A missing file reads as empty text here, unlike EstFichierUTF8, which raises.
    EXPECT_EQ(ZUBFichier::LireFichier("C:\\absent.txt"), "");

    // CR, LF and CR LF each end one line, and text after the last line end counts as one more. So
    // "a\n" has one line and "a\n\n" has two.
    const struct {
        const char* nom;
        QByteArray contenu;
        int lignes;
    } cas[] = {
        {"vide", "", 0},           {"une", "a", 1},         {"une-fin", "a\n", 1},
        {"crlf", "a\r\nb", 2},     {"blanche", "a\n\n", 2}, {"cr", "a\rb\r", 2},
        {"crlf-fin", "a\r\nb\r\n", 2},
    };
    for (const auto& c : cas) {
        Ecrire(c.nom, c.contenu);
        EXPECT_EQ(ZUBFichier::CompterNombreLignes(R(c.nom)), c.lignes) << c.nom;
    }
    // A CR LF astride two read blocks is one line end.
    QByteArray grand(65535, 'a');
    // The CR is at offset 65535 and the LF at 65536. Counting them separately would give 3 instead
    // of 2.
    grand += "\r\nb";
    Ecrire("grand", grand);
    EXPECT_EQ(ZUBFichier::CompterNombreLignes(R("grand")), 2);
    EXPECT_EQ(ZUBFichier::CompterNombreLignes(R("absent")), 0);
}

TEST_F(ZUBFichierTest, ChercherFiltersByAttributesAndExtensions)
{
    Ecrire("Rep/a.txt");
    Ecrire("Rep/B.TXT");
    Ecrire("Rep/.cache.txt");
    Ecrire("Rep/prog.exe");
    Dossier("Rep/sous.txt");

    TStringList liste;
    // Without an attribute argument, hidden files are found and folders are not. The closing
    // separator of the folder is not doubled, and results keep the spelling of the folder as
    // passed. The mask ignores letter case.
    ZUBFichier::Chercher("C:\\Rep\\", "*.txt", liste);
    EXPECT_EQ(liste.ToStringList(), (QStringList{"C:\\Rep\\.cache.txt", "C:\\Rep\\a.txt", "C:\\Rep\\B.TXT"}));

    liste.Clear();
    // Passing faDirectory replaces the default attributes: the folder sous.txt comes in and the
    // hidden .cache.txt drops out.
    ZUBFichier::Chercher(R("Rep"), "*.TXT", faDirectory, liste);
    EXPECT_EQ(liste.ToStringList(), (QStringList{R("Rep/a.txt"), R("Rep/B.TXT"), R("Rep/sous.txt")}));

    liste.Clear();
    liste.Add("D:\\ancien.EXE");
    liste.Add("D:\\garde.doc");
    // The extensions given are excluded, whatever their letter case. The filter also applies to
    // what the list already held, so ancien.EXE goes while garde.doc stays, and the four files
    // found in Rep are all rejected.
    ZUBFichier::Chercher("C:\\Rep", "*", liste, {".exe", ".TXT"});
    EXPECT_EQ(liste.ToStringList(), (QStringList{"D:\\garde.doc"}));
}

TEST_F(ZUBFichierTest, DeletesByExtension)
{
    Ecrire("Tmp/a.err");
    Ecrire("Tmp/b.ERR");
    Ecrire("Tmp/c.errx");
    Ecrire("Tmp/d.log");
    // The extension is compared whole and without letter case, so .errx survives. The leading dot
    // is optional, as the later calls show.
    EXPECT_TRUE(ZUBFichier::SupprimerSelonExtension("C:\\Tmp", ".ERR"));
    EXPECT_FALSE(QFile::exists(R("Tmp/a.err")));
    EXPECT_FALSE(QFile::exists(R("Tmp/b.ERR")));
    EXPECT_TRUE(QFile::exists(R("Tmp/c.errx")));
    // Nothing to delete is a success.
    EXPECT_TRUE(ZUBFichier::SupprimerSelonExtension("C:\\Tmp", "ERR"));
    EXPECT_TRUE(ZUBFichier::SupprimerSelonExtension("C:\\Tmp", QStringList{"errx", "log"}));
    EXPECT_TRUE(QDir(R("Tmp")).isEmpty());

    // A folder matching the extension cannot be deleted as a file.
    Dossier("Tmp/d.sav");
    // A failed deletion is reported by the result, not by an exception; the empty extension below
    // does raise.
    EXPECT_FALSE(ZUBFichier::SupprimerSelonExtension("C:\\Tmp", "sav"));
    // Without folders in the filter it is not even found.
    EXPECT_TRUE(ZUBFichier::SupprimerSelonExtension("C:\\Tmp", faArchive, "sav"));
    EXPECT_THROW(ZUBFichier::SupprimerSelonExtension("C:\\Tmp", ""), ERangeError);
}

TEST_F(ZUBFichierTest, DeletesAPatternThenTheEmptyFolder)
{
    Ecrire("Lot/a.tmp");
    Ecrire("Lot/b.tmp");
    Ecrire("Lot/garde.txt");
    // The last argument asks for the folder to be removed too, but that happens just when it ends
    // up empty: garde.txt keeps Lot alive.
    ZUBFichier::SupprimerFichiers("C:\\Lot", "*.tmp", true);
    EXPECT_TRUE(QFile::exists(R("Lot/garde.txt")));
    EXPECT_FALSE(QFile::exists(R("Lot/a.tmp")));

    // A pattern that carries its own path wins over the folder argument, so the file in Lot goes
    // although "C:\\Autre" was named. With false, the emptied folder stays.
    ZUBFichier::SupprimerFichiers("C:\\Autre", "C:\\Lot\\*.txt", false);
    EXPECT_TRUE(QDir(R("Lot")).exists());
    // Nothing matches any more, yet the empty folder is still removed.
    ZUBFichier::SupprimerFichiers("C:\\Lot", "*.*", true);
    EXPECT_FALSE(QDir(R("Lot")).exists());

    EXPECT_THROW(ZUBFichier::SupprimerFichiers("C:\\Lot", "a<b", false), EArgumentException);
}

TEST(ZUBFichier, ForbiddenCharacters)
{
    EXPECT_EQ(ZUBFichier::SupprimerCaracteresInterdit("a:b/c?.txt"), "abc.txt");
    EXPECT_EQ(ZUBFichier::SupprimerCaracteresInterdit("ligne\r\nsuite\rfin\n"), "lignesuite\rfin\n");
    // Removing the colon brings CR and LF together, and the new pair goes as well. Lone CR or LF
    // characters are kept, as the case above shows.
    EXPECT_EQ(ZUBFichier::SupprimerCaracteresInterdit("\r:\n"), "");
    // Each of the nine characters is replaced separately; the replacement may be longer than one
    // character, as below.
    EXPECT_EQ(ZUBFichier::RemplacerCaracteresInterdit(":<>|\"/\\?*ok", "_"), "_________ok");
    EXPECT_EQ(ZUBFichier::RemplacerCaracteresInterdit("a/b", "--"), "a--b");
}
