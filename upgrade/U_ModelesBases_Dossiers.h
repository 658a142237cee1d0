#pragma once
// The folders the Base folder's making reads from and writes into, told apart by what they are
// (device and inode, once opened) rather than by how their paths are written: a link followed by
// "..", a link inside the target or a bind mount can make two paths written apart name one folder,
// and a file written into the source would replace the very file it is copied from.

#include <QString>

#include <sys/stat.h>

// A folder held open (O_PATH) for as long as the object lives.
class TDossierOuvert {
public:
    TDossierOuvert() = default;
    explicit TDossierOuvert(int Descripteur) : FDescripteur(Descripteur) {}
    TDossierOuvert(TDossierOuvert&& Autre) noexcept : FDescripteur(Autre.FDescripteur) { Autre.FDescripteur = -1; }
    TDossierOuvert& operator=(TDossierOuvert&& Autre) noexcept;
    TDossierOuvert(const TDossierOuvert&) = delete;
    TDossierOuvert& operator=(const TDossierOuvert&) = delete;
    ~TDossierOuvert();

    bool Ouvert() const { return FDescripteur >= 0; }
    int Descripteur() const { return FDescripteur; }
    // This folder is Dossier or lies below it (its parents followed up to the root, across mounts).
    // Raises EGestion naming Chemin, this folder's path, when a parent cannot be opened.
    bool EstDans(const struct stat& Dossier, const QString& Chemin) const;

private:
    int FDescripteur = -1;
};

// The path that reaches the open Dossier itself, whatever its own path now leads to (a link swapped
// after the folder was checked): written to through it, a file goes into the folder checked.
// Nom: a name inside it, empty for the folder.
QString CheminParDescripteur(const TDossierOuvert& Dossier, const QString& Nom = QString());

// The existing folder Chemin opened as the system resolves it. Raises EGestion "Le dossier <Nature>
// "<Chemin>" ne peut pas être ouvert : <cause>" when it cannot be.
TDossierOuvert OuvrirDossierExistant(const QString& Chemin, const QString& Nature);
// What the open folder is (device, inode); raises EGestion naming Chemin when it cannot be told.
struct stat IdentiteDossier(const TDossierOuvert& Dossier, const QString& Chemin);

// The folder Chemin, about to be written into, made where missing. Before anything is made, the
// folder it is (or, for a part still to make, the last existing folder of its path: what is made
// lies below it) is checked against Source: a folder that is Source or lies below it raises
// EGestion(Refus). Its path is walked one name at a time as the system would walk it (each link
// followed where it stands, ".." from the folder reached), so the folder checked is the one
// written into. Any other failure raises EGestion naming Chemin and its cause.
TDossierOuvert PreparerDossierEcrit(const QString& Chemin, const struct stat& Source, const QString& Refus);
// The same, Nom inside the open Parent (the folder it names through a link included).
TDossierOuvert PreparerSousDossierEcrit(const TDossierOuvert& Parent, const QString& Chemin, const QString& Nom,
                                        const struct stat& Source, const QString& Refus);
