#pragma once
// The window "Détail connexions" on Qt Widgets: the grid of the commons' connected users of its
// form (F_AProposDetailsConnexions.h), the count, "&Rafraichir" and "&Fermer"; in upgrade mode a
// top panel says which base could not be upgraded and which applications to leave. A click on a
// column title sorts by that column, its title marked by ">" and bold.

#include "U_FicheBDD.h"

#include <memory>

class QLabel;
class QFrame;
class TDBGrid;
class TDataSource;
class TFormAProposDetailsConnexions;
class TXPBitBtn;

class TFenetreAProposDetailsConnexions : public TFicheBDD {
    Q_OBJECT
public:
    explicit TFenetreAProposDetailsConnexions(TFormAProposDetailsConnexions& Fiche, QWidget* Parent = nullptr);
    ~TFenetreAProposDetailsConnexions() override;

    QFrame* PanelHaut;
    QLabel* LabelMaj1;
    QLabel* LabelMaj2;
    QLabel* LabelMaj3;
    TDBGrid* DBGridDetailsConnexions;
    QLabel* StaticTextNbrUtilisateurs;
    TXPBitBtn* XPBitBtnRafraichir;
    TXPBitBtn* XPBitBtnFermer;

    // Opens the query, shows the count and the upgrade panel (what showing does).
    void Preparer();
    void TitreClique(int Colonne);
    void Rafraichir();

protected:
    void showEvent(QShowEvent* Evenement) override;
    void closeEvent(QCloseEvent* Evenement) override;

private:
    void AfficherGrille();
    TFormAProposDetailsConnexions& FFiche;
    std::unique_ptr<TDataSource> FSource;
    bool FPrepare = false;
};
