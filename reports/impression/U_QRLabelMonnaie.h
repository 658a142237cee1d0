#pragma once
// An amount label of a report: the amount formatted as the amount labels of the windows show it
// (with cents, without, or with four decimals), right-justified, empty for a zero amount when
// AffZero is off. Four decimals imply cents and clearing cents clears them; a change of
// QuatreDecimales shows at the next amount.

#include "Currency.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

class TQRLabelMonnaie {
public:
    Currency Montant() const { return FMontant; }
    void SetMontant(Currency Valeur);
    bool AffZero() const { return FAffZero; }
    void SetAffZero(bool Valeur);
    bool AffCentimes() const { return FAffCentimes; }
    void SetAffCentimes(bool Valeur);
    bool QuatreDecimales() const { return FQuatreDecimales; }
    void SetQuatreDecimales(bool Valeur);
    const QString& Caption() const { return FCaption; }

    QFont Police;
    void Dessiner(QPainter& Canvas, const QRect& Zone) const;

private:
    void Afficher();
    Currency FMontant;
    bool FAffZero = true;
    bool FAffCentimes = true;
    bool FQuatreDecimales = false;
    bool FQuatreDecimalesAffichees = false;
    QString FCaption = QStringLiteral("0,00");
};
