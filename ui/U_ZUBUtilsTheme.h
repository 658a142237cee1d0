#pragma once
// The theme's colours of amounts and grid texts. Without a theme in force
// (this program applies none) they are the classic colours: blue amounts of
// 0 or more, red negative amounts, black grid text, white selected text.

#include "U_GestionCouleurs.h"

enum TZUBTypeCellule { ztcNormal, ztcAlternatif, ztcFixe, ztcSelection };

class ZUBUtilsTheme {
public:
    ZUBUtilsTheme() = delete;

    static TColor ObtenirCouleurMontantPositif();
    static TColor ObtenirCouleurMontantNegatif();
    // The text colour of a grid cell; CouleurDefaut when it is not clNone.
    static TColor ObtenirCouleurTexteGrille(TZUBTypeCellule TypeCellule, TColor CouleurDefaut);
    // The text colour to use on a background; without a theme, the text colour.
    static TColor ObtenirCouleurTexteAuto(TColor CouleurDuFond, TColor CouleurDuTexte);
};
