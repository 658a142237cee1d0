#include "Currency.h"

#include "Exceptions.h"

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
