#pragma once
// The workstation's temporary database of one running program: one of ten numbered files per
// Windows user ("TEMP(<user>_<n>).DB" in the temporary folder), so that several programs of one
// user each work in their own. A number is taken by holding an exclusive flock on its file for
// the whole life of the program: a file another program holds is never reused, even though Linux
// would let us delete it. The lock is taken on the file itself and checked to still be the file
// at that path, so a file deleted and created again between our open and our lock is taken again.
//
// Main thread.

#include <QString>

class TBaseTemporaire {
public:
    TBaseTemporaire() = default;
    ~TBaseTemporaire();
    TBaseTemporaire(const TBaseTemporaire&) = delete;
    TBaseTemporaire& operator=(const TBaseTemporaire&) = delete;

    static constexpr int NombreFichiers = 10;

    // Takes the first number of Modele ("TEMP(%1_%2).DB": the user, the number) in Repertoire
    // whose file no other program holds, and returns its path; EGestion when all ten are held,
    // or naming the folder when a file cannot be opened there (a folder that cannot be written).
    // The file may exist (left by a program that ended); Vider empties it.
    QString Prendre(const QString& Repertoire, const QString& Modele, const QString& Utilisateur);
    // Empties the file taken and writes the bytes of Source into it, keeping the lock; false with
    // the reason in Erreur.
    bool Copier(const QString& Source, QString& Erreur);
    // The file taken exists and is not empty.
    bool Existe() const;
    // Deletes the file taken (unless Conserver) and lets it go.
    void Liberer(bool Conserver);

    QString Fichier() const { return FFichier; }
    bool Pris() const { return FDescripteur >= 0; }

private:
    // False when the file is held by another program, or cannot be opened (ErreurOuverture: why).
    bool Verrouiller(const QString& Chemin, QString& ErreurOuverture);

    QString FFichier;
    int FDescripteur = -1;
};
