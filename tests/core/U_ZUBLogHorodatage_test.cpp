/*
 * Tests TZUBLogHorodatage, a log that stamps its lines and moves the file to a numbered archive
 * when the day changes. The fixture supplies the clock, so tests change the day by assigning
 * Horloge between two writes. Opening the log may already archive an older file, and then writes
 * three opening lines, which many of the line counts below include. Failures go to the separate
 * report that SetUp creates through ZUBLog. The last two tests check that the log stays tied to
 * the file it opened, and that a callback can refuse that file.
 */
#include <CodePage.h>
#include <Exceptions.h>
#include <TDateTime.h>
#include <U_ZUBLog.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The CR LF closing the last line would leave an empty final part, which is removed so that the
// size is the number of lines. A file that cannot be opened gives an empty list, so calling
// first() on the result needs a file that exists.
QStringList Lignes(const QString& Fichier)
{
    QFile f(Fichier);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lignes = CodePage::DecoderAnsi(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
    return lignes;
}

void EcrireFichier(const QString& Fichier, const QByteArray& Contenu)
{
    QFile f(Fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Contenu);
}

// A missing file and an empty one both give an empty array; tests that need the difference call
// QFileInfo::exists.
QByteArray Contenu(const QString& Fichier)
{
    QFile f(Fichier);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LogHorodatageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        // ZUBLog keeps state shared by the process, so it is reset before the report is created.
        // TearDown resets it again because the report's folder is removed with the fixture.
        ZUBLog::Initialiser();
        ASSERT_TRUE(ZUBLog::CreerFichierLog(Dossier.path(), "rapport.rpt"));
        Fichier = Dossier.path() + "/import.log";
    }
    void TearDown() override { ZUBLog::Initialiser(); }

    std::unique_ptr<TZUBLogHorodatage> Ouvrir()
    {
        // The lambda reads Horloge at each call, so a log already open sees later changes of the
        // clock. It holds this, so the log must not outlive the fixture.
        return std::make_unique<TZUBLogHorodatage>(Fichier, [this] { return Horloge; });
    }
    // Archive 1 is the most recent and archive 7 the oldest.
    QString Archive(int n) const { return Fichier + QStringLiteral("_J-%1.zub").arg(n); }

    QTemporaryDir Dossier;
    QString Fichier;
    TDateTime Horloge = EncodeDateTime(2026, 3, 10, 9, 30, 15, 0);
};

TEST_F(LogHorodatageTest, OuvertureEtFormeDesLignes)
{
    EXPECT_THROW(TZUBLogHorodatage(""), Exception);
    auto log = Ouvrir();
    EXPECT_EQ(log->FichierLogHorodatage(), Fichier);
    log->Ecrire("texte");
    // Empty text still gives a line with its stamp and the two spaces.
    log->Ecrire("");
    EXPECT_EQ(Lignes(Fichier), (QStringList{"10/03/2026 09:30:15  ",
                                            "10/03/2026 09:30:15  Activation des logs du programme tests_core",
                                            "10/03/2026 09:30:15  ", "10/03/2026 09:30:15  texte",
                                            "10/03/2026 09:30:15  "}));
}

TEST_F(LogHorodatageTest, PremiereLigneDunNouveauJourArchiveLeFichier)
{
    // The file's day is read from the stamp at the start of its first line, without the time,
    // hence 00:00:00 in the closing lines. Archiving comes before the opening lines, so those
    // three are all that the new file holds.
    EcrireFichier(Fichier, "09/03/2026 23:59:58  hier\r\n");
    auto log = Ouvrir();
    EXPECT_EQ(Lignes(Archive(1)), (QStringList{"09/03/2026 23:59:58  hier", "Date du fichier : 09/03/2026 00:00:00",
                                               "Date actuelle : 10/03/2026 09:30:15", "Changement de fichier LOG"}));
    EXPECT_EQ(Lignes(Fichier).size(), 3);

    // Same day: no archiving; the clock set back one day archives too.
    log->Ecrire("matin");
    EXPECT_FALSE(QFileInfo::exists(Archive(2)));
    // The test is for a different day, not a later one.
    Horloge -= 1;
    log->Ecrire("veille");
    EXPECT_TRUE(QFileInfo::exists(Archive(2)));
    // The opening lines come from the constructor; a file started by a change of day begins
    // directly with the line being written.
    EXPECT_EQ(Lignes(Fichier).size(), 1);
}

TEST_F(LogHorodatageTest, SeptJoursDArchivesSontGardes)
{
    auto log = Ouvrir();
    const TDateTime premierJour = Horloge;
    // The clock passes through nine days in eight changes. Each change moves the archives up by
    // one, so day 0 reaches number 7 and is dropped at the last change.
    for (int jour = 0; jour < 9; ++jour) {
        Horloge = premierJour + jour;
        log->Ecrire(QStringLiteral("jour %1").arg(jour));
    }
    // Day 8 is the current file; days 7 down to 1 are archives 1 to 7; day 0 is gone.
    EXPECT_TRUE(Lignes(Fichier).first().endsWith("jour 8"));
    for (int n = 1; n <= 7; ++n) {
        const QStringList lignes = Lignes(Archive(n));
        ASSERT_FALSE(lignes.isEmpty()) << n;
        EXPECT_TRUE(lignes.first().endsWith(QStringLiteral("jour %1").arg(8 - n))) << lignes.first().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Archive(8)));
}

TEST_F(LogHorodatageTest, ArchivesDecaleesSansCombler)
{
    EcrireFichier(Fichier, "09/03/2026 10:00:00  hier\r\n");
    EcrireFichier(Archive(1), "un");
    EcrireFichier(Archive(3), "trois");
    EcrireFichier(Archive(7), "sept");
    // The object is destroyed at once; the constructor alone does the archiving. Archives 1 and 3
    // move to 2 and 4, the gap between them moves along, and the old number 7 is lost.
    Ouvrir();
    EXPECT_EQ(Contenu(Archive(2)), "un");
    EXPECT_FALSE(QFileInfo::exists(Archive(3)));
    EXPECT_EQ(Contenu(Archive(4)), "trois");
    EXPECT_FALSE(QFileInfo::exists(Archive(7)));
    EXPECT_TRUE(Lignes(Archive(1)).first().endsWith("hier"));
}

TEST_F(LogHorodatageTest, FichierSansDateDateParSaCreation)
{
    EcrireFichier(Fichier, "sans date\r\n");
    // Without a stamp to read, the file's creation date is used, so the clock must show the real
    // day for the opening to archive nothing.
    Horloge = Now();
    auto log = Ouvrir();
    EXPECT_FALSE(QFileInfo::exists(Archive(1)));
    Horloge += 1;
    log->Ecrire("demain");
    EXPECT_EQ(Lignes(Archive(1)).first(), "sans date");
}

TEST_F(LogHorodatageTest, EchecReporteDansLeRapportSansInterrompre)
{
    // The parent folder does not exist, so the log cannot be created. Neither opening nor writing
    // may throw, as a lost log must not stop the program.
    Fichier = Dossier.path() + "/absent/import.log";
    std::unique_ptr<TZUBLogHorodatage> log;
    EXPECT_NO_THROW(log = Ouvrir());
    EXPECT_NO_THROW(log->Ecrire("perdu"));
    const QStringList rapport = Lignes(Dossier.path() + "/rapport.rpt");
    ASSERT_EQ(rapport.size(), 5);
    // mid(24) skips what the report puts before the message. The system's own error text follows
    // the colon and is left unchecked.
    EXPECT_TRUE(rapport[4].mid(24).startsWith("Erreur lors de l'écriture des logs du programme tests_core : ")) << rapport[4].toStdString();
}

// The log is written through what was opened: its name swapped afterwards (for a pipe nobody reads,
// or another file) receives nothing, the lines going on to the file opened, and no archiving renames
// what now stands under the name.
TEST_F(LogHorodatageTest, UnNomRemplaceApresOuvertureNeRecoitRien)
{
    for (const bool tube : {true, false}) {
        SCOPED_TRACE(tube ? "tube" : "fichier");
        auto log = Ouvrir();
        const QString ouvert = Dossier.path() + "/ouvert.log";
        // Renaming keeps the same file behind the open descriptor, so later lines can be read from
        // ouvert.log.
        ASSERT_TRUE(QFile::rename(Fichier, ouvert));
        if (tube)
            ASSERT_EQ(::mkfifo(QFile::encodeName(Fichier).constData(), 0600), 0);
        else
            EcrireFichier(Fichier, "autre\r\n");
        log->Ecrire("apres");
        Horloge += 1;
        log->Ecrire("lendemain");
        EXPECT_EQ(log->LignesPerdues(), 0);
        const QStringList lignes = Lignes(ouvert);
        // Three opening lines and the two written after the swap; the day change added no closing
        // lines.
        ASSERT_EQ(lignes.size(), 5);
        EXPECT_TRUE(lignes[3].endsWith("  apres"));
        EXPECT_TRUE(lignes[4].endsWith("  lendemain"));
        EXPECT_FALSE(QFileInfo::exists(Archive(1)));
        if (tube)
            EXPECT_FALSE(QFileInfo(Fichier).isFile());
        else
            EXPECT_EQ(Contenu(Fichier), "autre\r\n");
        // The log is closed and both files are removed, then the clock goes back a day, so that
        // the second pass starts like the first.
        log.reset();
        ASSERT_TRUE(QFile::remove(Fichier));
        ASSERT_TRUE(QFile::remove(ouvert));
        Horloge -= 1;
    }
}

// The judge sees the file opened, before its first line: refused, the constructor says why and the
// file is left as it was; after the daily archiving the new file is judged too.
TEST_F(LogHorodatageTest, LeJugeVoitLeFichierOuvertAvantSaPremiereLigne)
{
    EcrireFichier(Fichier, "09/03/2026 10:00:00  hier\r\n");
    // The inode is noted before opening, to identify the file whatever name it has later.
    struct stat nomme {};
    ASSERT_EQ(::stat(QFile::encodeName(Fichier).constData(), &nomme), 0);
    QList<ino_t> juges;
    // An empty result accepts the file; other text refuses it and becomes the exception's message.
    const auto juge = [&juges](int Descripteur) {
        struct stat ouvert {};
        if (::fstat(Descripteur, &ouvert) != 0) return QStringLiteral("fstat");
        juges << ouvert.st_ino;
        return QString();
    };
    {
        const TZUBLogHorodatage log(Fichier, [this] { return Horloge; }, juge);
        ASSERT_EQ(juges.size(), 2);
        EXPECT_EQ(juges[0], nomme.st_ino);
        // The old file still exists as archive 1, so its inode number cannot have been reused for
        // the new one.
        EXPECT_NE(juges[1], nomme.st_ino);
        EXPECT_TRUE(Lignes(Archive(1)).first().endsWith("hier"));
    }
    try {
        TZUBLogHorodatage(Fichier, [this] { return Horloge; }, [](int) { return QStringLiteral("refusé"); });
        ADD_FAILURE() << "log accepté";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "refusé");
    }
    // These are the opening lines of the accepted log above; the refused one added nothing.
    EXPECT_EQ(Lignes(Fichier).size(), 3);
}

} // namespace
