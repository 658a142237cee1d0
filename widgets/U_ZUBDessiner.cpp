#include "U_ZUBDessiner.h"

#include "U_CouleursQt.h"

#include <Exceptions.h>
#include <FormatSettings.h>
#include <SysUtils.h>
#include <U_ZUBUtilsTheme.h>

#include <QPainter>

namespace {

// Text is written 2 pixels inside the cell.
constexpr int Marge = 2;

} // namespace

bool ZUBDessiner::EstCelluleSelectionnee(const QPainter& Canvas)
{
    return Canvas.brush().color() == VersQColor(clHighlight);
}

void ZUBDessiner::Monnaie(QPainter& Canvas, const QRect& Rect, const QString& S, bool AffZeros, TZUBTypeChamp Fmt,
                          int Decalage)
{
    if (S.isEmpty()) return;
    Canvas.save();
    Canvas.fillRect(Rect, Canvas.brush());
    try {
        const float valeur = static_cast<float>(StrToFloat(S));
        if (AffZeros || valeur != 0) {
            const TColor couleur = EstCelluleSelectionnee(Canvas)
                                       ? ZUBUtilsTheme::ObtenirCouleurTexteGrille(ztcSelection, clNone)
                                   : valeur >= 0 ? ZUBUtilsTheme::ObtenirCouleurMontantPositif()
                                                 : ZUBUtilsTheme::ObtenirCouleurMontantNegatif();
            Canvas.setPen(VersQColor(couleur));
            const QString texte = ZUBFormater::Chaine(S, Fmt);
            const int droite = Rect.right() + 1 - Decalage;
            const int largeur = Canvas.fontMetrics().horizontalAdvance(texte);
            Canvas.drawText(QPoint(droite - largeur, Rect.top() + Decalage + Canvas.fontMetrics().ascent()), texte);
        }
    } catch (...) {
        Canvas.restore();
        throw;
    }
    Canvas.restore();
}

void ZUBDessiner::Texte(QPainter& Canvas, const QRect& Rect, const QString& Texte, bool Gras,
                        Qt::Alignment Alignement, TColor CouleurTexte, bool ForcerCouleur)
{
    Canvas.save();
    Canvas.fillRect(Rect, Canvas.brush());
    QFont police = Canvas.font();
    police.setBold(Gras);
    Canvas.setFont(police);
    const bool selection = EstCelluleSelectionnee(Canvas);
    const TColor couleur =
        !selection || ForcerCouleur
            ? ZUBUtilsTheme::ObtenirCouleurTexteAuto(DepuisQColor(Canvas.brush().color()),
                                                     ZUBUtilsTheme::ObtenirCouleurTexteGrille(ztcNormal, CouleurTexte))
            : ZUBUtilsTheme::ObtenirCouleurTexteGrille(ztcSelection, clNone);
    Canvas.setPen(VersQColor(couleur));
    Canvas.setClipRect(Rect);
    const int largeur = Canvas.fontMetrics().horizontalAdvance(Texte);
    int x = Rect.left() + Marge;
    if (Alignement & Qt::AlignRight) {
        x = Rect.right() + 1 - Marge - largeur;
    } else if (Alignement & Qt::AlignHCenter) {
        const int d = (Rect.width() - largeur) / 2;
        x = d < 0 ? Rect.left() + Marge : Rect.left() + d;
    }
    Canvas.drawText(QPoint(x, Rect.top() + Marge + Canvas.fontMetrics().ascent()), Texte);
    Canvas.restore();
}

void ZUBDessiner::Date(QPainter& Canvas, const QRect& Rect, TDateTime LaDate, bool Gras)
{
    Texte(Canvas, Rect, ZUBFormater::Date(LaDate), Gras, Qt::AlignLeft, clBlack, false);
}

void ZUBDessiner::Taux(QPainter& Canvas, const QRect& Rect, double Taux, bool Gras, Qt::Alignment Alignement,
                       int NbDecimal)
{
    const QChar separateur = FormatSettings().DecimalSeparator;
    const QString texte = FloatToStr(Taux);
    const qsizetype position = texte.indexOf(separateur);
    const QString entier = position < 0 ? texte : texte.left(position);
    QString decimales = position < 0 ? QString() : texte.mid(position + 1);
    if (decimales.size() < NbDecimal) decimales = decimales.leftJustified(NbDecimal, u'0');
    ZUBDessiner::Texte(Canvas, Rect, entier + separateur + decimales, Gras, Alignement, Taux >= 0 ? clBlue : clRed,
                       false);
}
