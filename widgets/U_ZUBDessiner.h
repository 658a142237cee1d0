#pragma once
// Drawing of cell contents (an amount, a text, a date, a rate) into a
// rectangle, with the theme's colours. The painter's brush is the cell's
// background: the highlight colour means a selected cell, whose text takes
// the selected-text colour.

#include <TDateTime.h>
#include <U_GestionCouleurs.h>
#include <U_ZUBFormater.h>

#include <QRect>
#include <QString>

class QImage;
class QPainter;
class QWidget;

class ZUBDessiner {
public:
    ZUBDessiner() = delete;

    // Nothing for an empty S; otherwise the background, then, unless the
    // value is 0 and AffZeros is false, S formatted by Fmt, right-aligned
    // Decalage pixels inside the right edge, in the sign's colour.
    static void Monnaie(QPainter& Canvas, const QRect& Rect, const QString& S, bool AffZeros, TZUBTypeChamp Fmt,
                        int Decalage);
    // The background, then the text clipped to Rect, 2 pixels inside the
    // edge of its alignment; a centred text wider than the cell starts at
    // the left. CouleurTexte is used unless it is clNone (the grid's text
    // colour) or the cell is selected (unless ForcerCouleur).
    static void Texte(QPainter& Canvas, const QRect& Rect, const QString& Texte, bool Gras,
                      Qt::Alignment Alignement, TColor CouleurTexte, bool ForcerCouleur);
    // The date in the short format of the process, left-aligned, in black.
    static void Date(QPainter& Canvas, const QRect& Rect, TDateTime LaDate, bool Gras);
    // The rate with at least NbDecimal decimals, blue for 0 or more, red below.
    static void Taux(QPainter& Canvas, const QRect& Rect, double Taux, bool Gras, Qt::Alignment Alignement,
                     int NbDecimal);

    // Icon Index of the theme's icons (IconesTheme order) into Rect: in its own colours, keeping its
    // proportions, with clNone; every drawn pixel in CouleurImage otherwise.
    static void Image(QPainter& Canvas, const QRect& Rect, int Index, TColor CouleurImage);
    // White on a selected row, in its own colours otherwise.
    static void Image(QPainter& Canvas, const QRect& Rect, int Index, bool LigneSelectionnee);
    // Index designates an icon name of ImageList.
    static void Image(QPainter& Canvas, const QRect& Rect, int Index, const QStringList& ImageList,
                      bool LigneSelectionnee);
    // The picture of a report image becomes icon IndexIcone of the theme's icons, WidthIcone x
    // HeightIcone, in its own colours on a transparent ground (nothing drawn for an index outside
    // the icons).
    static void DessinerIconeQRImage(QImage& QRImageADessiner, int IndexIcone, int WidthIcone, int HeightIcone);
    // The control's window cut to a rectangle with rounded corners.
    static void ArrondirAngleControl(QWidget& Control, int TailleArrondi);

    // The cell is selected: the painter's brush is the highlight colour.
    static bool EstCelluleSelectionnee(const QPainter& Canvas);
};
