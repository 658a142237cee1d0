#pragma once
// The theme module as the windows ask it: is a theme in force, is it dark,
// which style is active. This program never applies a theme (its start-up does
// not ask for one), so its windows keep the platform's default appearance:
// no theme is in force, no style is active, and every theme adaptation of the
// windows stays dormant.

#include <QString>

class TDataModuleTheme {
public:
    bool EstThemeActif() const { return false; }
    bool EstThemeSombre() const { return false; }
    // The name of the active style; empty when none is.
    QString NomStyleActif() const { return QString(); }
};

// The process-wide module, created at first use.
TDataModuleTheme& DataModuleTheme();
