/*
 * Keeps which family's style is in force, light or dark, and derives its colours on request.
 * MettreEnVigueur sets the state, stores the light or dark choice in the registry and then has the
 * named colours recomputed; Retirer resets the state only. Colour sets are built anew at each call
 * from the family and the dark flag, so no cached set can go stale.
 */
#include "D_Theme.h"

#include <Exceptions.h>
#include <U_ZUBRegistre.h>

namespace {

const QString CleUtilisateur = QStringLiteral("Software\\MELIX-TUVEN\\Theme");
const QString ValeurSombre = QStringLiteral("Sombre");

QString NomFamille(TAppStyle AppStyle)
{
    switch (AppStyle) {
    case tasCompta: return QStringLiteral("Compta");
    case tasPaie: return QStringLiteral("Paie");
    default: return QStringLiteral("Orvane");
    }
}

// The family's colour: blue for the accounting, green for the payroll, violet for the suite.
TColor Accent(TAppStyle AppStyle, bool Sombre)
{
    switch (AppStyle) {
    case tasCompta: return Sombre ? CouleurRGB(77, 163, 255) : CouleurRGB(0, 103, 192);
    case tasPaie: return Sombre ? CouleurRGB(96, 200, 140) : CouleurRGB(16, 124, 65);
    default: return Sombre ? CouleurRGB(180, 140, 255) : CouleurRGB(104, 58, 183);
    }
}

// "True"/"False" in any case, or a number (0 false, any other true).
bool TexteEnBooleen(const QString& Texte)
{
    const QString t = Texte.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool nombre = false;
    const double valeur = t.toDouble(&nombre);
    // Empty text is not a number either and ends here, which is why ChoixSombreUtilisateur
    // replaces it with "False" first.
    if (!nombre)
        throw EConvertError(QStringLiteral("'%1' n'est pas une valeur booléenne correcte").arg(Texte));
    return valeur != 0;
}

} // namespace

QString TDataModuleTheme::ObtenirNomThemeApplication() const
{
    return NomFamille(FAppStyleEnCours).toUpper();
}

void TDataModuleTheme::MettreEnVigueur(TAppStyle AppStyle, bool Sombre)
{
    FAppStyleEnCours = AppStyle;
    FStyleEnCours = NomFamille(AppStyle) + (Sombre ? QStringLiteral("_Sombre") : QString());
    FEstThemeSombre = Sombre;
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, CleUtilisateur, ValeurSombre, Sombre ? QStringLiteral("-1") : QStringLiteral("0"));
    // Called last, once the fields above describe the new style, so that whatever reads this
    // module from there finds the new state.
    TGestionCouleur::AffecterCouleur();
}

void TDataModuleTheme::Retirer()
{
    // An empty name is what makes EstThemeActif false. The registry is left alone, so
    // ChoixSombreUtilisateur still returns the last stored choice.
    FStyleEnCours.clear();
    FEstThemeSombre = false;
    FAppStyleEnCours = tasOrvane;
    TGestionCouleur::AffecterCouleur();
}

bool TDataModuleTheme::ChoixSombreUtilisateur()
{
    QString texte = ZUBRegistre::Lire(HKEY_CURRENT_USER, CleUtilisateur, ValeurSombre);
    if (texte.isEmpty())
        texte = QStringLiteral("False");
    // The "-1" that MettreEnVigueur writes for dark is read as a non-zero number, so true; its "0"
    // gives false.
    return TexteEnBooleen(texte);
}

// Reads no member, so the colours of a style can be asked for without putting it in force. The
// family changes only the name, the accent and the selection taken from it; the rest depends on
// Sombre alone.
TCouleursStyle TDataModuleTheme::CouleursStyle(TAppStyle AppStyle, bool Sombre) const
{
    TCouleursStyle c;
    c.Nom = NomFamille(AppStyle) + (Sombre ? QStringLiteral("_Sombre") : QString());
    c.Accent = Accent(AppStyle, Sombre);
    if (Sombre) {
        c.Fond = CouleurRGB(43, 43, 46);
        c.Edit = CouleurRGB(30, 30, 32);
        c.EditInactif = CouleurRGB(50, 50, 53);
        c.TexteInactif = CouleurRGB(128, 128, 128);
        c.Texte = CouleurRGB(232, 232, 232);
        c.Cellule = CouleurRGB(36, 36, 38);
        c.CelluleFixe = CouleurRGB(58, 58, 62);
        c.TexteFixe = CouleurRGB(232, 232, 232);
        c.Bouton = CouleurRGB(58, 58, 62);
    } else {
        c.Fond = CouleurRGB(243, 243, 243);
        c.Edit = CouleurRGB(255, 255, 255);
        c.EditInactif = CouleurRGB(240, 240, 240);
        c.TexteInactif = CouleurRGB(150, 150, 150);
        c.Texte = CouleurRGB(0, 0, 0);
        c.Cellule = CouleurRGB(255, 255, 255);
        c.CelluleFixe = CouleurRGB(228, 232, 238);
        c.TexteFixe = CouleurRGB(0, 0, 0);
        c.Bouton = CouleurRGB(253, 253, 253);
    }
    c.Selection = c.Accent;
    // The dark accents are the lighter ones, so selected text is black on them and white on the
    // light style's deeper accents.
    c.TexteSelection = Sombre ? CouleurRGB(0, 0, 0) : CouleurRGB(255, 255, 255);
    return c;
}

TCouleursStyle TDataModuleTheme::CouleursEnCours() const
{
    // Before any theme the fields hold their defaults, so this gives the light "Orvane" colours
    // even though EstThemeActif is false.
    return CouleursStyle(FAppStyleEnCours, FEstThemeSombre);
}

TCouleursStyle TDataModuleTheme::CouleursStyleMenu() const
{
    TCouleursStyle c = CouleursEnCours();
    if (!EstThemeActif())
        return c;
    // Built on the name in force, as in "Paie_Sombre_Menu". Only the name, the background and the
    // button face differ from the current colours; the button face equals the background, so
    // buttons blend into the panel.
    c.Nom = FStyleEnCours + QStringLiteral("_Menu");
    c.Fond = FEstThemeSombre ? CouleurRGB(32, 32, 34) : CouleurRGB(255, 255, 255);
    c.Bouton = c.Fond;
    return c;
}

TDataModuleTheme& DataModuleTheme()
{
    static TDataModuleTheme module;
    return module;
}
