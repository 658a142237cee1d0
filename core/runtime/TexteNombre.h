#pragma once
// Numbers as text: decimal digits, and the writers and readers of integers, reals and amounts,
// driven by the format settings, never by the machine's locale. Below both the value types'
// users and Format, which writes its numeric arguments through these.

#include "Currency.h"
#include "FormatSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// Significant digits a double's decimal form keeps.
constexpr int ChiffresDouble = 18;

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

// 15 significant digits, shortest form: fixed notation from 0,0001 to below
// 1E15, scientific otherwise ("1E-5", "1,5E20"); FloatToStr(0.1 + 0.2) is "0,3".
// NaN and the infinities give "NAN", "INF" and "-INF".
QString FloatToStr(double valeur, const TFormatSettings& reglages = FormatSettings());
// A real that is the nearest double to an integer of at most fifteen digits over 10^k (k from 1
// to 4: amounts, rates) has that decimal for its shortest digits: any other decimal as short lies
// at least 10^-k away, more than the double's spacing below 10^(15-k). Gives that integer (of the
// absolute value) and the smallest such k; false for any other real, or one outside [10^-4, 10^11).
bool DecimaleCourte(double valeur, quint64& entier, int& decimales);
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

// Shortest text: "12,5", "-0,0001", "12" (no thousands separator).
QString CurrToStr(Currency valeur, const TFormatSettings& reglages = FormatSettings());
// `chiffres` decimals (0 to 4, rounded half away from zero on the decimal
// digits); ffNumber groups thousands, ffCurrency follows CurrencyFormat and
// NegCurrFormat, ffGeneral is CurrToStr, ffExponent as for a double.
QString CurrToStrF(Currency valeur, TFloatFormat format, int chiffres, const TFormatSettings& reglages = FormatSettings());

// Blanks around, a sign, digits with at most one decimal separator of the
// settings, an optional exponent ("1,5E3"); digits past the fourth decimal
// round half to even. Anything else, or a value out of range, raises
// EConvertError "'<texte>' n'est pas une valeur en virgule flottante correcte".
Currency StrToCurr(const QString& texte, const TFormatSettings& reglages = FormatSettings());
Currency StrToCurrDef(const QString& texte, Currency defaut, const TFormatSettings& reglages = FormatSettings());
bool TryStrToCurr(const QString& texte, Currency& valeur, const TFormatSettings& reglages = FormatSettings());
