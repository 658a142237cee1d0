#include "U_CrochetsStyle.h"

#include "U_ZUBUtilsStyle.h"
#include "U_ZUBUtilsTheme.h"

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
        c.Brosse = Controle.StylePropre ? CouleursEditStyle(Controle.Actif, Style).Brosse : Controle.Couleur;
        c.Police = Controle.CouleurPolice;
    } else {
        c = CouleursEditStyle(Controle.Actif, Style);
    }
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
    const int gauche = DroiteAGauche ? Largeur - LargeurTexte - Marge : Marge;
    return QRect(gauche, 0, LargeurTexte, HauteurTexte);
}

TCouleursCrochet TDBGridTheme::CouleursCellule(const TCelluleGrille& Cellule, const TCouleursStyle& Style)
{
    TCouleursCrochet c{Cellule.CouleurColonne, Cellule.PoliceColonne};
    if (EstCouleurSysteme(Cellule.CouleurColonne) || Cellule.CouleurColonne == Style.Cellule)
        c = {Style.Cellule, Style.Texte};
    c.Brosse = TGestionCouleur::AdapterCouleurTheme(c.Brosse);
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
    return Cellule.left() + Cellule.width() - LargeurIndicateur - Decalage + (DroiteAGauche ? 1 : 0);
}

QPoint TDBGridTheme::PositionTexte(const QRect& Cellule, int LargeurTexte, int Alignement, bool DroiteAGauche,
                                   bool ChampDroiteAGauche)
{
    if (DroiteAGauche && !ChampDroiteAGauche)
        Alignement = -Alignement;
    int x = Cellule.left() + DX;
    if (Alignement > 0)
        x = Cellule.left() + Cellule.width() - LargeurTexte - 3;
    else if (Alignement == 0)
        x = Cellule.left() + Cellule.width() / 2 - LargeurTexte / 2;
    return QPoint(x, Cellule.top() + DY);
}
