#pragma once
// Installs the payroll data module as the environment's payroll module (the payroll year, the
// pay periods, the commons' opening) and as the application module of the payroll (the dossier's
// opening and closing, the commons' closing), with the upgrade steps of the payroll bases.
// Programs and tools that open a firm with the
// payroll application call it at start.
void InitialiserPaie();
// Opens the firm named by the parameter line with the payroll application, which brings its
// payroll commons up to the delivered parameters, then closes it and frees the data modules (the
// end of a tool's run); false when the firm does not open.
bool OuvrirEtFermerCabinetPaie();
