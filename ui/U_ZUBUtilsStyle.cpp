/*
 * Computes derived colours by splitting a colour number into its red, green and blue bytes,
 * changing them and joining them again. Lightening, darkening and the alternate row colour share
 * one shifting helper, while the lightness test and the negative first resolve system colours. The
 * functions keep no state.
 */
#include "U_ZUBUtilsStyle.h"

#include <algorithm>

namespace {

constexpr TColor BleuClair = 0x00FF5B5B;
constexpr TColor RougeClair = 0x004646FF;
constexpr int PasAlternatif = 10;

int Octet(TColor Couleur, int Decalage)
{
    return (static_cast<std::uint32_t>(Couleur) >> Decalage) & 0xFF;
}

TColor Decaler(TColor Couleur, int Delta)
{
    // Clamping each component stops an overflow from carrying into the neighbouring byte.
    const auto borne = [](int v) { return std::clamp(v, 0, 255); };
    const std::uint32_t haut = static_cast<std::uint32_t>(Couleur) & 0xFF000000u;
    const std::uint32_t rouge = borne(Octet(Couleur, 0) + Delta);
    const std::uint32_t vert = borne(Octet(Couleur, 8) + Delta);
    const std::uint32_t bleu = borne(Octet(Couleur, 16) + Delta);
    return static_cast<TColor>(haut | (bleu << 16) | (vert << 8) | rouge);
}

} // namespace

TColor ZUBUtilsStyle::ResoudreCouleur(TColor Couleur)
{
    switch (Couleur) {
    case clHighlight: return 0x00D77800;
    case clBtnFace: return 0x00F0F0F0;
    case clGrayText: return 0x006D6D6D;
    case clWindowText: return clBlack;
    case clWindow: return clWhite;
    // A system colour without a case above becomes black.
    default: return EstCouleurSysteme(Couleur) ? clBlack : Couleur;
    }
}

TColor ZUBUtilsStyle::EclaircirCouleur(TColor Couleur, int Delta)
{
    return Decaler(Couleur, Delta);
}

TColor ZUBUtilsStyle::AssombrirCouleur(TColor Couleur, int Delta)
{
    return Decaler(Couleur, -Delta);
}

TColor ZUBUtilsStyle::DeterminerCouleurAlternative(TColor Couleur, int NivProf)
{
    // The direction is chosen once from the starting colour, so the steps cannot turn back when
    // they cross 128. White with two levels goes from 255 to 245 to 235 in each component.
    const int pas = EstCouleurClaire(Couleur) ? -PasAlternatif : PasAlternatif;
    TColor resultat = Couleur;
    for (int i = 0; i < std::max(1, NivProf); ++i)
        resultat = Decaler(resultat, pas);
    return resultat;
}

bool ZUBUtilsStyle::EstCouleurClaire(TColor Couleur)
{
    const TColor c = ResoudreCouleur(Couleur);
    return Octet(c, 0) >= 128 && Octet(c, 8) >= 128 && Octet(c, 16) >= 128;
}

TColor ZUBUtilsStyle::ObtenirNegatifCouleur(TColor Couleur)
{
    const TColor c = ResoudreCouleur(Couleur);
    // The result has a zero high byte, so the negative of clWindow is plain black.
    return CouleurRGB(255 - Octet(c, 0), 255 - Octet(c, 8), 255 - Octet(c, 16));
}

bool ZUBUtilsStyle::EstCouleurBleu(TColor Couleur)
{
    // Only these exact numbers count as blue, not neighbouring shades.
    return Couleur == clBlue || Couleur == BleuClair || Couleur == clNavy;
}

bool ZUBUtilsStyle::EstCouleurRouge(TColor Couleur)
{
    return Couleur == clRed || Couleur == RougeClair || Couleur == clMaroon;
}

bool ZUBUtilsStyle::EstCouleurVert(TColor Couleur)
{
    return Couleur == clGreen || Couleur == ObtenirCouleurVertClair();
}

TColor ZUBUtilsStyle::ObtenirCouleurBleuClair()
{
    return BleuClair;
}

TColor ZUBUtilsStyle::ObtenirCouleurRougeClair()
{
    return RougeClair;
}

TColor ZUBUtilsStyle::ObtenirCouleurVertClair()
{
    // Adding 120 to (0, 128, 0) gives (120, 248, 120), so nothing is clamped.
    return EclaircirCouleur(clGreen, 120);
}
