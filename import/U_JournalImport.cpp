#include "U_JournalImport.h"

#include "ErreurSysteme.h"
#include "FichierOrdinaire.h"
#include "LectureEntiere.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The log opened without ever waiting (a named pipe with nobody at its other end) and without
// making it; -1 when it cannot be opened, errno then saying why.
int OuvrirSansAttendre(const QByteArray& Chemin)
{
    int descripteur = ::open(Chemin.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A log the user may append to without reading it is judged without its content.
    if (descripteur < 0 && errno == EACCES) descripteur = ::open(Chemin.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    return descripteur;
}

bool MemeFichier(const struct stat& Etat, const QString& Autre)
{
    struct stat autre {};
    return !Autre.isEmpty() && ::stat(QFile::encodeName(Autre).constData(), &autre) == 0 && autre.st_dev == Etat.st_dev
           && autre.st_ino == Etat.st_ino;
}

// A database by its first bytes: a SQLite file (the dossiers' bases and the commons, whatever
// their name), its rollback journal or its write-ahead log, a Jet or ACE file. Judged by these
// marks rather than by the bytes a text would not hold: a log that is text is never refused, be it
// UTF-16 or holding the zeros a machine stopped during a write leaves in a file. The first bytes
// are read up to the size the file holds, a short read read on: a read that fails or gives nothing
// before it leaves the file unjudged, its cause in Cause.
bool BaseDeDonnees(int Descripteur, qint64 Taille, QString& Cause)
{
    char octets[20] = {};
    const qint64 attendus = std::min<qint64>(Taille, sizeof octets);
    for (qint64 lus = 0; lus < attendus;) {
        const ssize_t n = ::pread(Descripteur, octets + lus, size_t(attendus - lus), lus);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Cause = n < 0 ? CauseErreurSysteme(errno, TAccesFichier::Lecture) : CauseFinAvantTaille(lus, Taille);
            return false;
        }
        lus += n;
    }
    if (attendus < 4) return false;
    const QByteArrayView debut(octets, attendus);
    static const QByteArray sqlite("SQLite format 3\0", 16);
    static const QByteArray journal("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    static const QByteArray wal1("\x37\x7f\x06\x82", 4);
    static const QByteArray wal2("\x37\x7f\x06\x83", 4);
    return debut.startsWith(sqlite) || debut.startsWith(journal) || debut.startsWith(wal1) || debut.startsWith(wal2)
           || debut.sliced(4).startsWith("Standard Jet DB") || debut.sliced(4).startsWith("Standard ACE DB");
}

QString PasFichierOrdinaire()
{
    return QStringLiteral("ne peut pas être écrit (%1)").arg(CausePasFichierOrdinaire());
}

QString Refus(const QString& Journal, const QString& Cause)
{
    return QStringLiteral("Le fichier log \"%1\" %2 : rien n'y a été écrit et aucun fichier n'a été importé : donnez un autre fichier log.").arg(Journal, Cause);
}

// A name the bases' engine gives the files it makes beside a base and deletes when done with it
// (its lock, its journals): a log of that name, wherever it is, would be taken for one of them,
// or deleted with them, whatever order the run opens them in.
bool NomDeFichierDeBase(const QString& Journal)
{
    const QString nom = QFileInfo(Journal).fileName();
    for (const QLatin1String suffixe : {QLatin1String(".ldb"), QLatin1String("-journal"), QLatin1String("-wal"),
                                        QLatin1String("-shm")})
        if (nom.endsWith(suffixe, Qt::CaseInsensitive)) return true;
    return false;
}

QString RefusNomDeFichierDeBase(const QString& Journal)
{
    return Refus(Journal, QStringLiteral("porte le nom d'un verrou ou d'un journal de base de données (\".ldb\", \"-journal\", "
                                         "\"-wal\", \"-shm\"), que le programme supprime quand il ferme la base"));
}

} // namespace

// What it is, what it holds (when it may be read), which of the firm's files it is.
QString JugerJournal(int Descripteur, const QString& Journal, const TDonneesInterditesJournal& Donnees)
{
    if (NomDeFichierDeBase(Journal)) return RefusNomDeFichierDeBase(Journal);
    const int etats = ::fcntl(Descripteur, F_GETFL);
    const bool lisible = etats >= 0 && (etats & O_ACCMODE) != O_WRONLY;
    struct stat etat {};
    if (::fstat(Descripteur, &etat) != 0)
        return Refus(Journal, QStringLiteral("ne peut pas être vérifié (%1)")
                                  .arg(CauseErreurSysteme(errno, TAccesFichier::Lecture)));
    if (S_ISCHR(etat.st_mode)) return QString();
    if (!S_ISREG(etat.st_mode)) return Refus(Journal, PasFichierOrdinaire());
    for (qsizetype i = 0; i < Donnees.Fichiers.size(); ++i)
        if (MemeFichier(etat, Donnees.Fichiers[i]))
            return Refus(Journal, QStringLiteral("est aussi %1 (\"%2\")").arg(Donnees.Noms.value(i), Donnees.Fichiers[i]));
    for (const QString& repertoire : Donnees.Repertoires) {
        QDirIterator fichiers(repertoire, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (fichiers.hasNext()) {
            const QString fichier = fichiers.next();
            if (MemeFichier(etat, fichier))
                return Refus(Journal, QStringLiteral("est un fichier de l'import du cabinet (\"%1\")").arg(fichier));
        }
    }
    QString lecture;
    const bool base = lisible && BaseDeDonnees(Descripteur, etat.st_size, lecture);
    if (!lecture.isEmpty()) return Refus(Journal, QStringLiteral("ne peut pas être vérifié (%1)").arg(lecture));
    if (base)
        return Refus(Journal, QStringLiteral("n'est pas un fichier texte : c'est une base de données (celle du cabinet ou "
                                             "d'un dossier, par exemple)"));
    return QString();
}

QString RefusJournal(const QString& Journal, const TDonneesInterditesJournal& Donnees)
{
    if (Journal.isEmpty()) return QString();
    if (NomDeFichierDeBase(Journal)) return RefusNomDeFichierDeBase(Journal);
    const int descripteur = OuvrirSansAttendre(QFile::encodeName(Journal));
    if (descripteur < 0) {
        // A pipe nobody reads.
        if (errno == ENXIO) return Refus(Journal, PasFichierOrdinaire());
        // A log not made yet is none of the files by its path ("absent/../entrees.txt" would be
        // made as that file); any other failure is told by the writing, which says why it cannot.
        const QString chemin = QDir::cleanPath(QFileInfo(Journal).absoluteFilePath());
        for (qsizetype i = 0; i < Donnees.Fichiers.size(); ++i)
            if (!Donnees.Fichiers[i].isEmpty() && chemin == QDir::cleanPath(QFileInfo(Donnees.Fichiers[i]).absoluteFilePath()))
                return Refus(Journal, QStringLiteral("est aussi %1 (\"%2\")").arg(Donnees.Noms.value(i), Donnees.Fichiers[i]));
        return QString();
    }
    const QString refus = JugerJournal(descripteur, Journal, Donnees);
    ::close(descripteur);
    return refus;
}
