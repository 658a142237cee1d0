#pragma once
// Steps that widen a text key of a Jet file whose old width no longer suffices: collaborator and
// profile codes and the firm code to 10 characters in the firm, accounting and payroll commons, the
// extra-accounting code of a dossier to 32. Each drops what depends on the old column, renames it (it stays, with its
// values), adds the new one, copies the values and rebuilds the indexes and relations; every
// change is guarded by an existence test, so a run stopped half-way completes at the next one.

// Registers TMajSecuCol10, TMajCodeCab10Commun, TMajCodeCab10Compta, TMajCodeCab10Paie and
// TCorrigerEccode.
void EnregistrerMajElargissementCles();
