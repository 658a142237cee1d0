/*
 * Converts colour numbers to QColor and back. System colours are read from the application's
 * palette at each call, so a result kept by the caller does not follow a later palette change. The
 * way back gives plain RGB, without alpha.
 */
#include "U_CouleursQt.h"

#include <QApplication>
#include <QPalette>

QColor VersQColor(TColor Couleur)
{
    if (EstCouleurSysteme(Couleur)) {
        const QPalette palette = QApplication::palette();
        switch (Couleur) {
        case clHighlight: return palette.color(QPalette::Highlight);
        case clBtnFace: return palette.color(QPalette::Button);
        case clGrayText: return palette.color(QPalette::Disabled, QPalette::Text);
        case clWindowText: return palette.color(QPalette::WindowText);
        case clWindow: return palette.color(QPalette::Base);
        // The style's frame shade, which stands out on its windows and on white alike.
        case clWindowFrame: return palette.color(QPalette::Mid);
        default: return palette.color(QPalette::Window);
        }
    }
    // Red is the lowest byte: 0x00332211 gives red 0x11, green 0x22, blue 0x33.
    const auto c = static_cast<std::uint32_t>(Couleur);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

TColor DepuisQColor(const QColor& Couleur)
{
    return CouleurRGB(Couleur.red(), Couleur.green(), Couleur.blue());
}
