// Splitting an entries file of one million lines over 200 dossiers into
// interface files: lines per second and peak memory. The file is generated
// into a temporary folder before the timing starts. Then what knowing the lines
// a dossier holds costs on those files: the identity of every line, as the
// import computes it when it writes the line (the records already decoded).

#include "GenerateurEntrees.h"
#include "CodePage.h"
#include "U_DecoupageMultiDossier.h"
#include "U_FichiersInterfaceLus.h"
#include "U_LignesImportees.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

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

// The identities of the lines of one million lines' interface files, each record decoded first
// (outside the timing), as the import holds it when it writes the line.
void BM_EmpreintesLignes(benchmark::State& state)
{
    const int nbLignes = int(state.range(0));
    QTemporaryDir dossier;
    const QString entrees = dossier.filePath("entrees.txt");
    GenererEntrees(entrees, nbLignes, 10);
    const QString sortie = dossier.filePath("temp");
    QDir().mkpath(sortie);
    TDecoupageMultiDossier decoupage(sortie, "CAB");
    decoupage.Executer(entrees);
    QStringList enregistrements;
    for (const QString& fichier : QDir(sortie).entryList(QDir::Files)) {
        const TFichierInterfaceLu lu = LireFichierInterface(QDir(sortie).filePath(fichier));
        for (qsizetype i = 0; i < lu.Lignes.Nombre(); ++i)
            if (EstLigneEcriture(lu.Lignes, i)) enregistrements << lu.Lignes.Ligne(i);
    }
    for (auto _ : state)
        for (const QString& enregistrement : std::as_const(enregistrements))
            benchmark::DoNotOptimize(EmpreinteLigne(enregistrement));
    state.counters["lignes/s"] =
        benchmark::Counter(double(enregistrements.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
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

BENCHMARK(BM_EmpreintesLignes)->Args({1'000'000})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
