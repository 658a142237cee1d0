#include "U_BordsTable.h"

#include "U_TablesJointesRTF.h"

#include <QAbstractTextDocumentLayout>
#include <QPointF>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace {

// The cell's first paragraph as laid out: its top-left corner is the cell's content corner.
QRectF Contenu(QAbstractTextDocumentLayout& Mise, const QTextTableCell& Cellule)
{
    return Mise.blockBoundingRect(Cellule.firstCursorPosition().block());
}

// Half the space between one cell's content and the next one's: the edge between them lies there.
qreal DemiEspace(const QTextTable& Table)
{
    const QTextTableFormat format = Table.format();
    return format.cellPadding() + format.border() / 2;
}

void Tables(QTextFrame& Cadre, QList<QTextTable*>& Liste)
{
    for (QTextFrame* enfant : Cadre.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(enfant))
            Liste << table;
        Tables(*enfant, Liste);
    }
}

// How much a column of that width may lose (as a negative change): down to the minimum, nothing
// for a column already narrower, which a drag leaves as it is rather than widening it.
qreal Retrait(qreal Largeur, qreal Minimum)
{
    return std::min(0.0, Minimum - Largeur);
}

} // namespace

TBordsTable BordsTable(QTextDocument& Document, QTextTable& Table)
{
    QAbstractTextDocumentLayout& mise = *Document.documentLayout();
    TBordsTable bords;
    bords.Table = &Table;
    const QRectF cadre = mise.frameBoundingRect(&Table);
    const qreal demi = DemiEspace(Table);
    const qreal bordure = Table.format().border() + Table.format().margin();
    // Each edge from the first cell that begins right after it.
    bords.Colonnes << cadre.left() + bordure;
    for (int c = 1; c < Table.columns(); ++c) {
        qreal x = -1;
        for (int r = 0; r < Table.rows() && x < 0; ++r)
            if (const QTextTableCell cellule = Table.cellAt(r, c); cellule.column() == c)
                x = Contenu(mise, cellule).left() - demi;
        bords.Colonnes << (x < 0 ? bords.Colonnes.last() : x);
    }
    bords.Colonnes << cadre.right() - bordure;
    bords.Lignes << cadre.top() + bordure;
    for (int r = 1; r < Table.rows(); ++r) {
        qreal y = -1;
        for (int c = 0; c < Table.columns() && y < 0; ++c)
            if (const QTextTableCell cellule = Table.cellAt(r, c); cellule.row() == r)
                y = Contenu(mise, cellule).top() - demi;
        bords.Lignes << (y < 0 ? bords.Lignes.last() : y);
    }
    bords.Lignes << cadre.bottom() - bordure;
    return bords;
}

TBordSaisi BordSous(QTextDocument& Document, const QPointF& Point, qreal Tolerance)
{
    QList<QTextTable*> tables;
    Tables(*Document.rootFrame(), tables);
    // The innermost table first: a table in a cell has its own edges.
    for (auto it = tables.crbegin(); it != tables.crend(); ++it) {
        const TBordsTable bords = BordsTable(Document, **it);
        const qreal gauche = bords.Colonnes.first(), droite = bords.Colonnes.last();
        const qreal haut = bords.Lignes.first(), bas = bords.Lignes.last();
        if (Point.x() < gauche - Tolerance || Point.x() > droite + Tolerance || Point.y() < haut - Tolerance
            || Point.y() > bas + Tolerance)
            continue;
        for (int c = 1; c < bords.Colonnes.size(); ++c)
            if (std::abs(Point.x() - bords.Colonnes[c]) <= Tolerance)
                return {*it, true, c - 1};
        for (int r = 1; r < bords.Lignes.size(); ++r)
            if (std::abs(Point.y() - bords.Lignes[r]) <= Tolerance)
                return {*it, false, r - 1};
    }
    return {};
}

void DeplacerBordColonne(QTextTable& Table, const TBordsTable& Bords, int Colonne, qreal Ecart, qreal Largeur, qreal Minimum,
                         qreal Echelle)
{
    const int colonnes = int(Bords.Colonnes.size()) - 1;
    if (Colonne < 0 || Colonne >= colonnes || Echelle <= 0)
        return;
    QList<qreal> largeurs;
    for (int c = 0; c < colonnes; ++c)
        largeurs << std::max(0.0, Bords.Colonnes[c + 1] - Bords.Colonnes[c]);
    if (Colonne + 1 < colonnes) {
        // The two columns share the space they had.
        Ecart = std::clamp(Ecart, Retrait(largeurs[Colonne], Minimum), -Retrait(largeurs[Colonne + 1], Minimum));
        largeurs[Colonne + 1] -= Ecart;
    } else {
        // The last column widens the table up to the width it is laid out in.
        qreal total = 0;
        for (qreal largeur : std::as_const(largeurs))
            total += largeur;
        Ecart = std::clamp(Ecart, Retrait(largeurs[Colonne], Minimum), std::max(0.0, Largeur - total));
    }
    largeurs[Colonne] += Ecart;
    QList<QTextLength> contraintes;
    for (qreal largeur : std::as_const(largeurs))
        contraintes << QTextLength(QTextLength::FixedLength, largeur / Echelle);
    for (QTextTable* table : TablesJointesRTF(Table)) {
        QTextTableFormat format = table->format();
        format.setColumnWidthConstraints(contraintes);
        table->setFormat(format);
    }
}
