#pragma once
// A Qt text document written as rich text (RTF), the subset the note editor produces and
// ChargerRTF reads back: the font and colour tables; paragraphs with their alignment, indents,
// spaces before and after and between lines, tab stops, shading, bullets or numbering (as the
// paragraph numbering "\pn") and a page break before them; page-number and page-count fields
// (U_ChampsRTF.h); characters with their font, size, bold, italic, underline, strike-out and
// colour; tables (one row definition per row, cell widths in twips from the table's column
// widths, merged cells as "\clmgf"/"\clmrg" across and "\clvmgf"/"\clvmrg" down, each cell's
// borders and shading, a row's minimum height as "\trrh", U_HauteurLigneRTF.h); bookmarks
// ("\bkmkstart"/"\bkmkend" around the text holding the anchor name); hyperlinks (a "HYPERLINK"
// field whose result is the anchored text); pictures,
// objects, headers and footers as the groups they were read from (U_ImageRTF.h).
// Characters of Windows-1252 are written as "\'hh", others as "\uN?".

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

class QTextDocument;

QByteArray EcrireRTF(const QTextDocument& Document);
// The font and colour tables ("{\fonttbl...}{\colortbl;...}") of those fonts (numbered from 0) and
// colours (numbered from 1, after the automatic colour).
QByteArray TablesRTF(const QList<QString>& Polices, const QList<QColor>& Couleurs);
