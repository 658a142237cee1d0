/*
 * Paints the picture over an opaque image of the requested size and wraps the result as an icon.
 */
#include "U_ZUBConvertir.h"

#include "U_CouleursQt.h"

#include <QPainter>

QIcon ZUBConvertir::ConvertirBitmapEnIcone(const QPixmap& Image, int Largeur, int Hauteur)
{
    // An image without alpha channel: the whole icon is opaque.
    QImage couleur(Largeur, Hauteur, QImage::Format_RGB32);
    if (Image.isNull() || Image.width() == 0 || Image.height() == 0) {
        couleur.fill(VersQColor(clBtnFace));
    } else {
        // The black ground shows wherever Image is transparent, since the target has no alpha.
        couleur.fill(Qt::black);
        QPainter peintre(&couleur);
        // Width and height are stretched separately, so proportions are not kept.
        peintre.drawPixmap(QRect(0, 0, Largeur, Hauteur), Image);
    }
    return QIcon(QPixmap::fromImage(couleur));
}
