#pragma once
// The run of the import program once its process is started (ExecuterProgrammeImport): with a
// display, its main window; without one, or with /AUTO, the same start and run without windows:
// every dialog is answered and logged by the headless interface, the report goes to the log of
// /FICHIER_LOG= (or to standard output without /AUTO). Answers the process's exit code.

class QCoreApplication;

int ExecuterImportMultiDossier(QCoreApplication& Application);
