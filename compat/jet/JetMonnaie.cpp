#include "JetMonnaie.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>

namespace JetMonnaie {

namespace {

struct Somme {
    __int128 DixMilliemes; // the four-decimal values, scaled by 10 000
    double Autres;         // values with more decimals (Neumaier summation)
    double Compensation;
    sqlite3_int64 Nombre;
    bool VuReel;           // zeroed by SQLite: no real value yet
    bool AvecAutres;
};

constexpr double Echelle = 10000.0;

void Ajouter(Somme& somme, double valeur)
{
    const double echelle = valeur * Echelle;
    const double arrondi = std::nearbyint(echelle);
    const double tolerance = 1e-6 + std::fabs(echelle) * 1e-13;
    if (std::fabs(echelle) < 9e18 && std::fabs(echelle - arrondi) <= tolerance) {
        somme.DixMilliemes += static_cast<__int128>(static_cast<std::int64_t>(arrondi));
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
        somme->DixMilliemes += static_cast<__int128>(sqlite3_value_int64(args[0])) * 10000;
        return;
    }
    somme->VuReel = true;
    Ajouter(*somme, sqlite3_value_double(args[0]));
}

double EnDouble(const Somme& somme)
{
    return static_cast<double>(somme.DixMilliemes) / Echelle + (somme.Autres + somme.Compensation);
}

void FinSum(sqlite3_context* contexte)
{
    auto* somme = static_cast<Somme*>(sqlite3_aggregate_context(contexte, 0));
    if (!somme || somme->Nombre == 0)
        return sqlite3_result_null(contexte);
    if (!somme->VuReel) {
        const __int128 entier = somme->DixMilliemes / 10000;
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
                             : static_cast<double>(somme->DixMilliemes) / (Echelle * static_cast<double>(somme->Nombre));
    sqlite3_result_double(contexte, moyenne);
}

} // namespace

bool Enregistrer(sqlite3* Base)
{
    const int options = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    return sqlite3_create_function(Base, "sum", 1, options, nullptr, nullptr, Pas, FinSum) == SQLITE_OK
        && sqlite3_create_function(Base, "total", 1, options, nullptr, nullptr, Pas, FinTotal) == SQLITE_OK
        && sqlite3_create_function(Base, "avg", 1, options, nullptr, nullptr, Pas, FinAvg) == SQLITE_OK;
}

} // namespace JetMonnaie
