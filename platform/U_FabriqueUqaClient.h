#pragma once
// The rules by which the programs make every client-platform wrapper: refused in client-access
// mode, the library's trace file assigned to the wrappers that take it (started afresh by the
// first, appended by the next, only with the trace on), and a failed construction either an absent
// platform (reported to the error report) or, on a workstation configured for the platform and once
// per process, the connection error.

// Installs the rules for the process, with fresh per-process marks.
#include <QString>

void InstallerFabriqueUqaClient();
// Gives back the library's plain construction (tests).
void DesinstallerFabriqueUqaClient();

// The library's trace file: "ZUBUqaClientCOM.rpt" in the temporary folder.
QString FichierTraceUqaClient();
