#pragma once
// Colours as the suite numbers them (TColor: blue byte high, red byte low;
// the high byte 0xFF marks a system colour, resolved by the windows), and the
// twelve named colours of the suite's screens in their standard and dark
// versions. The dark version is in force only under the dark accounting
// style; this program applies no style, so the standard values hold.

#include <QString>

#include <cstdint>

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
// System colours, resolved by the windows from the palette.
inline constexpr TColor clHighlight = static_cast<TColor>(0xFF00000Du);
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);
inline constexpr TColor clGrayText = static_cast<TColor>(0xFF000011u);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);

inline constexpr bool EstCouleurSysteme(TColor Couleur)
{
    return (static_cast<std::uint32_t>(Couleur) & 0xFF000000u) == 0xFF000000u;
}
inline constexpr TColor CouleurRGB(int Rouge, int Vert, int Bleu)
{
    return (Bleu << 16) | (Vert << 8) | Rouge;
}

class TGestionCouleur {
public:
    TGestionCouleur() = delete;

    static constexpr int NombreCouleurs = 12;

    // Every current named colour takes the value of the version in force.
    static void AffecterCouleur();
    // The dark value of a standard colour under the dark version, the
    // standard value of a dark colour otherwise; other colours unchanged.
    static TColor AdapterCouleurTheme(TColor CouleurOrigine);
    // The colour is one of the twelve values of the version in force.
    static bool EstCouleurMT(TColor CouleurATester);
    // The current value of the named colour (names compared exactly); the
    // current "Grise_MT" for any other name.
    static TColor StringToColorMT(const QString& CouleurATester);
    // The dark version is in force.
    static bool VersionSombre();
};

// The current "JAUNE_MT", "ROUGE_MT" and "VERT_MT".
TColor CouleurJaune();
TColor CouleurRouge();
TColor CouleurVerte();
