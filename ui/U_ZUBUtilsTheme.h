#pragma once
// The theme's colours of amounts, grid cells, texts and component backgrounds. Without a theme in
// force (the import program applies none) they are the classic colours: blue amounts of 0 or
// more, red negative amounts, black grid text, white selected text, and the caller's colours.

#include "U_GestionCouleurs.h"

#include <QString>

enum TZUBTypeCellule { ztcNormal, ztcAlternatif, ztcFixe, ztcSelection };
enum TZUBTypeTheme { zttDefaut, zttClair, zttSombre };
enum TZUBFondComposant { zfcPanel, zfcEdit };

class ZUBUtilsTheme {
public:
    ZUBUtilsTheme() = delete;

    static TColor ObtenirCouleurMontantPositif();
    static TColor ObtenirCouleurMontantNegatif();
    // The text colour of a grid cell; CouleurDefaut when it is not clNone.
    static TColor ObtenirCouleurTexteGrille(TZUBTypeCellule TypeCellule, TColor CouleurDefaut);
    // The background of a grid cell in the style in force, or the family's light or dark style;
    // CouleurDefaut without a theme.
    static TColor ObtenirCouleurFondCellule(TZUBTypeCellule TypeCellule, TColor CouleurDefaut,
                                            TZUBTypeTheme Theme = zttDefaut);
    // A text colour that reads on the background: a red, blue or green text on a background as
    // light (or as dark) as itself becomes its light version, any other its negative.
    static TColor ObtenirCouleurTexteAuto(TColor CouleurDuFond, TColor CouleurDuTexte);
    // The style's panel or edit background, except for the suite's named colours, which keep their
    // own.
    static TColor ObtenirCouleurFond(TColor Couleur, TZUBFondComposant ComposantFond);
    // The colour an acrylic background is painted with.
    static TColor ObtenirCouleurPourAcrylic(TColor Couleur);
    // A file filter "Textes|*.txt|Tous|*.*" whose descriptions show their masks:
    // "Textes (*.txt)|*.txt|Tous (*.*)|*.*"; a filter already holding "(" is left alone.
    static QString FiltreAvecMasques(const QString& Filtre);
};
