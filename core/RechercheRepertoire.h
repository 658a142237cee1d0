#pragma once
// A directory search in the manner of the stored search patterns: "*" and "?"
// wildcards compared without regard to letter case ("*.*" is every name, a
// pattern ending with "." only names without extension), and an attribute
// filter that lets folders, hidden and system entries through only when asked
// (faDirectory, faHidden, faSysFile below). As a Windows search
// does, "." and ".." are listed in every folder but "/".

#include <QList>
#include <QString>

// Attributes of a directory search, as the stored search filters give them.
// An entry that is a folder, hidden (name beginning with ".") or a system
// file is found only when the filter holds that attribute; other files always.
inline constexpr int faReadOnly = 0x01;
inline constexpr int faHidden = 0x02;
inline constexpr int faSysFile = 0x04;
inline constexpr int faVolumeID = 0x08;
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;
inline constexpr int faNormal = 0x80;
inline constexpr int faAnyFile = 0x1FF;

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
