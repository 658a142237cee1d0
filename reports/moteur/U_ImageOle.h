#pragma once
// The picture of an OLE component. No office suite or OLE server runs here: a picture file that
// Qt reads (PNG, JPEG, BMP, GIF, SVG...) is shown as it is, and a PDF document by its first page;
// any other document (a workbook, a word-processor file) cannot be drawn, which is logged and
// shown as its name followed by "?".

#include "U_CreationComposants.h"

#include <QImage>

// The picture of Fichier; raises EGestion, naming the file, when none can be drawn from it.
QImage ImageDocumentOle(const QString& Fichier);

// Loads the picture of Fichier into the component, unless it is already its file: an empty name
// leaves it without picture; with AutoSize the component takes the picture's size. A document
// that cannot be drawn logs its error and shows its name followed by "?".
void ChargerOle(TCOle& Ole, const QString& Fichier);
// Loads the component's file again.
void RafraichirOle(TCOle& Ole);
