#pragma once
// The file work of the compaction of Access files: locks between processes on the base and its
// lock file, copies that replace their target in one rename, and names of the side files.

#include <QString>
#include <QStringList>

namespace ZUBBddJetFichiers {

// A flock held on a file for the life of the object.
class TVerrou {
public:
    TVerrou() = default;
    ~TVerrou();
    TVerrou(const TVerrou&) = delete;
    TVerrou& operator=(const TVerrou&) = delete;

    // Takes the exclusive lock without waiting on the existing file Fichier; false when another
    // holder keeps a lock on it or it cannot be opened.
    bool PrendreFichier(const QString& Fichier);
    // Creates Fichier when absent and takes its exclusive lock, the way a lock file is held;
    // false when another holder keeps it, or when the file cannot be opened, locked or checked,
    // or is never found at its path once locked (ErreurOuverture then says why, in French).
    bool PrendreFichierVerrou(const QString& Fichier);
    // Why the last PrendreFichierVerrou failed other than on a lock held elsewhere; empty then.
    const QString& ErreurOuverture() const { return FErreurOuverture; }
    // Deletes the lock file while still holding it, then lets it go; a file that holds something
    // and that this object did not make (a user's file under a lock's name) is only let go.
    void SupprimerEtLiberer();
    void Liberer();
    bool Pris() const { return FDescripteur >= 0; }

private:
    int FDescripteur = -1;
    QString FFichier;
    QString FErreurOuverture;
    // PrendreFichierVerrou made the file it holds.
    bool FCree = false;
};

// Copies Source over Cible: the copy is written beside Cible, flushed to disk and renamed over
// it, so Cible is either left as it was or holds the whole copy. Cible keeps its permissions
// (a new Cible takes those of Source). False on any failure, which leaves nothing behind.
bool CopierEnEcrasant(const QString& Source, const QString& Cible);

// Deletes, beside the base BaseLocale (local path), the copies CopierEnEcrasant left when its
// process was stopped before their rename ("<name>.<extension>.copie-XXXXXX", each a whole base's
// size, left for good otherwise): only files of that exact name that no copy under way holds.
// Nothing else is touched. What could not be deleted is returned, one French line each.
QStringList SupprimerCopiesLaissees(const QString& BaseLocale);

// The part after the last "\", "/" or ":".
QString NomFichier(const QString& Chemin);
// The path with its extension replaced (Extension begins with ".").
QString ChangerExtension(const QString& Chemin, const QString& Extension);
// The local form of a path; empty for a drive or share that the drive table does not map, which
// every file operation here treats as absent.
QString Local(const QString& Chemin);

} // namespace ZUBBddJetFichiers
