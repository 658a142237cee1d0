#pragma once
// The colour rules the windows follow under a theme, per kind of control, as pure functions on
// colour numbers: the windowed side (widgets/U_StyleTheme.h) applies them to the controls it
// paints. Everywhere, a control's own colour stays and a system colour follows the style; the
// suite's named colours become their dark version under the dark accounting style.
//
// A colour counts as a system colour when it is one of the numbered system colours
// (EstCouleurSysteme); the windowed side gives a control that set no colour of its own, or set
// the colour the role has without a theme, a system colour.

#include "D_Theme.h"
#include "U_GestionCouleurs.h"

#include <QRect>
#include <QString>

// What a control paints with: its background (brush) and its text.
struct TCouleursCrochet {
    TColor Brosse = clWindow;
    TColor Police = clWindowText;
};

// A control as the rules see it.
struct TControleColore {
    TColor Couleur = clWindow;         // its background
    TColor CouleurPolice = clWindowText;
    bool Actif = true;
    QString NomClasse;                 // the control's class name
    bool StylePropre = true;           // the control follows the application's style
};

class TEditStyleHookColor {
public:
    TEditStyleHookColor() = delete;
    // Own colour kept; an amount edit keeps its text colour; otherwise the style's edit colours,
    // enabled or disabled; the brush is finally converted to the theme's version.
    static TCouleursCrochet UpdateColors(const TControleColore& Controle, const TCouleursStyle& Style);
    // The amount edits, which colour their amount by its sign themselves.
    static bool EstEditMontant(const QString& NomClasse);
};

class TMemoStyleHookColor {
public:
    TMemoStyleHookColor() = delete;
    // The edit's rules without the amount edits and without the conversion.
    static TCouleursCrochet UpdateColors(const TControleColore& Controle, const TCouleursStyle& Style);
};

class TListViewStyleHookCustom {
public:
    TListViewStyleHookCustom() = delete;
    // A system colour takes the style's edit colour (its disabled colours when disabled), an own
    // colour stays; the text is made readable on the brush.
    static TCouleursCrochet UpdateColors(const TControleColore& Controle, const TCouleursStyle& Style);
};

class TStaticTextStyleHookCustom {
public:
    TStaticTextStyleHookCustom() = delete;
    // A transparent text stands on the style's window colour, an opaque one on its own colour
    // (converted); blue and red keep a readable blue and red, other texts are made readable.
    static TCouleursCrochet Couleurs(const TControleColore& Controle, bool Transparent, const TCouleursStyle& Style);
};

class TGroupBoxStyleHookCustom {
public:
    TGroupBoxStyleHookCustom() = delete;
    // The caption 9 pixels from the left edge, or from the right edge in right-to-left reading.
    static QRect GetCaptionRect(int Largeur, int LargeurTexte, int HauteurTexte, bool DroiteAGauche);
};

// The data grid's cells under a theme.
enum TIndicateurGrille { tigAucun, tigFleche, tigEdition, tigInsertion, tigMultiPoint, tigMultiFleche };
enum TEtatGrille { tegNavigation, tegEdition, tegInsertion };

struct TCelluleGrille {
    TColor CouleurColonne = clWindow;
    TColor PoliceColonne = clWindowText;
    bool Surlignee = false;            // selected, and drawn by default
    bool GrilleActive = true;
};

class TDBGridTheme {
public:
    TDBGridTheme() = delete;
    static constexpr int DX = 3;
    static constexpr int DY = 2;

    // The column's colours; a column coloured as the style's grid (or with a system colour)
    // takes the style's grid colours; highlighted: clHighlight and the selected text; a disabled
    // grid writes in clGrayText.
    static TCouleursCrochet CouleursCellule(const TCelluleGrille& Cellule, const TCouleursStyle& Style);
    // The indicator of a row: only the active record or a selected row gets one.
    static TIndicateurGrille Indicateur(bool LigneActive, bool Selectionnee, TEtatGrille Etat);
    // Where the indicator (LargeurIndicateur wide) goes in its cell: its left edge.
    static int XIndicateur(const QRect& Cellule, int LargeurIndicateur, int Decalage, bool DroiteAGauche);
    // Where the text writer starts the text (DX 3, DY 2), right-to-left mirroring the alignment
    // unless the field itself reads right to left. Alignement: -1 left, 0 centre, 1 right.
    static QPoint PositionTexte(const QRect& Cellule, int LargeurTexte, int Alignement, bool DroiteAGauche,
                                bool ChampDroiteAGauche);
};

// The ribbon's tabs under a theme, painted with the menu variant of the style.
enum TPositionOnglets { tpoHaut, tpoBas, tpoGauche, tpoDroite };

class TTabControlStyleHookCustom {
public:
    TTabControlStyleHookCustom() = delete;
    // The panel colour behind the tabs, made for an acrylic background when the ribbon is one.
    static TColor CouleurFond(TColor PanneauMenu, bool Acrylic);
    // The line along the ribbon's bottom: the background with its luminance brought to 90 %.
    static TColor CouleurLigneBas(TColor PanneauMenu, bool Acrylic);
    // The rectangle a tab is drawn in: the active tab 2 pixels taller above and below (tabs at
    // the top or bottom); at the left or right, the active tab's left edge and the other tabs'
    // right edge 2 pixels to the left.
    static QRect RectOnglet(const QRect& Onglet, bool Actif, TPositionOnglets Position);
    // The colour with its luminance (hue, luminance, saturation) multiplied by Pourcent / 100.
    static TColor Luminance(TColor Couleur, int Pourcent);
};
