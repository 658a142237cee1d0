#pragma once
// The breakdown form asked by a generator for one of its lines: which generator, which line, the
// line whose distribution is offered as the model, and whether closing the form synchronises the
// entry (the in-memory generator asks it not to, since it synchronises itself).

#include "U_FenetresComptables.h"

class IGenererEcriture;

class TDemandeSaisieAna : public TDemandeSaisieAnalytique {
public:
    TDemandeSaisieAna(IGenererEcriture& Generateur, int IndexLigne, int OrigineLeCode, bool SynchronisationAFaire)
        : Generateur(Generateur), IndexLigne(IndexLigne), OrigineLeCode(OrigineLeCode),
          SynchronisationAFaire(SynchronisationAFaire)
    {
    }
    IGenererEcriture& Generateur;
    int IndexLigne;
    int OrigineLeCode;
    bool SynchronisationAFaire;
};

// The position of the line written with code LeCode among the generator's lines: the last line
// for a line not written yet (-1), else the one of that code, -1 when none.
int IndexLigneSaisieAna(const IGenererEcriture& Generateur, int LeCode);
