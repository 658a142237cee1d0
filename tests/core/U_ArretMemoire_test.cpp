// The lines made ready for a stop for want of memory are written, whole and once, by a process whose
// memory is exhausted: the log's lines as the log writes its own (date and time, code page 1252,
// CR LF), the error output's line after them.
#include <U_ArretMemoire.h>

#include <CodePage.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The address space this process holds, in bytes.
rlim_t EspaceOccupe()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return static_cast<rlim_t>(statm.readAll().split(' ').value(0).toULongLong()) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// In a child process: the address space limited to what it holds and a little more, every byte of
// it taken, then the stop told. Its exit code: 0 when an allocation failed before, and the lines
// were written.
int SignalerSansMemoire()
{
    const pid_t fils = ::fork();
    if (fils == 0) {
        const rlim_t limite = EspaceOccupe() + (64u << 20);
        const rlimit rl{limite, limite};
        if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(3);
        bool epuisee = false;
        for (int i = 0; i < 100000 && !epuisee; ++i) epuisee = std::malloc(1u << 16) == nullptr;
        ::_exit(epuisee && ArretMemoire::Signaler() ? 0 : 4);
    }
    int statut = 0;
    ::waitpid(fils, &statut, 0);
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}

TEST(ArretMemoire, LesLignesPretesSontEcritesSansMemoireEtUneFois)
{
    QTemporaryDir dossier;
    const QString log = dossier.filePath(QStringLiteral("journal ÿ.log"));
    EXPECT_FALSE(ArretMemoire::Signaler());

    ArretMemoire::Preparer(log, {QStringLiteral("Mémoire insuffisante : relancez."), QStringLiteral("*** Traitement interrompu ***")},
                           QStringLiteral("Mémoire insuffisante : relancez."));
    EXPECT_EQ(SignalerSansMemoire(), 0);
    QFile fichier(log);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QString texte = CodePage::DecoderAnsi(fichier.readAll());
    const QRegularExpression attendu(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d  Mémoire insuffisante : relancez\\.\\r\\n"
                                                    "\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d  \\*\\*\\* Traitement interrompu \\*\\*\\*\\r\\n$"));
    EXPECT_TRUE(attendu.match(texte).hasMatch()) << texte.toStdString();
    fichier.close();

    // In this process, told once (to the log as opened, now that it is there): a later report of
    // the same stop writes nothing more.
    const int descripteur = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(descripteur, 0);
    ASSERT_TRUE(ArretMemoire::DefinirLog(descripteur));
    ::close(descripteur);
    EXPECT_TRUE(ArretMemoire::Signaler());
    EXPECT_TRUE(ArretMemoire::Signaler());
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(CodePage::DecoderAnsi(fichier.readAll()).count(QStringLiteral("\r\n")), 2 + 2);
    ArretMemoire::Oublier();
    EXPECT_FALSE(ArretMemoire::Signaler());
}

QByteArray Contenu(const QString& Chemin)
{
    QFile fichier(Chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

// The log given as opened takes the lines, whatever file its name leads to by then (renamed, another
// put in its place); a name without a log given only makes a log, never appends to a file there.
TEST(ArretMemoire, LesLignesVontAuLogOuvertJamaisASonNom)
{
    QTemporaryDir dossier;
    const QString log = dossier.filePath(QStringLiteral("import.log"));
    const QString ouvert = dossier.filePath(QStringLiteral("ouvert.log"));
    ArretMemoire::Preparer(log, {QStringLiteral("*** Traitement interrompu ***")}, QStringLiteral("Mémoire insuffisante."));
    const int descripteur = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(descripteur, 0);
    ASSERT_TRUE(ArretMemoire::DefinirLog(descripteur));
    ::close(descripteur);
    ASSERT_TRUE(QFile::rename(log, ouvert));
    QFile autre(log);
    ASSERT_TRUE(autre.open(QIODevice::WriteOnly) && autre.write("autre\n") == 6);
    autre.close();
    EXPECT_EQ(SignalerSansMemoire(), 0);
    EXPECT_TRUE(Contenu(ouvert).endsWith("  *** Traitement interrompu ***\r\n")) << Contenu(ouvert).toStdString();
    EXPECT_EQ(Contenu(log), QByteArray("autre\n"));

    ArretMemoire::Oublier();
    ArretMemoire::Preparer(log, {QStringLiteral("*** Traitement interrompu ***")}, QStringLiteral("Mémoire insuffisante."));
    EXPECT_EQ(SignalerSansMemoire(), 0);
    EXPECT_EQ(Contenu(log), QByteArray("autre\n"));
    ArretMemoire::Oublier();
}

// A tool whose memory runs out after it has written a line to its output (a file, so buffered): the
// line is there, the French message after it on the error output, and the code is the tool's.
TEST(ArretMemoire, UnOutilSansMemoireGardeCeQuIlAEcrit)
{
    QTemporaryDir dossier;
    const QByteArray sortie = QFile::encodeName(dossier.filePath(QStringLiteral("sortie")));
    const QByteArray erreurs = QFile::encodeName(dossier.filePath(QStringLiteral("erreurs")));
    // Nothing of this process left in the buffer the child inherits.
    std::fflush(stdout);
    const pid_t fils = ::fork();
    if (fils == 0) {
        const int fdSortie = ::open(sortie.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int fdErreurs = ::open(erreurs.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fdSortie < 0 || fdErreurs < 0 || ::dup2(fdSortie, STDOUT_FILENO) < 0 || ::dup2(fdErreurs, STDERR_FILENO) < 0) ::_exit(3);
        ArretMemoire::ExecuterOutil([]() -> int {
            std::fputs("Cabinet créé : /cabinets/A\n", stdout);
            throw std::bad_alloc();
        }, 7);
        ::_exit(4);
    }
    int statut = 0;
    ::waitpid(fils, &statut, 0);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 7);
    QFile lue(QFile::decodeName(sortie)), message(QFile::decodeName(erreurs));
    ASSERT_TRUE(lue.open(QIODevice::ReadOnly) && message.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(lue.readAll()), QStringLiteral("Cabinet créé : /cabinets/A\n"));
    EXPECT_TRUE(QString::fromUtf8(message.readAll()).startsWith(QStringLiteral("Mémoire insuffisante")));
}

} // namespace
