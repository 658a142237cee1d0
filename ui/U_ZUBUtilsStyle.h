#pragma once
// Colour arithmetic on the suite's colour numbers: lighter, darker, the alternate row colour, the
// negative, the light-or-dark test, the recognisable blues, reds and greens and their light
// versions for dark backgrounds. System colours are resolved to their classic values where a test
// needs red, green and blue; lightening and darkening work on the number as given.

#include "U_GestionCouleurs.h"

class ZUBUtilsStyle {
public:
    ZUBUtilsStyle() = delete;

    // Delta added to (taken from) each of red, green and blue, clamped to 0..255; the high byte kept.
    static TColor EclaircirCouleur(TColor Couleur, int Delta);
    static TColor AssombrirCouleur(TColor Couleur, int Delta);
    // NivProf steps (at least one) of 10 towards the middle: darker for a light colour, lighter
    // for a dark one; the colour of alternate grid rows.
    static TColor DeterminerCouleurAlternative(TColor Couleur, int NivProf = 1);
    // Each of red, green and blue is 128 or more.
    static bool EstCouleurClaire(TColor Couleur);
    static TColor ObtenirNegatifCouleur(TColor Couleur);
    static bool EstCouleurBleu(TColor Couleur);
    static bool EstCouleurRouge(TColor Couleur);
    static bool EstCouleurVert(TColor Couleur);
    static TColor ObtenirCouleurBleuClair();
    static TColor ObtenirCouleurRougeClair();
    static TColor ObtenirCouleurVertClair();
    // A system colour as its classic red, green and blue; any other colour unchanged.
    static TColor ResoudreCouleur(TColor Couleur);
};
