#pragma once
// The guard that keeps other programs away from a database file while one program upgrades it:
// beside the protected file F ("X.MDB") lie the upgrade marker "X.MAJ", held with an exclusive
// flock for the whole work, and the user marker "X.UTL", holding the holder's name on one line.
// Since Linux lets anyone delete an open file, the marker is "held" when its flock is; a marker
// left by a program that stopped holds no lock and is deleted by the next check.

#include <QString>

#include <memory>

// Returns when nobody holds the upgrade marker of F (a stale one is deleted). Otherwise tells the
// user who upgrades and raises EArretApplication: the caller must not go on.
void VerifierMajEnCours(const QString& F);

// The holder's bracket: created, the upgrade marker is held and the user marker written; freed,
// both are closed and deleted. A marker held by another process raises EInOutError.
class TMarqueursMiseAJour {
public:
    explicit TMarqueursMiseAJour(const QString& F);
    ~TMarqueursMiseAJour();
    TMarqueursMiseAJour(const TMarqueursMiseAJour&) = delete;
    TMarqueursMiseAJour& operator=(const TMarqueursMiseAJour&) = delete;

    // The holder's name: the logged-in collaborator, else the computer's name.
    static QString NomDetenteur();
    static QString FichierMarqueur(const QString& F);
    static QString FichierUtilisateur(const QString& F);

private:
    struct TPrive;
    std::unique_ptr<TPrive> D;
};
