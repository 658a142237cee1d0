#pragma once
// The end of a program's run, the same step for every program of the suite: what the run left open
// (the dossier's presence, the dossier, the commons) is closed, then the data modules are freed in
// their order, the applications' (accounting, assets, payroll) before the commons' they point to,
// while the process still holds them all. Left to the statics that hold them, they would go in the
// order the statics were made, a module after the one it points to, and the program could crash
// on its way out.

#include <QString>
#include <QStringList>

#include <functional>

// How to free the data module of an application, registered by the application's installer (once
// per Nom; a second registration replaces the first). Modules are freed in the reverse order of
// their first registration, the commons' last.
void EnregistrerLiberationModule(const QString& Nom, std::function<void()> Liberer);

// Closes what is open and frees the data modules. A failure to close is returned as its message
// (the caller reports it); the modules are freed whatever happened.
QStringList TerminerProgramme();
