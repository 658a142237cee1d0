#pragma once
// The height of a table's row, which Qt's text tables do not have: kept on the row's cells as the
// twips of rich text's "\trrh" (a minimum, as rich text means a positive height), and shown by
// giving each cell of the row the bottom padding that brings its lines to that height. The padding
// follows the text: AjusterHauteursLignesRTF measures the lines as laid out and pads again, so that
// a row keeps its height when lines go and grows only by the lines that no longer fit.

#include <functional>

class QTextDocument;
class QTextTable;

// The row's minimum height in twips, 0 when it has none.
int HauteurLigneRTF(const QTextTable& Table, int Ligne);
// Sets it (0 removes it) and pads the row's cells to it, their lines estimated from their fonts
// (the document need not be laid out).
void SetHauteurLigneRTF(QTextTable& Table, int Ligne, int Twips);
// Pads again every row of the document that has a height, from its cells' lines as the document's
// layout breaks them now; true when a padding changed. Done after the text or the width it is laid
// out at changed: by the editor as the note is typed, by the printing at the page's width.
// AvantChangement, when given, is called once before the first padding changes.
bool AjusterHauteursLignesRTF(QTextDocument& Document, const std::function<void()>& AvantChangement = {});
