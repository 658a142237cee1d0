#pragma once
// The suite's colour numbers on screen: a system colour is taken from the
// application's palette.

#include <U_GestionCouleurs.h>

#include <QColor>

QColor VersQColor(TColor Couleur);
TColor DepuisQColor(const QColor& Couleur);
