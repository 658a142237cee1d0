#pragma once
// A directory search in the manner of the stored search patterns: "*" and "?"
// wildcards compared without regard to letter case ("*.*" is every name, a
// pattern ending with "." only names without extension), and an attribute
// filter that lets folders, hidden and system entries through only when asked
// (faDirectory, faHidden, faSysFile of U_ZUBFichier.h). As a Windows search
// does, "." and ".." are listed in every folder but "/".

#include <QList>
#include <QString>

class RechercheRepertoire {
public:
    RechercheRepertoire() = delete;

    struct Entree {
        QString Nom;       // name in the folder
        QString Chemin;    // local path
        bool EstDossier = false;
    };

    // The entries of a local folder whose names match `motif` and whose
    // attributes pass `attributs`, sorted by name without regard to case.
    static QList<Entree> Chercher(const QString& dossierLocal, const QString& motif, int attributs);
    // Whether `nom` matches the wildcard pattern.
    static bool Correspond(const QString& nom, const QString& motif);
    // The pattern `chemin` split into its folder and its last component, at
    // the last "\" or "/"; the folder is empty when there is no separator.
    static void Separer(const QString& chemin, QString& dossier, QString& motif);
};
