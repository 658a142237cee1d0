/*
 * Fills a format string with typed arguments. Both Format overloads build a temporary TFormateur
 * over the caller's format, argument array and settings; Executer copies plain text and hands each
 * "%" to lireSpecificateur. That method reads index, width and precision, lets convertir pick the
 * conversion for the type letter, then pads the text and adds it to the result. Two cursors drive
 * the work, one in the format and one in the arguments, and the second moves on with each argument
 * read, "*" included. A mismatch raises EConvertError, so no partial text is returned.
 */
#include "SysUtils.h"

#include "ConversionTexte.h"
#include "Exceptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

// ---- Format ----------------------------------------------------------------

namespace {

// Good for one call of Executer: the cursors and the result start with the object and are not
// reset. The format and settings are held by reference and the arguments by bare pointer, so all
// three must outlive it.
class TFormateur {
public:
    TFormateur(const QString& format, const TVarRec* args, qsizetype nombre, const TFormatSettings& s)
        : FFormat(format), FArgs(args), FNombre(nombre), FReglages(s)
    {
    }

    QString Executer();

private:
    [[noreturn]] void erreurFormat() const
    {
        throw EConvertError(
            QStringLiteral("Format '%1' incorrect ou incompatible avec l'argument").arg(FFormat));
    }

    // An index such as "1:" only moves the cursor, and later specifiers go on from there: "%1:s
    // %s" reads arguments 1 and 2, counted from 0.
    const TVarRec& argumentSuivant()
    {
        if (FArgument < 0 || FArgument >= FNombre)
            throw EConvertError(QStringLiteral("Aucun argument pour le format '%1'").arg(FFormat));
        return FArgs[FArgument++];
    }

    // A number of the format or "*" taken from the arguments; -1 when absent.
    int lireNombre();
    void lireSpecificateur();
    QString convertir(QChar type, int precision);
    QString entier(const TVarRec& a, QChar type, int precision);
    QString reel(const TVarRec& a, QChar type, int precision);
    QString texte(const TVarRec& a, int precision);

    const QString& FFormat;
    const TVarRec* FArgs;
    qsizetype FNombre;
    const TFormatSettings& FReglages;
    qsizetype FPos = 0;
    qsizetype FArgument = 0;
    QString FResultat;
};

QString TFormateur::Executer()
{
    while (FPos < FFormat.size()) {
        const qsizetype pourcent = FFormat.indexOf(QLatin1Char('%'), FPos);
        if (pourcent < 0) {
            FResultat += QStringView(FFormat).mid(FPos);
            break;
        }
        FResultat += QStringView(FFormat).mid(FPos, pourcent - FPos);
        FPos = pourcent + 1;
        // FPos stands just after the "%" here; lireSpecificateur leaves it after the type letter,
        // or after the second "%".
        lireSpecificateur();
    }
    return FResultat;
}

int TFormateur::lireNombre()
{
    if (FPos < FFormat.size() && FFormat[FPos] == QLatin1Char('*')) {
        ++FPos;
        const TVarRec& a = argumentSuivant();
        if (a.VType != vtInteger)
            erreurFormat();
        return a.VInteger();
    }
    int n = -1;
    // The test below 128 keeps out the digits of other scripts, which isDigit accepts but
    // subtracting '0' would not convert.
    while (FPos < FFormat.size() && FFormat[FPos].isDigit() && FFormat[FPos].unicode() < 128) {
        n = std::max(n, 0);
        // Checked before the multiplication, so at most 100000000 * 10 + 9 is reached, which fits
        // in an int.
        if (n > 100000000)
            erreurFormat();
        n = n * 10 + (FFormat[FPos].unicode() - '0');
        ++FPos;
    }
    return n;
}

// A "*" takes its argument before the value does: "%*.*f" uses three arguments, the width, the
// precision, then the number.
void TFormateur::lireSpecificateur()
{
    if (FPos < FFormat.size() && FFormat[FPos] == QLatin1Char('%')) {
        FResultat += QLatin1Char('%');
        ++FPos;
        return;
    }
    // The first number may be an index or a width, and only a ":" after it tells which. In "%5d"
    // it stays the width; in "%1:5d" it moves the argument cursor and the width is read
    // afterwards.
    int nombre = lireNombre();
    if (FPos < FFormat.size() && FFormat[FPos] == QLatin1Char(':')) {
        ++FPos;
        FArgument = std::max(nombre, 0);
        nombre = -1;
    }
    bool gauche = false;
    // Once a width has been read, "-" is no longer accepted: it must stand in front of the width.
    if (nombre < 0 && FPos < FFormat.size() && FFormat[FPos] == QLatin1Char('-')) {
        gauche = true;
        ++FPos;
    }
    // A width or precision beyond any text a program writes is taken at that bound, so that a
    // format read from data cannot ask for gigabytes.
    constexpr int Borne = 4096;
    const int largeur = std::min(nombre >= 0 ? nombre : lireNombre(), Borne);
    int precision = -1;
    if (FPos < FFormat.size() && FFormat[FPos] == QLatin1Char('.')) {
        ++FPos;
        // A "." with no number gives 0, not the default: "%.f" writes no decimals, while -1 means
        // that no precision was given.
        precision = std::clamp(lireNombre(), 0, Borne);
    }
    if (FPos >= FFormat.size())
        erreurFormat();
    const QChar type = FFormat[FPos++].toLower();
    QString t = convertir(type, precision);
    // The width only pads; a longer text is kept whole.
    if (largeur > t.size()) {
        const QString blancs(largeur - t.size(), QLatin1Char(' '));
        t = gauche ? t + blancs : blancs + t;
    }
    FResultat += t;
}

QString TFormateur::convertir(QChar type, int precision)
{
    switch (type.unicode()) {
    case 'd':
    case 'u':
    case 'x':
        return entier(argumentSuivant(), type, precision);
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm':
        return reel(argumentSuivant(), type, precision);
    case 's':
        return texte(argumentSuivant(), precision);
    case 'p': {
        const TVarRec& a = argumentSuivant();
        if (a.VType != vtPointer)
            erreurFormat();
        // Two hexadecimal digits for each byte of a pointer, so 16 on a 64-bit platform.
        return IntToHex(qint64(reinterpret_cast<quintptr>(a.VPointer())), int(sizeof(void*) * 2));
    }
    default:
        erreurFormat();
    }
}

// Works in 64 bits but remembers when the value came from 32, since x and u show the unsigned
// pattern: an integer -1 gives FFFFFFFF with x, an Int64 -1 gives sixteen F.
QString TFormateur::entier(const TVarRec& a, QChar type, int precision)
{
    qint64 v = 0;
    bool sur32 = false;
    if (a.VType == vtInteger) {
        v = a.VInteger();
        sur32 = true;
    } else if (a.VType == vtInt64) {
        v = a.VInt64();
    } else if (a.VType == vtVariant) {
        const TVarType vt = a.VVariant().Type();
        sur32 = vt == varInteger || vt == varBoolean;
        v = a.VVariant().AsInt64();
    } else {
        erreurFormat();
    }
    QString chiffres;
    bool negatif = false;
    if (type == QLatin1Char('x')) {
        chiffres = QString::number(sur32 ? quint64(quint32(v)) : quint64(v), 16).toUpper();
    } else if (type == QLatin1Char('u')) {
        chiffres = QString::number(sur32 ? quint64(quint32(v)) : quint64(v));
    } else {
        negatif = v < 0;
        // Negated as unsigned, because the lowest qint64 has no positive counterpart in the signed
        // type.
        chiffres = QString::number(negatif ? quint64(0) - quint64(v) : quint64(v));
    }
    // Zeros go in before the sign, so "%.5d" of -42 gives "-00042". A precision of -1 pads
    // nothing.
    chiffres = chiffres.rightJustified(precision, QLatin1Char('0'));
    return negatif ? QLatin1Char('-') + chiffres : chiffres;
}

// Turns the argument into decimal digits first, then lets FloatToText lay them out. A plain
// integer argument is refused: only extended, currency and variant arguments are taken.
QString TFormateur::reel(const TVarRec& a, QChar type, int precision)
{
    TFloatRec r;
    int maxChiffres = ChiffresDouble;
    auto depuisVariant = [&](const Variant& v) {
        if (v.Type() == varCurrency) {
            r = CurrToDecimal(v.AsCurrency());
            maxChiffres = 19;
        } else {
            r = FloatToDecimal(v.AsDouble());
        }
    };
    if (a.VType == vtExtended)
        r = FloatToDecimal(a.VExtended());
    else if (a.VType == vtCurrency)
        depuisVariant(Variant(a.VCurrency()));
    else if (a.VType == vtVariant)
        depuisVariant(a.VVariant());
    else
        erreurFormat();
    const char t = char(type.unicode());
    if (precision < 0)
        precision = (t == 'e' || t == 'g') ? 15 : (t == 'm' ? FReglages.CurrencyDecimals : 2);
    precision = std::min(precision, ChiffresDouble);
    // For e and g the precision is passed as the third argument; for f, n and m that place takes
    // maxChiffres and the precision comes fourth.
    switch (t) {
    case 'e': return FloatToText(r, ffExponent, precision, 3, FReglages);
    case 'g': return FloatToText(r, ffGeneral, precision, 3, FReglages);
    case 'f': return FloatToText(r, ffFixed, maxChiffres, precision, FReglages);
    case 'n': return FloatToText(r, ffNumber, maxChiffres, precision, FReglages);
    default: return FloatToText(r, ffCurrency, maxChiffres, precision, FReglages);
    }
}

// Integers and reals are refused unless they come in a variant. "%.3s" cuts "abcdef" to "abc"; a
// precision past the end leaves the text whole.
QString TFormateur::texte(const TVarRec& a, int precision)
{
    QString t;
    if (a.VType == vtUnicodeString)
        t = a.VString();
    else if (a.VType == vtChar)
        t = QString(a.VChar());
    else if (a.VType == vtVariant)
        t = VarToStr(a.VVariant());
    else
        erreurFormat();
    return precision >= 0 && precision < t.size() ? t.left(precision) : t;
}

} // namespace

QString Format(const QString& format, std::initializer_list<TVarRec> arguments, const TFormatSettings& reglages)
{
    return TFormateur(format, arguments.begin(), qsizetype(arguments.size()), reglages).Executer();
}

QString Format(const QString& format, const QList<TVarRec>& arguments, const TFormatSettings& reglages)
{
    return TFormateur(format, arguments.constData(), arguments.size(), reglages).Executer();
}
