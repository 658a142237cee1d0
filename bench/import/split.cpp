// Splitting an entries file of one million lines over 200 dossiers into
// interface files: lines per second and peak memory. The file is generated
// into a temporary folder before the timing starts.

#include "U_DecoupageMultiDossier.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

constexpr int NbDossiers = 200;

// Runs of `longueurRun` lines share a dossier, a journal and a month; an entry
// of two lines balances. Labels carry accented letters and the euro sign.
void GenererEntrees(const QString& chemin, int nbLignes, int longueurRun)
{
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("écriture impossible");
    const char* journaux[] = {"AC", "VT", "BQ"};
    QByteArray tampon;
    for (int i = 0; i < nbLignes; ++i) {
        const int groupe = i / longueurRun;
        const int dossier = (groupe * 7) % NbDossiers;
        const int mois = 1 + (groupe / 3) % 12;
        const bool debit = i % 2 == 0;
        tampon += QStringLiteral("D%1;%2;%3/%4/2024;P%5;%6;Achat café n°%5;Facture à régler €;%7;%8;15/%4/2024;\r\n")
                      .arg(dossier, 3, 10, QChar(u'0'))
                      .arg(journaux[groupe % 3])
                      .arg(1 + i % 28, 2, 10, QChar(u'0'))
                      .arg(mois, 2, 10, QChar(u'0'))
                      .arg(i / 2)
                      .arg(debit ? "601000" : "401000")
                      .arg(debit ? "123,45" : "", debit ? "" : "123,45")
                      .toUtf8();
        if (tampon.size() > (1 << 20)) {
            f.write(tampon);
            tampon.clear();
        }
    }
    f.write(tampon);
}

long PicMemoireKo()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Arguments: the number of lines and the length of the runs.
void BM_Decoupage(benchmark::State& state)
{
    const int nbLignes = int(state.range(0));
    QTemporaryDir dossier;
    const QString entrees = dossier.filePath("entrees.txt");
    GenererEntrees(entrees, nbLignes, int(state.range(1)));
    const QString sortie = dossier.filePath("temp");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(sortie).removeRecursively();
        QDir().mkpath(sortie);
        TDecoupageMultiDossier decoupage(sortie, "CAB");
        state.ResumeTiming();
        decoupage.Executer(entrees);
        benchmark::DoNotOptimize(decoupage.SLListeIN().Count());
    }
    state.counters["lignes/s"] =
        benchmark::Counter(double(nbLignes) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pic_memoire_Mo"] = double(PicMemoireKo()) / 1024.0;
}

} // namespace

// The smaller file first: the peak memory of the larger ones shows whether the
// memory grows with the file. The last file is one run of a million lines.
BENCHMARK(BM_Decoupage)
    ->Args({100'000, 10})
    ->Args({1'000'000, 10})
    ->Args({1'000'000, 1'000'000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
