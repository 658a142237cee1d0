/*
 * Computes the colours and positions with which themed controls are painted, from the values
 * passed in and the theme helpers. The control rules ask whether the control's colour is a system
 * one: the style then generally supplies the brush, otherwise the own colour is the starting
 * point. The grid and tab functions add cell, indicator and tab geometry. Nothing is kept here
 * between calls, but conversions through TGestionCouleur depend on the style active at that
 * moment.
 */
#include "U_CrochetsStyle.h"

#include "U_ZUBUtilsStyle.h"
#include "U_ZUBUtilsTheme.h"

#include <algorithm>
#include <cmath>

namespace {

TCouleursCrochet CouleursEditStyle(bool Actif, const TCouleursStyle& Style)
{
    return Actif ? TCouleursCrochet{Style.Edit, Style.Texte} : TCouleursCrochet{Style.EditInactif, Style.TexteInactif};
}

// A control of its own colour whose text has none: the style's text, made readable on that colour
// (the style's light text would vanish on a pale yellow, a classic black on a dark grey).
TColor TexteSurCouleurPropre(const TCouleursCrochet& Couleurs, const TCouleursStyle& Style)
{
    return EstCouleurSysteme(Couleurs.Police) ? ZUBUtilsTheme::ObtenirCouleurTexteAuto(Couleurs.Brosse, Style.Texte)
                                              : Couleurs.Police;
}

} // namespace

bool TEditStyleHookColor::EstEditMontant(const QString& NomClasse)
{
    // The database amount edits, and the plain ones, which the theme adaptation gives their
    // sign's readable colour: the style's text colour would undo it.
    return NomClasse == u"TDBEditMonnaie" || NomClasse == u"TDBEditMonnaieCalc" || NomClasse == u"TEditMonnaie"
        || NomClasse == u"TEditMonnaieCalc";
}

TCouleursCrochet TEditStyleHookColor::UpdateColors(const TControleColore& Controle, const TCouleursStyle& Style)
{
    TCouleursCrochet c;
    if (!EstCouleurSysteme(Controle.Couleur)) {
        c = {Controle.Couleur, Controle.CouleurPolice};
    } else if (EstEditMontant(Controle.NomClasse)) {
        // An amount edit takes just the brush from the style; its text colour passes through
        // untouched, even when it is a system colour.
        c.Brosse = Controle.StylePropre ? CouleursEditStyle(Controle.Actif, Style).Brosse : Controle.Couleur;
        c.Police = Controle.CouleurPolice;
    } else {
        c = CouleursEditStyle(Controle.Actif, Style);
    }
    // Converted before the text is chosen, because readability is judged on the final brush:
    // 0x0080FFFF becomes 0x00FFDCB9 under the dark style, and the text must suit the latter.
    c.Brosse = TGestionCouleur::AdapterCouleurTheme(c.Brosse);
    if (!EstCouleurSysteme(Controle.Couleur))
        c.Police = TexteSurCouleurPropre(c, Style);
    return c;
}

TCouleursCrochet TMemoStyleHookColor::UpdateColors(const TControleColore& Controle, const TCouleursStyle& Style)
{
    if (!EstCouleurSysteme(Controle.Couleur)) {
        const TCouleursCrochet c{Controle.Couleur, Controle.CouleurPolice};
        return {c.Brosse, TexteSurCouleurPropre(c, Style)};
    }
    return CouleursEditStyle(Controle.Actif, Style);
}

TCouleursCrochet TListViewStyleHookCustom::UpdateColors(const TControleColore& Controle, const TCouleursStyle& Style)
{
    const bool systeme = EstCouleurSysteme(Controle.Couleur);
    // A disabled list with its own colour goes on below like an enabled one.
    if (systeme && !Controle.Actif)
        return {Style.EditInactif, Style.TexteInactif};
    TCouleursCrochet c;
    c.Brosse = systeme ? Style.Edit : Controle.Couleur;
    // The text the list holds: its own, else the style's.
    const TColor police = EstCouleurSysteme(Controle.CouleurPolice) ? Style.Texte : Controle.CouleurPolice;
    c.Police = ZUBUtilsTheme::ObtenirCouleurTexteAuto(c.Brosse, police);
    return c;
}

TCouleursCrochet TStaticTextStyleHookCustom::Couleurs(const TControleColore& Controle, bool Transparent,
                                                      const TCouleursStyle& Style)
{
    TCouleursCrochet c;
    // A system colour follows the style: the window's colour.
    c.Brosse = Transparent || EstCouleurSysteme(Controle.Couleur) ? Style.Fond
                                                                  : TGestionCouleur::AdapterCouleurTheme(Controle.Couleur);
    if (ZUBUtilsStyle::EstCouleurBleu(Controle.CouleurPolice))
        c.Police = ZUBUtilsTheme::ObtenirCouleurMontantPositif();
    else if (ZUBUtilsStyle::EstCouleurRouge(Controle.CouleurPolice))
        c.Police = ZUBUtilsTheme::ObtenirCouleurMontantNegatif();
    else
        c.Police = ZUBUtilsTheme::ObtenirCouleurTexteAuto(c.Brosse, Controle.CouleurPolice);
    return c;
}

QRect TGroupBoxStyleHookCustom::GetCaptionRect(int Largeur, int LargeurTexte, int HauteurTexte, bool DroiteAGauche)
{
    constexpr int Marge = 9;
    // With Largeur 200 and LargeurTexte 50, right to left gives 200 - 50 - 9 = 141, so the text
    // ends 9 pixels before the right edge.
    const int gauche = DroiteAGauche ? Largeur - LargeurTexte - Marge : Marge;
    return QRect(gauche, 0, LargeurTexte, HauteurTexte);
}

TCouleursCrochet TDBGridTheme::CouleursCellule(const TCelluleGrille& Cellule, const TCouleursStyle& Style)
{
    TCouleursCrochet c{Cellule.CouleurColonne, Cellule.PoliceColonne};
    // Compared before the conversion, on the colour the column holds; the converted one might no
    // longer equal Style.Cellule.
    if (EstCouleurSysteme(Cellule.CouleurColonne) || Cellule.CouleurColonne == Style.Cellule)
        c = {Style.Cellule, Style.Texte};
    c.Brosse = TGestionCouleur::AdapterCouleurTheme(c.Brosse);
    // Set after the conversion, so clHighlight stays as it is; the disabled grey comes last and
    // also covers the text of highlighted cells.
    if (Cellule.Surlignee) {
        c.Brosse = clHighlight;
        c.Police = Style.TexteSelection;
    }
    if (!Cellule.GrilleActive)
        c.Police = clGrayText;
    return c;
}

TIndicateurGrille TDBGridTheme::Indicateur(bool LigneActive, bool Selectionnee, TEtatGrille Etat)
{
    if (!LigneActive && !Selectionnee)
        return tigAucun;
    // Editing and inserting outrank the selection marks; otherwise a selected row gets the
    // multiple arrow if active and the multiple dot if not.
    switch (Etat) {
    case tegEdition: return tigEdition;
    case tegInsertion: return tigInsertion;
    default: break;
    }
    if (!Selectionnee)
        return tigFleche;
    return LigneActive ? tigMultiFleche : tigMultiPoint;
}

int TDBGridTheme::XIndicateur(const QRect& Cellule, int LargeurIndicateur, int Decalage, bool DroiteAGauche)
{
    // Measured from the right: left 0, width 11, indicator 6 and Decalage 1 give 4, or 5 right to
    // left.
    return Cellule.left() + Cellule.width() - LargeurIndicateur - Decalage + (DroiteAGauche ? 1 : 0);
}

QPoint TDBGridTheme::PositionTexte(const QRect& Cellule, int LargeurTexte, int Alignement, bool DroiteAGauche,
                                   bool ChampDroiteAGauche)
{
    // Negation swaps left and right and leaves centre at 0. For a cell at 10, 100 wide, and a text
    // of 40: left 13, centre 10 + 50 - 20 = 40, right 10 + 100 - 40 - 3 = 67.
    if (DroiteAGauche && !ChampDroiteAGauche)
        Alignement = -Alignement;
    int x = Cellule.left() + DX;
    if (Alignement > 0)
        x = Cellule.left() + Cellule.width() - LargeurTexte - 3;
    else if (Alignement == 0)
        x = Cellule.left() + Cellule.width() / 2 - LargeurTexte / 2;
    return QPoint(x, Cellule.top() + DY);
}

TColor TTabControlStyleHookCustom::CouleurFond(TColor PanneauMenu, bool Acrylic)
{
    return Acrylic ? ZUBUtilsTheme::ObtenirCouleurPourAcrylic(PanneauMenu) : PanneauMenu;
}

TColor TTabControlStyleHookCustom::CouleurLigneBas(TColor PanneauMenu, bool Acrylic)
{
    return Luminance(CouleurFond(PanneauMenu, Acrylic), 90);
}

QRect TTabControlStyleHookCustom::RectOnglet(const QRect& Onglet, bool Actif, TPositionOnglets Position)
{
    if (Position == tpoHaut || Position == tpoBas)
        return Actif ? Onglet.adjusted(0, -2, 0, 2) : Onglet;
    return Actif ? Onglet.adjusted(-2, 0, 0, 0) : Onglet.adjusted(0, 0, -2, 0);
}

// Converts to hue, saturation and luminance, scales the luminance and converts back. Pure red
// 0x000000FF at 50: l falls from 0.5 to 0.25 and s is 1, so q is 0.5 and p 0, which gives red 128,
// green 0 and blue 0.
TColor TTabControlStyleHookCustom::Luminance(TColor Couleur, int Pourcent)
{
    const TColor c = ZUBUtilsStyle::ResoudreCouleur(Couleur);
    const double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = ((c >> 16) & 0xFF) / 255.0;
    const double haut = std::max({r, g, b}), bas = std::min({r, g, b});
    double l = (haut + bas) / 2, s = 0, h = 0;
    // A grey has no hue: s stays 0, which avoids dividing by zero here and makes all three
    // components equal to l at the end.
    if (haut != bas) {
        const double d = haut - bas;
        s = l > 0.5 ? d / (2 - haut - bas) : d / (haut + bas);
        // Blue above green would give a negative hue; adding 6 brings it back into the circle
        // before the division by 6.
        if (haut == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (haut == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
    }
    l = std::clamp(l * Pourcent / 100.0, 0.0, 1.0);
    // t wraps into 0..1, since h plus or minus a third can leave it. The component rises from p to
    // q over the first sixth, stays at q up to a half and falls back to p at two thirds.
    auto teinte = [](double p, double q, double t) {
        if (t < 0) t += 1;
        if (t > 1) t -= 1;
        if (t < 1.0 / 6) return p + (q - p) * 6 * t;
        if (t < 0.5) return q;
        if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
        return p;
    };
    double r2 = l, g2 = l, b2 = l;
    if (s != 0) {
        const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        const double p = 2 * l - q;
        r2 = teinte(p, q, h + 1.0 / 3);
        g2 = teinte(p, q, h);
        b2 = teinte(p, q, h - 1.0 / 3);
    }
    auto octet = [](double v) { return int(std::lround(v * 255)); };
    return CouleurRGB(octet(r2), octet(g2), octet(b2));
}
