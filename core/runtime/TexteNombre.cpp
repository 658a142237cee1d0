/*
 * Converts doubles, Currency amounts and integers to text and back, with separators and currency
 * layout taken from TFormatSettings. Reals pass through a TFloatRec, whose value is 0.DIGITS x
 * 10^Exponent: FloatToDecimal or CurrToDecimal fills it, arrondir rounds it in decimal, and a
 * layout function writes it. Reading goes the other way, TextToDecimal filling the record that
 * TryStrToFloat or TryStrToCurr turns into a value. FloatToStr, TryStrToFloat and CurrToStr first
 * take shorter paths that skip the record. The StrTo functions hand their Try counterpart to
 * LireOuLever or LireOuDefaut.
 */
#include "TexteNombre.h"

#include "ConversionTexte.h"
#include "Exceptions.h"

#include <QList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
namespace {

// Removes trailing zeros; an all-zero number becomes the zero record.
void normaliserChiffres(TFloatRec& r)
{
    int fin = r.Digits.size();
    while (fin > 0 && r.Digits[fin - 1] == '0')
        --fin;
    // Exponent stays as it is because the digits are read after the point: 0.1200 x 10^4 and 0.12
    // x 10^4 are both 1200.
    r.Digits.truncate(fin);
    if (r.Digits.isEmpty())
        r.Exponent = 0;
}

// Keeps `garder` significant digits, the next one rounding half away from
// zero (Delphi rounds the decimal digits, not the binary value).
TFloatRec arrondir(const TFloatRec& source, int garder)
{
    TFloatRec r = source;
    // A record with no more digits than asked for comes back unchanged, which also keeps
    // Digits[garder] below within range.
    if (r.Genre != TFloatRec::Fini || garder >= r.Digits.size())
        return r;
    // The first digit lies more than one place below the last place kept, so the value is under
    // half of it and rounds to zero: 0.0004 to two decimals has Exponent -3 and asks for -1
    // digits.
    if (garder < 0) {
        r.Digits.clear();
        r.Exponent = 0;
        return r;
    }
    // garder may be 0 here: 0.006 to two decimals is "6" with Exponent -2, so no digit is kept,
    // but the 6 still rounds up and the carry below makes it 0.01.
    const bool monter = r.Digits[garder] >= '5';
    r.Digits.truncate(garder);
    if (monter) {
        int i = garder - 1;
        // The carry turns nines into zeros until a digit can take it. When none can, a 1 goes in
        // front and the point moves: 9.996 to two decimals goes from "999" to "1000" with Exponent
        // 2, which is 10.
        while (i >= 0 && r.Digits[i] == '9')
            r.Digits[i--] = '0';
        if (i >= 0) {
            ++r.Digits[i];
        } else {
            r.Digits.prepend('1');
            ++r.Exponent;
        }
    }
    normaliserChiffres(r);
    return r;
}

int borner(int valeur, int mini, int maxi)
{
    return valeur < mini ? mini : (valeur > maxi ? maxi : valeur);
}

// Pads but does not cut: a text already as long as largeur keeps all its digits, so the width is a
// minimum for exponents and hexadecimal numbers alike.
QString zerosAGauche(QString texte, int largeur)
{
    if (texte.size() < largeur)
        texte.prepend(QString(largeur - texte.size(), QLatin1Char('0')));
    return texte;
}

// Treats the digits as an endless row with zeros before the first and after the last, so the
// layout functions can walk a fixed range of places without checking the record's length.
QLatin1Char chiffre(const TFloatRec& r, int i)
{
    return QLatin1Char(i >= 0 && i < r.Digits.size() ? r.Digits[i] : '0');
}

QString texteExposant(int exposant, bool signePlus, int chiffresMini)
{
    QString t = exposant < 0 ? QStringLiteral("-") : (signePlus ? QStringLiteral("+") : QString());
    return t + zerosAGauche(QString::number(std::abs(exposant)), chiffresMini);
}

// Whole part of an already rounded record, with thousands separators when asked.
QString partieEntiere(const TFloatRec& r, QChar separateurMilliers)
{
    if (r.Exponent <= 0)
        return QStringLiteral("0");
    QString t;
    t.reserve(r.Exponent + r.Exponent / 3);
    for (int i = 0; i < r.Exponent; ++i) {
        // A separator goes before a digit when the whole digits left to write are a multiple of
        // three: 1234567 gets one at i = 1 and one at i = 4. A null separator turns grouping off.
        if (i > 0 && !separateurMilliers.isNull() && (r.Exponent - i) % 3 == 0)
            t += separateurMilliers;
        t += chiffre(r, i);
    }
    return t;
}

QString partieDecimale(const TFloatRec& r, int decimales)
{
    QString t;
    t.reserve(decimales);
    for (int i = 0; i < decimales; ++i)
        t += chiffre(r, r.Exponent + i);
    return t;
}

QString formeGenerale(const TFloatRec& source, int precision, int chiffresExposant, QChar sepDec)
{
    const TFloatRec r = arrondir(source, precision);
    if (r.Digits.isEmpty())
        return QStringLiteral("0");
    QString t = r.Negative ? QStringLiteral("-") : QString();
    // The test uses the rounded record, since a carry can add a whole digit: 999999999999999.9 at
    // fifteen digits becomes 1E15. At the small end 0.0001 has Exponent -3 and is written out,
    // while 0.00001 has -4 and becomes 1E-5.
    if (r.Exponent > precision || r.Exponent < -3) {
        t += QLatin1Char(r.Digits[0]);
        if (r.Digits.size() > 1)
            t += sepDec + QString::fromLatin1(r.Digits.mid(1));
        // Scientific notation has one digit before its point and the record has none, hence the
        // exponent lowered by one.
        return t + QLatin1Char('E') + texteExposant(r.Exponent - 1, false, chiffresExposant);
    }
    t += partieEntiere(r, QChar());
    // Digits left after the whole part: 12.5 is "125" with Exponent 2 and has one. It is negative
    // for 1200 ("12", Exponent 4), whose missing zeros partieEntiere supplies.
    const int decimales = r.Digits.size() - r.Exponent;
    if (decimales > 0)
        t += sepDec + partieDecimale(r, decimales);
    return t;
}

// Writes exactly precision digits, filling with zeros where the record runs out: 1500 with four
// digits and a two-digit exponent is 1.500E+03.
QString formeExposant(const TFloatRec& source, int precision, int chiffresExposant, QChar sepDec)
{
    const TFloatRec r = arrondir(source, precision);
    QString t = r.Negative && !r.Digits.isEmpty() ? QStringLiteral("-") : QString();
    t += chiffre(r, 0);
    if (precision > 1) {
        t += sepDec;
        for (int i = 1; i < precision; ++i)
            t += chiffre(r, i);
    }
    // Zero has no first digit to count from; without this case its Exponent of 0 would be written
    // as E-1.
    const int exposant = r.Digits.isEmpty() ? 0 : r.Exponent - 1;
    return t + QLatin1Char('E') + texteExposant(exposant, true, chiffresExposant);
}

// CurrencyFormat and NegCurrFormat placed around the amount's text.
QString avecMonnaie(const QString& montant, bool negatif, const TFormatSettings& s)
{
    const QString& m = s.CurrencyString;
    if (!negatif) {
        switch (s.CurrencyFormat) {
        case 0: return m + montant;
        case 1: return montant + m;
        case 2: return m + QLatin1Char(' ') + montant;
        default: return montant + QLatin1Char(' ') + m;
        }
    }
    // The amount arrives without a sign, and the chosen layout places the minus or the
    // parentheses: for 1.50 and the symbol F, layout 0 gives (F1.50) and layout 8 gives -1.50 F. A
    // setting outside the listed cases takes the default layout.
    const QString a = montant;
    switch (s.NegCurrFormat) {
    case 0: return QLatin1Char('(') + m + a + QLatin1Char(')');
    case 1: return QLatin1Char('-') + m + a;
    case 2: return m + QLatin1Char('-') + a;
    case 3: return m + a + QLatin1Char('-');
    case 4: return QLatin1Char('(') + a + m + QLatin1Char(')');
    case 5: return QLatin1Char('-') + a + m;
    case 6: return a + QLatin1Char('-') + m;
    case 7: return a + m + QLatin1Char('-');
    case 8: return QLatin1Char('-') + a + QLatin1Char(' ') + m;
    case 9: return QLatin1Char('-') + m + QLatin1Char(' ') + a;
    case 10: return a + QLatin1Char(' ') + m + QLatin1Char('-');
    case 11: return m + QLatin1Char(' ') + a + QLatin1Char('-');
    case 12: return m + QStringLiteral(" -") + a;
    case 13: return a + QStringLiteral("- ") + m;
    case 14: return QStringLiteral("(") + m + QLatin1Char(' ') + a + QLatin1Char(')');
    default: return QLatin1Char('(') + a + QLatin1Char(' ') + m + QLatin1Char(')');
    }
}

QString formeFixe(const TFloatRec& source, TFloatFormat format, int precision, int decimales,
                  const TFormatSettings& s)
{
    decimales = borner(decimales, 0, ChiffresDouble);
    // The digits to keep are the whole ones plus the decimals: 1234.567 with two decimals has
    // Exponent 4, so six digits give 1234.57. precision caps that total, and decimals beyond the
    // cap come out as zeros.
    const TFloatRec r = arrondir(source, std::min(precision, source.Exponent + decimales));
    // Too many whole digits for the precision: the general form writes the number with an
    // exponent, without currency or grouping. It gets the unrounded source because it rounds for
    // itself, and rounding twice could change the last digit.
    if (r.Exponent > precision)
        return formeGenerale(source, precision, 0, s.DecimalSeparator);
    const QChar milliers = format == ffFixed ? QChar() : s.ThousandSeparator;
    QString t = partieEntiere(r, milliers);
    if (decimales > 0)
        t += s.DecimalSeparator + partieDecimale(r, decimales);
    // The sign is dropped when nothing is left after rounding: -0.001 with two decimals is written
    // 0.00.
    const bool negatif = r.Negative && !r.Digits.isEmpty();
    if (format == ffCurrency)
        return avecMonnaie(t, negatif, s);
    return negatif ? QLatin1Char('-') + t : t;
}

} // namespace

// ---- Decimal digits --------------------------------------------------------

TFloatRec FloatToDecimal(double valeur)
{
    TFloatRec r;
    r.Negative = std::signbit(valeur);
    if (std::isnan(valeur)) {
        r.Genre = TFloatRec::PasUnNombre;
        r.Negative = false;
        return r;
    }
    if (std::isinf(valeur)) {
        r.Genre = TFloatRec::Infini;
        return r;
    }
    // Zero is a record without digits that keeps its sign, so -0.0 is negative with empty Digits.
    // The layout functions test Digits before writing a minus.
    if (valeur == 0.0)
        return r;
    // The same correctly rounded digits as printf's "%.17e", without its locale and its
    // multi-precision arithmetic.
    char tampon[40];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon - 1, std::fabs(valeur), std::chars_format::scientific,
                                   ChiffresDouble - 1).ptr;
    *fin = '\0';
    // "d.ddddddddddddddddde[+-]xx"
    r.Digits.append(tampon[0]);
    // Skips the first digit, already taken, and the point after it.
    r.Digits.append(tampon + 2, ChiffresDouble - 1);
    // The exponent's sign stands just after the "e". One is added because the record's point is
    // before the first digit: 123.45 is 1.2345e+02 and gets Exponent 3. std::to_chars writes no
    // terminator, so the '\0' set above is what stops atoi.
    r.Exponent = std::atoi(tampon + ChiffresDouble + 2) + 1;
    normaliserChiffres(r);
    return r;
}

TFloatRec CurrToDecimal(Currency valeur)
{
    TFloatRec r;
    const qint64 brut = valeur.Raw();
    r.Negative = brut < 0;
    // Negated as unsigned, because the magnitude of the lowest qint64 does not fit in a signed
    // one.
    const quint64 magnitude = brut < 0 ? quint64(0) - quint64(brut) : quint64(brut);
    if (magnitude == 0)
        return r;
    r.Digits = QByteArray::number(magnitude);
    // The raw integer counts ten-thousandths, so four of its digits are decimals: 12.5 is 125000,
    // six digits, which gives Exponent 2. For 0.0001 the result is -3.
    r.Exponent = r.Digits.size() - 4;
    normaliserChiffres(r);
    return r;
}

// Accepts spaces, a sign, digits with at most one separator, an exponent and trailing spaces; the
// text must end there. nombre is reset at the start and may be partly filled when the result is
// false, so a caller must test the result before using it.
bool TextToDecimal(QStringView texte, QChar separateur, TFloatRec& nombre)
{
    nombre = TFloatRec();
    qsizetype i = 0;
    const qsizetype n = texte.size();
    while (i < n && texte[i] == QLatin1Char(' '))
        ++i;
    if (i < n && (texte[i] == QLatin1Char('+') || texte[i] == QLatin1Char('-')))
        nombre.Negative = texte[i++] == QLatin1Char('-');
    int chiffresEntiers = 0;
    bool auMoinsUn = false;
    bool apresSeparateur = false;
    for (; i < n; ++i) {
        const QChar c = texte[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            auMoinsUn = true;
            // Leading zeros are not stored, but those after the separator lower the exponent: in
            // "0.05" the second zero brings chiffresEntiers to -1, and the 5 is stored as 0.5 x
            // 10^-1.
            if (nombre.Digits.isEmpty() && c == QLatin1Char('0')) {
                if (apresSeparateur)
                    --chiffresEntiers;   // a leading zero after the separator
                continue;
            }
            nombre.Digits.append(char(c.unicode()));
            if (!apresSeparateur)
                ++chiffresEntiers;
        } else if (c == separateur && !apresSeparateur) {
            apresSeparateur = true;
        } else {
            break;
        }
    }
    // One digit on either side of the separator is enough, so "5." and ".5" pass, while a lone
    // sign or separator fails.
    if (!auMoinsUn)
        return false;
    long long exposant = 0;
    if (i < n && (texte[i] == QLatin1Char('E') || texte[i] == QLatin1Char('e'))) {
        ++i;
        bool negatif = false;
        if (i < n && (texte[i] == QLatin1Char('+') || texte[i] == QLatin1Char('-')))
            negatif = texte[i++] == QLatin1Char('-');
        const qsizetype debut = i;
        // The cap is applied at each digit, so a long run of exponent digits cannot overflow the
        // integer.
        for (; i < n && texte[i] >= QLatin1Char('0') && texte[i] <= QLatin1Char('9'); ++i)
            exposant = std::min<long long>(exposant * 10 + (texte[i].unicode() - '0'), 100000);
        // An exponent letter must be followed by digits: "1E" and "1E+" are refused.
        if (i == debut)
            return false;
        if (negatif)
            exposant = -exposant;
    }
    while (i < n && texte[i] == QLatin1Char(' '))
        ++i;
    if (i != n)
        return false;
    // "12.5E3" has two whole digits and an exponent of 3, hence "125" with Exponent 5, which is
    // 12500.
    nombre.Exponent = int(chiffresEntiers + exposant);
    normaliserChiffres(nombre);
    return true;
}

QString FloatToText(const TFloatRec& valeur, TFloatFormat format, int precision, int chiffres,
                    const TFormatSettings& reglages)
{
    // These have no digits to lay out, so they are settled before the format is looked at.
    if (valeur.Genre == TFloatRec::PasUnNombre)
        return QStringLiteral("NAN");
    if (valeur.Genre == TFloatRec::Infini)
        return valeur.Negative ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = borner(precision, 1, 19);
    // The meaning of chiffres depends on the format: the least number of exponent digits for
    // ffGeneral and ffExponent, the number of decimals for the others, which formeFixe bounds
    // itself.
    switch (format) {
    case ffGeneral:
        return formeGenerale(valeur, precision, borner(chiffres, 0, 4), reglages.DecimalSeparator);
    case ffExponent:
        return formeExposant(valeur, precision, borner(chiffres, 0, 4), reglages.DecimalSeparator);
    default:
        return formeFixe(valeur, format, precision, chiffres, reglages);
    }
}

// ---- Reals -----------------------------------------------------------------

namespace {

// The shortest digits that read back as the double are, when there are fifteen or fewer, also
// its fifteen-digit rounding (the double lies within a sixth of that rounding's half step), so a
// real such as an amount is written from them when the general form would be fixed (from 10^-4
// up): the same text, without the eighteen digits rounded again and laid out. False otherwise.
bool FormeCourteFixe(double valeur, QChar separateur, QString& texte)
{
    const double absolue = std::fabs(valeur);
    // Comparisons with NaN are false, so the negated test refuses NaN as well as reals outside the
    // range.
    if (!(absolue >= 1e-4 && absolue < 1e15))
        return false;
    char tampon[40];
    const auto fin = std::to_chars(tampon, tampon + sizeof tampon, valeur, std::chars_format::fixed).ptr;
    // Digits count from the first non-zero one: 0.00125 has three, 100.5 has four.
    int significatifs = 0;
    bool commence = false;
    for (const char* c = tampon; c != fin; ++c) {
        if (*c < '0' || *c > '9')
            continue;
        commence = commence || *c != '0';
        significatifs += commence;
    }
    if (significatifs > 15)
        return false;
    texte = QString::fromLatin1(tampon, fin - tampon);
    // std::to_chars writes a point whatever the locale, so the wanted separator is put in
    // afterwards.
    texte.replace(u'.', separateur);
    return true;
}

// A real of the short decimal form (DecimaleCourte) written straight from its integer, without the
// shortest-digits search; the smallest k gives no trailing zero. False for any other real, left to
// the search.
bool FormeDecimaleCourte(double valeur, QChar separateur, QString& texte)
{
    quint64 entier = 0;
    int k = 0;
    if (!DecimaleCourte(valeur, entier, k))
        return false;
    char tampon[24];
    char* fin = tampon + sizeof tampon;
    char* debut = fin;
    auto chiffres = static_cast<std::uint64_t>(entier);
    // The text is built backwards from the end of the buffer, decimals first: 12.5 arrives as 125
    // with k = 1, so the 5 is written, then the point, then 2 and 1.
    for (int n = 0; n < k; ++n) {
        *--debut = static_cast<char>('0' + chiffres % 10);
        chiffres /= 10;
    }
    *--debut = '.';
    // The body runs at least once so that a value below one keeps its whole zero: 0.05 arrives as
    // 5 with k = 2, and nothing is left after the decimals "05".
    do {
        *--debut = static_cast<char>('0' + chiffres % 10);
        chiffres /= 10;
    } while (chiffres != 0);
    while (fin[-1] == '0')
        --fin;
    if (fin[-1] == '.')
        --fin;
    if (valeur < 0)
        *--debut = '-';
    texte = QString::fromLatin1(debut, fin - debut);
    texte.replace(u'.', separateur);
    return true;
}

} // namespace

// Looks for the fewest decimals, from one to four, that give back exactly this double. entier
// receives the magnitude without the sign, which the caller must add, and both outputs are left
// untouched when the result is false.
bool DecimaleCourte(double valeur, quint64& entier, int& decimales)
{
    static constexpr double puissances[] = {1e0, 1e1, 1e2, 1e3, 1e4};
    const double absolue = std::fabs(valeur);
    // Below 10^11, four decimals keep the scaled integer under 10^15, where a double holds
    // integers exactly. NaN fails the test too.
    if (!(absolue >= 1e-4 && absolue < 1e11))
        return false;
    for (int k = 1; k <= 4; ++k) {
        const double proche = std::nearbyint(absolue * puissances[k]);
        // Dividing an exact integer by an exact power of ten is correctly rounded, so equality
        // means this is the double nearest to that decimal. For 0.25, k = 1 gives 2 / 10 and
        // fails, then k = 2 gives 25 / 100 and matches.
        if (proche / puissances[k] != absolue)
            continue;
        entier = static_cast<quint64>(proche);
        decimales = k;
        return true;
    }
    return false;
}

QString FloatToStr(double valeur, const TFormatSettings& reglages)
{
    // A whole number below 10^15 (rates of 1, counts, zeros: most reals written) has no more than
    // fifteen digits and no decimals: its text is the integer's, the sign of -0 dropped.
    if (std::fabs(valeur) < 1e15 && valeur == std::trunc(valeur))
        return QString::number(static_cast<qint64>(valeur));
    // The shorter paths come first and refuse what they cannot write. The general form at fifteen
    // digits takes the rest: NaN, infinities, very large or small reals, and those with more
    // digits, such as 0.1 + 0.2, which it writes as 0.3.
    QString texte;
    if (FormeDecimaleCourte(valeur, reglages.DecimalSeparator, texte))
        return texte;
    if (FormeCourteFixe(valeur, reglages.DecimalSeparator, texte))
        return texte;
    return FloatToStrF(valeur, ffGeneral, 15, 0, reglages);
}

QString FloatToStrF(double valeur, TFloatFormat format, int precision, int chiffres,
                    const TFormatSettings& reglages)
{
    // FloatToDecimal produces no more than ChiffresDouble digits, so a higher precision is brought
    // down to that.
    return FloatToText(FloatToDecimal(valeur), format, std::min(precision, ChiffresDouble), chiffres,
                       reglages);
}

namespace {

// A sign, at most fifteen digits and at most one separator among them, nothing else: the integer
// of the digits is exact in a double and so is the power of ten, and their quotient is then the
// correctly rounded value, the one the general reading gives. False for any other text.
bool LectureSimple(QStringView texte, QChar separateur, double& valeur)
{
    static constexpr double puissances[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qsizetype i = 0;
    const bool negatif = !texte.isEmpty() && texte[0] == u'-';
    if (!texte.isEmpty() && (negatif || texte[0] == u'+'))
        ++i;
    qint64 entier = 0;
    int chiffres = 0;
    // Stays at -1 until the separator is met, then counts the digits after it: "12.50" ends with
    // entier 1250 and two decimals, read as 1250 / 100.
    int decimales = -1;
    for (; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        if (c >= u'0' && c <= u'9') {
            // Leading zeros count towards the fifteen as well; a longer text is left to the
            // general reading.
            if (++chiffres > 15)
                return false;
            entier = entier * 10 + (c - u'0');
            decimales += decimales >= 0;
        } else if (texte[i] == separateur && decimales < 0) {
            decimales = 0;
        } else {
            return false;
        }
    }
    if (chiffres == 0)
        return false;
    const double v = static_cast<double>(entier) / puissances[std::max(decimales, 0)];
    // The sign is applied to the double, not to the integer, so "-0" gives -0.0.
    valeur = negatif ? -v : v;
    return true;
}

} // namespace

bool TryStrToFloat(const QString& texte, double& valeur, const TFormatSettings& reglages)
{
    // Spaces, exponents and long numbers are refused here without touching valeur, then read
    // through the record.
    if (LectureSimple(texte, reglages.DecimalSeparator, valeur))
        return true;
    TFloatRec r;
    if (!TextToDecimal(texte, reglages.DecimalSeparator, r))
        return false;
    if (r.Digits.isEmpty()) {
        valeur = r.Negative ? -0.0 : 0.0;
        return true;
    }
    // The number is rebuilt in the one notation std::from_chars reads, with a point whatever the
    // separator was: " 12,5" read with a comma becomes 0.125e2.
    const QByteArray c = "0." + r.Digits + 'e' + QByteArray::number(r.Exponent);
    double v = 0.0;
    const auto [fin, erreur] = std::from_chars(c.constData(), c.constData() + c.size(), v);
    // Too large and too small come back as the same error, so the exponent's sign tells them
    // apart: 1E400 is refused, 1E-400 reads as zero.
    if (erreur == std::errc::result_out_of_range) {
        if (r.Exponent > 0)
            return false;     // beyond the largest double
        v = 0.0;              // below the smallest: zero, as the FPU gives
    } else if (erreur != std::errc()) {
        return false;
    }
    valeur = r.Negative ? -v : v;
    return true;
}

double StrToFloat(const QString& texte, const TFormatSettings& reglages)
{
    // The callback receives just the text and the value, so the lambda carries the settings.
    return LireOuLever<double>(texte, TGenreConversion::Reel, [&](const QString& t, double& v) {
        return TryStrToFloat(t, v, reglages);
    });
}

double StrToFloatDef(const QString& texte, double defaut, const TFormatSettings& reglages)
{
    return LireOuDefaut(texte, defaut, [&](const QString& t, double& v) { return TryStrToFloat(t, v, reglages); });
}

// ---- Integers --------------------------------------------------------------

namespace {

// Val's rules; `bits` is 32 or 64.
bool lireEntier(QStringView t, int bits, qint64& resultat)
{
    qsizetype i = 0;
    // Leading spaces are skipped but trailing ones are not: a space after the digits ends in the
    // refusal below.
    const qsizetype n = t.size();
    while (i < n && t[i] == QLatin1Char(' '))
        ++i;
    bool negatif = false;
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        negatif = t[i++] == QLatin1Char('-');
    // The base prefix comes after the sign and may be "$", "x" or "0x", in either case for the
    // letter.
    int base = 10;
    if (i < n && t[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i < n && (t[i] == QLatin1Char('x') || t[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && t[i] == QLatin1Char('0') && (t[i + 1] == QLatin1Char('x') || t[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Decimal stops at the signed limit, hexadecimal at the unsigned one.
    const quint64 limite = base == 16 ? (bits == 32 ? 0xFFFFFFFFull : ~0ull)
                                      : (bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull) + (negatif ? 1 : 0);
    quint64 v = 0;
    const qsizetype debut = i;
    for (; i < n; ++i) {
        const int c = t[i].unicode();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            return false;
        // Tested before multiplying, so v cannot wrap. With a limit of 2147483647 and v =
        // 214748364, a 7 passes because (limit - 7) / 10 equals v, and an 8 is refused. The limit
        // is one higher after a minus, which lets -2147483648 through.
        if (v > (limite - quint64(d)) / quint64(base))
            return false;
        v = v * quint64(base) + quint64(d);
    }
    // A sign or a prefix without digits is not a number.
    if (i == debut)
        return false;
    // Thirty-two-bit hexadecimal is a bit pattern, so its top bit is extended as a sign: $FFFFFFFF
    // reads as -1. This comes before the written minus is applied.
    if (bits == 32 && base == 16)
        v = quint64(qint64(qint32(quint32(v))));
    // The unsigned negation also handles 9223372036854775808 after a minus, which has no positive
    // qint64.
    const quint64 signe = negatif ? quint64(0) - v : v;
    resultat = qint64(signe);
    return true;
}

} // namespace

bool TryStrToInt(const QString& texte, int& valeur)
{
    // Read into a local first, so valeur keeps its content when the text is refused.
    qint64 v = 0;
    if (!lireEntier(texte, 32, v))
        return false;
    valeur = int(v);
    return true;
}

int StrToInt(const QString& texte)
{
    return LireOuLever<int>(texte, TGenreConversion::Entier, [](const QString& t, int& v) { return TryStrToInt(t, v); });
}

int StrToIntDef(const QString& texte, int defaut)
{
    return LireOuDefaut(texte, defaut, [](const QString& t, int& v) { return TryStrToInt(t, v); });
}

bool TryStrToInt64(const QString& texte, qint64& valeur)
{
    return lireEntier(texte, 64, valeur);
}

qint64 StrToInt64(const QString& texte)
{
    return LireOuLever<qint64>(texte, TGenreConversion::Entier,
                               [](const QString& t, qint64& v) { return TryStrToInt64(t, v); });
}

qint64 StrToInt64Def(const QString& texte, qint64 defaut)
{
    return LireOuDefaut(texte, defaut, [](const QString& t, qint64& v) { return TryStrToInt64(t, v); });
}

QString IntToStr(int valeur)
{
    return QString::number(valeur);
}

QString IntToStr(qint64 valeur)
{
    return QString::number(valeur);
}

QString IntToStr(long valeur)
{
    return QString::number(valeur);
}

QString IntToHex(int valeur, int chiffres)
{
    // The unsigned cast shows a negative number as its two's complement bits: -1 gives FFFFFFFF.
    // chiffres is a minimum width.
    return zerosAGauche(QString::number(quint32(valeur), 16).toUpper(), chiffres);
}

QString IntToHex(qint64 valeur, int chiffres)
{
    return zerosAGauche(QString::number(quint64(valeur), 16).toUpper(), chiffres);
}

QString IntToHex(long valeur, int chiffres)
{
    // Widened with its sign, so -1 gives sixteen F's whatever the size of long.
    return IntToHex(static_cast<qint64>(valeur), chiffres);
}

// ---- FormatFloat -----------------------------------------------------------

namespace {

// Sections split at ";" outside quotes.
QList<QString> sectionsFormat(const QString& format)
{
    // Starts with one empty section, so last() is valid from the first character and an empty
    // format still yields a section.
    QList<QString> sections{QString()};
    QChar guillemet;
    for (const QChar c : format) {
        // Quotes stay in the section text, because analyser and appliquerSection need them to
        // recognise literals. A quote of the other kind inside is plain text, and an unclosed one
        // runs to the end of the format.
        if (!guillemet.isNull()) {
            if (c == guillemet)
                guillemet = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            guillemet = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

// What must be known about a section before writing it, since whole digits are aligned on the last
// placeholder and the first one cannot be written without the count. "#,##0.0#" gives avant 4,
// apres 2, zerosAvant 1, zerosApres 1 and milliers set.
struct TAnalyseSection {
    int avant = 0;            // digit placeholders before the decimal point
    int apres = 0;            // after it
    int zerosAvant = 0;       // placeholders from the first "0" to the point
    int zerosApres = 0;       // placeholders up to the last "0" after the point
    bool milliers = false;
    bool scientifique = false;
};

// The letter starts an exponent when a sign follows; otherwise it is copied as ordinary text. i
// must be a valid index of s.
bool estExposant(const QString& s, qsizetype i)
{
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size()
        && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

TAnalyseSection analyser(const QString& s)
{
    TAnalyseSection a;
    bool point = false;
    int premierZero = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // Quoted characters are not placeholders. An unclosed quote ends the scan, as it does
            // in appliquerSection, so both passes agree on what is literal.
            const qsizetype fin = s.indexOf(c, i + 1);
            i = fin < 0 ? s.size() : fin;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (point) {
                ++a.apres;
                if (c == QLatin1Char('0'))
                    a.zerosApres = a.apres;
            } else {
                // Placeholders after the first "0" are forced too, even when they are "#": "0##"
                // counts three, so 5 is written 005.
                if (c == QLatin1Char('0') && premierZero < 0)
                    premierZero = a.avant;
                ++a.avant;
            }
        } else if (c == QLatin1Char('.')) {
            point = true;
        } else if (c == QLatin1Char(',')) {
            a.milliers = true;
        } else if (estExposant(s, i)) {
            // The exponent's sign and zeros are its own; placeholders after
            // it are counted as the writer meets them.
            a.scientifique = true;
            ++i;
            while (i + 1 < s.size() && s[i + 1] == QLatin1Char('0'))
                ++i;
        }
    }
    a.zerosAvant = premierZero < 0 ? 0 : a.avant - premierZero;
    return a;
}

// Writes the section with the digits of `r`, already rounded for it.
QString appliquerSection(const QString& s, const TAnalyseSection& a, const TFloatRec& r,
                         int exposant, const TFormatSettings& reglages)
{
    // Whole digits shown: those of the value, or zeros forced by the format.
    const int entiers = r.Digits.isEmpty() ? 0 : std::max(r.Exponent - exposant, 0);
    QString chiffresEntiers;
    // Forced zeros take the negative indices, which chiffre reads as '0': for 5 in "000" the
    // places are -2, -1 and 0, giving 005. With "#.#", 0.5 has no whole digit at all and comes out
    // with nothing before the separator.
    for (int i = 0; i < std::max(entiers, a.zerosAvant); ++i)
        chiffresEntiers += chiffre(r, i - (std::max(entiers, a.zerosAvant) - entiers));
    int decimalesSignificatives = 0;
    // Finds the last non-zero decimal, so zeros under a trailing "#" disappear while those up to
    // the last "0" are kept: 1.5 gives one decimal in "0.0##" and two in "0.00".
    for (int i = 0; i < a.apres; ++i)
        if (chiffre(r, r.Exponent - exposant + i) != QLatin1Char('0'))
            decimalesSignificatives = i + 1;
    const int decimales = std::max(decimalesSignificatives, a.zerosApres);

    QString t;
    bool point = false;
    int placeEntiere = 0;
    int placeDecimale = 0;
    // Positive when the value has more whole digits than placeholders: 1234 in "0" gives 3, and
    // the first placeholder writes 123 before its own 4. Negative when it has fewer: 5 in "##0"
    // gives -2, and the first two placeholders write nothing.
    const int surplus = chiffresEntiers.size() - a.avant;
    auto ecrireEntier = [&](int index) {
        t += chiffresEntiers[index];
        const int reste = chiffresEntiers.size() - 1 - index;
        // The separator follows a digit when a multiple of three remains: in 1234567, after the 1
        // and after the 4.
        if (a.milliers && reste > 0 && reste % 3 == 0)
            t += reglages.ThousandSeparator;
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype fin = s.indexOf(c, i + 1);
            t += s.mid(i + 1, (fin < 0 ? s.size() : fin) - i - 1);
            i = fin < 0 ? s.size() : fin;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !point) {
            if (placeEntiere == 0)
                for (int k = 0; k < surplus; ++k)
                    ecrireEntier(k);
            // Digits are aligned on the last placeholder; extra ones go first.
            const int index = placeEntiere + surplus;
            if (index >= 0)
                ecrireEntier(index);
            ++placeEntiere;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && point) {
            if (placeDecimale < decimales)
                t += chiffre(r, r.Exponent - exposant + placeDecimale);
            ++placeDecimale;
        } else if (c == QLatin1Char('.')) {
            // The separator is left out when no decimal will be written, so 3 in "0.##" is "3",
            // not "3." with a dangling point.
            if (!point && decimales > 0)
                t += reglages.DecimalSeparator;
            point = true;
        } else if (c == QLatin1Char(',')) {
            // The comma was noted by analyser as a request for grouping; its position in the
            // format has no effect.
            continue;
        } else if (estExposant(s, i)) {
            // The zeros after the sign set the least number of exponent digits, as in "E+00", and
            // are consumed here so that they are not written again as placeholders.
            int zeros = 0;
            qsizetype j = i + 2;
            for (; j < s.size() && s[j] == QLatin1Char('0'); ++j)
                ++zeros;
            t += c;
            t += texteExposant(exposant, s[i + 1] == QLatin1Char('+'), zeros);
            // Steps back by one because the loop's own increment follows.
            i = j - 1;
        } else {
            t += c;
        }
    }
    return t;
}

} // namespace

QString FormatFloat(const QString& format, double valeur, const TFormatSettings& reglages)
{
    const TFloatRec source = FloatToDecimal(valeur);
    if (format.isEmpty() || source.Genre != TFloatRec::Fini)
        return FloatToText(source, ffGeneral, 15, 0, reglages);
    const QList<QString> sections = sectionsFormat(format);
    // A section that is absent or empty falls back to the first one.
    auto section = [&](int n) { return n < sections.size() && !sections[n].isEmpty() ? n : 0; };
    // The third section is for zero, the second for negative values, the first for everything
    // else.
    int choix = source.Digits.isEmpty() ? section(2) : (source.Negative ? section(1) : 0);

    // Rounding depends on the chosen section's placeholders, so it is redone whenever the section
    // changes.
    auto arrondiPour = [&](int n, int& exposant) {
        const TAnalyseSection a = analyser(sections[n]);
        exposant = 0;
        if (a.scientifique) {
            // The exponent is set so that avant whole digits remain: 12345 in "0.00E+00" keeps
            // "123" with Exponent 5, hence exponent 4 and the text 1.23E+04. Zero keeps exponent
            // 0.
            TFloatRec r = arrondir(source, a.avant + a.apres);
            if (!r.Digits.isEmpty())
                exposant = r.Exponent - a.avant;
            return r;
        }
        return arrondir(source, std::min(15, source.Exponent + a.apres));
    };
    int exposant = 0;
    TFloatRec r = arrondiPour(choix, exposant);
    // A value can become zero through rounding and then belongs to the zero section: 0.001 in
    // "0.00;-0.00;nil" is written nil. The second rounding also replaces exposant, which belonged
    // to the first choice.
    if (r.Digits.isEmpty() && choix != section(2)) {
        choix = section(2);
        r = arrondiPour(choix, exposant);
    }
    const QString texte = appliquerSection(sections[choix], analyser(sections[choix]), r, exposant, reglages);
    // The minus sign comes only with the first section, and never before a zero.
    return choix == 0 && r.Negative && !r.Digits.isEmpty() ? QLatin1Char('-') + texte : texte;
}

// ---- Amounts ---------------------------------------------------------------

// The general form of an amount never needs an exponent (15 whole digits at
// most), so it is written straight from the integer: the most frequent call.
QString CurrToStr(Currency valeur, const TFormatSettings& reglages)
{
    const qint64 brut = valeur.Raw();
    const quint64 magnitude = brut < 0 ? quint64(0) - quint64(brut) : quint64(brut);
    // Filled from the end towards the front, the decimals before the whole part, which avoids
    // reversing the digits.
    char16_t tampon[32];
    char16_t* fin = tampon + 32;
    char16_t* p = fin;
    quint64 fraction = magnitude % Currency::Echelle;
    quint64 entier = magnitude / Currency::Echelle;
    if (fraction != 0) {
        int chiffres = 4;
        // Trailing zeros go, but chiffres remembers how many places remain: 12.05 has fraction
        // 500, reduced to 5 over two places, so the loop below still writes "05".
        while (fraction % 10 == 0) {
            fraction /= 10;
            --chiffres;
        }
        for (; chiffres > 0; --chiffres, fraction /= 10)
            *--p = char16_t(u'0' + fraction % 10);
        *--p = reglages.DecimalSeparator.unicode();
    }
    // Runs at least once, so an amount below one has a zero before its separator.
    do {
        *--p = char16_t(u'0' + entier % 10);
        entier /= 10;
    } while (entier != 0);
    if (brut < 0)
        *--p = u'-';
    // QString copies the characters, so the local buffer may go out of scope.
    return QString(reinterpret_cast<const QChar*>(p), fin - p);
}

QString CurrToStrF(Currency valeur, TFloatFormat format, int chiffres, const TFormatSettings& reglages)
{
    // The general form ignores chiffres and drops trailing zeros.
    if (format == ffGeneral)
        return CurrToStr(valeur, reglages);
    // Nineteen digits hold the largest raw amount, 9223372036854775807, so the precision cuts
    // nothing.
    return FloatToText(CurrToDecimal(valeur), format, 19, std::clamp(chiffres, 0, 4), reglages);
}

bool TryStrToCurr(const QString& texte, Currency& valeur, const TFormatSettings& reglages)
{
    TFloatRec r;
    if (!TextToDecimal(texte, reglages.DecimalSeparator, r))
        return false;
    if (r.Digits.isEmpty()) {
        valeur = Currency();
        return true;
    }
    // The ten-thousandths are the digits shifted by Exponent + 4 places.
    const int decalage = r.Exponent + 4 - int(r.Digits.size());
    // Such a value is far outside the range of Currency. Refusing it here also bounds the digits
    // gathered below to 23, well within 128 bits.
    if (r.Exponent > 19)
        return false;
    __int128 brut = 0;
    if (int(r.Digits.size()) + decalage < 0) {
        valeur = Currency();   // below half a ten-thousandth
        return true;
    }
    // The digits down to the ten-thousandths: 1.23456 has Exponent 1 and decalage -1, so five are
    // kept, 12345, and the 6 left over rounds them to 12346. It can be 0, as for 0.00006, where
    // rounding alone yields one ten-thousandth.
    const int gardes = int(r.Digits.size()) + std::min(decalage, 0);
    for (int i = 0; i < gardes; ++i)
        brut = brut * 10 + (r.Digits[i] - '0');
    // Supplies the places the text did not give: 12 is "12" with decalage 4 and becomes 120000.
    for (int i = 0; i < decalage; ++i)
        brut *= 10;
    if (decalage < 0) {
        // Dropped digits round the last kept one, half to even.
        const QByteArray reste = r.Digits.mid(gardes);
        // An exact half is a 5 followed by nothing but zeros. It goes to the even neighbour,
        // unlike in arrondir: 0.00015 becomes 0.0002, and 0.00025 becomes 0.0002 as well.
        const bool moitie = !reste.isEmpty() && reste[0] == '5'
            && reste.mid(1).count('0') == reste.size() - 1;
        const bool auDessus = !reste.isEmpty() && (reste[0] > '5' || (reste[0] == '5' && !moitie));
        if (auDessus || (moitie && (brut & 1) != 0))
            ++brut;
    }
    if (r.Negative)
        brut = -brut;
    // Checked in 128 bits once rounding and sign are applied, since rounding can cross the limit
    // and the negative side reaches one further than the positive.
    if (brut > __int128(std::numeric_limits<qint64>::max()) || brut < __int128(std::numeric_limits<qint64>::min()))
        return false;
    valeur = Currency::FromRaw(qint64(brut));
    return true;
}

Currency StrToCurr(const QString& texte, const TFormatSettings& reglages)
{
    return LireOuLever<Currency>(texte, TGenreConversion::Reel, [&](const QString& t, Currency& v) {
        return TryStrToCurr(t, v, reglages);
    });
}

Currency StrToCurrDef(const QString& texte, Currency defaut, const TFormatSettings& reglages)
{
    return LireOuDefaut(texte, defaut, [&](const QString& t, Currency& v) { return TryStrToCurr(t, v, reglages); });
}
