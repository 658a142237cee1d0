/*
 * Chooses display colours from what DataModuleTheme() reports, taking them from the style in force
 * or deriving shades through ZUBUtilsStyle. Nothing is kept between calls, so a change of theme
 * shows the next time a colour is asked for, and the methods can be called in any order. The
 * filter helper at the end stands apart: it only rewrites text and reads no theme.
 */
#include "U_ZUBUtilsTheme.h"

#include "D_Theme.h"
#include "U_ZUBUtilsStyle.h"

#include <QStringList>

namespace {

// Both conditions are needed: a dark setting with no theme in force counts as not dark, and the
// amounts then keep their classic colours.
bool ThemeSombre()
{
    const TDataModuleTheme& theme = DataModuleTheme();
    return theme.EstThemeActif() && theme.EstThemeSombre();
}

} // namespace

TColor ZUBUtilsTheme::ObtenirCouleurMontantPositif()
{
    return ThemeSombre() ? ZUBUtilsStyle::ObtenirCouleurBleuClair() : clBlue;
}

TColor ZUBUtilsTheme::ObtenirCouleurMontantNegatif()
{
    return ThemeSombre() ? ZUBUtilsStyle::ObtenirCouleurRougeClair() : clRed;
}

TColor ZUBUtilsTheme::ObtenirCouleurTexteGrille(TZUBTypeCellule TypeCellule, TColor CouleurDefaut)
{
    // A colour chosen by the caller wins before the theme is even read; clNone is the request to
    // choose one here.
    if (CouleurDefaut != clNone)
        return CouleurDefaut;
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif())
        return TypeCellule == ztcSelection ? clWhite : clBlack;
    const TCouleursStyle style = theme.CouleursEnCours();
    switch (TypeCellule) {
    case ztcSelection: return style.TexteSelection;
    case ztcFixe: return style.TexteFixe;
    default: return style.Texte;
    }
}

TColor ZUBUtilsTheme::ObtenirCouleurFondCellule(TZUBTypeCellule TypeCellule, TColor CouleurDefaut, TZUBTypeTheme Theme)
{
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif())
        return CouleurDefaut;
    // zttDefaut follows the style in force. The two other values keep the current application
    // style but force its variant: the flag is false for zttClair and true for zttSombre.
    const TCouleursStyle style = Theme == zttDefaut ? theme.CouleursEnCours()
                                                    : theme.CouleursStyle(theme.AppStyleEnCours(), Theme == zttSombre);
    switch (TypeCellule) {
    // The alternate row is derived from the ordinary cell colour, so it follows the light or dark
    // variant picked above, while a selected cell gets clHighlight in either.
    case ztcAlternatif: return ZUBUtilsStyle::DeterminerCouleurAlternative(style.Cellule);
    case ztcFixe: return style.CelluleFixe;
    case ztcSelection: return clHighlight;
    default: return style.Cellule;
    }
}

TColor ZUBUtilsTheme::ObtenirCouleurTexteAuto(TColor CouleurDuFond, TColor CouleurDuTexte)
{
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif())
        return CouleurDuTexte;
    const TColor texte = CouleurDuTexte == clNone ? theme.CouleursEnCours().Texte : CouleurDuTexte;
    // A light text on a dark background, or the reverse, already reads and is returned unchanged.
    // Past this test both lie on the same side, so the text has to change; the first hue that
    // matches decides.
    if (ZUBUtilsStyle::EstCouleurClaire(CouleurDuFond) != ZUBUtilsStyle::EstCouleurClaire(texte))
        return texte;
    if (ZUBUtilsStyle::EstCouleurRouge(texte))
        return ZUBUtilsStyle::ObtenirCouleurRougeClair();
    if (ZUBUtilsStyle::EstCouleurBleu(texte))
        return ZUBUtilsStyle::ObtenirCouleurBleuClair();
    if (ZUBUtilsStyle::EstCouleurVert(texte))
        return ZUBUtilsStyle::ObtenirCouleurVertClair();
    return ZUBUtilsStyle::ObtenirNegatifCouleur(texte);
}

TColor ZUBUtilsTheme::ObtenirCouleurFond(TColor Couleur, TZUBFondComposant ComposantFond)
{
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif() || TGestionCouleur::EstCouleurMT(Couleur))
        return Couleur;
    const TCouleursStyle style = theme.CouleursEnCours();
    return ComposantFond == zfcPanel ? style.Fond : style.Edit;
}

TColor ZUBUtilsTheme::ObtenirCouleurPourAcrylic(TColor Couleur)
{
    return ZUBUtilsStyle::AssombrirCouleur(Couleur, DataModuleTheme().EstThemeSombre() ? 35 : 60);
}

// Even positions of the split hold descriptions and odd ones masks. "Textes|*.txt|Tous" starts as
// "Textes", gains " (*.txt)|*.txt" at i = 1 and "|Tous" at i = 2; a last description without a
// mask is kept as it is.
QString ZUBUtilsTheme::FiltreAvecMasques(const QString& Filtre)
{
    if (Filtre.contains(u'('))
        return Filtre;
    const QStringList parties = Filtre.split(u'|');
    QString resultat = parties.value(0);
    for (int i = 1; i < parties.size(); ++i) {
        if (i % 2 == 1)
            resultat += QStringLiteral(" (") + parties[i] + QStringLiteral(")|") + parties[i];
        else
            resultat += u'|' + parties[i];
    }
    return resultat;
}
