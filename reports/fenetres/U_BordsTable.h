#pragma once
// The edges of a text table as its document lays it out (in the layout's coordinates): where each
// column and each row ends, found from the cells' first paragraphs, so that a mouse over an edge
// can be told and the table resized to where the edge is dragged.

#include <QList>

class QPointF;
class QTextDocument;
class QTextTable;

struct TBordsTable {
    QTextTable* Table = nullptr;
    // The left edge of the table, then the right edge of each column; the top edge, then the
    // bottom edge of each row.
    QList<qreal> Colonnes;
    QList<qreal> Lignes;
};

// An edge under a point: the table, whether it is a column's right edge or a row's bottom edge,
// and which column or row (from 0); no table when the point is on none.
struct TBordSaisi {
    QTextTable* Table = nullptr;
    bool Colonne = false;
    int Indice = -1;
};

TBordsTable BordsTable(QTextDocument& Document, QTextTable& Table);
// Tolerance: how far from an edge (in the layout's units) the point may be.
TBordSaisi BordSous(QTextDocument& Document, const QPointF& Point, qreal Tolerance);

// The column's right edge moved by Ecart: the column is widened (narrowed), its right-hand
// neighbour narrowed (widened) as much, the last column widens the table up to Largeur (the width
// the table is laid out in); no column goes below Minimum. Every column then gets the width it
// shows, fixed, in pixels at 100 % (the layout's units divided by Echelle, the zoom's share), as
// rich text gives a cell's edge in twips; the tables joined to the table get the same widths.
void DeplacerBordColonne(QTextTable& Table, const TBordsTable& Bords, int Colonne, qreal Ecart, qreal Largeur, qreal Minimum,
                         qreal Echelle);
