#pragma once
// The icons the windows name ("Commun\Annuler", "Commun\Imprimer" ...) and the icon of the desktop
// theme that draws each of them, the captions whose buttons take a picture from the image cache,
// and the two sort indicators. The pictures come from the Breeze icon theme (light "breeze",
// dark "breeze-dark"); only the program's logo is drawn by the project.

#include <QList>
#include <QPair>
#include <QString>

// The desktop-theme name of an icon of the windows (letter case ignored); empty when unknown.
QString NomIconeTheme(const QString& NomIcone);
// Every icon of the windows with its desktop-theme name, in a fixed order.
const QList<QPair<QString, QString>>& IconesTheme();
// The captions (lower case, without "&" and ".") whose buttons take a cached picture, with the
// icon of each, in the order the cache is filled.
const QList<QPair<QString, QString>>& LibellesImages();

inline const QString IconeTriCroissant = QStringLiteral("Commun\\Tri_par_ordre_alphabetique");
inline const QString IconeTriDecroissant = QStringLiteral("Commun\\Tri_par_ordre_alphabetique_inverse");
// The icon-theme names of the light and dark variants.
inline const QString ThemeIconesClair = QStringLiteral("breeze");
inline const QString ThemeIconesSombre = QStringLiteral("breeze-dark");
