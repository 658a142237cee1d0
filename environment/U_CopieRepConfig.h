#pragma once
// The copy of the programs and report-templates folders of a reference environment into the
// empty folders of an environment being saved. What such a folder holds is listed by its delivery
// manifest "livraison.zub" at its root (one entry a line, "*" alone for the files at the root,
// any other "*" dropped); a templates folder copied with its personal templates is copied whole.
//
// Every file or folder that cannot be copied is kept with its reason: the window lists them
// instead of announcing a successful copy.

#include <QString>
#include <QStringList>

#include <functional>

class TCopieRepConfig {
public:
    static constexpr const char* NomManifeste = "livraison.zub";

    // The reference environment's folders.
    QString RepProgrammeDefaut;
    QString RepEtatsDefaut;
    QString RepCommunsDefaut;
    // The destination's folders.
    QString RepProgrammeDest;
    QString RepEtatsDest;
    QString RepCommunsDest;
    // The destination's commons are files (no SQL server): the C_Plaq*.mdb of the reference
    // commons go with a whole templates copy.
    bool EstConfigAccess = false;
    // What is to be copied (to be filled and ticked).
    bool CopierProgrammes = false;
    bool CopierEtats = false;
    bool CopierEtatsPersonnalises = false;

    // Called after each step with the number of steps done at once, and with the text of each stage.
    std::function<void(int Pas)> Avancer;
    std::function<void(const QString& Texte)> Etape;

    // The entries of a folder's manifest, empty lines skipped; empty when there is no manifest.
    static QStringList LireManifeste(const QString& Dossier);
    // Both reference folders carry a manifest: the only references that can serve.
    bool ReferenceUtilisable() const;
    // The number of steps of the copy (the progress bar's maximum); sets the steps per folder.
    int Compter();
    // Copies what is to be copied; answers the failures ("<path> : <reason>"), empty on success.
    QStringList Copier();

    // The progress text: the position over the maximum in percent, rounded, at most 100, then "%".
    static QString TexteProgression(int Position, int Maximum);

    int PasProgrammes() const { return FPasProgrammes; }
    int PasEtats() const { return FPasEtats; }

private:
    int CompterManifeste(const QString& Dossier, int& Pas) const;
    int CompterEntier(const QString& Dossier, int& Pas) const;
    void CopierParManifeste(const QString& Source, const QString& Destination, int Pas, QStringList& Echecs);
    void CopierEntier(const QString& Source, const QString& Destination, int Pas, QStringList& Echecs);
    void Progresser(int Pas);

    int FPasProgrammes = 1;
    int FPasEtats = 1;
};
