#pragma once
// The rows of a data grid as tab-separated text on the clipboard.

#include <QString>

class TDBGrid;

class ZUBGrid {
public:
    ZUBGrid() = delete;

    // The text ZUBGrid::CopierDBGridDansClipBoard puts on the clipboard: a
    // title line when the grid shows titles, then the selected rows (several
    // selected in a multi-selection grid) or every row; the fields with a
    // visible column, in field order; a Boolean "O" or "N", a zero date empty,
    // an amount formatted; line breaks and tabs made blanks, double quotes
    // removed; every line ended by CR LF. Empty without a dataset.
    static QString TexteDBGrid(TDBGrid* DBGrid, bool CurseurStatic);
    static void CopierDBGridDansClipBoard(TDBGrid* DBGrid, bool CurseurStatic);
};
