// Parsing and writing amounts as an import does: one million short texts.
#include "Currency.h"
#include "TexteNombre.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

namespace {

constexpr int NombreTextes = 1000000;

// The list is built on the first call and shared by the three benchmarks. Each of them calls this
// before its loop, so building it is not timed.
const QList<QString>& textes()
{
    static const QList<QString> liste = [] {
        QList<QString> l;
        l.reserve(NombreTextes);
        quint32 graine = 12345;
        for (int i = 0; i < NombreTextes; ++i) {
            // Unsigned arithmetic wraps modulo 2^32, and the fixed seed gives the same texts on
            // every run.
            graine = graine * 1103515245u + 12345u;
            // Amounts go from -500 000.00 to 499 999.99. The factor 100 turns cents into raw units
            // of a ten-thousandth: 1234 cents become 123400, that is 12.34.
            const qint64 centimes = qint64(graine % 100000000u) - 50000000;
            l.append(CurrToStr(Currency::FromRaw(centimes * 100)));
        }
        return l;
    }();
    return liste;
}

void BM_StrToCurr(benchmark::State& etat)
{
    const QList<QString>& l = textes();
    for (auto _ : etat) {
        qint64 somme = 0;
        for (const QString& t : l)
            somme += StrToCurr(t).Raw();
        // Using the sum keeps the compiler from dropping the parsing as dead work.
        benchmark::DoNotOptimize(somme);
    }
    etat.SetItemsProcessed(etat.iterations() * l.size());
}

void BM_CurrToStr(benchmark::State& etat)
{
    // The amounts are parsed ahead of the loop, so only the writing is timed.
    QList<Currency> montants;
    montants.reserve(NombreTextes);
    for (const QString& t : textes())
        montants.append(StrToCurr(t));
    for (auto _ : etat) {
        qsizetype longueur = 0;
        for (const Currency c : montants)
            longueur += CurrToStr(c).size();
        benchmark::DoNotOptimize(longueur);
    }
    etat.SetItemsProcessed(etat.iterations() * montants.size());
}

void BM_CurrToStrFNumber(benchmark::State& etat)
{
    QList<Currency> montants;
    montants.reserve(NombreTextes);
    for (const QString& t : textes())
        montants.append(StrToCurr(t));
    for (auto _ : etat) {
        qsizetype longueur = 0;
        // Same loop as BM_CurrToStr, with the ffNumber format and two decimals.
        for (const Currency c : montants)
            longueur += CurrToStrF(c, ffNumber, 2).size();
        benchmark::DoNotOptimize(longueur);
    }
    etat.SetItemsProcessed(etat.iterations() * montants.size());
}

} // namespace

BENCHMARK(BM_StrToCurr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurrToStr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurrToStrFNumber)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
