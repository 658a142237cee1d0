#pragma once
// What a generator knows of its current entry's presence in the dossier's web copy: whether the
// copy holds it, and whether its deletion there waits to be replayed. Read from the copy once per
// entry, or told by the generator when it decides it (a new entry of a published dossier is in
// the copy from its header on).

#include "U_GenEcr.h"

class TPresenceNetvane {
public:
    // The entry is in the copy; its deletion there waits to be replayed. The first question
    // after Oublier reads the copy and gives Ecriture its code there (when the dossier is
    // published); an entry not yet in the dossier is in no copy.
    bool Existe(TEcriture& Ecriture);
    bool Supprimee(TEcriture& Ecriture);
    // The balance movements of the entry leave the copy alone.
    bool IgnorerSynchroMySQL(TEcriture& Ecriture);
    // Answers known without reading the copy.
    void Definir(bool Existe, bool Supprimee);
    // The next question reads the copy again.
    void Oublier() { FConnue = false; }

private:
    void Lire(TEcriture& Ecriture);

    bool FConnue = false;
    bool FExiste = false;
    bool FSupprimee = false;
};
