/*
 * Answers questions about the running program, the machine, the user and the other processes,
 * mostly from /proc and the POSIX calls. Program names are reduced to a bare file name before use:
 * nomFichier does it for paths given by the kernel, NomProgramme for names given by callers.
 * EstProcessusActif takes a fresh process list at each call, and EstExecutionMSIX relies on the
 * registry through ZUBRegistre.
 */
#include "U_ZUBSysteme.h"

#include "TStringList.h"
#include "U_ZUBRegistre.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int LongueurMaxNomOrdinateur = 15;

// The file name of a path; the kernel marks a replaced program " (deleted)".
QString nomFichier(const QString& chemin)
{
    // Without a "/", lastIndexOf gives -1 and the name starts at 0, so a bare name is kept whole.
    const QString nom = chemin.mid(chemin.lastIndexOf(QLatin1Char('/')) + 1);
    return nom.endsWith(QLatin1String(" (deleted)")) ? nom.chopped(10) : nom;
}

// A file that cannot be opened gives the same empty result as an empty one, which lets
// nomProcessus go on to its next source.
QByteArray lireProc(const QString& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return QByteArray();
    return fichier.readAll();
}

// The executable of one process: the file it runs when it may be seen, else
// its first argument, else (kernel threads) its command name.
QString nomProcessus(const QString& dossier)
{
    const QString exe = QFile::symLinkTarget(dossier + QStringLiteral("/exe"));
    if (!exe.isEmpty())
        return nomFichier(exe);
    const QByteArray ligne = lireProc(dossier + QStringLiteral("/cmdline"));
    // The arguments in cmdline are separated by null bytes: "/usr/bin/outil", a null, then "-x"
    // gives "/usr/bin/outil".
    const QByteArray premier = ligne.left(ligne.indexOf('\0'));
    if (!premier.isEmpty())
        return nomFichier(QString::fromLocal8Bit(premier));
    return QString::fromLocal8Bit(lireProc(dossier + QStringLiteral("/comm"))).trimmed();
}

} // namespace

QString ZUBSysteme::ObtenirNomExecutable()
{
    QString nom = nomFichier(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    nom.remove(QLatin1Char('"'));
    return nom.toLower();
}

QString ZUBSysteme::NomProgramme(const QString& Executable)
{
    QString nom = Executable;
    nom.remove(QLatin1Char('"'));
    // Both kinds of slash are accepted, so "C:\Apps\Outil.EXE" gives "outil". Below, a dot in
    // first place is not taken for an extension: ".outil" stays whole.
    nom = nom.mid(std::max(nom.lastIndexOf(QLatin1Char('/')), nom.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    return (point > 0 ? nom.left(point) : nom).toLower();
}

bool ZUBSysteme::EstProgramme(const QString& Nom)
{
    // Both sides lose their extension and letter case, so "Outil.exe" matches a program running as
    // "outil".
    return NomProgramme(ObtenirNomExecutable()) == NomProgramme(Nom);
}

QString ZUBSysteme::ObtenirNomOrdinateur()
{
    char nom[256] = {};
    QString resultat;
    // One byte less than the buffer is offered, so the zero-filled last byte still ends the text
    // if the name is cut.
    if (gethostname(nom, sizeof nom - 1) == 0) {
        resultat = QString::fromLocal8Bit(nom);
        // Keeps the part before the first dot, then at most 15 characters:
        // "poste-comptabilite.local" gives "poste-comptabil". With no dot the length is -1, for
        // which QString::left returns the whole text.
        resultat = resultat.left(resultat.indexOf(QLatin1Char('.'))).left(LongueurMaxNomOrdinateur).trimmed();
    }
    return resultat.isEmpty() ? QStringLiteral("?") : resultat;
}

QString ZUBSysteme::ObtenirNomUtilisateur()
{
    // sysconf may return -1 when it has no limit to give; the buffer then takes 16384 bytes.
    long taille = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> tampon(taille > 0 ? size_t(taille) : 16384);
    passwd entree{};
    passwd* trouve = nullptr;
    // Both tests are needed: getpwuid_r returns 0 with a null result when the user has no entry.
    // The name found lies in tampon, so it is copied into a QString before the buffer goes.
    if (getpwuid_r(geteuid(), &entree, tampon.data(), tampon.size(), &trouve) != 0 || !trouve)
        return QString();
    return QString::fromLocal8Bit(trouve->pw_name);
}

void ZUBSysteme::ObtenirListeProcessus(TStringList& Strings)
{
    Strings.Clear();
    const QStringList dossiers = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& dossier : dossiers) {
        // Process directories in /proc are named by their number; others, such as "sys", are
        // passed over. Several processes running one program each add its name.
        bool numerique = false;
        dossier.toLongLong(&numerique);
        if (!numerique)
            continue;
        const QString nom = nomProcessus(QStringLiteral("/proc/") + dossier);
        // A process that ended during the listing leaves no name.
        if (!nom.isEmpty())
            Strings.Add(nom);
    }
}

bool ZUBSysteme::EstProcessusActif(const QString& NomProcessus)
{
    TStringList processus;
    ObtenirListeProcessus(processus);
    // The whole file name is compared, extension included, so NomProcessus must be given without a
    // path.
    for (int i = 0; i < processus.Count(); ++i)
        if (processus[i].compare(NomProcessus, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ZUBSysteme::EstIDEEnExecution(bool ToutesInstances)
{
    if (ToutesInstances)
        return false;
    // The kernel gives the number of the tracing process after "TracerPid:", which is 10
    // characters long, and 0 when there is none. "TracerPid: 1234" therefore gives true.
    const QList<QByteArray> lignes = lireProc(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray& ligne : lignes)
        if (ligne.startsWith("TracerPid:"))
            return ligne.mid(10).trimmed().toLongLong() != 0;
    return false;
}

bool ZUBSysteme::EstExecutionMSIX()
{
    // A missing value reads as empty and gives false. The comparison is exact, so "oui" is false
    // too, and a value of another type lets the ERegistryException of Lire through.
    return ZUBRegistre::Lire(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Orvane"), QStringLiteral("MSIX"))
           == QLatin1String("OUI");
}
