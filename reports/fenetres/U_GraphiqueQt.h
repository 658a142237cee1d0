#pragma once
// Template charts drawn with Qt Charts: bar, pie and line series with their titles, colours, value
// marks and legend, the points taking the values of the fields of the chart's band. A program with
// windows installs it; the chart is laid out at one and a half times its size and drawn into its
// rectangle, as a picture would be. A chart with a 3D depth is drawn by U_Graphique3D.

#include "U_DessinComposants.h"

void DessinerGraphiqueQt(const TCChart& Graphique, QPainter& Canvas, const QRect& Rectangle);
void InstallerGraphiquesQt();
