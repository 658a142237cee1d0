/*
 * Registers the payroll upgrade steps one group after another, ending with the Fillon step that
 * only writes to the log.
 */
#include "U_MajPaieEtapes.h"

#include "U_MajFillon.h"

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
    EnregistrerEtapeMajFillon2011SansFenetre();
}
