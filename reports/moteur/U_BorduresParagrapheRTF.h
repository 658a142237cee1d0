#pragma once
// Paragraph borders, which Qt's text does not draw: the paragraphs that share one set of borders
// stand in a table of one cell that carries them on its four sides (Qt draws a cell's sides one
// by one), marked as such, so that it is written back as bordered paragraphs ("\brdrt" ... on
// each), never as a table, and read again the same way.

#include <QTextFormat>

class QTextCursor;
class QTextTable;

// The table's format of such a frame: no grid of its own, no spacing, its mark.
QTextTableFormat FormatCadreParagraphes();
// The table holds bordered paragraphs rather than being a table of the text.
bool EstCadreParagraphes(const QTextTable& Table);

// Gives the frame those borders (the sides' widths of the cell's format), each side drawn solid.
void SetBorduresCadre(QTextTable& Cadre, QTextTableCellFormat Bordures);

// A table goes after the paragraph it was put in: that paragraph, left empty, joins the one
// before it, unless it is the document's first or follows another table.
void RetirerParagrapheVideAvant(const QTextTable& Cadre);

// Puts the paragraphs the cursor's selection touches (its paragraph without one) in a frame with
// those borders and shading (the cell's format); returns the frame. Paragraphs inside a table are
// left as they are (a cell has borders of its own).
QTextTable* EncadrerParagraphes(QTextCursor& Curseur, const QTextTableCellFormat& Bordures);
// Takes the frame's paragraphs out of it, where it stood.
void RetirerCadreParagraphes(QTextTable& Cadre);
