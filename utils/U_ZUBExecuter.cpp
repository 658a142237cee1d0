/*
 * Turns command lines, argument lists, documents and addresses into argument vectors and starts
 * them as child processes, without a shell. ExecWin cuts a line with decouperLigne, the two
 * opening methods build theirs with commandeOuvrir, and the resulting vectors go through demarrer,
 * which answers a process id or 0. A started process must then be waited for exactly once: by
 * attendre when the caller wants its end, or by the background thread of liberer when nobody does.
 */
#include "U_ZUBExecuter.h"

#include "CheminWindows.h"
#include "LigneCommande.h"
#include "SysUtils.h"
#include "U_ZUBChemin.h"
#include "U_ZUBFichier.h"
#include "U_ZUBSysteme.h"
#include "ZubMessageDlg.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The program of an argument vector as the system finds it: a stored path
// through the path layer, a bare name along PATH.
QString programmeLocal(const QString& programme)
{
    // The size test keeps programme[1] within bounds. "C:x.exe" counts as a path through its colon
    // alone; "soffice" stays bare so that demarrer can search PATH for it.
    if (!programme.contains(QLatin1Char('\\')) && !programme.contains(QLatin1Char('/'))
        && !(programme.size() >= 2 && programme[1] == QLatin1Char(':')))
        return programme;
    return CheminWindows::VersLocal(programme);
}

// Starts the program of `arguments` directly (no shell); 0 on failure.
pid_t demarrer(const QStringList& arguments, const QString& dossierTravail = QString())
{
    if (arguments.isEmpty())
        return 0;
    const QString programme = programmeLocal(arguments.first());
    if (programme.isEmpty())
        return 0;
    std::vector<QByteArray> octets;
    octets.reserve(size_t(arguments.size()));
    octets.push_back(QFile::encodeName(programme));
    for (qsizetype i = 1; i < arguments.size(); ++i)
        octets.push_back(arguments[i].toLocal8Bit());
    // argv points into the buffers of octets, so it is filled only once octets is complete, and
    // octets must live until the spawn has returned. The closing null pointer marks the end of the
    // vector for the system.
    std::vector<char*> argv;
    for (QByteArray& argument : octets)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder change takes place in the child alone, before the program is loaded; this process
    // keeps its own current folder.
    const QByteArray dossier = QFile::encodeName(dossierTravail);
    if (!dossier.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dossier.constData());
    pid_t pid = 0;
    const bool chemin = programme.contains(QLatin1Char('/'));
    const int erreur = chemin ? posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                              : posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number instead of setting errno, and pid means nothing after a
    // failure, hence the explicit 0.
    return erreur == 0 ? pid : 0;
}

// A process nobody waits for is reaped when it ends, leaving no zombie.
void liberer(pid_t pid)
{
    // The detached thread stays blocked until the process ends and takes its status. No other code
    // may wait for this pid afterwards.
    std::thread([pid] {
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// The status of the ended process; false when it cannot be waited for.
bool attendre(pid_t pid, int& statut)
{
    while (waitpid(pid, &statut, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The argument vector of a command line. An unquoted program path holding
// blanks ("C:\Program Files\x.exe /a") names, as on Windows, the shortest
// run of words that is an existing file.
QStringList decouperLigne(const QString& ligne)
{
    const QStringList mots = LigneCommande::Decouper(ligne);
    const QString debut = Trim(ligne);
    if (mots.isEmpty() || debut.startsWith(QLatin1Char('"')) || QFileInfo(programmeLocal(mots.first())).isFile())
        return mots;
    // For C:\Program Files\x.exe /a the first blank gives "C:\Program", not a file; the second
    // gives "C:\Program Files\x.exe", which is one, and "/a" is left to cut as arguments.
    for (qsizetype blanc = debut.indexOf(QLatin1Char(' ')); blanc >= 0;
         blanc = debut.indexOf(QLatin1Char(' '), blanc + 1)) {
        const QString programme = debut.left(blanc);
        // A run of words without a separator is passed over, so a bare command name is not
        // mistaken for a file of the current folder.
        const bool chemin = programme.contains(QLatin1Char('\\')) || programme.contains(QLatin1Char('/'));
        if (chemin && QFileInfo(programmeLocal(programme)).isFile())
            return QStringList{programme} + LigneCommande::DecouperArguments(debut.mid(blanc + 1));
    }
    // The last run has no blank after it, so the loop never tries it: a path holding blanks with
    // no arguments.
    if (QFileInfo(programmeLocal(debut)).isFile())
        return {debut};
    return mots;
}

// What "open" means for a program, a document or an address.
QStringList commandeOuvrir(const QString& programme, const QString& parametres)
{
    const QString local = programmeLocal(programme);
    const QFileInfo info(local);
    // A folder, an existing file without execute permission or an address goes to the desktop's
    // opener, and the parameters are dropped. A name that does not exist here is treated as a
    // program, which lets demarrer look for it along PATH.
    const bool document = (info.exists() && (info.isDir() || !info.isExecutable()))
                          || programme.contains(QLatin1String("://"))
                          || programme.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    if (document)
        return {QStringLiteral("xdg-open"), info.exists() ? local : programme};
    return QStringList{programme} + LigneCommande::DecouperArguments(parametres);
}

QString dossierDe(const QString& chemin)
{
    // The separator is kept: "C:\a\b.exe" gives "C:\a\", and "/x" gives "/" rather than an empty
    // text, which would mean no folder.
    const qsizetype position =
        std::max(chemin.lastIndexOf(QLatin1Char('\\')), chemin.lastIndexOf(QLatin1Char('/')));
    return position < 0 ? QString() : chemin.left(position + 1);
}

} // namespace

THandleProcessus ZUBExecuter::ExecWin(const QString& Programme, bool ControlerExistance, std::uint16_t Affichage,
                                      bool LibererHandle)
{
    if (ControlerExistance) {
        const QString fichier = LigneCommande::Programme(Programme);
        if (!Programme.startsWith(QLatin1Char('"')) && ZUBSysteme::EstIDEEnExecution(false))
            ZubMessageDlg::Afficher(QStringLiteral("Vous devez ajouter des guillemets lors de l'appel à cet exécutable !"),
                                    mtWarning, {mbOK});
        if (!ZUBFichier::Existe(fichier))
            throw EZUBExecuter(QStringLiteral("Programme \"%1\" non trouvé !").arg(fichier));
    }
    const pid_t pid = demarrer(decouperLigne(Programme));
    if (pid == 0)
        return 0;
    if (LibererHandle) {
        liberer(pid);
        return 0;
    }
    return pid;
}

int ZUBExecuter::ExecDOS(const QString& Programme, bool ControlerExistance, std::uint16_t Affichage)
{
    // LibererHandle must be false: a background wait would take the exit status that CodeDeSortie
    // needs.
    return CodeDeSortie(ExecWin(Programme, ControlerExistance, Affichage, false));
}

int ZUBExecuter::ExecArguments(const QStringList& Arguments)
{
    return CodeDeSortie(demarrer(Arguments));
}

int ZUBExecuter::CodeDeSortie(THandleProcessus pid)
{
    if (pid == 0)
        return -1;
    int statut = 0;
    if (!attendre(pid_t(pid), statut))
        return -1;
    if (WIFEXITED(statut))
        return WEXITSTATUS(statut);
    // A crashed program has no exit code that fits an integer result.
    throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : le programme s'est arrêté sur le signal %1")
                          .arg(WTERMSIG(statut)));
}

void ZUBExecuter::ExecShellAttendre(const QString& Programme, const QString& Parametres, bool RunAdmin, bool AffMess,
                                    int AffOption)
{
    const pid_t pid = demarrer(commandeOuvrir(Programme, Parametres));
    int statut = 0;
    // The exit code does not affect the message. For a document the wait is for xdg-open, which
    // can end while the viewer is still open.
    if (pid == 0 || !attendre(pid, statut)) {
        if (AffMess)
            ZubMessageDlg::Afficher(QStringLiteral("Erreur à l'exécution de la commande !"), mtWarning, {mbOK});
        return;
    }
    if (AffMess)
        ZubMessageDlg::Afficher(QStringLiteral("La commande été exécutée avec succès !"), mtInformation, {mbOK});
}

void ZUBExecuter::LancePrg(const QString& Programme, const QString& Parametres, bool VerifExistance)
{
    if (VerifExistance && !ZUBFichier::Existe(Programme)) {
        ZubMessageDlg::Afficher(Programme + QLatin1Char(' ') + Parametres + QStringLiteral(" introuvable !"), mtWarning,
                                {mbOK});
        return;
    }
    QString dossier;
    // A relative program gets no folder change, because its path would then be resolved from the
    // new folder instead of the current one.
    if (!ZUBChemin::CheminEstRelatif(Programme)) {
        dossier = dossierDe(Programme);
        if (!dossier.isEmpty())
            dossier = CheminWindows::VersLocal(dossier);
    }
    const pid_t pid = demarrer(commandeOuvrir(Programme, Parametres), dossier);
    if (pid != 0)
        liberer(pid);
}
