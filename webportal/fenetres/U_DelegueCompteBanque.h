#pragma once
// The account column of the review's bank-feed grid: the account is typed in the account edit
// (search by label, drop-down list of the chart) and reaches the cell only once the edit's full
// check against the dossier's chart has passed; a missing account is created through the account
// card. Enter and Tab check at once and keep the edit open on a refusal; leaving the edit any other
// way checks too, and a refused account leaves the cell as it was. Main thread.

#include "U_DelegueRupture.h"

class TEditCompte;

// The date of a row's entry, as the first cell holds it (a TDateTime's value; none on a heading
// row), for the supervision check.
inline constexpr int RoleDateLigne = Qt::UserRole + 3;

class TDelegueCompteBanque : public TDelegueRupture {
    Q_OBJECT
public:
    TDelegueCompteBanque(const QColor& Couleur, QObject* Parent);

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editeur, QAbstractItemModel* Modele, const QModelIndex& Index) const override;

signals:
    // The account edit took the focus (true), lost it to another control of the window or was
    // closed (false).
    void EditionCompte(bool Focus);

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private slots:
    // The edit's own exit checks passed: the focus went to another control of the window.
    void SortieEdit();
    void EditFermee();

private:
    // The edit is the grid's editor still (the grid closes it itself when its current cell moves).
    bool Ouvert(TEditCompte* Edit) const;
    // The edit's full check of its text for the row of Index; true when the account may be used.
    bool Controler(TEditCompte& Edit, const QModelIndex& Index, bool Focaliser) const;
    // Checks, then writes the account and closes the edit with Fin; a refusal closes it without
    // writing unless Garder, which keeps it open.
    void Terminer(TEditCompte* Edit, QAbstractItemDelegate::EndEditHint Fin, bool Garder);

    // A check is showing its messages or the account card: the edit's leaving is none.
    mutable bool FControleEnCours = false;
};
