#pragma once
// The process start of the management services, before any window: the version information the
// program expects of each database, the regional formats checked and then forced, the folders of
// the libraries loaded at run time, the screen and printer checks. None of these checks stops the
// program. InitialiserUtilsGestion runs once (a counter makes later calls do nothing);
// FinaliserUtilsGestion frees what it made at the last call.
//
// Main thread.

#include "TStringList.h"

#include <QString>

#include <functional>

// "name=value" lines of the program's version information, among them one line per database
// alias whose value is the structure version the program was built for.
TStringList& ListeInfosVersion();
// The aliases whose structure version was already compared in this run (sorted).
TStringList& ListeBasesControlees();
// The virtual-key code that, with Ctrl, shows the hidden panels of the configuration dialog:
// F2, or F12 in a remote session.
int ToucheOptionsAvancees();

void InitialiserUtilsGestion();
void FinaliserUtilsGestion();
void InitialiserApplication();
// InitialiserApplication after the declaration of the application mode (which can be made once
// per process): the checks, the forced formats and the start values.
void InitialiserReglagesProcessus();

// The folder of a library loaded at run time: 0 the bridge run time, 1 SQLite, 2 the client
// platform's library; any other kind raises EGestion.
QString RepertoireLibrairie(quint8 Kind);

// What the start-up asks of the machine, replaceable by tests: the screen width in pixels (0 when
// there is no screen: no check), the installed printers (may raise), whether the bridge run time
// has a .NET assembly registered, the process's regional short date format.
struct TSondesDemarrage {
    std::function<int()> LargeurEcran;
    std::function<QStringList()> Imprimantes;
    std::function<int()> NbAssemblagesEnregistres;
    std::function<QString()> FormatDateRegional;
};
TSondesDemarrage& SondesDemarrage();
// The library folder of the bridge run time, set by InitialiserApplication.
QString RepertoireLibrairiePasserelle();
