#pragma once
// The window of a countdown (IFenetreCompteARebours): a picture, the advice
// text, the action button that shows the seconds left, and "Annuler". Each
// second it tells the logic; the logic decides when the action is done and
// whether a closing is confirmed.

#include <QDialog>
#include <QTimer>

class IFenetreCompteARebours;
class QLabel;
class TXPBitBtn;

class TFormCompteARebours : public QDialog {
    Q_OBJECT
public:
    explicit TFormCompteARebours(IFenetreCompteARebours& Logique, QWidget* Parent = nullptr);

    // Shows the window modally; true when it closed with the action.
    bool Executer();
    // One tick of the timer: a second went by.
    void Seconde();

    QTimer Timer;
    QLabel* Image;
    QLabel* LabelPatientez;
    TXPBitBtn* XPBitBtnReessayer;
    TXPBitBtn* XPBitBtnAnnuler;

protected:
    void reject() override;

private:
    void Actualiser();

    IFenetreCompteARebours& FLogique;
};
