/*
 * Paints cell contents and theme icons with a painter the caller has prepared. The brush must be
 * set beforehand, because it gives both the background and the selected state. Monnaie and Texte
 * do the text drawing themselves and restore the painter afterwards, while Date and Taux build a
 * string and go through Texte. The Image overloads lead to the one taking a colour, which turns an
 * index into a name of IconesTheme() and draws that icon.
 */
#include "U_ZUBDessiner.h"

#include "U_CouleursQt.h"

#include <Exceptions.h>
#include <FormatSettings.h>
#include <SysUtils.h>
#include <U_ZUBUtilsTheme.h>

#include "U_Theme.h"

#include <U_IconesTheme.h>

#include <algorithm>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {

// Text is written 2 pixels inside the cell.
constexpr int Marge = 2;

} // namespace

bool ZUBDessiner::EstCelluleSelectionnee(const QPainter& Canvas)
{
    // The match is exact: a background merely close to the highlight colour counts as not
    // selected.
    return Canvas.brush().color() == VersQColor(clHighlight);
}

void ZUBDessiner::Monnaie(QPainter& Canvas, const QRect& Rect, const QString& S, bool AffZeros, TZUBTypeChamp Fmt,
                          int Decalage)
{
    if (S.isEmpty()) return;
    Canvas.save();
    // The background is painted before S is converted, so a zero that is not shown still leaves a
    // filled cell.
    Canvas.fillRect(Rect, Canvas.brush());
    try {
        // The number serves only to test for zero and sign. The text is formatted from S itself,
        // so the lower precision of a float does not reach the display.
        const float valeur = static_cast<float>(StrToFloat(S));
        if (AffZeros || valeur != 0) {
            const TColor couleur = EstCelluleSelectionnee(Canvas)
                                       ? ZUBUtilsTheme::ObtenirCouleurTexteGrille(ztcSelection, clNone)
                                   : valeur >= 0 ? ZUBUtilsTheme::ObtenirCouleurMontantPositif()
                                                 : ZUBUtilsTheme::ObtenirCouleurMontantNegatif();
            Canvas.setPen(VersQColor(couleur));
            const QString texte = ZUBFormater::Chaine(S, Fmt);
            // QRect::right() is the last pixel inside, hence the + 1. For a cell from 0 to 99 with
            // Decalage 2, the text ends at 98, and a text 30 wide starts at 68.
            const int droite = Rect.right() + 1 - Decalage;
            const int largeur = Canvas.fontMetrics().horizontalAdvance(texte);
            // Drawing at a point places the baseline there, so the ascent is added to bring the
            // top of the letters to the wanted height.
            Canvas.drawText(QPoint(droite - largeur, Rect.top() + Decalage + Canvas.fontMetrics().ascent()), texte);
        }
    } catch (...) {
        // The painter belongs to the caller, so the save is balanced before the exception goes on.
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
    // A selected cell takes the selection colour unless ForcerCouleur is set. Otherwise the
    // requested colour goes through ObtenirCouleurTexteAuto together with the background colour.
    const TColor couleur =
        !selection || ForcerCouleur
            ? ZUBUtilsTheme::ObtenirCouleurTexteAuto(DepuisQColor(Canvas.brush().color()),
                                                     ZUBUtilsTheme::ObtenirCouleurTexteGrille(ztcNormal, CouleurTexte))
            : ZUBUtilsTheme::ObtenirCouleurTexteGrille(ztcSelection, clNone);
    Canvas.setPen(VersQColor(couleur));
    Canvas.setClipRect(Rect);
    // Measured after the bold setting is applied, since bold changes the width that the alignment
    // relies on.
    const int largeur = Canvas.fontMetrics().horizontalAdvance(Texte);
    int x = Rect.left() + Marge;
    if (Alignement & Qt::AlignRight) {
        x = Rect.right() + 1 - Marge - largeur;
    } else if (Alignement & Qt::AlignHCenter) {
        // A text 60 wide in a cell 100 wide starts 20 pixels in. In a cell 50 wide the difference
        // is negative, so it starts at the left margin and the clip cuts its end.
        const int d = (Rect.width() - largeur) / 2;
        x = d < 0 ? Rect.left() + Marge : Rect.left() + d;
    }
    // Vertical alignment flags have no effect; the text sits at the top margin.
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
    // Zeros are added but digits are never cut: with NbDecimal 2, 5.5 gets the decimals "50" and
    // 5.125 keeps "125".
    if (decimales.size() < NbDecimal) decimales = decimales.leftJustified(NbDecimal, u'0');
    // Blue and red give way to the selection colour on a selected cell, because ForcerCouleur is
    // false.
    ZUBDessiner::Texte(Canvas, Rect, entier + separateur + decimales, Gras, Alignement, Taux >= 0 ? clBlue : clRed,
                       false);
}

void ZUBDessiner::Image(QPainter& Canvas, const QRect& Rect, int Index, TColor CouleurImage)
{
    if (Index < 0 || Index >= IconesTheme().size())
        return;
    const QString nom = IconesTheme().at(Index).first;
    if (CouleurImage == clNone) {
        // The icon gets the largest centred square that fits: in a 40 x 20 cell it is 20 wide and
        // starts 10 pixels from the left.
        const int cote = std::min(Rect.width(), Rect.height());
        const QRect carre(Rect.x() + (Rect.width() - cote) / 2, Rect.y() + (Rect.height() - cote) / 2, cote, cote);
        IconeTheme(nom).paint(&Canvas, carre);
        return;
    }
    // In a fixed colour the picture is requested at the full size of Rect rather than at the
    // centred square.
    Canvas.drawPixmap(Rect.topLeft(), ImageIcone(nom, Rect.width(), Rect.height(), CouleurImage));
}

void ZUBDessiner::Image(QPainter& Canvas, const QRect& Rect, int Index, bool LigneSelectionnee)
{
    Image(Canvas, Rect, Index, LigneSelectionnee ? clWhite : clNone);
}

void ZUBDessiner::Image(QPainter& Canvas, const QRect& Rect, int Index, const QStringList& ImageList,
                        bool LigneSelectionnee)
{
    if (Index < 0 || Index >= ImageList.size())
        return;
    const QString& nom = ImageList.at(Index);
    // Index counts in ImageList, so the name is searched, ignoring case, to find its position
    // among the theme's icons. A name not found draws nothing.
    for (int i = 0; i < IconesTheme().size(); ++i)
        if (IconesTheme().at(i).first.compare(nom, Qt::CaseInsensitive) == 0)
            return Image(Canvas, Rect, i, LigneSelectionnee);
}

void ZUBDessiner::DessinerIconeQRImage(QImage& QRImageADessiner, int IndexIcone, int WidthIcone, int HeightIcone)
{
    // At least one pixel each way, because a painter cannot work on an image of zero size.
    QImage icone(std::max(1, WidthIcone), std::max(1, HeightIcone), QImage::Format_ARGB32_Premultiplied);
    icone.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is handed over.
        QPainter canvas(&icone);
        Image(canvas, icone.rect(), IndexIcone, clNone);
    }
    QRImageADessiner = icone;
}

void ZUBDessiner::ArrondirAngleControl(QWidget& Control, int TailleArrondi)
{
    QPainterPath contour;
    // TailleArrondi is the diameter of the corners: 20 gives a radius of 10.
    contour.addRoundedRect(QRectF(Control.rect()), TailleArrondi / 2.0, TailleArrondi / 2.0);
    // An edit keeps its text clear of the rounded corners.
    if (auto* edit = qobject_cast<QLineEdit*>(&Control))
        edit->setTextMargins(4, 4, 4, 4);
    // The mask is computed from the present size and does not follow a resize, so the call must be
    // repeated when the control changes size.
    Control.setMask(QRegion(contour.toFillPolygon().toPolygon()));
    Control.update();
}
