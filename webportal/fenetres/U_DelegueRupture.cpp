/*
 * Paints a cell as usual, then draws a line along its top edge when the row's first cell carries
 * RoleRupture.
 */
#include "U_DelegueRupture.h"

#include <QPainter>

TDelegueRupture::TDelegueRupture(const QColor& Couleur, QObject* Parent) : QStyledItemDelegate(Parent), FCouleur(Couleur) {}

void TDelegueRupture::paint(QPainter* Peintre, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    QStyledItemDelegate::paint(Peintre, Option, Index);
    if (!Index.sibling(Index.row(), 0).data(RoleRupture).toBool())
        return;
    // The painter is shared between cells, so the pen is put back.
    Peintre->save();
    Peintre->setPen(FCouleur);
    Peintre->drawLine(Option.rect.topLeft(), Option.rect.topRight());
    Peintre->restore();
}
