#include "FichierEntier.h"

#include "ErreurSysteme.h"
#include "Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void Refuser(const QString& Fichier, int Erreur)
{
    throw EInOutError(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2").arg(Fichier, CauseErreurSysteme(Erreur)));
}

// A file descriptor closed at the end of its scope, unless Fermer closed it first.
struct TDescripteur {
    int Valeur;
    ~TDescripteur()
    {
        if (Valeur >= 0) ::close(Valeur);
    }
    // False with errno set when the close reports a failed write.
    bool Fermer()
    {
        const int resultat = ::close(Valeur);
        Valeur = -1;
        return resultat == 0;
    }
};

bool EcrireTout(int Descripteur, const QByteArray& Contenu)
{
    qsizetype fait = 0;
    while (fait < Contenu.size()) {
        const ssize_t n = ::write(Descripteur, Contenu.constData() + fait, size_t(Contenu.size() - fait));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        fait += n;
    }
    return true;
}

// Writes the new content to Provisoire; errno when it is not all on disk.
int EcrireProvisoire(const QByteArray& Provisoire, const QByteArray& Contenu)
{
    TDescripteur sortie{::open(Provisoire.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)};
    if (sortie.Valeur < 0) return errno;
    if (!EcrireTout(sortie.Valeur, Contenu) || ::fsync(sortie.Valeur) != 0 || !sortie.Fermer()) return errno;
    return 0;
}

} // namespace

void EcrireFichierEntier(const QString& Fichier, const QByteArray& Contenu)
{
    const QByteArray cible = QFile::encodeName(Fichier);
    const QByteArray provisoire =
        cible + '.' + QByteArray::number(QRandomGenerator::system()->generate(), 16) + QByteArrayLiteral(".tmp");
    if (const int erreur = EcrireProvisoire(provisoire, Contenu); erreur != 0) {
        ::unlink(provisoire.constData());
        Refuser(Fichier, erreur);
    }
    if (::rename(provisoire.constData(), cible.constData()) != 0) {
        const int erreur = errno;
        ::unlink(provisoire.constData());
        Refuser(Fichier, erreur);
    }
    // The renaming itself reaches the disk with its folder: until then a stop of the machine could
    // find the old list, which is no loss, but never a list half written.
    const TDescripteur dossier{::open(QFile::encodeName(QFileInfo(Fichier).absolutePath()).constData(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dossier.Valeur < 0 || ::fsync(dossier.Valeur) != 0) Refuser(Fichier, errno);
}
