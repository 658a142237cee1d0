// The lines of an interface file, noted where they lie and read again from the file, come back
// byte for byte whatever their bytes and however the blocks cut them; a file replaced by renaming
// is still read as it was noted, one changed in place or gone is refused.

#include "U_LignesFichier.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <utility>

#include <dlfcn.h>
#include <sys/types.h>

namespace {

// While set, every positioned read of the process ends at once, as a share or a FUSE mount may
// answer while the file is unchanged.
std::atomic<bool> LecturesVides{false};

ssize_t LirePosition(const char* Nom, int Descripteur, void* Octets, size_t Taille, off_t Position)
{
    if (LecturesVides) return 0;
    using TLire = ssize_t (*)(int, void*, size_t, off_t);
    return reinterpret_cast<TLire>(dlsym(RTLD_NEXT, Nom))(Descripteur, Octets, Taille, Position);
}

} // namespace

// The system's positioned reads, taken by the test (whichever name the headers give them).
extern "C" ssize_t PreadDuTest(int Descripteur, void* Octets, size_t Taille, off_t Position) __asm__("pread");
extern "C" ssize_t PreadDuTest(int Descripteur, void* Octets, size_t Taille, off_t Position)
{
    return LirePosition("pread", Descripteur, Octets, Taille, Position);
}
extern "C" ssize_t Pread64DuTest(int Descripteur, void* Octets, size_t Taille, off_t Position) __asm__("pread64");
extern "C" ssize_t Pread64DuTest(int Descripteur, void* Octets, size_t Taille, off_t Position)
{
    return LirePosition("pread64", Descripteur, Octets, Taille, Position);
}

namespace {

void Ecrire(const QString& Chemin, const QByteArray& Contenu)
{
    QFile fichier(Chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(fichier.write(Contenu), Contenu.size());
}

// Line I of a file of entry records, over a thousand bytes each as the splitter writes them.
QByteArray LigneNumero(int I)
{
    return "2" + QByteArray::number(I).rightJustified(8, '0') + QByteArray(1291 + I % 7, ' ') + "x";
}

// Its first Nombre lines, each ended by CR LF.
QByteArray LignesNumerotees(int Nombre)
{
    QByteArray contenu;
    for (int i = 0; i < Nombre; ++i) contenu += LigneNumero(i) + "\r\n";
    return contenu;
}

} // namespace

TEST(LignesFichier, RendLesLignesTellesQuelles)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QList<QByteArray> lignes{
        "",
        " ",
        "2AC" + QByteArray(1300, ' ') + "Achat caf\xe9",
        QByteArray("a\0b", 3) + QByteArray(4, ' ') + QByteArray(1, '\0'),
        "a\rb", // a CR inside a line stays
        "1",
        "3",
    };
    const QString chemin = dossier.filePath(QStringLiteral("D000.txt"));
    // CR LF, LF, several CRs and a last line without end.
    QByteArray contenu;
    for (qsizetype i = 0; i < lignes.size(); ++i) contenu += lignes[i] + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r\r\n");
    contenu += "fin";
    Ecrire(chemin, contenu);

    for (const auto retours : {TLignesFichier::TRetours::Un, TLignesFichier::TRetours::Tous}) {
        TLignesFichier fichier;
        QList<QByteArray> lues;
        qsizetype crRetires = 0;
        fichier.Lire(chemin, QStringLiteral("D000.txt"), retours, [&](QByteArrayView Ligne, qsizetype CR) {
            lues << Ligne.toByteArray();
            crRetires += CR;
        });
        ASSERT_EQ(fichier.Nombre(), lignes.size() + 1);
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            // One CR is left of "\r\r\n" when only the last one is taken off.
            const QByteArray attendue = lignes[i] + (i % 3 == 2 && retours == TLignesFichier::TRetours::Un ? "\r" : "");
            EXPECT_EQ(fichier.Octets(i), attendue) << "ligne " << i;
            EXPECT_EQ(lues[i], attendue) << "ligne " << i;
            for (const char debut : {' ', '\0', '2', '1', 'a', '\n'})
                EXPECT_EQ(fichier.CommencePar(i, debut), attendue.startsWith(debut)) << "ligne " << i << ", début " << int(debut);
        }
        EXPECT_EQ(fichier.Octets(lignes.size()), "fin");
        EXPECT_EQ(crRetires, retours == TLignesFichier::TRetours::Un ? 5 : 7);
        // Decoded as the import decodes its lines, in their order.
        QStringList decodees;
        for (const QString& ligne : fichier) decodees << ligne;
        ASSERT_EQ(decodees.size(), lignes.size() + 1);
        EXPECT_TRUE(decodees[2].contains(QStringLiteral("Achat café")));
        fichier.Vider();
        EXPECT_TRUE(fichier.Vide());
    }
}

// Ends longer than a byte counts (runs of CRs taken off), on both sides of the lines whose place is
// kept: every line after them is still found where it lies, in order and out of order.
TEST(LignesFichier, FinsLonguesNeDecalentPasLesLignesSuivantes)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("D000.txt"));
    const auto ligne = [](int I) { return "2" + QByteArray::number(I) + QByteArray(I % 5, 'x'); };
    QByteArray contenu;
    constexpr int nombre = 200;
    for (int i = 0; i < nombre; ++i) contenu += ligne(i) + QByteArray(i % 3 == 0 ? 254 + i : i % 4, '\r') + "\n";
    Ecrire(chemin, contenu);
    TLignesFichier fichier;
    fichier.Lire(chemin, QStringLiteral("D000.txt"), TLignesFichier::TRetours::Tous);
    ASSERT_EQ(fichier.Nombre(), nombre);
    for (int i = nombre - 1; i >= 0; --i) ASSERT_EQ(fichier.Octets(i), ligne(i)) << "ligne " << i;
    for (int i = 0; i < nombre; ++i) ASSERT_EQ(fichier.Octets(i), ligne(i)) << "ligne " << i;
}

// Lines over the reading's blocks (1 MB) and the reading again's (256 KB), read in order, out of
// order, and after the file was replaced by renaming: every one comes back whole.
TEST(LignesFichier, LignesAChevalSurLesBlocs)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("D000.txt"));
    const auto ligne = LigneNumero;
    constexpr int nombre = 3000; // about 4 MB
    QByteArray contenu = LignesNumerotees(nombre);
    contenu += QByteArray(600000, 'L') + "\r\n"; // longer than a block read again
    Ecrire(chemin, contenu);
    TLignesFichier fichier;
    fichier.Lire(chemin, QStringLiteral("D000.txt"), TLignesFichier::TRetours::Tous);
    ASSERT_EQ(fichier.Nombre(), nombre + 1);
    // The file replaced by renaming, as the import rewrites one: the open one is read as noted.
    const QString autre = dossier.filePath(QStringLiteral("autre.txt"));
    Ecrire(autre, "1\r\n3\r\n");
    ASSERT_TRUE(QFile::remove(chemin));
    ASSERT_TRUE(QFile::rename(autre, chemin));
    for (int i = 0; i < nombre; ++i) ASSERT_EQ(fichier.Octets(i), ligne(i)) << "ligne " << i;
    for (int i = nombre - 1; i >= 0; i -= 97) ASSERT_EQ(fichier.Octets(i), ligne(i)) << "ligne " << i;
    EXPECT_EQ(fichier.Octets(nombre), QByteArray(600000, 'L'));
    EXPECT_EQ(fichier.Octets(0), ligne(0));
}

TEST(LignesFichier, FichierChangeOuAbsentRefuse)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("D000.txt"));
    TLignesFichier fichier;
    try {
        fichier.Lire(chemin, QStringLiteral("D000.txt"), TLignesFichier::TRetours::Tous);
        ADD_FAILURE() << "un fichier absent est lu";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Impossible d'ouvrir le fichier \"D000.txt\""))) << e.Message().toStdString();
    }
    // Changed in place after it was read: shortened, its lines moved, one amended without its size
    // or its first byte changing.
    for (const QByteArray& change : {QByteArray("2AB\r\n"), QByteArray("\r\n2AB\r\n2CD\r\n"), QByteArray("2AB\r\n2CE\r\n")}) {
        Ecrire(chemin, "2AB\r\n2CD\r\n");
        // Written long ago: the change in place is told by its time whatever the clock's grain.
        {
            QFile ancien(chemin);
            ASSERT_TRUE(ancien.open(QIODevice::ReadWrite));
            ASSERT_TRUE(ancien.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)), QFileDevice::FileModificationTime));
        }
        fichier.Lire(chemin, QStringLiteral("D000.txt"), TLignesFichier::TRetours::Tous);
        Ecrire(chemin, change);
        try {
            fichier.Octets(1);
            ADD_FAILURE() << "une ligne qui n'est plus là est lue";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Impossible de relire le fichier \"D000.txt\" : le fichier a changé")))
                << e.Message().toStdString();
        }
    }
}

// A read that gives less than asked is read on (every line whole, none cut where a read ended); a
// read that gives nothing before the size the file had is an error naming where it stopped, never
// the file's end (the lines before it would otherwise be the whole file).
TEST(LignesFichier, LectureCourteLueJusquAuBoutFinPrecoceRefusee)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("D000.txt"));
    const QByteArray contenu = LignesNumerotees(3000);
    Ecrire(chemin, contenu);
    const auto retablir = qScopeGuard([] {
        for (const char* variable : {"MELIX_LECTURE_FICHIER", "MELIX_LECTURE_MORCEAU", "MELIX_LECTURE_FIN"}) qunsetenv(variable);
    });
    qputenv("MELIX_LECTURE_FICHIER", QFile::encodeName(chemin));
    qputenv("MELIX_LECTURE_MORCEAU", "1000");
    TLignesFichier fichier;
    fichier.Lire(chemin, QStringLiteral("D000.txt"), TLignesFichier::TRetours::Un);
    ASSERT_EQ(fichier.Nombre(), 3000);
    for (int i = 0; i < 3000; i += 7) ASSERT_EQ(fichier.Octets(i), LigneNumero(i)) << "ligne " << i;
    qunsetenv("MELIX_LECTURE_MORCEAU");
    for (const qint64 fin : {qint64(0), qint64(1 << 20), contenu.size() - 3, contenu.size() - 1}) {
        qputenv("MELIX_LECTURE_FIN", QByteArray::number(fin));
        try {
            fichier.Lire(chemin, QStringLiteral("D000.txt"), TLignesFichier::TRetours::Un);
            ADD_FAILURE() << "une lecture arrêtée à l'octet " << fin << " est prise pour la fin du fichier (" << fichier.Nombre()
                          << " lignes)";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Impossible de lire le fichier \"D000.txt\" : sa lecture s'est arrêtée à "
                                                            "l'octet %1 alors qu'il en compte %2")
                                                 .arg(QString::number(fin), QString::number(contenu.size()))))
                << e.Message().toStdString();
        }
    }
}

// A read again that ends before the line's end while the file kept its size and time is told as
// what it is, never as a change of the file.
TEST(LignesFichier, LectureArreteeSansChangementDite)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("D000.txt"));
    Ecrire(chemin, "2AB\r\n2CD\r\n");
    TLignesFichier fichier;
    fichier.Lire(chemin, QStringLiteral("D000.txt"), TLignesFichier::TRetours::Tous);
    LecturesVides = true;
    try {
        fichier.Octets(1);
        LecturesVides = false;
        ADD_FAILURE() << "une ligne qui n'a pas été relue est rendue";
    } catch (const EInOutError& e) {
        LecturesVides = false;
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible de relire le fichier \"D000.txt\" : sa lecture s'est arrêtée avant la fin de "
                                              "la ligne alors que le fichier n'a pas changé (le disque ou le partage réseau qui le "
                                              "porte n'a pas rendu ses données) ; relancez l'import"));
    }
    EXPECT_EQ(fichier.Octets(1), QByteArray("2CD"));
}

// The edges of the reading's blocks (1 MB) and of its reads, each file read whole and given by reads
// of varying sizes: every line comes whole, with its end taken off, where the blocks and the reads
// cut it, and is found again where it lies.
TEST(LignesFichier, BordsDesBlocsEtDesLectures)
{
    constexpr qsizetype bloc = 1 << 20;
    const auto x = [](qsizetype Taille) { return "2" + QByteArray(Taille - 1, 'x'); };
    const struct {
        const char* Nom;
        QByteArray Contenu;
    } cas[] = {
        {"fichier vide", ""},
        {"une fin seule", "\n"},
        {"dernière ligne sans fin", "2a\r\n2b"},
        {"dernière ligne vide", "2a\r\n\r\n"},
        {"CR seul au bout du fichier", "2a\r\n2b\r"},
        {"CR LF coupé entre deux blocs", x(bloc - 1) + "\r\n2z\r\n"},
        {"CR dans la ligne au bout du bloc", x(bloc - 1) + "\rb\n2z"},
        {"bloc fini juste après un LF", x(bloc - 2) + "\r\n2z\r\n"},
        {"ligne de la taille du bloc", x(bloc) + "\r\n2z\n"},
        {"ligne de la taille du bloc, seule et sans fin", x(bloc)},
        {"ligne de plus de deux blocs", "2a\r\n" + x(2 * bloc + 12345) + "\r\n2z\r\n"},
        {"ligne de plus d'un bloc au bout du fichier", "2a\r\n" + x(bloc + 7)},
        {"fin longue à cheval sur deux blocs", x(bloc - 100) + QByteArray(300, '\r') + "\n2z"},
    };
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("D000.txt"));
    const auto retablir = qScopeGuard([] {
        for (const char* variable : {"MELIX_LECTURE_FICHIER", "MELIX_LECTURE_MORCEAU"}) qunsetenv(variable);
    });
    qputenv("MELIX_LECTURE_FICHIER", QFile::encodeName(chemin));
    for (const auto& c : cas) {
        Ecrire(chemin, c.Contenu);
        for (const char* morceaux : {"", "1,2,3,4093,65537", "999999", "1048575"}) {
            qputenv("MELIX_LECTURE_MORCEAU", morceaux);
            for (const auto retours : {TLignesFichier::TRetours::Un, TLignesFichier::TRetours::Tous}) {
                SCOPED_TRACE(std::string(c.Nom) + ", lectures de " + (*morceaux ? morceaux : "toute taille") +
                             (retours == TLignesFichier::TRetours::Un ? ", un CR" : ", tous les CR"));
                // What the file holds: lines ended by LF, a last one without it, the CRs before the end taken off.
                QList<QByteArray> attendues = c.Contenu.split('\n');
                if (attendues.constLast().isEmpty()) attendues.removeLast();
                qsizetype crAttendus = 0;
                for (QByteArray& ligne : attendues)
                    for (bool encore = true; encore && ligne.endsWith('\r'); encore = retours == TLignesFichier::TRetours::Tous) {
                        ligne.chop(1);
                        ++crAttendus;
                    }
                TLignesFichier fichier;
                QList<QByteArray> lues;
                qsizetype crRetires = 0;
                fichier.Lire(chemin, QStringLiteral("D000.txt"), retours, [&](QByteArrayView Ligne, qsizetype CR) {
                    lues << Ligne.toByteArray();
                    crRetires += CR;
                });
                ASSERT_EQ(lues, attendues);
                EXPECT_EQ(crRetires, crAttendus);
                ASSERT_EQ(fichier.Nombre(), attendues.size());
                for (qsizetype i = attendues.size() - 1; i >= 0; --i) ASSERT_EQ(fichier.Octets(i), attendues[i]) << "ligne " << i;
            }
        }
    }
}

// A file that grows while it is read (another program writing it): the reading refuses it then,
// instead of noting lines past the size it had when its reading began.
TEST(LignesFichier, FichierQuiGranditPendantSaLectureRefuse)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("D000.txt"));
    const QByteArray contenu = LignesNumerotees(3000);
    Ecrire(chemin, contenu);
    TLignesFichier fichier;
    bool ajoute = false;
    try {
        fichier.Lire(chemin, QStringLiteral("D000.txt"), TLignesFichier::TRetours::Un, [&](QByteArrayView, qsizetype) {
            if (std::exchange(ajoute, true)) return;
            QFile suite(chemin);
            ASSERT_TRUE(suite.open(QIODevice::Append));
            ASSERT_EQ(suite.write(LigneNumero(3000) + "\r\n"), LigneNumero(3000).size() + 2);
        });
        ADD_FAILURE() << "un fichier qui a grandi pendant sa lecture est lu (" << fichier.Nombre() << " lignes)";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Impossible de lire le fichier \"D000.txt\" : il a grandi pendant sa lecture")))
            << e.Message().toStdString();
    }
}
