#include "U_MajPaieEtapes.h"

void EnregistrerEtapesPaie()
{
    EnregistrerEtapesPaieCaisses();
    EnregistrerEtapesPaieVariables();
    EnregistrerEtapesPaieDeclarations();
    EnregistrerEtapesPaieCotisations();
    EnregistrerEtapesPaieCalcul();
    EnregistrerEtapesPaieRecalcul();
    EnregistrerEtapesPaieLignes();
    EnregistrerEtapesPaieEtablissements();
}
