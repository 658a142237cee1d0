/*
 * Exercises ZUBZip on real files: archives are written, listed, tested and extracted inside a
 * temporary folder, and the bytes on disk are compared with those put in. Names, comments and gzip
 * data are also read back with libzip and zlib directly, so an error shared by ZUBZip's own
 * writing and reading would still show. Warnings go to a scripted interface instead of a screen: a
 * test queues the answers, makes the call, then reads the recorded messages. Two kinds of failure
 * are kept apart: creating an archive raises an exception, whereas an unreadable archive gives a
 * warning with false or an empty name.
 */
#include "U_Zip.h"

#include "Exceptions.h"
#include "InterfaceScenario.h"
#include "TStringList.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>
#include <zlib.h>

namespace {

// googletest builds a new fixture for each test, so files and recorded messages do not pass from
// one test to the next.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plain pointer has to be taken before std::move empties the unique_ptr; from then on
        // the scenario belongs to the guard, and dialogues is usable while garde lives.
        auto scenario = std::make_unique<TInterfaceScenario>();
        dialogues = scenario.get();
        garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }

    QString Chemin(const QString& nom) const { return dossier.filePath(nom); }

    QString Ecrire(const QString& nom, const QByteArray& contenu) const
    {
        const QString chemin = Chemin(nom);
        // Opening a QFile for writing does not create missing folders, so they are made first; a
        // test can then write "src/sous/b.txt" without preparing anything.
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The QFile is flushed and closed when it goes out of scope, so the content is on disk by
        // the time the caller uses the path.
        f.write(contenu);
        return chemin;
    }

    static QByteArray Lire(const QString& chemin)
    {
        QFile f(chemin);
        // The text "<absent>" tells a file that cannot be opened from an empty one, which would
        // otherwise compare equal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }

    // The names an archive holds, in order, read by the library itself.
    static QStringList Noms(const QString& archive, QString* commentaire = nullptr)
    {
        int erreur = 0;
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &erreur);
        // A failed opening gives a list of one item holding libzip's error code. An empty list
        // therefore means an archive that opened and has no entries, which ArchiveWithoutFiles
        // relies on.
        if (!z)
            return {QStringLiteral("<erreur %1>").arg(erreur)};
        QStringList noms;
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
            noms << QString::fromUtf8(zip_get_name(z, i, 0));
        if (commentaire)
            *commentaire = QString::fromUtf8(zip_get_archive_comment(z, nullptr, 0));
        // Closes without writing anything back. Names and comment were copied into QString
        // beforehand, because libzip's own strings do not outlive the archive.
        zip_discard(z);
        return noms;
    }

    // An archive written entry by entry, names exactly as given.
    static void EcrireBrut(const QString& archive, const QList<QPair<const char*, QByteArray>>& entrees)
    {
        int erreur = 0;
        // ZIP_TRUNCATE drops the content of an archive already there, so a test can reuse one file
        // name for successive sets of entries.
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
        for (const auto& [nom, contenu] : entrees) {
            QByteArray* copie = new QByteArray(contenu);
            zip_source_t* s = zip_source_buffer(z, copie->constData(), copie->size(), 0);
            zip_file_add(z, nom, s, ZIP_FL_ENC_RAW);
        }
        // libzip reads the entries' bytes here, not when they are added, so each buffer has to
        // live until this call returns.
        ASSERT_EQ(zip_close(z), 0);
    }

    static TStringList Liste(const QStringList& lignes)
    {
        TStringList l;
        l.AddStrings(lignes);
        return l;
    }

    // Besides giving the texts in order, this checks that each recorded dialogue was a warning, so
    // a test comparing messages checks their kind too.
    QStringList Messages() const
    {
        QStringList m;
        for (const TDemandeDialogue& d : dialogues->Dialogues()) {
            EXPECT_EQ(d.Type, mtWarning);
            m << d.Message;
        }
        return m;
    }

    // Must stay declared before dossier, which is initialised from its path: members are built in
    // declaration order. The folder and its content are removed with it.
    QTemporaryDir temp;
    QDir dossier{temp.path()};
    TInterfaceScenario* dialogues = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> garde;
};

TEST_F(ZipTest, ExtensionAndSignature)
{
    EXPECT_EQ(ZUBZip::GetZipExtension(), ".zip");
    EXPECT_EQ(ZUBZip::AjouterExtensionZip("C:\\x\\base"), "C:\\x\\base.zip");
    // The first two bytes decide. "PK" alone is enough, one byte or none gives false without
    // raising, and both case and position count, as "pk" and "XPK" show. A missing file is
    // different: it raises.
    const struct { const char* contenu; bool zip; } cas[] = {
        {"", false}, {"P", false}, {"PK", true}, {"PK\x03\x04 quoi qu'il suive", true}, {"XPK", false}, {"pk", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBZip::EstFichierZip(Ecrire("sig", c.contenu)), c.zip) << c.contenu;
    EXPECT_THROW(ZUBZip::EstFichierZip(Chemin("absent")), EInOutError);
}

TEST_F(ZipTest, ArchivesInListOrderAndExtractsTheSameFiles)
{
    // The list names c.txt before a.txt, so an archive sorted by name would fail the comparison
    // below.
    Ecrire("src/c.txt", "trois");
    Ecrire("src/a.txt", "un");
    Ecrire("src/sous/b.txt", QByteArray(200000, 'b'));
    const QString archive = Chemin("out.zip");
    // With src as base folder and folders kept, a name is stored relative to that base:
    // src/sous/b.txt becomes sous/b.txt.
    ASSERT_TRUE(ZUBZip::ArchiverFichiers(archive,
                                         Liste({Chemin("src/c.txt"), Chemin("src/a.txt"), Chemin("src/sous/b.txt")}),
                                         "", "Sauvegarde é", Chemin("src"), true));
    QString commentaire;
    EXPECT_EQ(Noms(archive, &commentaire), QStringList({"c.txt", "a.txt", "sous/b.txt"}));
    EXPECT_EQ(commentaire, "Sauvegarde é");

    // Neither dest nor dest/neuf exists yet; the extraction has to create the whole path.
    ASSERT_TRUE(ZUBZip::ExtraireArchive(archive, Chemin("dest/neuf"), "", true));
    EXPECT_EQ(Lire(Chemin("dest/neuf/c.txt")), "trois");
    EXPECT_EQ(Lire(Chemin("dest/neuf/sous/b.txt")), QByteArray(200000, 'b'));

    // Without the tree every file lands in the folder itself, replacing what is there.
    Ecrire("plat/b.txt", "ancien");
    ASSERT_TRUE(ZUBZip::ExtraireArchive(archive, Chemin("plat"), "", false));
    EXPECT_EQ(Lire(Chemin("plat/b.txt")), QByteArray(200000, 'b'));
    EXPECT_FALSE(QFileInfo::exists(Chemin("plat/sous")));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ZipTest, StoredNames)
{
    Ecrire("d/x.log", "1");
    Ecrire("d/y.txt", "2");
    Ecrire("d/z.txt", "3");
    // Whatever file bore the archive's name is replaced.
    const QString archive = Ecrire("n.zip", "pas une archive");
    // A mask adds the matching files, exclusions apart; without folders only names are kept.
    const TStringList exclus = Liste({"z.*"});
    // The mask finds y.txt and z.txt, and the exclusion z.* takes out the second. What a mask
    // finds stands at the mask's place in the list, so y.txt comes before x.log.
    ASSERT_TRUE(ZUBZip::ArchiverFichiers(archive, Liste({Chemin("d/*.txt"), Chemin("d/x.log")}), "", "", "", false,
                                         &exclus));
    EXPECT_EQ(Noms(archive), QStringList({"y.txt", "x.log"}));
    // Without a base folder the path is kept below the root.
    ASSERT_TRUE(ZUBZip::ArchiverFichier(archive, Chemin("d/y.txt"), "", "", "", true));
    // mid(1) drops the leading slash: a file /tmp/q/d/y.txt is expected under the name
    // tmp/q/d/y.txt.
    EXPECT_EQ(Noms(archive), QStringList({QDir::cleanPath(Chemin("d/y.txt")).mid(1)}));
    EXPECT_EQ(ZUBZip::RetournerNomFichierDansZip(archive), "y.txt");

    // The suffix is added to the full source name, so d/y.txt gives d/y.txt.sav beside it, and the
    // entry is named relative to the folder passed second.
    ZUBZip::CompresserFichier(Chemin("d/y.txt"), Chemin(""), ".sav");
    EXPECT_EQ(Noms(Chemin("d/y.txt.sav")), QStringList({"d/y.txt"}));
}

TEST_F(ZipTest, CreationFailuresRaiseAndKeepTheFormerArchive)
{
    Ecrire("a.txt", "a");
    const QString archive = Chemin("garde.zip");
    ASSERT_TRUE(ZUBZip::ArchiverFichier(archive, Chemin("a.txt"), "", "", "", false));
    // Reference for the three failed attempts that follow: the archive must still hold exactly
    // these bytes after them, so a failed creation may not touch the file it was to replace.
    const QByteArray avant = Lire(archive);

    // Returns the message of the Exception raised by the action, or "<rien>" when nothing was
    // raised, so that a missing error shows as a plain mismatch of texts.
    const auto message = [](const auto& action) {
        try {
            action();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<rien>");
    };
    EXPECT_EQ(message([&] { ZUBZip::ArchiverFichiers(archive, Liste({Chemin("a.txt"), Chemin("absent.txt")}), "", "", "", false); }),
              "Compression du fichier impossible !");
    // A mask without a match is an error like a missing file, unlike an empty list, which makes an
    // empty archive.
    EXPECT_EQ(message([&] { ZUBZip::ArchiverFichiers(archive, Liste({Chemin("*.absent")}), "", "", "", false); }),
              "Compression du fichier impossible !");
    // The zip format keeps the length of the comment on 16 bits, 65535 bytes at most, so 70000
    // characters cannot be stored. The fault lies with the archive and not with a source file,
    // hence the other message.
    EXPECT_EQ(message([&] { ZUBZip::ArchiverFichier(archive, Chemin("a.txt"), "", QString(70000, 'c'), "", false); }),
              "Création de l'archive zip impossible !");
    EXPECT_EQ(Lire(archive), avant);
    EXPECT_EQ(message([&] { ZUBZip::ArchiverFichier(Chemin("nulle/part/x.zip"), Chemin("a.txt"), "", "", "", false); }),
              "Création de l'archive zip impossible !");

    // The failure handler may leave the file out.
    QStringList echecs;
    // Same missing file as above, but the handler sets ignorer: the run goes on with a.txt and
    // this time replaces the archive. The handler receives the path as it stood in the list.
    ASSERT_TRUE(ZUBZip::ArchiverFichiers(archive, Liste({Chemin("absent.txt"), Chemin("a.txt")}), "", "", "", false,
                                         nullptr, {}, {},
                                         [&](const QString& f, const QString&, bool& ignorer) {
                                             echecs << f;
                                             ignorer = true;
                                         }));
    EXPECT_EQ(echecs, QStringList({Chemin("absent.txt")}));
    EXPECT_EQ(Noms(archive), QStringList({"a.txt"}));
}

TEST_F(ZipTest, ProgressAndCancel)
{
    Ecrire("p1", QByteArray(100000, '1'));
    Ecrire("p2", QByteArray(100000, '2'));
    // Starts at -1 so that a progress callback that is never called cannot pass for a finished
    // run.
    double dernier = -1;
    QStringList fichiers;
    ASSERT_TRUE(ZUBZip::ArchiverFichiers(
        Chemin("p.zip"), Liste({Chemin("p1"), Chemin("p2")}), "", "", "", false, nullptr,
        [&](double p, bool&) { dernier = p; },
        [&](const QString& nom, double, bool&) {
            // The callback can come several times for one file; keeping the first occurrence
            // leaves the order in which the files were handled.
            if (!fichiers.contains(nom))
                fichiers << nom;
        }));
    EXPECT_DOUBLE_EQ(dernier, 100.0);
    EXPECT_EQ(fichiers, QStringList({"p1", "p2"}));

    // Cancelling from the progress callback ends in EAbort and must leave no archive under that
    // name, not even a partial one.
    EXPECT_THROW(ZUBZip::ArchiverFichiers(Chemin("annule.zip"), Liste({Chemin("p1")}), "", "", "", false, nullptr,
                                          [](double, bool& annuler) { annuler = true; }),
                 EAbort);
    EXPECT_FALSE(QFileInfo::exists(Chemin("annule.zip")));
}

TEST_F(ZipTest, Passwords)
{
    Ecrire("secret.txt", "confidentiel");
    const QString archive = Chemin("pw.zip");
    ASSERT_TRUE(ZUBZip::ArchiverFichier(archive, Chemin("secret.txt"), "clé", "", "", false));
    EXPECT_NE(Lire(archive).indexOf("PK"), -1);
    EXPECT_EQ(Lire(archive).indexOf("confidentiel"), -1);

    // The accent counts: "cle" is not "clé". A missing file or one that is no archive simply
    // answers false, and the empty message list confirms that this test stays silent.
    EXPECT_TRUE(ZUBZip::TesterMotDePasseZip(archive, "clé"));
    EXPECT_FALSE(ZUBZip::TesterMotDePasseZip(archive, "cle"));
    EXPECT_FALSE(ZUBZip::TesterMotDePasseZip(archive, ""));
    EXPECT_FALSE(ZUBZip::TesterMotDePasseZip(Chemin("absent.zip"), "clé"));
    EXPECT_FALSE(ZUBZip::TesterMotDePasseZip(Ecrire("faux.zip", "pas une archive"), "clé"));
    EXPECT_TRUE(Messages().isEmpty());

    // The answer must be queued before the call that shows the warning. A wrong password is found
    // before the file is written, so x/secret.txt does not exist until the second attempt.
    dialogues->Repondre(mrOk);
    EXPECT_FALSE(ZUBZip::ExtraireArchive(archive, Chemin("x"), "mauvais", true));
    EXPECT_EQ(Messages(), QStringList({"Mot de passe de l'archive incorrect !"}));
    EXPECT_FALSE(QFileInfo::exists(Chemin("x/secret.txt")));
    ASSERT_TRUE(ZUBZip::ExtraireArchive(archive, Chemin("x"), "clé", true));
    EXPECT_EQ(Lire(Chemin("x/secret.txt")), "confidentiel");
    // No password given: no test, and the encrypted file cannot be read.
    EXPECT_THROW(ZUBZip::ExtraireArchive(archive, Chemin("y"), "", true), Exception);
}

TEST_F(ZipTest, ArchiveWithoutFiles)
{
    const QString archive = Chemin("vide.zip");
    ASSERT_TRUE(ZUBZip::ArchiverFichiers(archive, TStringList(), "x", "rien", "", false));
    QString commentaire;
    EXPECT_EQ(Noms(archive, &commentaire), QStringList());
    EXPECT_EQ(commentaire, "rien");
    // Without entries there is nothing to check a password against, so whatever is given is
    // accepted and the extraction succeeds with no file.
    EXPECT_TRUE(ZUBZip::TesterMotDePasseZip(archive, "n'importe"));
    EXPECT_EQ(ZUBZip::RetournerNomFichierDansZip(archive), "");
    EXPECT_TRUE(ZUBZip::ExtraireArchive(archive, Chemin("v"), "n'importe", true));
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ZipTest, ReadingWarnings)
{
    // Begins with the "PK" that EstFichierZip looks for but has no zip directory, so the signature
    // alone does not show that it is no archive.
    const QString faux = Ecrire("faux.zip", "PK mais rien d'autre");
    const QString pasUneArchive = QStringLiteral("Le fichier \"%1\" n'est pas une archive !").arg(faux);
    // One answer for each of the six warnings expected below.
    for (int i = 0; i < 6; ++i)
        dialogues->Repondre(mrOk);
    EXPECT_FALSE(ZUBZip::ExtraireArchive(Chemin("absent.zip"), Chemin("d"), "", true));
    // No folder can be made beneath a regular file, so the target cannot be created. The warning
    // is about the folder although the archive is bad too: the folder comes first.
    EXPECT_FALSE(ZUBZip::ExtraireArchive(faux, Chemin("faux.zip/sous"), "", true));
    EXPECT_FALSE(ZUBZip::ExtraireArchive(faux, Chemin("d"), "", true));
    EXPECT_EQ(ZUBZip::RetournerNomFichierDansZip(faux), "");
    EXPECT_FALSE(ZUBZip::VerifierPresenceGZ(faux));
    QBuffer memoire;
    EXPECT_FALSE(ZUBZip::ExtraireArchiveEnMemoire(faux, memoire, ""));
    EXPECT_EQ(Messages(), QStringList({
                              QStringLiteral("Le fichier de compression \"%1\" n'existe pas !").arg(Chemin("absent.zip")),
                              QStringLiteral("Impossible de créer le répertoire de décompression \"%1\" !")
                                  .arg(Chemin("faux.zip/sous")),
                              pasUneArchive, pasUneArchive, pasUneArchive, "Code non pris en charge !"}));
    EXPECT_EQ(ZUBZip::RetournerNomFichierDansZip(Chemin("absent.zip")), "");
    EXPECT_FALSE(ZUBZip::VerifierPresenceGZ(Chemin("absent.zip")));
}

TEST_F(ZipTest, FirstNameAndGzipEntries)
{
    const QString archive = Chemin("g.zip");
    // The folder entry comes first in the archive but is passed over, and the name returned loses
    // its path: base.sql.gz.
    EcrireBrut(archive, {{"dossier/", {}}, {"dossier/base.sql.gz", "x"}, {"lisez.txt", "y"}});
    EXPECT_EQ(ZUBZip::RetournerNomFichierDansZip(archive), "base.sql.gz");
    EXPECT_TRUE(ZUBZip::VerifierPresenceGZ(archive));
    // The search ignores case and is not tied to the end of the name, so a.GZ.1 counts; the folder
    // entry gz/ further down does not.
    EcrireBrut(archive, {{"a.GZ.1", "x"}});
    EXPECT_TRUE(ZUBZip::VerifierPresenceGZ(archive));
    EcrireBrut(archive, {{"gz/", {}}, {"a.txt", "x"}});
    EXPECT_FALSE(ZUBZip::VerifierPresenceGZ(archive));
}

TEST_F(ZipTest, ExtractionStaysInsideItsFolder)
{
    // Different ways of naming a place outside the target: a step up at the start, steps up after
    // a folder (a/../../evade.txt reduces to ../evade.txt), a path from the root, a drive letter,
    // and a backslash as separator.
    const char* noms[] = {"../evade.txt", "a/../../evade.txt", "/tmp/absolu.txt", "C:/absolu.txt", "..\\evade.txt"};
    for (const char* nom : noms) {
        const QString archive = Chemin("mal.zip");
        // sain.txt comes first on purpose. An extraction checking names one by one would already
        // have written it when reaching the second entry; its absence shows that the names are
        // checked before any file is written.
        EcrireBrut(archive, {{"sain.txt", "ok"}, {nom, "mal"}});
        for (const bool arborescence : {true, false}) {
            EXPECT_THROW(ZUBZip::ExtraireArchive(archive, Chemin("cible"), "", arborescence), Exception) << nom;
            EXPECT_FALSE(QFileInfo::exists(Chemin("cible/sain.txt"))) << nom;
        }
    }
    EXPECT_FALSE(QFileInfo::exists(Chemin("evade.txt")));

    // A link placed in the target folder is replaced, never written through.
    Ecrire("dehors.txt", "intact");
    QDir().mkpath(Chemin("lien"));
    ASSERT_TRUE(QFile::link(Chemin("dehors.txt"), Chemin("lien/f.txt")));
    EcrireBrut(Chemin("l.zip"), {{"f.txt", "nouveau"}});
    ASSERT_TRUE(ZUBZip::ExtraireArchive(Chemin("l.zip"), Chemin("lien"), "", true));
    EXPECT_EQ(Lire(Chemin("dehors.txt")), "intact");
    EXPECT_EQ(Lire(Chemin("lien/f.txt")), "nouveau");

    // Nor is a folder link followed out of it, not even to create a folder.
    QDir().mkpath(Chemin("ailleurs"));
    ASSERT_TRUE(QFile::link(Chemin("ailleurs"), Chemin("lien/sortie")));
    // One name is a file below the link, the other a folder entry. Both would need ailleurs/sous
    // to be created, which is what the last check looks for.
    for (const char* nom : {"sortie/sous/f.txt", "sortie/sous/"}) {
        EcrireBrut(Chemin("d.zip"), {{nom, "x"}});
        EXPECT_THROW(ZUBZip::ExtraireArchive(Chemin("d.zip"), Chemin("lien"), "", true), Exception) << nom;
        EXPECT_FALSE(QFileInfo::exists(Chemin("ailleurs/sous"))) << nom;
    }
}

TEST_F(ZipTest, CorruptedEntryLeavesTheExistingFile)
{
    Ecrire("c.txt", QByteArray(5000, 'c'));
    const QString archive = Chemin("corrompu.zip");
    ASSERT_TRUE(ZUBZip::ArchiverFichier(archive, Chemin("c.txt"), "", "", "", false));
    QByteArray octets = Lire(archive);
    // A local header has 30 fixed bytes, then the name: with the five of c.txt and no extra field
    // the data would start at 35. The exclusive or with a non-zero value always changes the byte.
    octets[40] = static_cast<char>(octets[40] ^ 0x55);   // inside the compressed data
    Ecrire("corrompu.zip", octets);
    Ecrire("sortie/c.txt", "ancien");
    dialogues->Repondre(mrOk);
    EXPECT_FALSE(ZUBZip::ExtraireArchive(archive, Chemin("sortie"), "", false));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Le fichier \"%1\" n'est pas une archive !").arg(archive)});
    // The damage lies in the entry's data, yet the former file is whole: new content must not be
    // written over it before it has been read successfully.
    EXPECT_EQ(Lire(Chemin("sortie/c.txt")), "ancien");
}

// A damaged archive: every reading answers "no" or nothing, and tells it is no archive, rather
// than raising. A damaged directory hides even the names; a damaged entry keeps its name.
TEST_F(ZipTest, DamagedArchiveIsNoArchive)
{
    Ecrire("c.txt", "contenu");
    const QString sain = Chemin("sain.zip");
    ASSERT_TRUE(ZUBZip::ArchiverFichier(sain, Chemin("c.txt"), "", "", "", false));
    const QByteArray octets = Lire(sain);
    const qsizetype fin = octets.lastIndexOf("PK\x05\x06");
    const qsizetype central = octets.indexOf("PK\x01\x02");
    ASSERT_GT(fin, 0);
    ASSERT_GT(central, 0);
    // Positions in the zip format: the end record holds the number of entries at +10, the
    // directory's size at +12 and its offset at +16; a directory entry holds the offset of its
    // local header at +42. Numbers are little-endian, so FF FF FF 7F is 2147483647, far beyond
    // this file, and 09 00 announces nine entries where there is one.
    const struct {
        const char* Nom;
        qsizetype Position;
        QByteArray Valeur;
        bool NomLisible;
    } dommages[] = {
        {"répertoire au-delà de la fin", fin + 16, QByteArray("\xFF\xFF\xFF\x7F", 4), false},
        {"taille du répertoire", fin + 12, QByteArray("\xFF\xFF\xFF\x7F", 4), false},
        {"nombre d'entrées", fin + 10, QByteArray("\x09\x00", 2), false},
        {"entrée locale au-delà de la fin", central + 42, QByteArray("\xFF\xFF\xFF\x7F", 4), true},
    };
    for (const auto& d : dommages) {
        QByteArray abime = octets;
        // The replacement has the length of what it replaces, so nothing else moves and one field
        // alone is wrong.
        abime.replace(d.Position, d.Valeur.size(), d.Valeur);
        const QString archive = Ecrire("abime.zip", abime);
        // Enough for the extraction, the first name and the gzip search, which may each warn; the
        // password test shows nothing.
        dialogues->Repondre(mrOk).Repondre(mrOk).Repondre(mrOk);
        // An exception becomes a failure naming the damage, so the remaining cases still run.
        try {
            EXPECT_FALSE(ZUBZip::ExtraireArchive(archive, Chemin("sortie"), "", false)) << d.Nom;
            EXPECT_EQ(ZUBZip::RetournerNomFichierDansZip(archive), d.NomLisible ? "c.txt" : "") << d.Nom;
            EXPECT_FALSE(ZUBZip::VerifierPresenceGZ(archive)) << d.Nom;
            EXPECT_FALSE(ZUBZip::TesterMotDePasseZip(archive, "x")) << d.Nom;
        } catch (const Exception& e) {
            ADD_FAILURE() << d.Nom << " : " << e.Message().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(Chemin("sortie/c.txt"))) << d.Nom;
        EXPECT_TRUE(Messages().last().endsWith("n'est pas une archive !")) << d.Nom;
    }
}

TEST_F(ZipTest, GzipOfABigFile)
{
    QByteArray contenu;
    for (int i = 0; contenu.size() < 2'500'000; ++i)
        contenu += QByteArray::number(i * 7919 % 100003) + ';';
    Ecrire("gros.csv", contenu);
    ZUBZip::CompresserFichierGZIP(Chemin("gros.csv"), Chemin("gros.csv.gz"));
    const QByteArray gz = Lire(Chemin("gros.csv.gz"));
    ASSERT_TRUE(gz.startsWith("\x1f\x8b"));

    z_stream flux{};
    // 15 is the largest window, and adding 16 makes zlib expect a gzip header and trailer rather
    // than its own.
    ASSERT_EQ(inflateInit2(&flux, 15 + 16), Z_OK);
    // One spare byte, so that output longer than the source would show in total_out instead of
    // being cut off.
    QByteArray lu(contenu.size() + 1, '\0');
    flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    flux.avail_in = gz.size();
    flux.next_out = reinterpret_cast<Bytef*>(lu.data());
    flux.avail_out = lu.size();
    // Everything is given in one call. Z_STREAM_END also means that the checksum and length in the
    // gzip trailer agreed with the data.
    EXPECT_EQ(inflate(&flux, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(lu.left(flux.total_out), contenu);
    inflateEnd(&flux);

    // With no source to read, the destination must not be created either.
    EXPECT_THROW(ZUBZip::CompresserFichierGZIP(Chemin("absent"), Chemin("x.gz")), EFOpenError);
    EXPECT_FALSE(QFileInfo::exists(Chemin("x.gz")));
}

} // namespace
