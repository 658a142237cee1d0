#pragma once

#include <QtGlobal>

// Twips per pixel of the layout, which works at 96 dots per inch (1 440 twips an inch).
constexpr qreal TwipsParPixel = 15;
// The layout's pixels in a centimetre, the editor's unit for lengths.
constexpr qreal PixelsParCm = 96 / 2.54;
