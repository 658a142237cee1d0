#pragma once
// The height of a table's row, which Qt's text tables do not have: kept on the row's cells as the
// twips of rich text's "\trrh" (a minimum, as rich text means a positive height), and shown by
// giving each cell of the row the bottom padding that brings its lines to that height.

class QTextTable;

// The row's minimum height in twips, 0 when it has none.
int HauteurLigneRTF(const QTextTable& Table, int Ligne);
// Sets it (0 removes it) and pads the row's cells to it, as their text stands now.
void SetHauteurLigneRTF(QTextTable& Table, int Ligne, int Twips);
