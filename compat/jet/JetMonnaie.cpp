#include "JetMonnaie.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace JetMonnaie {

namespace {

constexpr double Echelle = 10000.0;
// Currency's greatest amount, in units.
constexpr std::int64_t UnitesMax = INT64_MAX / 10000;

// The ten-thousandths a double stands for, when it lies within a few units of the last place of
// a four-decimal number.
bool DixMilliemes(double valeur, std::int64_t& resultat)
{
    const double echelle = valeur * Echelle;
    const double arrondi = std::nearbyint(echelle);
    const double tolerance = 1e-6 + std::fabs(echelle) * 1e-13;
    if (!(std::fabs(echelle) < 9e18) || std::fabs(echelle - arrondi) > tolerance)
        return false;
    resultat = static_cast<std::int64_t>(arrondi);
    return true;
}

// An operand as SQLite's arithmetic reads it: an integer or a real; a text that is no number
// gives the number its first characters make, as for SQLite's operators.
struct Operande {
    bool Entier = false;
    std::int64_t I = 0;
    double D = 0;

    double Reel() const { return Entier ? static_cast<double>(I) : D; }
    bool DixMilliemes(std::int64_t& resultat) const
    {
        if (Entier)
            return !__builtin_mul_overflow(I, std::int64_t{10000}, &resultat);
        return JetMonnaie::DixMilliemes(D, resultat);
    }
};

bool Lire(sqlite3_value* valeur, Operande& operande)
{
    switch (sqlite3_value_numeric_type(valeur)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        operande = {true, sqlite3_value_int64(valeur), 0};
        return true;
    case SQLITE_FLOAT:
        operande = {false, 0, sqlite3_value_double(valeur)};
        return true;
    default: {
        const double d = sqlite3_value_double(valeur);
        if (d == std::trunc(d) && std::fabs(d) < 9e18)
            operande = {true, static_cast<std::int64_t>(d), 0};
        else
            operande = {false, 0, d};
        return true;
    }
    }
}

bool Calculer(bool Soustraction, std::int64_t a, std::int64_t b, std::int64_t& resultat)
{
    return Soustraction ? !__builtin_sub_overflow(a, b, &resultat) : !__builtin_add_overflow(a, b, &resultat);
}

template <bool Soustraction>
void Operation(sqlite3_context* contexte, int, sqlite3_value** args)
{
    Operande a, b;
    if (!Lire(args[0], a) || !Lire(args[1], b))
        return sqlite3_result_null(contexte);
    std::int64_t resultat = 0;
    if (a.Entier && b.Entier && Calculer(Soustraction, a.I, b.I, resultat))
        return sqlite3_result_int64(contexte, resultat);
    std::int64_t ka = 0, kb = 0;
    if (!(a.Entier && b.Entier) && a.DixMilliemes(ka) && b.DixMilliemes(kb) && Calculer(Soustraction, ka, kb, resultat))
        return sqlite3_result_double(contexte, static_cast<double>(resultat) / Echelle);
    // Beyond the 64-bit integers, or a value that is no amount: a double, as SQLite computes it.
    sqlite3_result_double(contexte, Soustraction ? a.Reel() - b.Reel() : a.Reel() + b.Reel());
}

void Arrondir(sqlite3_context* contexte, int, sqlite3_value** args)
{
    switch (sqlite3_value_numeric_type(args[0])) {
    case SQLITE_INTEGER: {
        const std::int64_t unites = sqlite3_value_int64(args[0]);
        if (unites > UnitesMax || unites < -UnitesMax)
            return sqlite3_result_error(contexte, "Dépassement de capacité d'un montant", -1);
        return sqlite3_result_int64(contexte, unites);
    }
    case SQLITE_FLOAT: {
        // In extended precision, rounded half to even, as a Currency is made from a double.
        const long double echelle = static_cast<long double>(sqlite3_value_double(args[0])) * 10000.0L;
        if (!(std::fabs(echelle) < static_cast<long double>(INT64_MAX)))
            return sqlite3_result_error(contexte, "Dépassement de capacité d'un montant", -1);
        const auto dixMilliemes = static_cast<std::int64_t>(std::nearbyint(echelle));
        return sqlite3_result_double(contexte, static_cast<double>(dixMilliemes) / Echelle);
    }
    default:
        // NULL, or a text that is no number: stored as SQLite stores it.
        return sqlite3_result_value(contexte, args[0]);
    }
}

// The state of sum(), total() and avg(). SQLite's aggregate memory is only 8-byte aligned: the
// 128-bit total is kept as bytes and copied in and out, never reached in place.
struct Somme {
    unsigned char DixMilliemes[sizeof(__int128)]; // the four-decimal values, scaled by 10 000
    double Autres;         // values with more decimals (Neumaier summation)
    double Compensation;
    sqlite3_int64 Nombre;
    bool VuReel;           // zeroed by SQLite: no real value yet
    bool AvecAutres;

    __int128 Total() const
    {
        __int128 total;
        std::memcpy(&total, DixMilliemes, sizeof total);
        return total;
    }
    void Ajouter(__int128 valeur)
    {
        const __int128 total = Total() + valeur;
        std::memcpy(DixMilliemes, &total, sizeof total);
    }
};

void AjouterReel(Somme& somme, double valeur)
{
    std::int64_t dixMilliemes = 0;
    if (DixMilliemes(valeur, dixMilliemes)) {
        somme.Ajouter(dixMilliemes);
        return;
    }
    somme.AvecAutres = true;
    const double t = somme.Autres + valeur;
    somme.Compensation += std::fabs(somme.Autres) >= std::fabs(valeur) ? (somme.Autres - t) + valeur
                                                                        : (valeur - t) + somme.Autres;
    somme.Autres = t;
}

void Pas(sqlite3_context* contexte, int, sqlite3_value** args)
{
    auto* somme = static_cast<Somme*>(sqlite3_aggregate_context(contexte, sizeof(Somme)));
    if (!somme)
        return sqlite3_result_error_nomem(contexte);
    const int type = sqlite3_value_numeric_type(args[0]);
    if (type == SQLITE_NULL)
        return;
    ++somme->Nombre;
    if (type == SQLITE_INTEGER) {
        somme->Ajouter(static_cast<__int128>(sqlite3_value_int64(args[0])) * 10000);
        return;
    }
    somme->VuReel = true;
    AjouterReel(*somme, sqlite3_value_double(args[0]));
}

double EnDouble(const Somme& somme)
{
    return static_cast<double>(somme.Total()) / Echelle + (somme.Autres + somme.Compensation);
}

void FinSum(sqlite3_context* contexte)
{
    auto* somme = static_cast<Somme*>(sqlite3_aggregate_context(contexte, 0));
    if (!somme || somme->Nombre == 0)
        return sqlite3_result_null(contexte);
    if (!somme->VuReel) {
        const __int128 entier = somme->Total() / 10000;
        if (entier > INT64_MAX || entier < INT64_MIN)
            return sqlite3_result_error(contexte, "integer overflow", -1);
        return sqlite3_result_int64(contexte, static_cast<sqlite3_int64>(entier));
    }
    sqlite3_result_double(contexte, EnDouble(*somme));
}

void FinTotal(sqlite3_context* contexte)
{
    auto* somme = static_cast<Somme*>(sqlite3_aggregate_context(contexte, 0));
    sqlite3_result_double(contexte, somme ? EnDouble(*somme) : 0.0);
}

void FinAvg(sqlite3_context* contexte)
{
    auto* somme = static_cast<Somme*>(sqlite3_aggregate_context(contexte, 0));
    if (!somme || somme->Nombre == 0)
        return sqlite3_result_null(contexte);
    const double moyenne = somme->AvecAutres
                             ? EnDouble(*somme) / static_cast<double>(somme->Nombre)
                             : static_cast<double>(somme->Total()) / (Echelle * static_cast<double>(somme->Nombre));
    sqlite3_result_double(contexte, moyenne);
}

} // namespace

bool Enregistrer(sqlite3* Base)
{
    const int options = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(Base, "sum", 1, options, nullptr, nullptr, Pas, FinSum) == SQLITE_OK
        && sqlite3_create_function(Base, "total", 1, options, nullptr, nullptr, Pas, FinTotal) == SQLITE_OK
        && sqlite3_create_function(Base, "avg", 1, options, nullptr, nullptr, Pas, FinAvg) == SQLITE_OK
        && sqlite3_create_function(Base, "jetplus", 2, options, nullptr, Operation<false>, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(Base, "jetmoins", 2, options, nullptr, Operation<true>, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(Base, "jetmonnaie", 1, options, nullptr, Arrondir, nullptr, nullptr) == SQLITE_OK;
}

} // namespace JetMonnaie
