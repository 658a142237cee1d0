#pragma once
// Conversions of pictures for the windows.

#include <QIcon>
#include <QPixmap>

class ZUBConvertir {
public:
    ZUBConvertir() = delete;
    // A Largeur x Hauteur icon, fully opaque, whose picture is Image stretched
    // to that size, or the button-face colour when Image is empty.
    static QIcon ConvertirBitmapEnIcone(const QPixmap& Image, int Largeur, int Hauteur);
};
