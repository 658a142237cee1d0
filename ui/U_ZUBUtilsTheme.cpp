#include "U_ZUBUtilsTheme.h"

#include "D_Theme.h"

TColor ZUBUtilsTheme::ObtenirCouleurMontantPositif()
{
    // The light blue of dark themes waits for a theme to be applied.
    return clBlue;
}

TColor ZUBUtilsTheme::ObtenirCouleurMontantNegatif()
{
    return clRed;
}

TColor ZUBUtilsTheme::ObtenirCouleurTexteGrille(TZUBTypeCellule TypeCellule, TColor CouleurDefaut)
{
    if (CouleurDefaut != clNone) return CouleurDefaut;
    return TypeCellule == ztcSelection ? clWhite : clBlack;
}

TColor ZUBUtilsTheme::ObtenirCouleurTexteAuto(TColor CouleurDuFond, TColor CouleurDuTexte)
{
    return CouleurDuTexte;
}
