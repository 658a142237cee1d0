#include "U_DelegueCompteBanque.h"

#include "F_ModifCompte.h"
#include "U_EditCompteQt.h"
#include "U_ZUBBdd.h"
#include "U_ZUBTable.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScopeGuard>

namespace {

// The cell the edit was opened on, and the text its last passed check accepted.
const char* const ProprieteIndex = "IndexCompte";
const char* const ProprieteAccepte = "CompteAccepte";

QModelIndex IndexEdition(const TEditCompte& Edit)
{
    return Edit.property(ProprieteIndex).value<QPersistentModelIndex>();
}

}  // namespace

TDelegueCompteBanque::TDelegueCompteBanque(const QColor& Couleur, QObject* Parent) : TDelegueRupture(Couleur, Parent) {}

QWidget* TDelegueCompteBanque::createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const
{
    auto* edit = new TEditCompte(Parent);
    edit->setObjectName(QStringLiteral("EditCompteBanque"));
    edit->SetRechercheInc(true);
    edit->SetRechercheParLib(true);
    edit->FicheCompte = FicheCompteParLaCarte();
    edit->setProperty(ProprieteIndex, QVariant::fromValue(QPersistentModelIndex(Index)));
    connect(edit, &TEditCompte::Sortie, this, &TDelegueCompteBanque::SortieEdit);
    // The grid lets go of its editor before taking the focus back: the edit's end is its deletion.
    connect(edit, &QObject::destroyed, this, &TDelegueCompteBanque::EditFermee);
    return edit;
}

void TDelegueCompteBanque::SortieEdit()
{
    if (auto* edit = qobject_cast<TEditCompte*>(sender()); edit && !FControleEnCours)
        Terminer(edit, NoHint, false);
}

void TDelegueCompteBanque::EditFermee()
{
    emit EditionCompte(false);
}

bool TDelegueCompteBanque::Ouvert(TEditCompte* Edit) const
{
    const auto* grille = qobject_cast<const QAbstractItemView*>(parent());
    return grille && grille->indexWidget(IndexEdition(*Edit)) == Edit;
}

void TDelegueCompteBanque::setModelData(QWidget* Editeur, QAbstractItemModel* Modele, const QModelIndex& Index) const
{
    auto* edit = qobject_cast<TEditCompte*>(Editeur);
    if (!edit) {
        TDelegueRupture::setModelData(Editeur, Modele, Index);
        return;
    }
    if (FControleEnCours)
        return;
    // The grid commits on its own when its current cell moves: the account is checked then too.
    if (edit->property(ProprieteAccepte).toString() != edit->text() && !Controler(*edit, Index, false))
        return;
    edit->setProperty(ProprieteAccepte, edit->text());
    Modele->setData(Index, edit->text(), Qt::EditRole);
}

bool TDelegueCompteBanque::Controler(TEditCompte& Edit, const QModelIndex& Index, bool Focaliser) const
{
    FControleEnCours = true;
    const auto fin = qScopeGuard([this] { FControleEnCours = false; });
    auto comptes = ZUBBdd::CreerTable(QStringLiteral("DB_D_COMPTA"), QStringLiteral("COMPTE"), QStringLiteral("PrimaryKey"));
    const TDateTime date(Index.sibling(Index.row(), 0).data(RoleDateLigne).toDouble());
    return Edit.ControlerCompte(*comptes, QString(), Focaliser, true, Edit.window(), date);
}

void TDelegueCompteBanque::Terminer(TEditCompte* Edit, QAbstractItemDelegate::EndEditHint Fin, bool Garder)
{
    // The grid closes the edit itself when its current cell moves, and an edit it closes still
    // sees its focus go.
    if (!Ouvert(Edit))
        return;
    if (!Controler(*Edit, IndexEdition(*Edit), Garder)) {
        if (!Garder)
            emit closeEditor(Edit, NoHint);
        return;
    }
    Edit->setProperty(ProprieteAccepte, Edit->text());
    emit commitData(Edit);
    emit closeEditor(Edit, Fin);
}

bool TDelegueCompteBanque::eventFilter(QObject* Objet, QEvent* Evenement)
{
    auto* edit = qobject_cast<TEditCompte*>(Objet);
    if (!edit)
        return TDelegueRupture::eventFilter(Objet, Evenement);
    switch (Evenement->type()) {
    case QEvent::FocusIn:
        emit EditionCompte(true);
        return false;
    case QEvent::FocusOut: {
        // A message or the account card over the window is no leaving; the edit's own exit
        // (TEditCompte::Sortie) checks the account when it really leaves.
        const Qt::FocusReason raison = static_cast<QFocusEvent*>(Evenement)->reason();
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
            emit EditionCompte(false);
        return false;
    }
    case QEvent::KeyPress:
        break;
    default:
        return TDelegueRupture::eventFilter(Objet, Evenement);
    }
    switch (static_cast<QKeyEvent*>(Evenement)->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return: {
        // The edit completes the number or takes the list's entry first.
        QPointer<TEditCompte> cible(edit);
        QMetaObject::invokeMethod(
            this, [this, cible] { if (cible) Terminer(cible, SubmitModelCache, true); }, Qt::QueuedConnection);
        return false;
    }
    case Qt::Key_Tab:
        Terminer(edit, EditNextItem, true);
        return true;
    case Qt::Key_Backtab:
        Terminer(edit, EditPreviousItem, true);
        return true;
    case Qt::Key_Escape:
        // Escape first closes the edit's list.
        if (edit->Liste() && edit->Liste()->isVisible())
            return false;
        return TDelegueRupture::eventFilter(Objet, Evenement);
    default:
        return false;
    }
}
