#pragma once
// The painting of the review window's grids: a line along the top of the cells of a row whose first
// cell is marked as the start of a group (an entry's first line, a bank line and its split rows).

#include <QColor>
#include <QStyledItemDelegate>

// The first cell's mark of a row that starts a group.
inline constexpr int RoleRupture = Qt::UserRole + 1;

class TDelegueRupture : public QStyledItemDelegate {
    Q_OBJECT
public:
    TDelegueRupture(const QColor& Couleur, QObject* Parent);
    void paint(QPainter* Peintre, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    QColor FCouleur;
};
