#pragma once
// The suite's colour numbers on screen: a system colour is taken from the
// application's palette.

#include <U_GestionCouleurs.h>

#include <QColor>

// The system colour of window frames, which only the screens use.
inline constexpr TColor clWindowFrame = static_cast<TColor>(0xFF000006u);

QColor VersQColor(TColor Couleur);
TColor DepuisQColor(const QColor& Couleur);
