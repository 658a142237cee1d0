#pragma once
// The data grid's painting under a theme (ui/U_CrochetsStyle.h, TDBGridTheme): data cells in the
// column's colour or the style's grid colours, the selection highlighted, a disabled grid in grey,
// the text written 3 pixels in (2 down) after the column's alignment; the indicator column in the
// style's fixed colour with the mark of the current record (arrow, edit, insert) and of the
// selected rows. Without a theme Qt's own painting is left as it is.

#include <QHeaderView>
#include <QStyledItemDelegate>

class TDBGrid;

class TDBGridDelegue : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDBGridDelegue(TDBGrid* Grille);
    void paint(QPainter* Peintre, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    TDBGrid* FGrille;
};

class TIndicateurDBGrid : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int LargeurIndicateur = 10;
    explicit TIndicateurDBGrid(TDBGrid* Grille);

protected:
    void paintSection(QPainter* Peintre, const QRect& Rect, int Section) const override;

private:
    TDBGrid* FGrille;
};
