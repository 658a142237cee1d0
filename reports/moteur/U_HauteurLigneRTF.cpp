#include "U_HauteurLigneRTF.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextTable>

namespace {

constexpr int ProprieteHauteurLigne = QTextFormat::UserProperty + 18;

// Twips per pixel of the layout (which works at 96 dots per inch).
constexpr qreal TwipsParPixel = 15;

// The height of a cell's lines, one per paragraph, in the layout's pixels.
qreal HauteurTexte(const QTextTableCell& Cellule)
{
    qreal hauteur = 0;
    const QTextBlock fin = Cellule.lastCursorPosition().block();
    for (QTextBlock bloc = Cellule.firstCursorPosition().block(); bloc.isValid(); bloc = bloc.next()) {
        hauteur += QFontMetricsF(bloc.charFormat().font()).lineSpacing();
        if (bloc == fin)
            break;
    }
    return hauteur;
}

} // namespace

int HauteurLigneRTF(const QTextTable& Table, int Ligne)
{
    if (Ligne < 0 || Ligne >= Table.rows())
        return 0;
    // Kept on the cells that begin on the row: a cell reaching down from a row above holds that
    // row's height.
    for (int c = 0; c < Table.columns(); ++c)
        if (const QTextTableCell cellule = Table.cellAt(Ligne, c); cellule.row() == Ligne && cellule.column() == c)
            return cellule.format().intProperty(ProprieteHauteurLigne);
    return 0;
}

void SetHauteurLigneRTF(QTextTable& Table, int Ligne, int Twips)
{
    if (Ligne < 0 || Ligne >= Table.rows())
        return;
    const qreal marge = Table.format().cellPadding();
    for (int c = 0; c < Table.columns(); ++c) {
        const QTextTableCell cellule = Table.cellAt(Ligne, c);
        // A cell spanning rows from above takes the height of its own first row.
        if (cellule.row() != Ligne || cellule.column() != c)
            continue;
        QTextTableCellFormat format = cellule.format().toTableCellFormat();
        if (Twips > 0) {
            format.setProperty(ProprieteHauteurLigne, Twips);
            format.setBottomPadding(std::max(marge, Twips / TwipsParPixel - HauteurTexte(cellule) - marge));
        } else {
            format.clearProperty(ProprieteHauteurLigne);
            format.clearProperty(QTextFormat::TableCellBottomPadding);
        }
        Table.cellAt(Ligne, c).setFormat(format);
    }
}
