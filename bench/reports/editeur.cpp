// A note of bookmarks opened in the note editor's window as a recipient's note is: read, its
// bookmarks marked, the window shown and its events handled (the rows' heights, the links). 25 000
// bookmarks one per paragraph (1.3 MB) and 50 000 in one paragraph (2.1 MB). Prints the processor's
// seconds (the machine's other work left out) and those seconds per MB; a note opened in more than
// five times the floor's seconds per MB (plain paragraphs opened the same way), and more than one
// second per MB, is said and ends the benchmark with exit code 1 once every note is measured. The
// bookmarks once looked up one by one took minutes. Then one word of 99 900 and of 999 000 plain
// characters, opened and pasted: its seconds per character must not grow with its length (the
// word's layout once took 39 s to open and 296 s to paste).

#include "F_DialoguesEditeurRTF.h"
#include "F_EditeurRTFEtendu.h"
#include "MesuresNotes.h"
#include "U_EcritureRTF.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QTextCursor>
#include <QTextDocument>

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

// A word of that many plain characters, alone in its note (a pasted base64 block, a long address).
QString Mot(int Caracteres)
{
    QString mot;
    mot.reserve(Caracteres);
    for (int i = 0; i < Caracteres; ++i)
        mot += QChar(u'a' + i % 26);
    return mot;
}

// The processor's seconds a window takes to open a note of that one word and lay it out, then to
// have it pasted into an empty note.
std::pair<double, double> OuvrirEtColler(int Caracteres)
{
    const QString mot = Mot(Caracteres);
    QTextDocument document;
    QTextCursor(&document).insertText(mot);
    const QByteArray note = EcrireRTF(document);
    TFormEditeurRTFEtendu fenetre;
    fenetre.SetModeUtilisation(TModeUtilisation::tmuSansFichier);
    fenetre.resize(800, 600);
    double debut = SecondesProcesseur();
    fenetre.SetTexteRTF(note);
    fenetre.show();
    QApplication::processEvents();
    const double ouverture = SecondesProcesseur() - debut;
    fenetre.SetTexteRTF("{\\rtf1\\ansi }");
    QApplication::processEvents();
    QApplication::clipboard()->setText(mot);
    debut = SecondesProcesseur();
    fenetre.Editeur().paste();
    fenetre.Editeur().document()->documentLayout()->documentSize();
    QApplication::processEvents();
    const double collage = SecondesProcesseur() - debut;
    fenetre.hide();
    return {ouverture, collage};
}

// A word's layout grows with its length: a word ten times longer taking more than twice the seconds
// per character (a layout that grows with the square of the word) is said, when it takes a second.
void MesurerMotLong(benchmark::State& State)
{
    for (auto _ : State) {
        double parCaractere[2] = {0, 0};
        int indice = 0;
        for (const int caracteres : {99900, 999000}) {
            const auto [ouverture, collage] = OuvrirEtColler(caracteres);
            std::printf("\none word of %d characters: opened in %.2f s, pasted in %.2f s\n", caracteres, ouverture, collage);
            State.counters[QStringLiteral("open_%1").arg(caracteres).toStdString()] = ouverture;
            State.counters[QStringLiteral("paste_%1").arg(caracteres).toStdString()] = collage;
            parCaractere[indice++] = (ouverture + collage) / caracteres;
        }
        if (parCaractere[1] > 2 * parCaractere[0] && parCaractere[1] * 999000 > 1) {
            const QString manquee = QStringLiteral("Un mot de 999 000 caractères : %1 fois le temps par caractère d'un mot de 99 900")
                                        .arg(parCaractere[1] / parCaractere[0], 0, 'f', 1);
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
    benchmark::RegisterBenchmark("one long word opened and pasted", MesurerMotLong)->Iterations(1)->Unit(benchmark::kSecond);
    return ExecuterEtDireBornes(argc, argv);
}
