#pragma once
// The suite's colour numbers on screen: a system colour is taken from the
// application's palette.

#include <U_GestionCouleurs.h>

#include <QColor>
#include <QStyle>

QColor VersQColor(TColor Couleur);
TColor DepuisQColor(const QColor& Couleur);

// The colour of a themed element: the element drawn with the application's style into a 10 x 10
// picture, then the pixel at (1, 1).
TColor ExtraireCouleurDeTheme(QStyle::PrimitiveElement Element);
