#pragma once
// The one-time window of the 2012 review of the annualised Fillon reduction, shown while a payroll
// dossier database of 2012 or later is upgraded: the employees to check, the printing of their
// list, and "Recalculer les bulletins", which marks every establishment for the recomputation of
// its pay statements. The window has its own connection to the database (alias "DB_MAJ_D_PAIE"),
// closed with it.

#include "E_QRTexte.h"

#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class TZUBDataBase;

class TFormMajFillon2011 : public QDialog {
    Q_OBJECT
public:
    TFormMajFillon2011(TContexteImpression& Contexte, QWidget* Parent = nullptr);
    ~TFormMajFillon2011() override;

    QString CheminBase;

    // Shows the window (modal) when the database's year is after 2011; true when the pay
    // statements were marked for recomputation.
    bool AfficherFeuille();
    // Connects the database and fills the list; AfficherFeuille does it before showing.
    void Preparer();
    // "Recalculer les bulletins": every establishment marked, the window closed with OK.
    void Recalculer();
    // "&Edition": the list previewed (or printed, per the report's settings).
    void Editer();

    QListWidget* Liste() const { return FListe; }
    QPushButton* BoutonRecalculer() const { return FRecalculer; }
    // The report of the list, filled by Preparer.
    TQRTexte& Edition() const;

private:
    class TEditionFillon;
    std::unique_ptr<TZUBDataBase> FDBDPaie;
    std::unique_ptr<TEditionFillon> FEdition;
    QListWidget* FListe = nullptr;
    QPushButton* FRecalculer = nullptr;
};
