#pragma once

#include <QtGlobal>

// Twips per pixel of the layout, which works at 96 dots per inch (1 440 twips an inch).
constexpr qreal TwipsParPixel = 15;
