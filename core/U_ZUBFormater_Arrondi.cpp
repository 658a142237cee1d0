// The rounding rules of amounts.

#include "U_ZUBFormater.h"

#include "Exceptions.h"
#include "U_ZUBType.h"

#include <cmath>

namespace {

// The whole number of an already integral double; beyond the 64-bit range
// (or NaN) the conversion is an invalid operation, as the FPU reports it.
qint64 EnEntier64(double entier)
{
    if (!(std::fabs(entier) < 9223372036854775808.0))
        throw EInvalidOp(QStringLiteral("Opération en virgule flottante incorrecte"));
    return static_cast<qint64>(entier);
}

qint64 AvecSigne(double source, qint64 magnitude)
{
    return source < 0.0 ? -magnitude : magnitude;
}

} // namespace

qint64 ZUBFormater::Arrondi(double C)
{
    double entier = 0.0;
    const double fraction = std::modf(std::fabs(C), &entier);
    // A fraction within 1e-8 of one half counts as one half: 0.285 * 100 is
    // 28.4999999... in binary and must round up.
    if (ZUBDecimal::EstSuperieurOuEgal(fraction, 0.5L))
        entier += 1.0;
    return AvecSigne(C, EnEntier64(entier));
}

qint64 ZUBFormater::ArrondiDefaut(double X)
{
    double entier = 0.0;
    const double fraction = std::round(std::modf(std::fabs(X), &entier) * 10000.0) / 10000.0;
    if (ZUBDecimal::EstSuperieur(fraction, 0.5L))
        entier += 1.0;
    return AvecSigne(X, EnEntier64(entier));
}

qint64 ZUBFormater::ArrondiSuperieur(double X)
{
    double entier = 0.0;
    if (std::modf(X, &entier) == 0.0)
        return EnEntier64(entier);
    return EnEntier64(std::trunc(X + 1.0));
}

double ZUBFormater::ArrondiDecimal(double C, int Decimales)
{
    if (Decimales < 0 || Decimales > 18)
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : %1 décimales").arg(Decimales));
    double entier = 0.0;
    const double fraction = std::modf(C, &entier);
    if (fraction == 0.0)
        return C;
    qint64 multiple = 1;
    for (int i = 0; i < Decimales; ++i)
        multiple *= 10;
    const double m = static_cast<double>(multiple);
    return entier + static_cast<double>(Arrondi(fraction * m)) / m;
}

Currency ZUBFormater::ArrondiMonnetaire(double C)
{
    return Currency(ArrondiDecimal(C, NbDecimalesMonnaie));
}

// Below 10^11 the double of an amount is close enough for its road to give back the same cents;
// past it, and with fewer than two decimals, the road is taken.
Currency ZUBFormater::ArrondiMonnetaire(Currency C)
{
    constexpr qint64 unitesParCentime = 100;
    constexpr qint64 limite = 1'000'000'000'000'000; // 10^11 in units of 10^-4
    const int decimales = NbDecimalesMonnaie;
    const qint64 brut = C.Raw();
    if (decimales >= 2 && decimales <= 4 && brut % unitesParCentime == 0 && brut > -limite && brut < limite)
        return C;
    return ArrondiMonnetaire(C.ToDouble());
}

void ZUBFormater::ConvertirDureeEnAnneeMois(double Duree, int& Annee, int& Mois)
{
    if (Duree >= 100.0) {
        Annee = 99;
        Mois = 12;
        return;
    }
    double entier = 0.0;
    const double fraction = std::modf(Duree, &entier);
    if (!(entier > -2147483648.0))
        throw ERangeError(QStringLiteral("Erreur de vérification d'étendue : durée de %1 ans").arg(Duree));
    Annee = static_cast<int>(entier);
    Mois = static_cast<int>(Arrondi(fraction * 12.0));
}
