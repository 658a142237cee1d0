#pragma once
// Which user interface the program runs with. One rule decides: no display,
// or the switch /AUTO, means the headless interface, which never waits for a
// person; otherwise the windows. Tests install the interface they want
// themselves.

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <memory>

// No display in Environnement (neither DISPLAY nor WAYLAND_DISPLAY, or a Qt
// platform that draws nowhere), or Auto.
bool InterfaceSansEcranRequise(const QProcessEnvironment& Environnement, bool Auto);
// The rule for this process: its environment and /AUTO of its parameter line.
bool InterfaceSansEcranRequise();

// Creates the application object and installs the user interface the rule
// chooses: windows on a QApplication, with Qt's French translations and French system locale, or the
// headless interface on a QCoreApplication. The windowed application shows an exception that leaves
// a user action and goes on (U_ApplicationZUB.h). The parameter line must be read
// first (/AUTO).
std::unique_ptr<QCoreApplication> CreerApplication(int& argc, char** argv);
