/*
 * Keeps the suite's named colours in a standard and a dark version. AffecterCouleur copies the
 * version of the active style into the current values, which StringToColorMT, CouleurJaune and its
 * siblings read; it has to run after a style change, or they keep the former values.
 * AdapterCouleurTheme and EstCouleurMT ask for the active style themselves at each call and read
 * the table directly.
 */
#include "U_GestionCouleurs.h"

#include "D_Theme.h"

#include <array>

namespace {

struct TCouleurNommee {
    const char16_t* Nom;
    TColor Standard;
    TColor Sombre;
};

// The position links an entry to its value in Courantes(), and the first entry serves as the
// fallback of StringToColorMT.
constexpr std::array<TCouleurNommee, TGestionCouleur::NombreCouleurs> Couleurs{{
    {u"Grise_MT", 0x00D7D7D7, 0x003E3E3E},
    {u"GRISE_CLAIR_MT", 0x00F2F2F2, 0x00535353},
    {u"JAUNE_MT", 0x0080FFFF, 0x00FFDCB9},
    {u"ROUGE_MT", 0x008080FF, 0x008D80E4},
    {u"VERT_MT", 0x00BFD3AD, 0x00BFD3AD},
    {u"BLEU_MT", 0x00FFD3AD, 0x00FFD3AD},
    {u"VIOLET_MT", 0x00FFCCE3, 0x00FFCCE3},
    {u"ORANGE_MT", 0x0080AAFF, 0x0080AAFF},
    {u"GRIS_LIGNE_MT", 0x00F6F6F6, 0x00575757},
    {u"JAUNE_FONCE_LIGNE_MT", 0x0084F2FB, 0x0084F2FB},
    {u"GRIS_SOUS_COL", 0x00E8E8E8, 0x004B4B4B},
    {u"GRIS_COL", 0x00C8C8C8, 0x00323232},
}};

// The current values, filled at first use as the unit's start-up fills them.
std::array<TColor, TGestionCouleur::NombreCouleurs>& Courantes()
{
    static std::array<TColor, TGestionCouleur::NombreCouleurs> courantes = [] {
        std::array<TColor, TGestionCouleur::NombreCouleurs> valeurs{};
        for (int i = 0; i < TGestionCouleur::NombreCouleurs; ++i) valeurs[i] = Couleurs[i].Standard;
        return valeurs;
    }();
    return courantes;
}

TColor CouleurCourante(const char16_t* Nom)
{
    return TGestionCouleur::StringToColorMT(QString::fromUtf16(Nom));
}

} // namespace

bool TGestionCouleur::VersionSombre()
{
    const QString style = DataModuleTheme().NomStyleActif();
    return style == u"Compta_Sombre" || style == u"Compta_Sombre_Menu";
}

void TGestionCouleur::AffecterCouleur()
{
    const bool sombre = VersionSombre();
    for (int i = 0; i < NombreCouleurs; ++i) Courantes()[i] = sombre ? Couleurs[i].Sombre : Couleurs[i].Standard;
}

TColor TGestionCouleur::AdapterCouleurTheme(TColor CouleurOrigine)
{
    const bool sombre = VersionSombre();
    // Works both ways: 0x00D7D7D7 becomes 0x003E3E3E under the dark style, and the reverse
    // otherwise. Entries with two equal values come back unchanged, as does a colour outside the
    // table.
    for (const TCouleurNommee& c : Couleurs) {
        if (sombre && c.Standard == CouleurOrigine) return c.Sombre;
        if (!sombre && c.Sombre == CouleurOrigine) return c.Standard;
    }
    return CouleurOrigine;
}

bool TGestionCouleur::EstCouleurMT(TColor CouleurATester)
{
    const bool sombre = VersionSombre();
    for (const TCouleurNommee& c : Couleurs)
        if ((sombre ? c.Sombre : c.Standard) == CouleurATester) return true;
    return false;
}

TColor TGestionCouleur::StringToColorMT(const QString& CouleurATester)
{
    for (int i = 0; i < NombreCouleurs; ++i)
        if (CouleurATester == QStringView(Couleurs[i].Nom)) return Courantes()[i];
    // An unknown name, or one in another letter case, gives the current Grise_MT instead of an
    // error.
    return Courantes()[0];
}

TColor CouleurJaune()
{
    return CouleurCourante(u"JAUNE_MT");
}

TColor CouleurRouge()
{
    return CouleurCourante(u"ROUGE_MT");
}

TColor CouleurVerte()
{
    return CouleurCourante(u"VERT_MT");
}
