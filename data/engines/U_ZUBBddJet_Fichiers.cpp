#include "U_ZUBBddJet_Fichiers.h"

#include "CheminWindows.h"
#include "ErreurSysteme.h"
#include "U_ZUBFichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ZUBBddJetFichiers {

namespace {

QByteArray Octets(const QString& Fichier)
{
    return QFile::encodeName(Fichier);
}

// The descriptor still names the file at that path (nobody deleted or replaced it meanwhile).
bool MemeFichier(int Descripteur, const QByteArray& Chemin)
{
    struct stat ouvert{};
    struct stat nomme{};
    return fstat(Descripteur, &ouvert) == 0 && stat(Chemin.constData(), &nomme) == 0 && ouvert.st_dev == nomme.st_dev
        && ouvert.st_ino == nomme.st_ino;
}

bool EcrireTout(int Descripteur, const char* Donnees, qint64 Taille)
{
    while (Taille > 0) {
        const ssize_t ecrit = write(Descripteur, Donnees, static_cast<size_t>(Taille));
        if (ecrit < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Donnees += ecrit;
        Taille -= ecrit;
    }
    return true;
}

// Writes the bytes of Source into the open descriptor and flushes them to disk.
bool CopierContenu(const QString& Source, int Descripteur)
{
    QFile source(Source);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray bloc(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 lu = source.read(bloc.data(), bloc.size());
        if (lu < 0)
            return false;
        if (lu == 0)
            break;
        if (!EcrireTout(Descripteur, bloc.constData(), lu))
            return false;
    }
    return fsync(Descripteur) == 0;
}

} // namespace

TVerrou::~TVerrou()
{
    Liberer();
}

bool TVerrou::PrendreFichier(const QString& Fichier)
{
    Liberer();
    if (Fichier.isEmpty())
        return false;
    const int descripteur = open(Octets(Fichier).constData(), O_RDONLY | O_CLOEXEC);
    if (descripteur < 0)
        return false;
    if (flock(descripteur, LOCK_EX | LOCK_NB) != 0) {
        close(descripteur);
        return false;
    }
    FDescripteur = descripteur;
    FFichier = Fichier;
    return true;
}

bool TVerrou::PrendreFichierVerrou(const QString& Fichier)
{
    Liberer();
    FErreurOuverture.clear();
    if (Fichier.isEmpty())
        return false;
    const QByteArray chemin = Octets(Fichier);
    // Only a lock another holder keeps reads as taken: a call that fails (a share gone, an
    // input/output error, locks the file system refuses) is said with its cause.
    const auto echec = [this](int Descripteur, int Erreur) {
        if (Descripteur >= 0)
            close(Descripteur);
        FErreurOuverture = CauseErreurSysteme(Erreur, TAccesFichier::Ecriture);
        return false;
    };
    // A holder that deletes the lock file between our open and our lock leaves us holding a
    // file nobody else can see: open again until the lock held is the one at the path.
    constexpr int Essais = 5;
    for (int essai = 0; essai < Essais; ++essai) {
        // Made here, it is this program's lock file whatever it comes to hold; one already there
        // is opened as before (a link to nothing still makes its target).
        int descripteur = open(chemin.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        const bool cree = descripteur >= 0;
        if (!cree && errno == EEXIST)
            descripteur = open(chemin.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (descripteur < 0)
            return echec(-1, errno);
        if (flock(descripteur, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                return echec(descripteur, errno);
            close(descripteur);
            return false;
        }
        struct stat ouvert{};
        struct stat nomme{};
        if (fstat(descripteur, &ouvert) != 0)
            return echec(descripteur, errno);
        // Gone from the path (ENOENT): its holder deleted it, the next open makes it again.
        if (stat(chemin.constData(), &nomme) != 0 && errno != ENOENT)
            return echec(descripteur, errno);
        if (ouvert.st_dev == nomme.st_dev && ouvert.st_ino == nomme.st_ino && nomme.st_ino != 0) {
            FDescripteur = descripteur;
            FFichier = Fichier;
            FCree = cree;
            return true;
        }
        close(descripteur);
    }
    // The file held was never the one at its path, try after try: no holder keeps it, something
    // deletes or replaces it each time (a cleaning program, a share that keeps no such file).
    // Taken for a lock held, it would have a run wait for, or refuse to, a program that is not there.
    FErreurOuverture = QStringLiteral("le fichier verrou n'est plus à son chemin dès qu'il est pris (%1 essais) : un autre "
                                      "programme le supprime ou le remplace, ou le partage ne garde pas ce fichier. Vérifiez "
                                      "ce dossier, puis recommencez")
                           .arg(Essais);
    return false;
}

// Only a lock file this program made is deleted: one it made while taking it, or an empty one (a
// lock file of a run that stopped; the program writes nothing into its lock files). A file of
// that name that holds something is a user's, held as the lock while the base is open and left.
void TVerrou::SupprimerEtLiberer()
{
    struct stat ouvert{};
    if (FDescripteur >= 0 && MemeFichier(FDescripteur, Octets(FFichier))
        && (FCree || (fstat(FDescripteur, &ouvert) == 0 && ouvert.st_size == 0)))
        unlink(Octets(FFichier).constData());
    Liberer();
}

void TVerrou::Liberer()
{
    if (FDescripteur >= 0)
        close(FDescripteur);
    FDescripteur = -1;
    FFichier.clear();
    FCree = false;
}

bool CopierEnEcrasant(const QString& Source, const QString& Cible)
{
    if (Source.isEmpty() || Cible.isEmpty())
        return false;
    const QFileInfo source(Source);
    if (!source.isFile())
        return false;
    const QFileInfo cible(Cible);
    const QString temporaire = cible.absoluteFilePath() + QStringLiteral(".copie-XXXXXX");
    QByteArray modele = Octets(temporaire);
    const int descripteur = mkostemp(modele.data(), O_CLOEXEC);
    if (descripteur < 0)
        return false;
    // Held while the copy is written: a copy nobody holds was left by a stop (SupprimerCopiesLaissees).
    // A share that refuses locks copies as before: there the copies left are never taken for left.
    if (flock(descripteur, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
        close(descripteur);
        unlink(modele.constData());
        return false;
    }
    const QFileInfo reference = cible.exists() ? cible : source;
    struct stat etat{};
    const bool copie = stat(Octets(reference.absoluteFilePath()).constData(), &etat) == 0
        && fchmod(descripteur, etat.st_mode & 07777) == 0 && CopierContenu(Source, descripteur);
    const bool ferme = close(descripteur) == 0;
    if (!copie || !ferme || rename(modele.constData(), Octets(cible.absoluteFilePath()).constData()) != 0) {
        unlink(modele.constData());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const int dossier = open(Octets(cible.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dossier >= 0) {
        fsync(dossier);
        close(dossier);
    }
    return true;
}

namespace {

// The name CopierEnEcrasant gives a copy under way beside a file of Base's name: "<Base's name
// without its extension>.<extension>.copie-" and the six letters or digits mkostemp draws.
bool NomCopieEnCours(const QString& Nom, const QString& Prefixe)
{
    static const QString Marque = QStringLiteral(".copie-");
    if (!Nom.startsWith(Prefixe) || Nom.size() != Nom.lastIndexOf(Marque) + Marque.size() + 6) return false;
    const QStringView tirage = QStringView(Nom).right(6);
    const bool tirageValide = std::all_of(tirage.begin(), tirage.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); });
    return tirageValide && Nom.size() > Prefixe.size() + Marque.size() + 6;
}

} // namespace

QStringList SupprimerCopiesLaissees(const QString& BaseLocale)
{
    QStringList refus;
    const QFileInfo base(BaseLocale);
    if (BaseLocale.isEmpty())
        return refus;
    const QDir dossier = base.dir();
    const QString prefixe = base.completeBaseName() + u'.';
    for (const QString& nom : dossier.entryList({prefixe + QStringLiteral("*.copie-??????")}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!NomCopieEnCours(nom, prefixe))
            continue;
        const QByteArray chemin = Octets(dossier.filePath(nom));
        const int descripteur = open(chemin.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descripteur < 0)
            continue;
        // Held: a copy under way elsewhere. Free: its writer stopped before its rename.
        struct stat etat{};
        const bool laissee = flock(descripteur, LOCK_EX | LOCK_NB) == 0 && fstat(descripteur, &etat) == 0 && S_ISREG(etat.st_mode)
            && MemeFichier(descripteur, chemin);
        if (laissee && unlink(chemin.constData()) != 0) {
            const int erreur = errno;
            refus << QStringLiteral("La copie interrompue \"%1\" n'a pas pu être supprimée : %2")
                         .arg(dossier.filePath(nom), CauseErreurSysteme(erreur, TAccesFichier::Ecriture));
        }
        close(descripteur);
    }
    return refus;
}

QString NomFichier(const QString& Chemin)
{
    for (qsizetype i = Chemin.size() - 1; i >= 0; --i) {
        const QChar c = Chemin[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return Chemin.mid(i + 1);
    }
    return Chemin;
}

QString ChangerExtension(const QString& Chemin, const QString& Extension)
{
    return ZUBFichier::ExtraireNomSansExtension(Chemin) + Extension;
}

QString Local(const QString& Chemin)
{
    return CheminWindows::VersLocal(Chemin);
}

} // namespace ZUBBddJetFichiers
