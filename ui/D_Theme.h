#pragma once
// The theme module as the windows ask it: which family's style is in force (the accounting, the
// payroll or the suite's), light or dark, and the colours of that style. No style engine exists
// here: a style is a named set of colours (TCouleursStyle) that the windowed side turns into a Qt
// style, palette and style sheet (widgets/U_Theme.h). A theme is in force only once it has been
// applied; the import program applies none, so its windows keep the platform's appearance.
//
// The user's light or dark choice is kept in section "Theme", value "Sombre" of
// HKCU Software\MELIX-TUVEN, as -1 (dark) or 0 (light). Main thread.

#include "U_GestionCouleurs.h"

#include <QString>

enum TAppStyle { tasOrvane, tasCompta, tasPaie };

// The colours of one style (suite colour numbers).
struct TCouleursStyle {
    QString Nom;           // "Compta", "Compta_Sombre" ...
    TColor Fond;           // windows and panels
    TColor Edit;           // edits and lists
    TColor EditInactif;    // a disabled edit
    TColor TexteInactif;   // a disabled edit's text
    TColor Texte;          // window text
    TColor Cellule;        // a normal grid cell
    TColor CelluleFixe;    // a fixed (title) cell
    TColor TexteFixe;
    TColor Selection;      // selected items
    TColor TexteSelection;
    TColor Accent;         // the family's colour (buttons' frame, ribbon)
    TColor Bouton;         // a button's face
};

class TDataModuleTheme {
public:
    // A theme has been applied.
    bool EstThemeActif() const { return !FStyleEnCours.isEmpty(); }
    bool EstThemeSombre() const { return FEstThemeSombre; }
    TAppStyle AppStyleEnCours() const { return FAppStyleEnCours; }
    // The name of the style in force ("Compta_Sombre" ...); empty before any theme.
    QString NomStyleActif() const { return FStyleEnCours; }
    // "COMPTA", "PAIE" or "ORVANE" after the family in force.
    QString ObtenirNomThemeApplication() const;

    // Puts the family's light or dark style in force: the user's choice is written, the named
    // colours follow. The windowed side calls it when it applies the theme to the application.
    void MettreEnVigueur(TAppStyle AppStyle, bool Sombre);
    // Back to no theme (tests).
    void Retirer();
    // The user's last choice; "False" when none. A text that is not a Boolean raises EConvertError.
    static bool ChoixSombreUtilisateur();

    // The colours of the style in force, of the family's light or dark style.
    TCouleursStyle CouleursEnCours() const;
    TCouleursStyle CouleursStyle(TAppStyle AppStyle, bool Sombre) const;
    // The menu variant of the style in force ("Compta_Menu", "Compta_Sombre_Menu" ...), which the
    // ribbon and its buttons paint with: a lighter (or, dark, deeper) panel that sets the ribbon
    // apart from the window under it. Without a theme, the plain colours (no variant exists).
    TCouleursStyle CouleursStyleMenu() const;

private:
    TAppStyle FAppStyleEnCours = tasOrvane;
    QString FStyleEnCours;
    bool FEstThemeSombre = false;
};

// The process-wide module, created at first use.
TDataModuleTheme& DataModuleTheme();
