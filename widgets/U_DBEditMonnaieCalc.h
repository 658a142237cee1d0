#pragma once
// Amount edits bound to a field. TDBEditMonnaie keeps amount typing rules and draws its field
// formatted while it does not have the focus; TDBEditMonnaieCalc opens, on F12, a calculator edit
// over itself whose validated result goes to the field.

#include "U_DBControles.h"

#include <Currency.h>

class TEditMonnaieCalc;

class TDBEditMonnaie : public TDBEdit {
    Q_OBJECT
public:
    explicit TDBEditMonnaie(QWidget* Parent = nullptr);

    bool QuatreDecimales = false;

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
    void paintEvent(QPaintEvent* Evenement) override;
    // A pasted amount is typed, and refused unless it comes out whole.
    void Coller(const QString& Texte) override;
    // A dropped amount, an input method's commit and the middle-click paste are pasted as above.
    void dropEvent(QDropEvent* Evenement) override;
    void inputMethodEvent(QInputMethodEvent* Evenement) override;
    void mouseReleaseEvent(QMouseEvent* Evenement) override;
};

class TDBEditMonnaieCalc : public TDBEditMonnaie {
    Q_OBJECT
public:
    explicit TDBEditMonnaieCalc(QWidget* Parent = nullptr);

    // Negative amounts refused ("Montant négatif interdit.").
    bool NegInterdit = true;
    TEditMonnaieCalc* EditMonnaieIncrust() const { return FIncrust; }

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;

private:
    void SurValider(Currency Montant);

    TEditMonnaieCalc* FIncrust;
};
