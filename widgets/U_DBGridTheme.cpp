/*
 * Paints the grid's cells and its row indicator from the active theme's colours, and hands over to
 * Qt's painting when no theme is active. The delegate and the header both read the grid at paint
 * time: columns, selection and dataset state are looked up again for each cell or row, with
 * nothing cached. TDBGridTheme decides the colours, the text position and which mark to show; the
 * code here turns these answers into painter calls. The mark helpers take their colour from the
 * painter's pen, so the pen must be set before they are called.
 */
#include "U_DBGridTheme.h"

#include "U_CouleursQt.h"
#include "U_DBGrid.h"

#include <D_Theme.h>
#include <U_CrochetsStyle.h>

#include <TMemDataSet.h>

#include <QPainter>
#include <QPainterPath>

namespace {

// Fills a triangle pointing right, centred on Milieu. With X = 0 and Milieu = 10 its corners are
// (3, 6), (7, 10) and (3, 14).
void DessinerFleche(QPainter& Peintre, int X, int Milieu)
{
    QPainterPath fleche;
    fleche.moveTo(X + 3, Milieu - 4);
    fleche.lineTo(X + 7, Milieu);
    fleche.lineTo(X + 3, Milieu + 4);
    fleche.closeSubpath();
    Peintre.fillPath(fleche, Peintre.pen().color());
}

void DessinerIndicateur(QPainter& Peintre, TIndicateurGrille Indicateur, int X, int Milieu)
{
    switch (Indicateur) {
    case tigFleche: DessinerFleche(Peintre, X, Milieu); break;
    case tigMultiFleche:
        // Shifted by 2 to leave room for the small square at X: with X = 0 the square covers 0 to
        // 1 and the arrow runs from 5 to 9, still within LargeurIndicateur.
        DessinerFleche(Peintre, X + 2, Milieu);
        Peintre.fillRect(QRect(X, Milieu - 1, 2, 2), Peintre.pen().color());
        break;
    case tigMultiPoint: Peintre.fillRect(QRect(X + 4, Milieu - 1, 3, 3), Peintre.pen().color()); break;
    case tigEdition:  // a text cursor
        Peintre.drawLine(X + 5, Milieu - 4, X + 5, Milieu + 4);
        Peintre.drawLine(X + 3, Milieu - 4, X + 7, Milieu - 4);
        Peintre.drawLine(X + 3, Milieu + 4, X + 7, Milieu + 4);
        break;
    case tigInsertion:  // a star
        Peintre.drawLine(X + 5, Milieu - 4, X + 5, Milieu + 4);
        Peintre.drawLine(X + 1, Milieu - 2, X + 9, Milieu + 2);
        Peintre.drawLine(X + 1, Milieu + 2, X + 9, Milieu - 2);
        break;
    default: break;
    }
}

// Reduces Qt's flags to the code PositionTexte is given: 1 for right, 0 for centred, -1 for the
// rest, so a justified column counts as left.
int Alignement(Qt::Alignment A)
{
    if (A & (Qt::AlignRight | Qt::AlignTrailing))
        return 1;
    return A & Qt::AlignHCenter ? 0 : -1;
}

} // namespace

TDBGridDelegue::TDBGridDelegue(TDBGrid* Grille) : QStyledItemDelegate(Grille), FGrille(Grille)
{
}

void TDBGridDelegue::paint(QPainter* Peintre, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif()) {
        QStyledItemDelegate::paint(Peintre, Option, Index);
        return;
    }
    const TCouleursStyle style = theme.CouleursEnCours();
    // While Rafraichir refills the model a cell gets only its background; the columns and the text
    // are not looked at until the reading is over.
    if (FGrille->EnLecture()) {
        Peintre->fillRect(Option.rect, VersQColor(style.Cellule));
        return;
    }
    // value() returns a default column, with the window colours and left alignment, if the model
    // has a column that the list no longer has.
    const TDBGrid::TColonne colonne = FGrille->ColonnesAffichees().value(Index.column());
    TCelluleGrille cellule;
    cellule.CouleurColonne = colonne.Couleur;
    cellule.PoliceColonne = colonne.CouleurPolice;
    cellule.Surlignee = Option.state & QStyle::State_Selected;
    cellule.GrilleActive = FGrille->isEnabled();
    const TCouleursCrochet c = TDBGridTheme::CouleursCellule(cellule, style);
    Peintre->save();
    Peintre->fillRect(Option.rect, VersQColor(c.Brosse));
    // Keeps a text wider than its column from running into the next cell; the restore below lifts
    // the clip.
    Peintre->setClipRect(Option.rect);
    Peintre->setFont(Option.font);
    Peintre->setPen(VersQColor(c.Police));
    const QString texte = Index.data().toString();
    const QFontMetrics mesure(Option.font);
    const int largeur = mesure.horizontalAdvance(texte);
    const QPoint p = TDBGridTheme::PositionTexte(Option.rect, largeur, Alignement(colonne.Alignement),
                                                 Option.direction == Qt::RightToLeft, false);
    // The height runs from the text's top to the cell's last pixel row: with p.y() = 22 and a
    // bottom of 39 it is 18, which covers 22 to 39.
    Peintre->drawText(QRect(p.x(), p.y(), largeur + 1, Option.rect.bottom() - p.y() + 1), Qt::AlignLeft | Qt::AlignTop,
                      texte);
    Peintre->restore();
}

TIndicateurDBGrid::TIndicateurDBGrid(TDBGrid* Grille) : QHeaderView(Qt::Vertical, Grille), FGrille(Grille)
{
    // As the table view's own row header.
    setSectionsClickable(true);
    setHighlightSections(true);
}

void TIndicateurDBGrid::paintSection(QPainter* Peintre, const QRect& Rect, int Section) const
{
    const TDataModuleTheme& theme = DataModuleTheme();
    if (!theme.EstThemeActif()) {
        QHeaderView::paintSection(Peintre, Rect, Section);
        return;
    }
    const TCouleursStyle style = theme.CouleursEnCours();
    Peintre->save();
    Peintre->fillRect(Rect, VersQColor(style.CelluleFixe));
    Peintre->setPen(VersQColor(style.Fond).darker(125));
    Peintre->drawLine(Rect.topRight(), Rect.bottomRight());
    Peintre->drawLine(Rect.bottomLeft(), Rect.bottomRight());
    TMemDataSet* donnees = FGrille->DataSet();
    // The background and border lines are already drawn, so a closed dataset still gives a clean
    // empty cell, without a mark.
    if (donnees && donnees->Active()) {
        // Sections count from 0 and records from 1: record 3 is marked on section 2. The dataset's
        // state is passed for every row, so it is this flag that singles out the current one.
        const bool active = Section == donnees->RecNo() - 1;
        const bool choisie = FGrille->MultiSelect && FGrille->selectionModel()->isRowSelected(Section, QModelIndex());
        const TEtatGrille etat = donnees->State() == dsEdit     ? tegEdition
                                 : donnees->State() == dsInsert ? tegInsertion
                                                                : tegNavigation;
        // Both kinds of line shown: the cell is shrunk by one and the mark stands one pixel in.
        const bool lignes = FGrille->showGrid();
        const QRect cellule = lignes ? Rect.adjusted(1, 1, -1, -1) : Rect;
        const int x = TDBGridTheme::XIndicateur(cellule, LargeurIndicateur, lignes ? 1 : 2,
                                                layoutDirection() == Qt::RightToLeft);
        Peintre->setRenderHint(QPainter::Antialiasing);
        Peintre->setPen(VersQColor(style.TexteFixe));
        DessinerIndicateur(*Peintre, TDBGridTheme::Indicateur(active, choisie, etat), x, cellule.center().y());
    }
    Peintre->restore();
}
