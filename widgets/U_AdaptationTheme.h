#pragma once
// The windows' controls adapted to the theme in force: a label written in blue or red keeps a
// readable blue or red, an amount takes the edit background and its sign's colour, a control
// coloured with one of the suite's named colours takes that colour's version of the theme, a
// grid gets the theme's text colour and banding. The database windows run it over their controls
// while a theme is in force; without one nothing changes.

#include <U_GestionCouleurs.h>

#include <QRect>
#include <QStyle>

class QObject;
class QPainter;
class QTableView;
class QWidget;

// The colour of a themed element: the element drawn with the application's style into a 10 x 10
// picture, then the pixel at (1, 1).
TColor ExtraireCouleurDeTheme(QStyle::PrimitiveElement Element);

// Adapts one control (the first matching case); other objects are left alone.
void AdapterComposantsAuTheme(QObject* Composant);
// Every control of the window.
void AdapterFenetreAuTheme(QWidget& Fenetre);
// The grid's text colour and banding (each other row a step darker or lighter).
void InitialiserGrille(QTableView* Grille);
// The acrylic background of a ribbon part: the rectangle filled with the colour made for it,
// semi-transparent (OpaciteAcrylic of 255) over what was painted beneath (the window's colour).
inline constexpr int OpaciteAcrylic = 192;
void DessinerElementAcrylic(QPainter& Canvas, TColor Couleur, const QRect& Rectangle);
