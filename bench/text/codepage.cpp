// Code page conversions over one million short texts, both directions, both
// pages. Rates are reported as texts and bytes per second.
#include "CodePage.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int NombreTextes = 1000000;

const std::vector<QString>& textes()
{
    static const std::vector<QString> liste = [] {
        const QString modeles[] = {
            QStringLiteral("Facture n° %1 à régler avant échéance"),
            QStringLiteral("Reçu %1 €"),
            QStringLiteral("411%1"),
            QStringLiteral("Ça coûte %1 € HT, déjà payé"),
        };
        std::vector<QString> l;
        l.reserve(NombreTextes);
        for (int i = 0; i < NombreTextes; ++i)
            l.push_back(modeles[i % 4].arg(i));
        return l;
    }();
    return liste;
}

std::vector<QByteArray> octets(TEncodageTexte page)
{
    std::vector<QByteArray> l;
    l.reserve(NombreTextes);
    for (const QString& t : textes())
        l.push_back(CodePage::Encoder(t, page));
    return l;
}

void rapporter(benchmark::State& state, qint64 octetsParPassage)
{
    state.SetItemsProcessed(state.iterations() * NombreTextes);
    state.SetBytesProcessed(state.iterations() * octetsParPassage);
}

qint64 tailleTotale()
{
    qint64 total = 0;
    for (const QString& t : textes())
        total += t.size();
    return total;
}

template <QByteArray (*Encoder)(QStringView)>
void encoder(benchmark::State& state)
{
    const auto& entree = textes();
    for (auto _ : state)
        for (const QString& t : entree)
            benchmark::DoNotOptimize(Encoder(t));
    rapporter(state, tailleTotale());
}

template <QString (*Decoder)(QByteArrayView), TEncodageTexte page>
void decoder(benchmark::State& state)
{
    const std::vector<QByteArray> entree = octets(page);
    for (auto _ : state)
        for (const QByteArray& o : entree)
            benchmark::DoNotOptimize(Decoder(o));
    rapporter(state, tailleTotale());
}

} // namespace

BENCHMARK(encoder<&CodePage::EncoderAnsi>)->Name("Ansi/encoder")->Unit(benchmark::kMillisecond);
BENCHMARK(decoder<&CodePage::DecoderAnsi, TEncodageTexte::Ansi>)->Name("Ansi/decoder")->Unit(benchmark::kMillisecond);
BENCHMARK(encoder<&CodePage::EncoderOem>)->Name("Oem/encoder")->Unit(benchmark::kMillisecond);
BENCHMARK(decoder<&CodePage::DecoderOem, TEncodageTexte::Oem>)->Name("Oem/decoder")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
