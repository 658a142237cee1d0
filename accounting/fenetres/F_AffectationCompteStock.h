#pragma once
// "Affectation compte de stock": the purchase accounts a stock account can be linked to, ticked
// when linked to it, with the stock accounts each already feeds. The list first shows the
// accounts linked nowhere; two boxes and a typed root widen or narrow it. Double click or Space
// ticks and unticks the selected rows; "&Ok" writes only the ticks that changed. Controls are
// named as the macro scripts and tests reach them.

#include "U_ListeAffectationStock.h"

#include <QDialog>

class QCheckBox;
class QTableWidget;
class TEditRacine;

class TFormAffectationCompteStock : public QDialog {
    Q_OBJECT
public:
    explicit TFormAffectationCompteStock(QWidget* Parent = nullptr);

    // Loads the list for CptCode and shows the window modally; with no purchase account in the
    // chart, warns "Aucun compte disponible pour l'affectation" and shows nothing.
    void AfficherFeuille(const QString& CptCode);
    // The loading alone; false when the chart has no purchase account.
    bool Preparer(const QString& CptCode);
    void FiltrerListe();
    void BasculerSelection();
    // Writes the changed ticks; false, with the reason told, when the dossier refused them.
    bool ValiderAffectations();
    const TListeAffectationStock& Liste() const { return FListe; }

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void RemplirGrille();
    void Chercher();

    TListeAffectationStock FListe;
    QTableWidget* FGrille = nullptr;
    QCheckBox* FCoches = nullptr;
    QCheckBox* FAffectes = nullptr;
    TEditRacine* FRacine = nullptr;
};
