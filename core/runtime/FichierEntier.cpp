#include "FichierEntier.h"

#include "ErreurSysteme.h"
#include "Exceptions.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void Refuser(const QString& Fichier, int Erreur)
{
    throw EInOutError(QStringLiteral("Impossible d'écrire le fichier \"%1\" : %2")
                          .arg(Fichier, CauseErreurSysteme(Erreur, TAccesFichier::Ecriture)));
}

// The file beside the target named: a leftover the user may have to remove, or give the right to
// write, is that one, not the target.
[[noreturn]] void RefuserProvisoire(const QString& Fichier, const QByteArray& Provisoire, int Erreur)
{
    const QString cause = Erreur == ELOOP ? QStringLiteral("c'est un lien symbolique, que l'écriture ne suit pas (supprimez-le)")
                                          : CauseErreurSysteme(Erreur, TAccesFichier::Ecriture);
    throw EInOutError(QStringLiteral("Impossible d'écrire le fichier \"%1\" : son fichier provisoire \"%2\" n'a pas pu être "
                                     "ouvert : %3")
                          .arg(Fichier, QFile::decodeName(Provisoire), cause));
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

bool EcrireTout(int Descripteur, QByteArrayView Contenu)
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

// What the chunks of a content are gathered into before they are written.
constexpr qsizetype TailleTampon = 1 << 20;

// Writes the new content, given in chunks by Ecrire, to the open, locked Provisoire, emptied
// first; errno when it is not all on disk. What Ecrire raises goes on up.
int EcrireProvisoire(TDescripteur& Sortie, const TEcrireMorceaux& Ecrire)
{
    int erreur = ::ftruncate(Sortie.Valeur, 0) != 0 ? errno : 0;
    QByteArray tampon;
    const auto ecrire = [&](QByteArrayView Octets) {
        if (erreur == 0 && !EcrireTout(Sortie.Valeur, Octets)) erreur = errno;
    };
    Ecrire([&](QByteArrayView Morceau) {
        if (tampon.size() + Morceau.size() > TailleTampon) {
            ecrire(tampon);
            tampon.clear();
        }
        if (Morceau.size() >= TailleTampon)
            ecrire(Morceau);
        else
            tampon.append(Morceau);
    });
    ecrire(tampon);
    if (erreur == 0 && ::fsync(Sortie.Valeur) != 0) erreur = errno;
    return erreur;
}

// The file beside the target, open and locked for this writer alone; errno when it cannot be made.
// Its name is fixed, so that one a stopped writer left is taken over rather than left behind, and
// the lock keeps a live writer's from a second one: the second waits, then finds the name free
// (renamed over the target) or a newer file under it, and opens that one. A link under that name
// is never followed: emptying the file it points to would destroy another file.
int PrendreProvisoire(const QByteArray& Provisoire, TDescripteur& Sortie)
{
    for (;;) {
        Sortie.Valeur = ::open(Provisoire.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (Sortie.Valeur < 0) return errno;
        int verrou;
        while ((verrou = ::flock(Sortie.Valeur, LOCK_EX)) != 0 && errno == EINTR) {}
        if (verrou != 0) return errno;
        struct stat ouvert {}, nomme {};
        if (::fstat(Sortie.Valeur, &ouvert) != 0) return errno;
        if (::stat(Provisoire.constData(), &nomme) != 0) {
            // Only a name gone (renamed or removed by the writer before) sends round again.
            if (errno != ENOENT) return errno;
        } else if (nomme.st_dev == ouvert.st_dev && nomme.st_ino == ouvert.st_ino)
            return 0;
        ::close(Sortie.Valeur);
        Sortie.Valeur = -1;
    }
}

} // namespace

void EcrireFichierEntier(const QString& Fichier, const QByteArray& Contenu)
{
    EcrireFichierEntier(Fichier, [&Contenu](const std::function<void(QByteArrayView)>& Morceau) { Morceau(Contenu); });
}

void EcrireFichierEntier(const QString& Fichier, const TEcrireMorceaux& Ecrire)
{
    const QByteArray cible = QFile::encodeName(Fichier);
    const QByteArray provisoire = cible + QByteArrayLiteral(".tmp");
    // Closed, and its lock let go, once the renaming is done or refused.
    TDescripteur sortie{-1};
    if (const int erreur = PrendreProvisoire(provisoire, sortie); erreur != 0) RefuserProvisoire(Fichier, provisoire, erreur);
    int erreur = 0;
    try {
        erreur = EcrireProvisoire(sortie, Ecrire);
    } catch (...) {
        // The content could not be made: the file stays as it was, without a half-written one beside it.
        ::unlink(provisoire.constData());
        throw;
    }
    if (erreur != 0) {
        ::unlink(provisoire.constData());
        Refuser(Fichier, erreur);
    }
    if (::rename(provisoire.constData(), cible.constData()) != 0) {
        erreur = errno;
        ::unlink(provisoire.constData());
        Refuser(Fichier, erreur);
    }
    if (!sortie.Fermer()) Refuser(Fichier, errno);
    // The renaming itself reaches the disk with its folder: until then a stop of the machine could
    // find the old list, which is no loss, but never a list half written.
    const TDescripteur dossier{::open(QFile::encodeName(QFileInfo(Fichier).absolutePath()).constData(),
                                      O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dossier.Valeur < 0 || ::fsync(dossier.Valeur) != 0) Refuser(Fichier, errno);
}
