/*
 * Opens and makes the folders to be written into by descriptor, so that the folder compared with
 * the source is the very one used afterwards. The source's device and inode, as IdentiteDossier
 * gives them, are handed to the two Preparer functions. These find the last existing folder of the
 * target, climb its parents with EstDans, and only then let Faire create the missing names from
 * that same descriptor. A failure on the way raises EGestion, and TDossierOuvert closes the
 * descriptors held so far.
 */
#include "U_ModelesBases_Dossiers.h"

#include "EGestion.h"
#include "ErreurSysteme.h"

#include <QFile>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// O_PATH gives a starting point for openat, mkdirat and fstat without needing read permission on
// the folder; O_DIRECTORY makes a plain file fail with ENOTDIR.
constexpr int DrapeauxDossier = O_PATH | O_DIRECTORY | O_CLOEXEC;

bool MemeDossier(const struct stat& A, const struct stat& B)
{
    // An inode number is unique only within its device, so both must match.
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

[[noreturn]] void RefuserDossier(const QString& Chemin, int Erreur)
{
    throw EGestion(QStringLiteral("Le dossier \"%1\" ne peut pas être ouvert ni créé : %2 ; aucun dossier Base n'a été fait.")
                       .arg(Chemin, CauseErreurSysteme(Erreur, TAccesFichier::Ecriture)));
}

TDossierOuvert OuvrirDans(int Parent, const QString& Nom, int Drapeaux = 0)
{
    return TDossierOuvert(::openat(Parent, QFile::encodeName(Nom).constData(), DrapeauxDossier | Drapeaux));
}

// The path walked as the system walks it: the last existing folder reached, and the names still to
// make below it (a ".." among those undoes the name before it, a folder this run makes holding no
// link).
struct TCheminParcouru {
    TDossierOuvert Existant;
    QStringList AFaire;
};

TCheminParcouru Parcourir(const QString& Chemin)
{
    TCheminParcouru parcours;
    parcours.Existant = TDossierOuvert(::open(Chemin.startsWith(u'/') ? "/" : ".", DrapeauxDossier));
    if (!parcours.Existant.Ouvert()) RefuserDossier(Chemin, errno);
    // With "/a/x/../y" where "/a" exists and "x" does not, "/a" is opened, "x" is queued, ".."
    // takes it off again, and "y" is then looked up on disk in "/a".
    for (const QString& nom : Chemin.split(u'/', Qt::SkipEmptyParts)) {
        if (nom == QLatin1String(".")) continue;
        if (!parcours.AFaire.isEmpty()) {
            if (nom == QLatin1String("..")) parcours.AFaire.removeLast();
            else parcours.AFaire << nom;
            continue;
        }
        TDossierOuvert suivant = OuvrirDans(parcours.Existant.Descripteur(), nom);
        if (suivant.Ouvert()) parcours.Existant = std::move(suivant);
        else if (errno == ENOENT && nom != QLatin1String("..")) parcours.AFaire << nom;
        else RefuserDossier(Chemin, errno);
    }
    return parcours;
}

// Makes the names of AFaire one below the other from the checked folder, each opened without
// following a link (one put in its place meanwhile is refused).
TDossierOuvert Faire(TDossierOuvert Dossier, const QStringList& AFaire, const QString& Chemin)
{
    for (const QString& nom : AFaire) {
        // EEXIST is accepted because the name may have appeared since the walk; the open that
        // follows decides whether it is a real folder.
        if (::mkdirat(Dossier.Descripteur(), QFile::encodeName(nom).constData(), 0777) != 0 && errno != EEXIST)
            RefuserDossier(Chemin, errno);
        // The new folder is opened through the old descriptor before the assignment closes that
        // one.
        Dossier = OuvrirDans(Dossier.Descripteur(), nom, O_NOFOLLOW);
        if (!Dossier.Ouvert()) RefuserDossier(Chemin, errno == ELOOP ? ENOTDIR : errno);
    }
    return Dossier;
}

} // namespace

TDossierOuvert& TDossierOuvert::operator=(TDossierOuvert&& Autre) noexcept
{
    if (this != &Autre) {
        if (FDescripteur >= 0) ::close(FDescripteur);
        FDescripteur = Autre.FDescripteur;
        // Cleared so that the destructor of the emptied object does not close the descriptor now
        // held here.
        Autre.FDescripteur = -1;
    }
    return *this;
}

TDossierOuvert::~TDossierOuvert()
{
    if (FDescripteur >= 0) ::close(FDescripteur);
}

bool TDossierOuvert::EstDans(const struct stat& Dossier, const QString& Chemin) const
{
    struct stat courant {};
    if (::fstat(FDescripteur, &courant) != 0) RefuserDossier(Chemin, errno);
    TDossierOuvert parent;
    int descripteur = FDescripteur;
    // For a source "/s" and this folder "/s/a/b", the loop compares b, then a, then s, and the
    // third one matches.
    for (;;) {
        if (MemeDossier(courant, Dossier)) return true;
        parent = OuvrirDans(descripteur, QStringLiteral(".."));
        struct stat etatParent {};
        if (!parent.Ouvert() || ::fstat(parent.Descripteur(), &etatParent) != 0) RefuserDossier(Chemin, errno);
        // The root is its own parent.
        if (MemeDossier(etatParent, courant)) return false;
        courant = etatParent;
        descripteur = parent.Descripteur();
    }
}

QString CheminParDescripteur(const TDossierOuvert& Dossier, const QString& Nom)
{
    // The path holds only in this process and while Dossier is open: once closed, its number can
    // be given to another file.
    const QString dossier = QStringLiteral("/proc/self/fd/%1").arg(Dossier.Descripteur());
    return Nom.isEmpty() ? dossier : dossier + QLatin1Char('/') + Nom;
}

TDossierOuvert OuvrirDossierExistant(const QString& Chemin, const QString& Nature)
{
    TDossierOuvert dossier(::open(QFile::encodeName(Chemin).constData(), DrapeauxDossier));
    if (!dossier.Ouvert())
        throw EGestion(QStringLiteral("Le dossier %1 \"%2\" ne peut pas être ouvert : %3 ; aucun dossier Base n'a été fait.")
                           .arg(Nature, Chemin, CauseErreurSysteme(errno, TAccesFichier::Lecture)));
    return dossier;
}

struct stat IdentiteDossier(const TDossierOuvert& Dossier, const QString& Chemin)
{
    struct stat etat {};
    if (::fstat(Dossier.Descripteur(), &etat) != 0) RefuserDossier(Chemin, errno);
    return etat;
}

TDossierOuvert PreparerDossierEcrit(const QString& Chemin, const struct stat& Source, const QString& Refus)
{
    TCheminParcouru parcours = Parcourir(Chemin);
    if (parcours.Existant.EstDans(Source, Chemin)) throw EGestion(Refus);
    return Faire(std::move(parcours.Existant), parcours.AFaire, Chemin);
}

TDossierOuvert PreparerSousDossierEcrit(const TDossierOuvert& Parent, const QString& Chemin, const QString& Nom,
                                        const struct stat& Source, const QString& Refus)
{
    TDossierOuvert dossier = OuvrirDans(Parent.Descripteur(), Nom);
    // An existing Nom is checked by itself, since as a link it may lead far from Parent; a missing
    // one will be made in Parent, so Parent is checked in its place.
    if (dossier.Ouvert()) {
        if (dossier.EstDans(Source, Chemin)) throw EGestion(Refus);
        return dossier;
    }
    if (errno != ENOENT) RefuserDossier(Chemin, errno);
    if (Parent.EstDans(Source, Chemin)) throw EGestion(Refus);
    // Faire closes the descriptor it is given, so it receives a duplicate and Parent keeps its
    // own.
    return Faire(TDossierOuvert(::fcntl(Parent.Descripteur(), F_DUPFD_CLOEXEC, 0)), {Nom}, Chemin);
}
