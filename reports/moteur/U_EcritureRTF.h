#pragma once
// A Qt text document written as rich text (RTF), the subset the note editor produces and
// ChargerRTF reads back: the font and colour tables; paragraphs with their alignment and a page
// break before them; characters with their font, size, bold, italic, underline, strike-out and
// colour; tables (one row definition per row, cell widths in twips from the table's column
// widths, merged cells as "\clmgf"/"\clmrg" across and "\clvmgf"/"\clvmrg" down); bookmarks
// ("\bkmkstart"/"\bkmkend" around the text holding the anchor name); pictures,
// objects, headers and footers as the groups they were read from (U_ImageRTF.h).
// Characters of Windows-1252 are written as "\'hh", others as "\uN?".

#include <QByteArray>

class QTextDocument;

QByteArray EcrireRTF(const QTextDocument& Document);
