// Hostile notes read as a recipient's note is read, each in a child process of its own so that its
// peak memory is its own: 100 distinct oversized picture frames in about 6 KB, 2 000 identical
// ones, a table row of 30 000 cells with and without their edges and a table of 10 000 rows (480 KB
// each). Each note is read, laid out on A4 pages and its first page painted; the child checks
// that every picture and cell text is there. Prints the processor's seconds of the reading and of
// the whole child (the machine's other work left out) and the child's peak resident memory; a
// note past its bound (300 MB for the frames, one second to read a table) or a child that failed
// ends the benchmark with exit code 1.

#include "ExecuterBenchmarks.h"
#include "U_ImageRTF.h"
#include "U_TexteRiche.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// 100 frames Qt cannot draw, each as large as the largest page and one pixel narrower than the one
// before, so that no two share a bitmap.
QByteArray CadresDistincts()
{
    QByteArray note = "{\\rtf1\\ansi ";
    for (int i = 0; i < 100; ++i)
        note += "{\\pict\\wmetafile8\\picwgoal" + QByteArray::number(31680 - 15 * i) + "\\pichgoal31680 0100090000}\\par\r\n";
    return note + '}';
}

QByteArray CadresIdentiques()
{
    QByteArray note = "{\\rtf1\\ansi ";
    for (int i = 0; i < 2000; ++i)
        note += "{\\pict\\wmetafile8\\picwgoal31680\\pichgoal31680\\picscalex1200\\picscaley1200 0100090000}\\par\r\n";
    return note + '}';
}

QByteArray LigneLarge()
{
    QByteArray note = "{\\rtf1\\ansi\\trowd";
    for (int c = 1; c <= 30000; ++c)
        note += "\\cellx" + QByteArray::number(c % 1000);
    note += "\r\n\\pard\\intbl ";
    for (int c = 0; c < 30000; ++c)
        note += "x\\cell ";
    return note + "\\row}";
}

// The same row without its cells' edges: a table of one column.
QByteArray LigneSansBords()
{
    QByteArray note = "{\\rtf1\\ansi\\trowd\r\n\\pard\\intbl ";
    for (int c = 0; c < 30000; ++c)
        note += "x\\cell ";
    return note + "\\row}";
}

// 10 000 rows of one cell (490 KB).
QByteArray TableLongue()
{
    QByteArray note = "{\\rtf1\\ansi ";
    for (int r = 0; r < 10000; ++r)
        note += "\\trowd\\cellx2000\\pard\\intbl ligne " + QByteArray::number(r).rightJustified(5, '0') + "\\cell\\row\r\n";
    return note + '}';
}

int Images(const QTextDocument& Document)
{
    int n = 0;
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                n += it.fragment().length();
    return n;
}

// The cells' texts the document kept.
int TextesCellules(const QTextDocument& Document)
{
    return int(Document.toPlainText().count(u'x'));
}

int Lignes(const QTextDocument& Document)
{
    for (QTextFrame* cadre : Document.rootFrame()->childFrames())
        if (const auto* table = qobject_cast<QTextTable*>(cadre))
            return table->rows();
    return 0;
}

// The processor's seconds the process has taken: the machine's other work left out.
double SecondesProcesseur()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The note read, laid out on A4 pages at 96 dots per inch and its first page painted; the
// processor's seconds its reading took, -1 unless Compter finds Attendus in it.
double LireEtPeindre(const QByteArray& Note, const std::function<int(const QTextDocument&)>& Compter, int Attendus)
{
    QTextDocument document;
    const double debut = SecondesProcesseur();
    ChargerRTF(document, Note);
    const double lecture = SecondesProcesseur() - debut;
    document.setPageSize(QSizeF(794, 1123));
    if (document.pageCount() < 1)
        return -1;
    QImage page(794, 1123, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter peintre(&page);
    QAbstractTextDocumentLayout::PaintContext contexte;
    contexte.clip = QRectF(0, 0, 794, 1123);
    document.documentLayout()->draw(&peintre, contexte);
    return Compter(document) == Attendus ? lecture : -1;
}

struct TMesure {
    double Lecture = 0;
    double Secondes = 0;
    double MegaOctets = 0;
};

// Runs Travail in a child; the reading's time it gives back through a pipe, the child's whole
// processor time and peak resident memory. Raises when the child fails.
TMesure DansUnEnfant(const std::function<double()>& Travail, const char* Nom)
{
    int tube[2];
    if (pipe(tube) != 0)
        throw std::runtime_error(std::string(Nom) + " : pas de tube vers l'enfant");
    const pid_t enfant = fork();
    if (enfant == 0) {
        const double lecture = Travail();
        const bool ecrit = write(tube[1], &lecture, sizeof lecture) == sizeof lecture;
        _exit(ecrit && lecture >= 0 ? 0 : 1);
    }
    close(tube[1]);
    TMesure mesure;
    const bool lu = read(tube[0], &mesure.Lecture, sizeof mesure.Lecture) == sizeof mesure.Lecture;
    close(tube[0]);
    int statut = 0;
    rusage usage{};
    if (enfant < 0 || wait4(enfant, &statut, 0, &usage) != enfant || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0 || !lu)
        throw std::runtime_error(std::string(Nom) + " : la lecture n'a pas donné la note attendue");
    mesure.Secondes = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    mesure.MegaOctets = usage.ru_maxrss / 1024.0;
    return mesure;
}

void Noter(benchmark::State& State, const char* Nom, qsizetype Octets, const TMesure& Mesure)
{
    std::printf("\n%-32s %8.1f KB  read %7.3f s  in all %7.3f s (CPU)  peak %7.1f MB\n", Nom, Octets / 1024.0, Mesure.Lecture,
                Mesure.Secondes, Mesure.MegaOctets);
    State.counters["read_s"] = Mesure.Lecture;
    State.counters["seconds"] = Mesure.Secondes;
    State.counters["peak_MB"] = Mesure.MegaOctets;
}

// A hostile note, what the child must find in it, and its bounds (0: none).
struct TNoteHostile {
    const char* Nom;
    QByteArray (*Faire)();
    int (*Compter)(const QTextDocument&);
    int Attendus;
    double PlusDeMegaOctets;
    double PlusDeSecondesDeLecture;
};

const TNoteHostile NotesHostiles[] = {
    {"100 distinct oversized frames", CadresDistincts, Images, 100, 300, 0},
    {"2 000 identical frames", CadresIdentiques, Images, 2000, 0, 0},
    {"a row of 30 000 cells", LigneLarge, TextesCellules, 30000, 0, 1},
    {"a row of 30 000 cells without edges", LigneSansBords, TextesCellules, 30000, 0, 1},
    {"a table of 10 000 rows", TableLongue, Lignes, 10000, 0, 1},
};

void MesurerNote(benchmark::State& State, const TNoteHostile& Note)
{
    const QByteArray texte = Note.Faire();
    for (auto _ : State) {
        const TMesure mesure = DansUnEnfant([&] { return LireEtPeindre(texte, Note.Compter, Note.Attendus); }, Note.Nom);
        Noter(State, Note.Nom, texte.size(), mesure);
        if (Note.PlusDeMegaOctets > 0 && mesure.MegaOctets > Note.PlusDeMegaOctets)
            throw std::runtime_error(std::string(Note.Nom) + " : " + std::to_string(mesure.MegaOctets) + " Mo, plus de "
                                     + std::to_string(Note.PlusDeMegaOctets));
        if (Note.PlusDeSecondesDeLecture > 0 && mesure.Lecture > Note.PlusDeSecondesDeLecture)
            throw std::runtime_error(std::string(Note.Nom) + " : lue en " + std::to_string(mesure.Lecture) + " s, plus de "
                                     + std::to_string(Note.PlusDeSecondesDeLecture));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    for (const TNoteHostile& note : NotesHostiles)
        benchmark::RegisterBenchmark(note.Nom, MesurerNote, note)->Iterations(1)->Unit(benchmark::kSecond);
    return ExecuterBenchmarks(argc, argv);
}
