#include "U_JournalImport.h"

#include "FichierOrdinaire.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a database or any other binary file holds within its first bytes, and a text never does.
constexpr qsizetype OctetsJuges = 64 * 1024;

// The log opened without ever waiting (a named pipe with nobody at its other end) and without
// making it; -1 when it cannot be opened, errno then saying why.
int OuvrirSansAttendre(const QByteArray& Chemin, bool& Lisible)
{
    Lisible = true;
    int descripteur = ::open(Chemin.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A log the user may append to without reading it is judged without its content.
    if (descripteur < 0 && errno == EACCES) {
        Lisible = false;
        descripteur = ::open(Chemin.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    }
    return descripteur;
}

bool MemeFichier(const struct stat& Etat, const QString& Autre)
{
    struct stat autre {};
    return !Autre.isEmpty() && ::stat(QFile::encodeName(Autre).constData(), &autre) == 0 && autre.st_dev == Etat.st_dev
           && autre.st_ino == Etat.st_ino;
}

// The NUL byte a text file never holds, within the first bytes.
bool Binaire(int Descripteur)
{
    QByteArray octets(OctetsJuges, Qt::Uninitialized);
    ssize_t lus = -1;
    do
        lus = ::pread(Descripteur, octets.data(), size_t(octets.size()), 0);
    while (lus < 0 && errno == EINTR);
    return lus > 0 && QByteArrayView(octets.constData(), lus).contains('\0');
}

QString PasFichierOrdinaire()
{
    return QStringLiteral("ne peut pas être écrit (%1)").arg(CausePasFichierOrdinaire());
}

QString Refus(const QString& Journal, const QString& Cause)
{
    return QStringLiteral("Le fichier log \"%1\" %2 : rien n'y a été écrit, donnez un autre fichier log.").arg(Journal, Cause);
}

// The refusal of an opened log: what it is, what it holds, which of the firm's files it is.
QString Juger(int Descripteur, bool Lisible, const QString& Journal, const TDonneesInterditesJournal& Donnees)
{
    struct stat etat {};
    if (::fstat(Descripteur, &etat) != 0) return QString();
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
    if (Lisible && Binaire(Descripteur))
        return Refus(Journal, QStringLiteral("n'est pas un fichier texte : c'est un fichier de données (une base de données "
                                             "du cabinet ou d'un dossier, par exemple)"));
    return QString();
}

} // namespace

QString RefusJournal(const QString& Journal, const TDonneesInterditesJournal& Donnees)
{
    if (Journal.isEmpty()) return QString();
    bool lisible = true;
    const int descripteur = OuvrirSansAttendre(QFile::encodeName(Journal), lisible);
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
    const QString refus = Juger(descripteur, lisible, Journal, Donnees);
    ::close(descripteur);
    return refus;
}
