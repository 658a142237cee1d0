#pragma once
// Template components drawn on a print destination: the device rectangle of a component (template
// units mapped to the printer's printable frame, moved by the PDF writer's margin, unchanged on the
// preview), and each component's drawing: labels cut to their rectangle, rotated labels, shapes and
// lines, pictures through the image cache, bands on a coloured ground. An OLE document, a chart or
// a picture that cannot be read draws its frame and its caption.

#include "U_CreationComposants.h"
#include "U_DestinationImpression.h"

#include <QColor>
#include <QRect>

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

    // The component's bounds less one on the right and bottom, mapped to the device.
    QRect Rectangle(const TRectangle& R) const;
};

// Draws the component and gives its device rectangle (empty for what draws nothing).
QRect DessinerComposant(const TCComposant& C, QPainter& Canvas, const TRepereDessin& Repere, TListeImages& Images);
