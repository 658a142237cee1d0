#pragma once
// Format, written once for the whole program and driven by the format settings, never by the
// machine's locale. The number texts (TexteNombre.h) and the text helpers (TexteOutils.h) come
// with it, so one include gives every conversion.

#include "FormatSettings.h"
#include "TexteNombre.h"
#include "TexteOutils.h"
#include "VarRec.h"

#include <QList>
#include <QString>

#include <initializer_list>

// "%" [index ":"] ["-"] [width] ["." precision] type, with "*" for an index,
// width or precision taken from the next integer argument, "%%" for "%".
// Types: d u x (integers; precision = minimum digits), e f g n m (reals and
// amounts; defaults 15, 2, 15, 2, CurrencyDecimals), p (pointer), s (texts,
// characters, variants; precision = maximum characters). A variant goes
// through its own conversion for any type. A format that is malformed or does
// not fit its argument raises EConvertError
// "Format '<format>' incorrect ou incompatible avec l'argument"; a missing
// argument "Aucun argument pour le format '<format>'".
QString Format(const QString& format, std::initializer_list<TVarRec> arguments, const TFormatSettings& reglages = FormatSettings());
QString Format(const QString& format, const QList<TVarRec>& arguments, const TFormatSettings& reglages = FormatSettings());
