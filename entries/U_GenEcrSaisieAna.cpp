/*
 * Scans a generator's lines to turn a code into a position.
 */
#include "U_GenEcrSaisieAna.h"

#include "U_GenEcr.h"

int IndexLigneSaisieAna(const IGenererEcriture& Generateur, int LeCode)
{
    // With no lines, 0 - 1 gives -1, as for an unknown code.
    if (LeCode == -1) return Generateur.NbLignes() - 1;
    for (int i = 0; i < Generateur.NbLignes(); ++i)
        if (Generateur.LLignes(i).LE_CODE == LeCode) return i;
    return -1;
}
