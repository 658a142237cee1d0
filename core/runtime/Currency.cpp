#include "Currency.h"

#include "ConversionTexte.h"
#include "Exceptions.h"
#include "SysUtils.h"

#include <algorithm>
#include <cmath>

namespace {

using Int128 = __int128;

constexpr long double DeuxPuissance63 = 9223372036854775808.0L;

[[noreturn]] void debordement()
{
    throw EOverflow(QStringLiteral("Débordement de virgule flottante"));
}

qint64 verifier(Int128 valeur)
{
    if (valeur > Int128(std::numeric_limits<qint64>::max()) || valeur < Int128(std::numeric_limits<qint64>::min()))
        debordement();
    return qint64(valeur);
}

// n / d rounded half to even; d is not zero.
Int128 diviserArrondi(Int128 n, Int128 d)
{
    Int128 q = n / d;
    const Int128 r = n % d;
    const Int128 deuxR = (r < 0 ? -r : r) * 2;
    const Int128 absD = d < 0 ? -d : d;
    if (deuxR > absD || (deuxR == absD && (q & 1) != 0))
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

// The x87 store: round to nearest, ties to even, out of range is an overflow.
qint64 arrondirEtendu(long double x)
{
    if (!std::isfinite(x))
        debordement();
    const long double r = std::rintl(x);
    if (r >= DeuxPuissance63 || r < -DeuxPuissance63)
        debordement();
    return static_cast<qint64>(r);
}

qint64 depuisEntier(long long valeur)
{
    return verifier(Int128(valeur) * Currency::Echelle);
}

} // namespace

Currency::Currency(int valeur) : FValeur(depuisEntier(valeur)) {}
Currency::Currency(long valeur) : FValeur(depuisEntier(valeur)) {}
Currency::Currency(long long valeur) : FValeur(depuisEntier(valeur)) {}

Currency::Currency(double valeur)
    : FValeur(arrondirEtendu(static_cast<long double>(valeur) * Echelle))
{
}

double Currency::ToDouble() const
{
    return static_cast<double>(static_cast<long double>(FValeur) / Echelle);
}

qint64 Currency::Trunc() const
{
    return FValeur / Echelle;
}

qint64 Currency::Round() const
{
    return qint64(diviserArrondi(FValeur, Echelle));
}

Currency Currency::operator-() const
{
    return FromRaw(verifier(-Int128(FValeur)));
}

Currency& Currency::operator+=(Currency autre)
{
    FValeur = verifier(Int128(FValeur) + autre.FValeur);
    return *this;
}

Currency& Currency::operator-=(Currency autre)
{
    FValeur = verifier(Int128(FValeur) - autre.FValeur);
    return *this;
}

Currency& Currency::operator*=(Currency autre)
{
    FValeur = verifier(diviserArrondi(Int128(FValeur) * autre.FValeur, Echelle));
    return *this;
}

Currency& Currency::operator/=(Currency autre)
{
    if (autre.FValeur == 0)
        throw EZeroDivide(QStringLiteral("Division par zéro"));
    FValeur = verifier(diviserArrondi(Int128(FValeur) * Echelle, autre.FValeur));
    return *this;
}

Currency operator+(Currency a, Currency b) { return a += b; }
Currency operator-(Currency a, Currency b) { return a -= b; }
Currency operator*(Currency a, Currency b) { return a *= b; }
Currency operator/(Currency a, Currency b) { return a /= b; }

Currency operator*(Currency a, double taux)
{
    return Currency::FromRaw(arrondirEtendu(static_cast<long double>(a.Raw()) * taux));
}

Currency operator*(double taux, Currency a)
{
    return a * taux;
}

Currency operator/(Currency a, double taux)
{
    if (taux == 0.0)
        throw EZeroDivide(QStringLiteral("Division par zéro"));
    return Currency::FromRaw(arrondirEtendu(static_cast<long double>(a.Raw()) / taux));
}

// ---- Text ------------------------------------------------------------------

// The general form of an amount never needs an exponent (15 whole digits at
// most), so it is written straight from the integer: the most frequent call.
QString CurrToStr(Currency valeur, const TFormatSettings& reglages)
{
    const qint64 brut = valeur.Raw();
    const quint64 magnitude = brut < 0 ? quint64(0) - quint64(brut) : quint64(brut);
    char16_t tampon[32];
    char16_t* fin = tampon + 32;
    char16_t* p = fin;
    quint64 fraction = magnitude % Currency::Echelle;
    quint64 entier = magnitude / Currency::Echelle;
    if (fraction != 0) {
        int chiffres = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --chiffres;
        }
        for (; chiffres > 0; --chiffres, fraction /= 10)
            *--p = char16_t(u'0' + fraction % 10);
        *--p = reglages.DecimalSeparator.unicode();
    }
    do {
        *--p = char16_t(u'0' + entier % 10);
        entier /= 10;
    } while (entier != 0);
    if (brut < 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), fin - p);
}

QString CurrToStrF(Currency valeur, TFloatFormat format, int chiffres, const TFormatSettings& reglages)
{
    if (format == ffGeneral)
        return CurrToStr(valeur, reglages);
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
    if (r.Exponent > 19)
        return false;
    Int128 brut = 0;
    if (int(r.Digits.size()) + decalage < 0) {
        valeur = Currency();   // below half a ten-thousandth
        return true;
    }
    const int gardes = int(r.Digits.size()) + std::min(decalage, 0);
    for (int i = 0; i < gardes; ++i)
        brut = brut * 10 + (r.Digits[i] - '0');
    for (int i = 0; i < decalage; ++i)
        brut *= 10;
    if (decalage < 0) {
        // Dropped digits round the last kept one, half to even.
        const QByteArray reste = r.Digits.mid(gardes);
        const bool moitie = !reste.isEmpty() && reste[0] == '5'
            && reste.mid(1).count('0') == reste.size() - 1;
        const bool auDessus = !reste.isEmpty() && (reste[0] > '5' || (reste[0] == '5' && !moitie));
        if (auDessus || (moitie && (brut & 1) != 0))
            ++brut;
    }
    if (r.Negative)
        brut = -brut;
    if (brut > Int128(std::numeric_limits<qint64>::max()) || brut < Int128(std::numeric_limits<qint64>::min()))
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
