/*
 * Keeps an amount with its ready-made caption: the setters that change what is shown rebuild the
 * text through Afficher, and Dessiner only draws it.
 */
#include "U_QRLabelMonnaie.h"

#include "U_SaisieMonnaie.h"

#include <QPainter>

void TQRLabelMonnaie::SetMontant(Currency Valeur)
{
    FMontant = Valeur;
    // The requested four decimals take effect here; until then SetQuatreDecimales leaves the
    // current caption alone, even if another setter rebuilds it.
    FQuatreDecimalesAffichees = FQuatreDecimales;
    Afficher();
}

void TQRLabelMonnaie::SetAffZero(bool Valeur)
{
    FAffZero = Valeur;
    Afficher();
}

void TQRLabelMonnaie::SetAffCentimes(bool Valeur)
{
    FAffCentimes = Valeur;
    if (!Valeur) FQuatreDecimales = FQuatreDecimalesAffichees = false;
    Afficher();
}

void TQRLabelMonnaie::SetQuatreDecimales(bool Valeur)
{
    FQuatreDecimales = Valeur;
    if (Valeur) FAffCentimes = true;
}

void TQRLabelMonnaie::Afficher()
{
    TFormatMontant format;
    format.VideAZero = !FAffZero;
    format.AffCentimes = FAffCentimes || FQuatreDecimalesAffichees;
    format.QuatreDecimales = FQuatreDecimalesAffichees;
    FCaption = TexteMontant(FMontant, format);
}

void TQRLabelMonnaie::Dessiner(QPainter& Canvas, const QRect& Zone) const
{
    Canvas.save();
    Canvas.setFont(Police);
    Canvas.drawText(Zone, Qt::AlignRight | Qt::AlignVCenter, FCaption);
    Canvas.restore();
}
