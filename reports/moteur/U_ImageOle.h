#pragma once
// The picture of an OLE component. A picture file that Qt reads (PNG, JPEG, BMP, GIF, SVG...) is
// shown as it is and a PDF document by its first page; a workbook or a text document is turned
// into a PDF by LibreOffice without display when it is installed, and shown by its first page (a
// workbook's active sheet on one page, cut to the cells it uses unless the whole sheet is asked
// for). A document that cannot be drawn is logged with its reason and shown as its name followed
// by "?".

#include "U_CreationComposants.h"
#include "U_ZUBExcel_LibreOffice.h"

#include <QImage>

// The picture of Fichier; raises, naming the file and the reason, when none can be drawn from it.
// Traitement is what LibreOffice does to a workbook or a document before drawing it.
QImage ImageDocumentOle(const QString& Fichier, bool FeuilleExcelComplete = false, const TTraitementDocument& Traitement = {});

// The picture of a workbook's active sheet, drawn by LibreOffice with all its cells on one page:
// only the part of it its used cells ink when PlageUtilisee, else that whole page. Raises as
// ImageDocumentOle does.
QImage FeuilleExcelEnImage(const QString& Classeur, bool PlageUtilisee, const TTraitementDocument& Traitement = {});

// Loads the picture of Fichier into the component, unless it is already its file: an empty name
// leaves it without picture; with AutoSize the component takes the picture's size. A document
// that cannot be drawn logs its error and shows its name followed by "?".
void ChargerOle(TCOle& Ole, const QString& Fichier, const TTraitementDocument& Traitement = {});
// Loads the component's file again.
void RafraichirOle(TCOle& Ole, const TTraitementDocument& Traitement = {});
