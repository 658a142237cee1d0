#include "U_HauteurLigneRTF.h"

#include "U_UnitesRTF.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <functional>

namespace {

constexpr int ProprieteHauteurLigne = QTextFormat::UserProperty + 18;

// A padding change smaller than this is left undone: measures at another zoom differ by rounding,
// and a change of nothing would only mark the text changed again.
constexpr qreal EcartNegligeable = 0.5;

using THauteurTexte = std::function<qreal(const QTextTableCell&)>;

// The height of a cell's lines, one per paragraph, from their fonts, in the layout's pixels.
qreal HauteurEstimee(const QTextTableCell& Cellule)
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

// The height of a cell's paragraphs as laid out, from the top of the first to the bottom of the
// last with their spaces before and after, in pixels at 96 dots per inch whatever the device the
// layout measures on (a zoom lays out on a device of its own resolution).
qreal HauteurMesuree(const QTextTableCell& Cellule, QAbstractTextDocumentLayout& Mise)
{
    const QPaintDevice* peripherique = Mise.paintDevice();
    const qreal echelle = peripherique ? peripherique->logicalDpiY() / 96.0 : 1.0;
    const QTextBlock premier = Cellule.firstCursorPosition().block();
    const QTextBlock dernier = Cellule.lastCursorPosition().block();
    const qreal haut = Mise.blockBoundingRect(premier).top();
    const qreal bas = Mise.blockBoundingRect(dernier).bottom();
    return (bas - haut) / echelle + premier.blockFormat().topMargin() + dernier.blockFormat().bottomMargin();
}

// Pads the row's cells (those that begin on it) so that each reaches the height; true when one
// changed.
bool PadderLigne(QTextTable& Table, int Ligne, int Twips, const THauteurTexte& Hauteur, const std::function<void()>& AvantChangement)
{
    bool change = false;
    const qreal marge = Table.format().cellPadding();
    for (int c = 0; c < Table.columns(); ++c) {
        QTextTableCell cellule = Table.cellAt(Ligne, c);
        // A cell spanning rows from above takes the height of its own first row.
        if (cellule.row() != Ligne || cellule.column() != c)
            continue;
        QTextTableCellFormat format = cellule.format().toTableCellFormat();
        const qreal voulue = std::max(marge, Twips / TwipsParPixel - Hauteur(cellule) - marge);
        const bool avait = format.hasProperty(QTextFormat::TableCellBottomPadding);
        if (avait && std::abs(format.bottomPadding() - voulue) < EcartNegligeable && format.intProperty(ProprieteHauteurLigne) == Twips)
            continue;
        if (!change && AvantChangement)
            AvantChangement();
        format.setProperty(ProprieteHauteurLigne, Twips);
        format.setBottomPadding(voulue);
        cellule.setFormat(format);
        change = true;
    }
    return change;
}

void Tables(QTextFrame& Cadre, std::vector<QTextTable*>& Liste)
{
    for (QTextFrame* enfant : Cadre.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(enfant))
            Liste.push_back(table);
        Tables(*enfant, Liste);
    }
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
    if (Twips > 0) {
        PadderLigne(Table, Ligne, Twips, HauteurEstimee, {});
        return;
    }
    for (int c = 0; c < Table.columns(); ++c) {
        QTextTableCell cellule = Table.cellAt(Ligne, c);
        if (cellule.row() != Ligne || cellule.column() != c)
            continue;
        QTextTableCellFormat format = cellule.format().toTableCellFormat();
        format.clearProperty(ProprieteHauteurLigne);
        format.clearProperty(QTextFormat::TableCellBottomPadding);
        cellule.setFormat(format);
    }
}

bool AjusterHauteursLignesRTF(QTextDocument& Document, const std::function<void()>& AvantChangement)
{
    std::vector<QTextTable*> tables;
    Tables(*Document.rootFrame(), tables);
    QAbstractTextDocumentLayout& mise = *Document.documentLayout();
    const auto mesure = [&mise](const QTextTableCell& Cellule) { return HauteurMesuree(Cellule, mise); };
    bool change = false;
    for (QTextTable* table : tables) {
        bool ligneChangee = false;
        for (int r = 0; r < table->rows(); ++r)
            if (const int twips = HauteurLigneRTF(*table, r); twips > 0)
                ligneChangee |= PadderLigne(*table, r, twips, mesure, change || ligneChangee ? std::function<void()>() : AvantChangement);
        // Qt lays a table out again from the cell changed on, keeping the rows' heights it had:
        // a padding made smaller would leave the row as high as before.
        if (ligneChangee)
            Document.markContentsDirty(table->firstPosition() - 1, table->lastPosition() - table->firstPosition() + 2);
        change |= ligneChangee;
    }
    return change;
}
