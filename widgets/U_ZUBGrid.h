#pragma once
// The rows of a data grid as tab-separated text on the clipboard.

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
class TDBGrid;

// A column title that marks its sort: "Date>" is sorted descending (image 1), "Date<" ascending
// (image 0); any other title has no image (-1) and is shown as it is.
struct TTitreTrie {
    QString Texte;
    int NumImage = -1;
};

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

    static TTitreTrie TitreColonneTrie(const QString& Titre);
    // A title cell with its text and sort image NumImage (0 ascending, 1 descending, -1 none), in
    // the theme's fixed-cell background; nothing when the cell is narrower than the title + 18
    // (+ 4 for a column other than the current one). ContourOmbre draws a raised frame.
    static void AjouterImageTitre(QPainter& Canvas, const QRect& Cellule, Qt::Alignment Alignement, int NumImage,
                                  const QString& Titre, bool ContourOmbre, bool ColTitreEnCours, const QFont& Police);
};
