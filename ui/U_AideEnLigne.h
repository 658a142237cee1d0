#pragma once
// The online help as the windows call it: F1 on a database window asks it for
// the page of that window. The environment loading creates the process's
// instance when the help's reference file exists; until then there is none
// and F1 does nothing.

#include <QString>

#include <memory>

class TAideEnLigne {
public:
    virtual ~TAideEnLigne() = default;
    // The help can be called (its library is there and its references loaded).
    virtual bool AideDispo() const = 0;
    // Opens the help page of Reference; the shell's answer (above 32 on
    // success) or 0.
    virtual int AppelAide(const QString& Reference, const QString& ForcerParam) = 0;
};

// The process's online help; null when none exists.
TAideEnLigne* AideEnLigne();
// Puts Aide in force (none when null); returns the former.
std::unique_ptr<TAideEnLigne> DefinirAideEnLigne(std::unique_ptr<TAideEnLigne> Aide);
