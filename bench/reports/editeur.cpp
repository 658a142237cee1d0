// A note of bookmarks opened in the note editor's window as a recipient's note is: read, its
// bookmarks marked, the window shown and its events handled (the rows' heights, the links). 25 000
// bookmarks one per paragraph (1.3 MB) and 50 000 in one paragraph (2.1 MB). Prints the processor's
// seconds (the machine's other work left out) and those seconds per MB; a note opened in more than
// five times the floor's seconds per MB (plain paragraphs opened the same way), and more than one
// second per MB, is said and ends the benchmark with exit code 1 once every note is measured. The
// bookmarks once looked up one by one took minutes. Then words at the bound of a word's characters,
// one and a note full of them, opened and pasted (a word of 999 000 characters once took 39 s to
// open and 296 s to paste).

#include "F_DialoguesEditeurRTF.h"
#include "F_EditeurRTFEtendu.h"
#include "MesuresNotes.h"
#include "U_EcritureRTF.h"
#include "U_TexteRiche.h"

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

// The processor's seconds a window takes to open a note of that text and lay it out, then to have
// it pasted into an empty note; -1 for a step whose text did not go in.
std::pair<double, double> OuvrirEtColler(const QString& Texte)
{
    const QString& mot = Texte;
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
    const double ouverture = fenetre.Editeur().document()->characterCount() > Texte.size() ? SecondesProcesseur() - debut : -1;
    fenetre.SetTexteRTF("{\\rtf1\\ansi }");
    QApplication::processEvents();
    QApplication::clipboard()->setText(mot);
    debut = SecondesProcesseur();
    fenetre.Editeur().paste();
    fenetre.Editeur().document()->documentLayout()->documentSize();
    QApplication::processEvents();
    const double collage = fenetre.Editeur().document()->characterCount() > Texte.size() ? SecondesProcesseur() - debut : -1;
    fenetre.hide();
    return {ouverture, collage};
}

// A word at the bound (5 000 characters) opened and pasted, and a note of such words (1 000 000
// characters, the most a note may hold) opened and pasted: seconds of processor, said past 10 s
// for the note of words. Unbounded, a word's layout grows with the square of its length.
void MesurerMotLong(benchmark::State& State)
{
    for (auto _ : State) {
        const QString mot = Mot(PlusDeCaracteresParMotRTF);
        QString mots;
        while (mots.size() + mot.size() + 1 <= 999000)
            mots += mot + u' ';
        for (const QString& texte : {mot, mots}) {
            const auto [ouverture, collage] = OuvrirEtColler(texte);
            std::printf("\n%lld characters in words of %d: opened in %.2f s, pasted in %.2f s\n", qlonglong(texte.size()),
                        PlusDeCaracteresParMotRTF, ouverture, collage);
            State.counters[QStringLiteral("open_%1").arg(texte.size()).toStdString()] = ouverture;
            State.counters[QStringLiteral("paste_%1").arg(texte.size()).toStdString()] = collage;
            if (ouverture < 0 || collage < 0 || ouverture + collage > 10) {
                const QString manquee = QStringLiteral("%1 caractères en mots de 5 000 : ouverts et collés en %2 s")
                                            .arg(QString::number(texte.size()), QString::number(ouverture + collage));
                BornesManquees() << manquee;
                State.SkipWithError(manquee.toStdString().c_str());
            }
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
    benchmark::RegisterBenchmark("long words opened and pasted", MesurerMotLong)->Iterations(1)->Unit(benchmark::kSecond);
    return ExecuterEtDireBornes(argc, argv);
}
