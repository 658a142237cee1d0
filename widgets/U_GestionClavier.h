#pragma once
// The keyboard conventions of record windows, placed on a window: F7 and F8 move to the previous
// and next record of a dataset and node of a tree (with Shift, the first and the last), and Enter
// may move the focus to the next control. Keys reach the window's controls afterwards as usual;
// only an Enter that moves the focus is consumed.

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QTreeView;
class QWidget;
class TDataSource;

enum TTypeDeplacement { tdFirst, tdPrior, tdNext, tdLast };

class TGestionClavier : public QObject {
    Q_OBJECT
public:
    // Fenetre: the window whose keys are seen first; it owns the handler.
    explicit TGestionClavier(QWidget* Fenetre);
    ~TGestionClavier() override;

    TDataSource* DataSource = nullptr;
    QPointer<QTreeView> TreeView;
    bool Entree = false;

signals:
    void SurAvantDeplacementEnreg(TGestionClavier* Sender, TTypeDeplacement TypeDeplacement);
    void SurApresDeplacementEnreg(TGestionClavier* Sender, TTypeDeplacement TypeDeplacement);

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    // True when the key was consumed.
    bool ToucheEnfoncee(const QKeyEvent& Touche);
    void DeplacerEnreg(TTypeDeplacement Type);
    void DeplacerNoeud(TTypeDeplacement Type);
    bool EntreeDeplaceFocus(const QKeyEvent& Touche) const;

    QWidget* FFenetre;
};
