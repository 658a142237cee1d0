// One million entry lines of ten fields in the in-memory dataset, beside the same lines in a
// plain vector of structs with hash maps: loading with two indexes, a million key searches and a
// thousand locates on a text field without index, ignoring case. Prints both times, their ratio
// and the bytes per record of each side (heap in use before and after, from mallinfo2).

#include "ExecuterBenchmarks.h"
#include "TMemDataSet.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

// This count is also the upper bound of the IDs, which run from 1 to Lines. Every key drawn
// between those bounds therefore exists.
constexpr int Lines = 1'000'000;
constexpr int Searches = 1'000'000;
constexpr int Locates = 1'000;

struct Source {
    std::vector<int> ids;  // shuffled: the primary key is not loaded in order
    std::vector<QString> dossiers, pieces, libelles, comptes;
};

// Both sides read the same source, built on the first call and never changed afterwards.
const Source& Data()
{
    static const Source s = [] {
        Source d;
        // The fixed seed gives the same shuffle on each run, so runs can be compared.
        std::mt19937 rng(42);
        d.ids.resize(Lines);
        for (int i = 0; i < Lines; ++i)
            d.ids[i] = i + 1;
        std::shuffle(d.ids.begin(), d.ids.end(), rng);
        for (int i = 0; i < 500; ++i)
            d.dossiers.push_back(QStringLiteral("DOS%1").arg(i, 5, 10, QChar(u'0')));
        for (int i = 0; i < Lines; ++i) {
            d.pieces.push_back(QStringLiteral("P%1").arg(i % 99991, 8, 10, QChar(u'0')));
            // The number i makes each label unique, so a locate has exactly one matching row.
            d.libelles.push_back(QStringLiteral("Facture client numero %1").arg(i));
            d.comptes.push_back(QStringLiteral("411%1").arg(i % 4000, 10, 10, QChar(u'0')));
        }
        return d;
    }();
    return s;
}

// Lines take journal i % 4 and dossier i % 500. As 4 divides 500, all 2 000 lines of a dossier
// share one journal, and NUM alone orders them within it.
const char* const Journaux[] = {"AC", "VE", "BQ", "OD"};

std::size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

double Seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The check adds up values read from the rows found. It lets the caller see that both sides
// reached the same rows, and it gives the searches a result that is used.
struct Figures {
    double load = 0, findKey = 0, locate = 0;
    double bytesPerRecord = 0;
    long long check = 0;
};

// ---- the dataset

Figures RunDataSet()
{
    // Fetching the source before the first heap reading keeps its memory out of the count.
    const Source& d = Data();
    Figures f;
    const std::size_t heapBefore = HeapInUse();
    auto start = std::chrono::steady_clock::now();
    auto ds = std::make_unique<TMemDataSet>(QStringLiteral("Lignes"));
    ds->AddField("ID", ftInteger);
    // The sizes hold the longest generated texts: 8 characters for DOS00499, 13 for 411 followed
    // by ten digits, and at most 28 of the 40 for a label.
    ds->AddField("DOS_CODE", ftString, 8);
    ds->AddField("JNL_CODE", ftString, 3);
    ds->AddField("NUM", ftInteger);
    ds->AddField("PIECE", ftString, 10);
    ds->AddField("LIB", ftString, 40);
    ds->AddField("DEBIT", ftCurrency);
    ds->AddField("CREDIT", ftCurrency);
    ds->AddField("DATE_ECR", ftDate);
    ds->AddField("COMPTE", ftString, 13);
    ds->AddIndex("PrimaryKey", "ID", ixPrimary | ixUnique);
    ds->AddIndex("ParJournal", "DOS_CODE;JNL_CODE;NUM");
    ds->Open();
    // The fields are looked up by name once. The same references then write the current record
    // while loading and read it after a search.
    TField& id = ds->FieldByName("ID");
    TField& dos = ds->FieldByName("DOS_CODE");
    TField& jnl = ds->FieldByName("JNL_CODE");
    TField& num = ds->FieldByName("NUM");
    TField& piece = ds->FieldByName("PIECE");
    TField& lib = ds->FieldByName("LIB");
    TField& debit = ds->FieldByName("DEBIT");
    TField& credit = ds->FieldByName("CREDIT");
    TField& date = ds->FieldByName("DATE_ECR");
    TField& compte = ds->FieldByName("COMPTE");
    for (int i = 0; i < Lines; ++i) {
        ds->Append();
        id.SetAsInteger(d.ids[i]);
        dos.SetAsString(d.dossiers[i % 500]);
        jnl.SetAsString(QString::fromLatin1(Journaux[i % 4]));
        num.SetAsInteger(i);
        piece.SetAsString(d.pieces[i]);
        lib.SetAsString(d.libelles[i]);
        // For i = 12345 the raw value is 1234500, that is 123.45. RunPlain must use the same
        // formula, since the check adds these debits.
        debit.SetAsCurrency(Currency::FromRaw((i % 100000) * 100));
        credit.SetAsCurrency(Currency());
        date.SetAsDateTime(TDateTime(45292 + i % 366));
        compte.SetAsString(d.comptes[i]);
        ds->Post();
    }
    // Both orders are selected and moved to their first row before the clock stops. PrimaryKey
    // comes last, so it is the index in use when FindKey searches by ID.
    ds->SetIndexName("ParJournal");
    ds->First();
    ds->SetIndexName("PrimaryKey");
    ds->First();
    f.load = Seconds(start);
    // The heap is read while the records and both indexes are still alive.
    f.bytesPerRecord = static_cast<double>(HeapInUse() - heapBefore) / Lines;

    // RunPlain uses the same seed, the same distributions and the same number of draws, so it
    // searches for the same keys and then the same labels. A draw added on one side only would
    // make the checks differ.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> any(1, Lines);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < Searches; ++i)
        if (ds->FindKey({any(rng)}))
            f.check += debit.AsCurrency().Raw();
    f.findKey = Seconds(start);

    std::uniform_int_distribution<int> line(0, Lines - 1);
    start = std::chrono::steady_clock::now();
    // The wanted text is in upper case while the stored labels are not, so a match depends on the
    // case-insensitive option.
    for (int i = 0; i < Locates; ++i)
        if (ds->Locate("LIB", {d.libelles[line(rng)].toUpper()}, loCaseInsensitive))
            f.check += num.AsInteger();
    f.locate = Seconds(start);
    return f;
}

// ---- the plain structures

struct Line {
    int id;
    QString dossier, journal;
    int num;
    QString piece, libelle;
    Currency debit, credit;
    TDateTime date;
    QString compte;
};

Figures RunPlain()
{
    const Source& d = Data();
    Figures f;
    const std::size_t heapBefore = HeapInUse();
    auto start = std::chrono::steady_clock::now();
    std::vector<Line> lines;
    // The hash map answers the searches by ID, and byJournal stands in for the three-field index.
    // Both hold positions in lines, which stay valid when the vector grows and moves its elements.
    std::unordered_map<int, std::uint32_t> byId;
    std::vector<std::uint32_t> byJournal;
    for (int i = 0; i < Lines; ++i) {
        // Each value is a copy of its own, as the dataset's are.
        lines.push_back({d.ids[i], QString(d.dossiers[i % 500].data(), d.dossiers[i % 500].size()),
                         QString::fromLatin1(Journaux[i % 4]), i, QString(d.pieces[i].data(), d.pieces[i].size()),
                         QString(d.libelles[i].data(), d.libelles[i].size()), Currency::FromRaw((i % 100000) * 100),
                         Currency(), TDateTime(45292 + i % 366), QString(d.comptes[i].data(), d.comptes[i].size())});
        // emplace refuses a key already present, which plays the part of the unique primary index.
        // The shuffled IDs are all different, so the abort is not expected to run.
        if (!byId.emplace(d.ids[i], static_cast<std::uint32_t>(i)).second)
            std::abort();
        byJournal.push_back(static_cast<std::uint32_t>(i));
    }
    // Only the positions are sorted; the lines stay where they are, as byId relies on it. The
    // order is that of ParJournal, and num is unique, so no two lines compare equal.
    std::sort(byJournal.begin(), byJournal.end(), [&](std::uint32_t a, std::uint32_t b) {
        const Line& x = lines[a];
        const Line& y = lines[b];
        if (int c = x.dossier.compare(y.dossier))
            return c < 0;
        if (int c = x.journal.compare(y.journal))
            return c < 0;
        return x.num < y.num;
    });
    f.load = Seconds(start);
    f.bytesPerRecord = static_cast<double>(HeapInUse() - heapBefore) / Lines;

    std::mt19937 rng(7);
    std::uniform_int_distribution<int> any(1, Lines);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < Searches; ++i) {
        auto it = byId.find(any(rng));
        if (it != byId.end())
            f.check += lines[it->second].debit.Raw();
    }
    f.findKey = Seconds(start);

    std::uniform_int_distribution<int> line(0, Lines - 1);
    start = std::chrono::steady_clock::now();
    // The scan stops at the first match. As labels are unique, that is the same row the dataset
    // locates, whatever order each side walks in.
    for (int i = 0; i < Locates; ++i) {
        const QString wanted = d.libelles[line(rng)].toUpper();
        for (const Line& l : lines)
            if (l.libelle.compare(wanted, Qt::CaseInsensitive) == 0) {
                f.check += l.num;
                break;
            }
    }
    f.locate = Seconds(start);
    // Nothing reads the sorted positions afterwards, so this keeps the compiler from treating the
    // sort as unused.
    benchmark::DoNotOptimize(byJournal.data());
    return f;
}

void DataSetVersusPlain(benchmark::State& state)
{
    // Building the source here keeps it outside the timed loop.
    Data();
    for (auto _ : state) {
        // The plain side runs first and frees its structures on return, before the dataset takes
        // its own heap reading.
        const Figures plain = RunPlain();
        const Figures ds = RunDataSet();
        // Different checks stop the run before anything is printed, and ExecuterBenchmarks turns
        // the exception into exit code 1.
        if (plain.check != ds.check)
            throw std::runtime_error("the two sides found different rows");
        // A ratio above 1 means the dataset is slower or larger than the plain structures. A zero
        // divisor gives 0.
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("\n%-22s %12s %12s %8s\n", "", "dataset", "plain", "ratio");
        std::printf("%-22s %11.3fs %11.3fs %7.2fx\n", "load, two indexes", ds.load, plain.load, ratio(ds.load, plain.load));
        std::printf("%-22s %11.3fs %11.3fs %7.2fx\n", "1 000 000 FindKey", ds.findKey, plain.findKey, ratio(ds.findKey, plain.findKey));
        std::printf("%-22s %11.3fs %11.3fs %7.2fx\n", "1 000 Locate", ds.locate, plain.locate, ratio(ds.locate, plain.locate));
        const double dsTotal = ds.load + ds.findKey + ds.locate;
        const double plainTotal = plain.load + plain.findKey + plain.locate;
        std::printf("%-22s %11.3fs %11.3fs %7.2fx\n", "total", dsTotal, plainTotal, ratio(dsTotal, plainTotal));
        std::printf("%-22s %12.1f %12.1f %7.2fx\n\n", "bytes per record", ds.bytesPerRecord, plain.bytesPerRecord,
                    ratio(ds.bytesPerRecord, plain.bytesPerRecord));
        state.counters["time_ratio"] = ratio(dsTotal, plainTotal);
        state.counters["findkey_ratio"] = ratio(ds.findKey, plain.findKey);
        state.counters["memory_ratio"] = ratio(ds.bytesPerRecord, plain.bytesPerRecord);
        state.counters["dataset_bytes_per_record"] = ds.bytesPerRecord;
        state.counters["plain_bytes_per_record"] = plain.bytesPerRecord;
    }
}
// One iteration runs both sides, so the time the library reports is their sum; the counters hold
// the comparison.
BENCHMARK(DataSetVersusPlain)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return ExecuterBenchmarks(argc, argv);
}
