/*
 * Watches the key presses of the whole application and acts on those aimed at the focused control
 * of one window. An F7 or F8 moves the dataset first, then the tree, and still goes on to the
 * control; an Enter may move the focus instead and stops there. The dataset and the tree are both
 * optional: a move does nothing for the one that is absent.
 */
#include "U_GestionClavier.h"

#include "U_ZUBInfosFenetre.h"

#include <TDataSource.h>
#include <TMemDataSet.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeView>

namespace {

// The node after Index in the whole tree, children first, collapsed or not.
QModelIndex NoeudSuivant(const QAbstractItemModel& Modele, QModelIndex Index)
{
    // A node with children is followed by its first child. Otherwise the loop climbs until a node
    // has a next sibling: from the last child of A it goes up to A, then gives B beside it. After
    // the last node of the tree the result is invalid.
    if (Modele.rowCount(Index) > 0) return Modele.index(0, 0, Index);
    while (Index.isValid()) {
        const QModelIndex frere = Index.siblingAtRow(Index.row() + 1);
        if (frere.isValid()) return frere;
        Index = Index.parent();
    }
    return {};
}

// The deepest last descendant of Index (Index itself without children).
QModelIndex DernierDescendant(const QAbstractItemModel& Modele, QModelIndex Index)
{
    while (Modele.rowCount(Index) > 0) Index = Modele.index(Modele.rowCount(Index) - 1, 0, Index);
    return Index;
}

QModelIndex NoeudPrecedent(const QAbstractItemModel& Modele, const QModelIndex& Index)
{
    // The node before B is the last line of its previous sibling's subtree: if A holds A1 and A2,
    // it is A2, not A. A first child gives its parent, and the first root an invalid index.
    if (Index.row() > 0) return DernierDescendant(Modele, Index.siblingAtRow(Index.row() - 1));
    return Index.parent();
}

} // namespace

TGestionClavier::TGestionClavier(QWidget* Fenetre) : QObject(Fenetre), FFenetre(Fenetre)
{
    // The window's controls get the keys first in Qt: the handler looks at them on the way in.
    qApp->installEventFilter(this);
}

TGestionClavier::~TGestionClavier() { qApp->removeEventFilter(this); }

bool TGestionClavier::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Evenement->type() != QEvent::KeyPress) return false;
    auto* controle = qobject_cast<QWidget*>(Objet);
    if (!controle || controle->window() != FFenetre) return false;
    // A key left by a control travels up to its parents: it is handled once, at its target.
    QWidget* cible = QApplication::focusWidget();
    // With no focused widget, only the window itself counts as the target.
    if (cible ? controle != cible : controle != FFenetre) return false;
    return ToucheEnfoncee(static_cast<const QKeyEvent&>(*Evenement));
}

bool TGestionClavier::ToucheEnfoncee(const QKeyEvent& Touche)
{
    const bool maj = Touche.modifiers() & Qt::ShiftModifier;
    if (Touche.key() == Qt::Key_F7 || Touche.key() == Qt::Key_F8) {
        const TTypeDeplacement type = Touche.key() == Qt::Key_F7 ? (maj ? tdFirst : tdPrior)
                                                                 : (maj ? tdLast : tdNext);
        DeplacerEnreg(type);
        DeplacerNoeud(type);
        return false;
    }
    if (!EntreeDeplaceFocus(Touche)) return false;
    ZUBInfosFenetre::FocaliserSuivant(FFenetre, true);
    return true;
}

// Both signals surround the move even if the dataset is already at its end and stays there;
// without an active dataset neither is sent.
void TGestionClavier::DeplacerEnreg(TTypeDeplacement Type)
{
    TMemDataSet* donnees = DataSource ? DataSource->DataSet() : nullptr;
    if (!donnees || !donnees->Active()) return;
    emit SurAvantDeplacementEnreg(this, Type);
    switch (Type) {
    case tdFirst: donnees->First(); break;
    case tdPrior: donnees->Prior(); break;
    case tdNext: donnees->Next(); break;
    case tdLast: donnees->Last(); break;
    }
    emit SurApresDeplacementEnreg(this, Type);
}

void TGestionClavier::DeplacerNoeud(TTypeDeplacement Type)
{
    if (!TreeView || !TreeView->model() || !TreeView->currentIndex().isValid()) return;
    const QAbstractItemModel& modele = *TreeView->model();
    // By Qt's convention children hang from column 0, so the walk starts there whichever cell of
    // the row is current.
    const QModelIndex courant = TreeView->currentIndex().siblingAtColumn(0);
    QModelIndex cible;
    switch (Type) {
    case tdFirst: cible = modele.index(0, 0); break;
    case tdPrior: cible = NoeudPrecedent(modele, courant); break;
    case tdNext: cible = NoeudSuivant(modele, courant); break;
    case tdLast: cible = DernierDescendant(modele, modele.index(modele.rowCount() - 1, 0)); break;
    }
    // Past either end of the tree the current node stays.
    if (!cible.isValid()) return;
    TreeView->setCurrentIndex(cible);
    TreeView->scrollTo(cible);
}

// Enter keeps its own meaning in multi-line edits (a new line) and on buttons.
bool TGestionClavier::EntreeDeplaceFocus(const QKeyEvent& Touche) const
{
    if (!Entree || (Touche.key() != Qt::Key_Return && Touche.key() != Qt::Key_Enter)) return false;
    QWidget* actif = QApplication::focusWidget();
    return !qobject_cast<QPlainTextEdit*>(actif) && !qobject_cast<QTextEdit*>(actif)
           && !qobject_cast<QAbstractButton*>(actif);
}
