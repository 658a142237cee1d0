#pragma once
// Template components drawn on a print destination: the device rectangle of a component (template
// units mapped to the printer's printable frame, moved by the PDF writer's margin, unchanged on the
// preview), and each component's drawing: labels cut to their rectangle, rotated labels, shapes and
// lines, pictures through the image cache, bands on a coloured ground. An OLE document, a chart or
// a picture that cannot be read draws its frame and its caption. Components in design mode are
// drawn as a template designer sees them.

#include "U_CreationComposants.h"
#include "U_DestinationImpression.h"

#include <QColor>
#include <QRect>

#include <functional>

class QPainter;
class TListeImages;

QColor CouleurTColor(qint32 Couleur);

// Where template units go on one destination.
struct TRepereDessin {
    TDestinationImpression Dest = diPDF;
    double EchelleX = 1;
    double EchelleY = 1;
    int DecalageX = 0;
    int DecalageY = 0;
    // Dots per inch of the device (the printer's pen rule), and the page height in template units
    // (the last line of a page prints only when another detail band would not fit); 0 when unknown.
    int Resolution = 96;
    int HauteurPageOrg = 0;
    // Drawn in a window rather than printed: a component in design mode then shows what only a
    // designer sees (the anchor tags, the hidden labels, the button faces, the bands' outlines).
    bool Ecran = false;
    // Prints the text of a comment zone inside its frame (the engine's, which holds the texts).
    std::function<void(const TCCommentaire& Zone, QPainter& Canvas, const TRepereDessin& Repere)> DessinerCommentaire;

    // The component's bounds less one on the right and bottom, mapped to the device.
    QRect Rectangle(const TRectangle& R) const;
};

// The part of a line too wide for its label that is printed: as many characters as Largeur holds at
// the line's average character width (rounded, halves to even), less one, at least one; the end
// of the line for a right-aligned label, its start otherwise.
QString LigneCoupee(const QString& Ligne, int Largeur, double LargeurLigne, TAlignment Alignement);
// The outline's width of a shape on the destination.
int EpaisseurContour(const TCShape& S, const TRepereDessin& Repere);

// How a chart draws itself into a device rectangle: a charting toolkit installs it; without one a
// chart prints its frame and its title.
using TDessinGraphique = std::function<void(const TCChart& Graphique, QPainter& Canvas, const QRect& Rectangle)>;
void InstallerDessinGraphique(TDessinGraphique Dessin);

// The tag of a style anchor shown in design mode: "(fdp)", "(t)", "(t1)"..., "(tx1)"..., "(n1)"...,
// "(f1)"..., "(comm)"; empty without anchor.
QString TexteAncre(TEltStyle Ancre);
// The caption of a band in a design window: its kind's name and, after it, its name in brackets.
QString LegendeBande(const TCBande& Bande);

// Draws the component and gives its device rectangle (empty for what draws nothing).
QRect DessinerComposant(const TCComposant& C, QPainter& Canvas, const TRepereDessin& Repere, TListeImages& Images);
