#pragma once
// The environment's database initialisation as the upgrade engine and the reports reach it
// (data/U_InitialisationBases.h): InitBDD and its gates, the settings of ParametrageCommun, the
// open firm, dossier and collaborator, the commons module.

// Installs it unless one is installed already (a test's stand-in stays). The start-up does it
// (InitialiserUtilsGestion), and InitBDD before it opens a database, so that a process that opens
// a firm without the program's start (the firm maker, the tests) has it as well.
void InstallerInitialisationBases();
