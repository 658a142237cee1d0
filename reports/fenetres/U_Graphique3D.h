#pragma once
// The 3D view of a template chart (a non-zero Pourcentage3D), drawn by our own painter: Qt Charts
// draws flat charts only. A pie is a tilted disc standing on its wall, the wall's height the depth
// percentage of the disc's height; bars are boxes whose top and side faces go back by the depth
// percentage of a bar's width. The title, the value marks and the legend are drawn as on a flat
// chart.

#include <QRect>

class QPainter;
class TCChart;

// Draws the chart in 3D into Rectangle; false, and nothing drawn, when its series are not all
// bars or all pies (a line has no 3D view: the chart is then drawn flat).
bool DessinerGraphique3D(const TCChart& Graphique, QPainter& Canvas, const QRect& Rectangle);
