#pragma once
// Delphi's text and number conversions, written once for the whole program
// and driven by the format settings, never by the machine's locale.

#include "Currency.h"
#include "FormatSettings.h"
#include "VarRec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <initializer_list>

// A number as decimal digits: 0.<Digits> x 10^Exponent. Digits holds '0' to
// '9' without leading or trailing zero, and is empty for zero.
struct TFloatRec {
    enum TGenre : quint8 { Fini, Infini, PasUnNombre };
    TGenre Genre = Fini;
    bool Negative = false;
    int Exponent = 0;
    QByteArray Digits;
};

// The double's 18 first significant digits, correctly rounded.
TFloatRec FloatToDecimal(double valeur);
// Every digit of the amount.
TFloatRec CurrToDecimal(Currency valeur);
// Reads "[blanks][sign]digits[<separator>digits][E[sign]digits][blanks]" with
// at least one digit; false for anything else.
bool TextToDecimal(QStringView texte, QChar separateur, TFloatRec& nombre);
// The layouts of FloatToStrF for a value given by its digits.
QString FloatToText(const TFloatRec& valeur, TFloatFormat format, int precision, int chiffres,
                    const TFormatSettings& reglages);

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

// 15 significant digits, shortest form: fixed notation from 0,0001 to below
// 1E15, scientific otherwise ("1E-5", "1,5E20"); FloatToStr(0.1 + 0.2) is "0,3".
// NaN and the infinities give "NAN", "INF" and "-INF".
QString FloatToStr(double valeur, const TFormatSettings& reglages = FormatSettings());
// `precision` significant digits (at most 18), `chiffres` decimals for
// ffFixed, ffNumber and ffCurrency, minimum exponent digits (0 to 4) for
// ffGeneral and ffExponent. The last kept digit rounds half away from zero.
QString FloatToStrF(double valeur, TFloatFormat format, int precision, int chiffres,
                    const TFormatSettings& reglages = FormatSettings());
// Up to three sections "positive;negative;zero"; "0" a digit always written,
// "#" a digit written when significant, "." the decimal separator, "," anywhere
// in the integer part groups thousands, "E+" "E-" "e+" "e-" followed by "0"s an
// exponent, text between quotes as it stands. An empty format is FloatToStr.
QString FormatFloat(const QString& format, double valeur, const TFormatSettings& reglages = FormatSettings());

QString IntToStr(int valeur);
QString IntToStr(qint64 valeur);
QString IntToStr(long valeur);
// Upper-case hexadecimal of the two's complement on 32 or 64 bits, at least
// `chiffres` digits: IntToHex(-1, 2) is "FFFFFFFF", IntToHex(qint64(-1), 2)
// sixteen "F".
QString IntToHex(int valeur, int chiffres);
QString IntToHex(qint64 valeur, int chiffres);
QString IntToHex(long valeur, int chiffres);

// Leading blanks, a sign, decimal digits or "$", "0x", "x" and hexadecimal
// digits (hexadecimal covers the unsigned range of the type and wraps, so
// "$FFFFFFFF" is -1); nothing after the digits. Otherwise EConvertError
// "'<texte>' n'est pas une valeur entière correcte".
int StrToInt(const QString& texte);
int StrToIntDef(const QString& texte, int defaut);
bool TryStrToInt(const QString& texte, int& valeur);
qint64 StrToInt64(const QString& texte);
qint64 StrToInt64Def(const QString& texte, qint64 defaut);
bool TryStrToInt64(const QString& texte, qint64& valeur);

// Blanks around, a sign, digits with at most one DecimalSeparator of the
// settings (no thousands separator), an optional exponent "E"/"e" with a sign.
// "12,5" is read and "12.5" refused under the French settings. Otherwise
// EConvertError "'<texte>' n'est pas une valeur en virgule flottante correcte".
double StrToFloat(const QString& texte, const TFormatSettings& reglages = FormatSettings());
double StrToFloatDef(const QString& texte, double defaut, const TFormatSettings& reglages = FormatSettings());
bool TryStrToFloat(const QString& texte, double& valeur, const TFormatSettings& reglages = FormatSettings());

// Characters up to the blank (control characters included) removed at both
// ends, at the start or at the end.
QString Trim(const QString& texte);
QString TrimLeft(const QString& texte);
QString TrimRight(const QString& texte);
// a-z and A-Z only; every other character as it stands.
QString UpperCase(const QString& texte);
QString LowerCase(const QString& texte);
// Every letter, accented ones included.
QString AnsiUpperCase(const QString& texte);
QString AnsiLowerCase(const QString& texte);
// Comparisons folding a-z only: 0 when equal, negative or positive otherwise.
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);
