// A note of bookmarks opened in the note editor's window as a recipient's note is: read, its
// bookmarks marked, the window shown and its events handled (the rows' heights, the links). 25 000
// bookmarks one per paragraph (1.3 MB) and 50 000 in one paragraph (2.1 MB). Prints the processor's
// seconds (the machine's other work left out) and those seconds per MB; a note opened in more than
// five times the floor's seconds per MB (plain paragraphs opened the same way), and more than one
// second per MB, is said and ends the benchmark with exit code 1 once every note is measured. The
// bookmarks once looked up one by one took minutes.

#include "F_DialoguesEditeurRTF.h"
#include "F_EditeurRTFEtendu.h"
#include "MesuresNotes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// The seconds of processor the note takes to open in a window; -1 when its bookmarks are not all
// there.
double Ouvrir(const QByteArray& Note, int Signets)
{
    const double debut = SecondesProcesseur();
    TFormEditeurRTFEtendu fenetre;
    fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    fenetre.SetTexteRTF(Note);
    fenetre.show();
    QApplication::processEvents();
    fenetre.Editeur().Actualiser();
    const double secondes = SecondesProcesseur() - debut;
    const bool complet = SignetsDocument(fenetre.Editeur()).size() == Signets;
    fenetre.hide();
    return complet ? secondes : -1;
}

double PlancherParMo()
{
    static const double plancher = [] {
        const QByteArray note = Paragraphes();
        const double parMo = Ouvrir(note, 0) / MegaOctets(note.size());
        std::printf("\nfloor: plain paragraphs opened at %.3f s/MB\n", parMo);
        return parMo;
    }();
    return plancher;
}

void MesurerOuverture(benchmark::State& State, QByteArray (*Faire)(), int Signets)
{
    const QByteArray note = Faire();
    const double borne = std::max(1.0, 5 * PlancherParMo());
    for (auto _ : State) {
        const double secondes = Ouvrir(note, Signets);
        const double parMo = secondes / MegaOctets(note.size());
        std::printf("\n%d bookmarks, %.1f KB opened in %.3f s (%.3f s/MB)\n", Signets, note.size() / 1024.0, secondes, parMo);
        State.counters["seconds"] = secondes;
        State.counters["s_per_MB"] = parMo;
        if (secondes < 0 || parMo > borne) {
            const QString manquee = QStringLiteral("%1 signets : ouverts en %2 s par Mo, plus de %3").arg(QString::number(Signets), QString::number(parMo), QString::number(borne));
            BornesManquees() << manquee;
            State.SkipWithError(manquee.toStdString().c_str());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::RegisterBenchmark("25 000 bookmarks one per paragraph", MesurerOuverture, [] { return SignetsParParagraphe(25000); }, 25000)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("50 000 bookmarks in one paragraph", MesurerOuverture, [] { return SignetsDUnParagraphe(50000); }, 50000)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    return ExecuterEtDireBornes(argc, argv);
}
