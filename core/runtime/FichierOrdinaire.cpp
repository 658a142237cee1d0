#include "FichierOrdinaire.h"

#include "ErreurSysteme.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Drapeaux(QIODevice::OpenMode Mode)
{
    // Without O_NONBLOCK, opening a pipe waits for the other end; a regular file ignores it.
    const int communs = O_CLOEXEC | O_NONBLOCK;
    // Append writes, as QFile takes it, WriteOnly or not.
    if (!(Mode & (QIODevice::WriteOnly | QIODevice::Append))) return O_RDONLY | communs;
    return ((Mode & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | O_CREAT | ((Mode & QIODevice::Append) ? O_APPEND : 0) | communs;
}

bool Echec(int Descripteur, int Erreur, QIODevice::OpenMode Mode, QString& Cause)
{
    if (Descripteur >= 0) ::close(Descripteur);
    // A pipe no program reads, opened to be written.
    const bool ecrit = Mode & (QIODevice::WriteOnly | QIODevice::Append);
    Cause = Erreur == ENXIO ? CausePasFichierOrdinaire()
                            : CauseErreurSysteme(Erreur, ecrit ? TAccesFichier::Ecriture : TAccesFichier::Lecture);
    return false;
}

} // namespace

QString CausePasFichierOrdinaire()
{
    return QStringLiteral("ce n'est pas un fichier ordinaire (un tube, un périphérique ou un dossier porte ce nom)");
}

bool OuvrirFichierOrdinaire(QFile& Fichier, const QString& Chemin, QIODevice::OpenMode Mode, QString& Erreur, int* CodeErreur)
{
    const auto echec = [&](int Descripteur, int Cause) {
        if (CodeErreur) *CodeErreur = Cause == ENXIO ? 0 : Cause;
        return Echec(Descripteur, Cause, Mode, Erreur);
    };
    if (CodeErreur) *CodeErreur = 0;
    if (Chemin.isEmpty()) return echec(-1, ENOENT);
    const int descripteur = ::open(QFile::encodeName(Chemin).constData(), Drapeaux(Mode), 0666);
    if (descripteur < 0) return echec(descripteur, errno);
    struct stat etat {};
    if (::fstat(descripteur, &etat) != 0) return echec(descripteur, errno);
    // A character device written says what becomes of each write (/dev/null takes them, /dev/full
    // refuses them as a full disk); read, it would never end.
    const bool ecrit = Mode & (QIODevice::WriteOnly | QIODevice::Append);
    if (!S_ISREG(etat.st_mode) && !(ecrit && S_ISCHR(etat.st_mode))) {
        ::close(descripteur);
        Erreur = CausePasFichierOrdinaire();
        return false;
    }
    // Truncated only once known to be a regular file.
    if ((Mode & QIODevice::Truncate) && S_ISREG(etat.st_mode) && ::ftruncate(descripteur, 0) != 0)
        return echec(descripteur, errno);
    const int etats = ::fcntl(descripteur, F_GETFL);
    if (etats < 0 || ::fcntl(descripteur, F_SETFL, etats & ~O_NONBLOCK) != 0) return echec(descripteur, errno);
    Fichier.setFileName(Chemin);
    if (!Fichier.open(descripteur, Mode, QFileDevice::AutoCloseHandle)) {
        ::close(descripteur);
        Erreur = Fichier.errorString();
        return false;
    }
    return true;
}
