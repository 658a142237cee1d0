// Hostile notes read as a recipient's note is read, each by this program started again as a process
// of its own through the measuring launcher (MesureProcessus.h), so that its peak memory is its own
// (a forked child would count its parent's pages): 100 distinct oversized picture frames in about 6 KB, 2 000 identical
// ones, a table row of 30 000 cells with and without their edges, a table of 10 000 rows (480 KB
// each), 1 000 rows of 63 cells (1.1 MB), 100 000 rows of one cell (5 MB), 100 000 bookmarks
// (5 MB), 100 000 page breaks and 20 000 paragraphs two pages high (both refused, as beyond the pages
// a note may have), 100 000 runs of one paragraph every other one bold (540 KB), the same runs in
// one word (refused, as more formats than a word may have) and 100 000 bookmarks in one paragraph
// (4.3 MB). Each note is read,
// laid out on A4 pages and its first page painted; the child checks that every picture, cell text,
// row (over the tables a long table is read into) and bookmark is there, or that the note was
// refused. Prints the processor's seconds of the reading and layout and of the whole child (the
// machine's other work left out; the child's start and its fonts included), those seconds per MB
// and the child's peak resident memory (its fonts included, as any program reading a note holds
// them).
//
// The time bound is one second per MB read and laid out, and follows the machine's load: first a
// note of plain paragraphs (the floor, the cheapest text there is) is read, and a note may take up
// to five times the floor's seconds per MB when that is more than one second: on an idle machine
// the floor reads at about 0.2 s per MB and the bound is one second; a loaded machine slows the
// floor and the bound follows it. The notes dense in formats or cells have bounds of more times the
// floor, Qt's own work for each run or cell. A step quadratic in the note's size takes tens to hundreds of
// times the floor and fails, however loaded the machine. Every note is measured; each bound missed (300 MB for
// the frames, the seconds per MB) and each child that failed are said at the end, and the
// benchmark then ends with exit code 1.

#include "EGestion.h"
#include "MesureProcessus.h"
#include "MesuresNotes.h"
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

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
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

// Rows of one cell (10 000: 490 KB).
QByteArray LignesDUneCellule(int Lignes)
{
    QByteArray note = "{\\rtf1\\ansi ";
    for (int r = 0; r < Lignes; ++r)
        note += "\\trowd\\cellx2000\\pard\\intbl ligne " + QByteArray::number(r).rightJustified(6, '0') + "\\cell\\row\r\n";
    return note + '}';
}

QByteArray TableLongue()
{
    return LignesDUneCellule(10000);
}

QByteArray CentMilleLignes()
{
    return LignesDUneCellule(100000);
}

// 1 000 rows of 63 cells with their edges (1.1 MB).
QByteArray LignesLarges()
{
    QByteArray definition = "\\trowd";
    for (int c = 1; c <= 63; ++c)
        definition += "\\cellx" + QByteArray::number(c * 150);
    QByteArray note = "{\\rtf1\\ansi ";
    for (int r = 0; r < 1000; ++r) {
        note += definition + "\r\n\\pard\\intbl ";
        for (int c = 0; c < 63; ++c)
            note += "x\\cell ";
        note += "\\row\r\n";
    }
    return note + '}';
}

// 100 000 runs of one paragraph, every other one bold, each followed by Entre.
QByteArray FormatsAlternes(const QByteArray& Entre)
{
    QByteArray note = "{\\rtf1\\ansi \\pard ";
    for (int i = 0; i < 100000; ++i)
        note += (i % 2 ? "\\b x" : "\\b0 y") + Entre;
    return note + "\\par}";
}

// The runs each followed by a blank (540 KB).
QByteArray RunsGras()
{
    return FormatsAlternes(" ");
}

// The runs in one word (440 KB): more formats than a word may have (refused).
QByteArray MotDeFormats()
{
    return FormatsAlternes("");
}

// 20 000 paragraphs each two pages high (22 inches before and after): laid out, taller than a note
// may be (refused).
QByteArray ParagraphesHauts()
{
    QByteArray note = "{\\rtf1\\ansi ";
    for (int i = 0; i < 20000; ++i)
        note += "\\pard\\sb31680\\sa31680 p\\par\r\n";
    return note + '}';
}

// 100 000 page breaks (780 KB).
QByteArray SautsDePage()
{
    QByteArray note = "{\\rtf1\\ansi ";
    for (int i = 0; i < 100000; ++i)
        note += "p\\page\r\n";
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

// The rows of the tables (a long table is read as tables joined one below the other).
int Lignes(const QTextDocument& Document)
{
    int lignes = 0;
    for (QTextFrame* cadre : Document.rootFrame()->childFrames())
        if (const auto* table = qobject_cast<QTextTable*>(cadre))
            lignes += table->rows();
    return lignes;
}

// The rows of the tables and the columns of the first, as rows times a thousand plus columns.
int LignesEtColonnes(const QTextDocument& Document)
{
    for (QTextFrame* cadre : Document.rootFrame()->childFrames())
        if (const auto* table = qobject_cast<QTextTable*>(cadre))
            return Lignes(Document) * 1000 + table->columns();
    return 0;
}

int NomsDeSignets(const QTextDocument& Document)
{
    int n = 0;
    for (QTextBlock bloc = Document.begin(); bloc.isValid(); bloc = bloc.next())
        for (auto it = bloc.begin(); !it.atEnd(); ++it)
            n += int(it.fragment().charFormat().anchorNames().size());
    return n;
}

int Blocs(const QTextDocument& Document)
{
    return Document.blockCount();
}

// What a note refused by the reading counts: it is no document.
constexpr int RefuseeAttendue = -1;

int Refusee(const QTextDocument&)
{
    // A note read where it should have been refused never counts as refused.
    return RefuseeAttendue + 1;
}

// The note read, laid out on A4 pages at 96 dots per inch and its first page painted; the
// processor's seconds its reading and layout took, -1 unless Compter finds Attendus in it. A note
// the reading refuses (in French, as beyond its bounds) counts as Refusee's none.
double LireEtPeindre(const QByteArray& Note, const std::function<int(const QTextDocument&)>& Compter, int Attendus)
{
    // The page given first, as the editor gives its own: the reading lays the text out once, on it.
    QTextDocument document;
    document.setPageSize(QSizeF(794, 1123));
    const double debut = SecondesProcesseur();
    try {
        ChargerRTF(document, Note);
    } catch (const EGestion& e) {
        std::printf("\n  refused: %s", e.Message().toUtf8().constData());
        return Attendus == RefuseeAttendue ? SecondesProcesseur() - debut : -1;
    }
    const double lu = SecondesProcesseur();
    const int pages = document.pageCount();
    const double lecture = SecondesProcesseur() - debut;
    std::printf("\n  read %.3f s, laid out on %d pages %.3f s", lu - debut, pages, lecture - (lu - debut));
    if (pages < 1)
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

// The child's switch: "--note <index> <file>" reads the hostile note of that index (-1: the floor)
// and writes the seconds of its reading and layout into the file.
const QString OptionNote = QStringLiteral("--note");

// Runs this program again on note Index through the measuring launcher; the reading's time it gives
// back through a file, the child's whole processor time and peak resident memory. Raises when the
// child fails.
TMesure DansUnEnfant(int Index, const char* Nom)
{
    const QTemporaryDir dossier;
    if (!dossier.isValid())
        throw std::runtime_error(std::string(Nom) + " : pas de dossier temporaire");
    const QString fichier = dossier.filePath(QStringLiteral("lecture.txt"));
    const TMesureProcessus enfant =
        LancerMesure(QCoreApplication::applicationFilePath(), {OptionNote, QString::number(Index), fichier});
    QFile resultat(fichier);
    bool lu = false;
    TMesure mesure;
    if (resultat.open(QIODevice::ReadOnly))
        mesure.Lecture = resultat.readAll().trimmed().toDouble(&lu);
    if (enfant.Code != 0 || !lu)
        throw std::runtime_error(std::string(Nom) + " : la lecture n'a pas donné la note attendue");
    mesure.Secondes = enfant.Processeur;
    mesure.MegaOctets = enfant.PicKo / 1024.0;
    return mesure;
}

void Noter(benchmark::State& State, const char* Nom, qsizetype Octets, const TMesure& Mesure)
{
    std::printf("\n%-36s %8.1f KB  read and laid out %7.3f s (%6.3f s/MB)  in all %7.3f s (CPU)  peak %7.1f MB\n", Nom,
                Octets / 1024.0, Mesure.Lecture, Mesure.Lecture / MegaOctets(Octets), Mesure.Secondes, Mesure.MegaOctets);
    State.counters["read_s"] = Mesure.Lecture;
    State.counters["read_s_per_MB"] = Mesure.Lecture / MegaOctets(Octets);
    State.counters["seconds"] = Mesure.Secondes;
    State.counters["peak_MB"] = Mesure.MegaOctets;
}

// The bound of seconds per MB read and laid out, and the floor's own figure it follows.
constexpr double SecondesParMo = 1;
constexpr double FoisLePlancher = 5;
// Denser notes, whose cost per MB is Qt's own for each run or cell, bound to stay linear: each run of a
// paragraph of formats is an item of Qt's layout, shaped and given its font (about 7 times the
// floor); each cell of a table is laid out and bordered on its own (the 63-cell rows, accepted at
// about 35 times the floor, 7 s per MB on an idle machine; the row of 30 000 cells edged, read as
// such rows, at 4 to 9 times). A step quadratic in the note's size
// takes hundreds of times the floor.
constexpr double FoisLePlancherFormats = 12;
constexpr double FoisLePlancherCellules = 60;

// The floor's seconds per MB read and laid out, measured once in a child of its own.
double PlancherParMo()
{
    static const double plancher = [] {
        const QByteArray texte = Paragraphes();
        const TMesure mesure = DansUnEnfant(-1, "plain paragraphs");
        std::printf("\nfloor: plain paragraphs, %.1f KB read and laid out in %.3f s (%.3f s/MB)\n", texte.size() / 1024.0,
                    mesure.Lecture, mesure.Lecture / MegaOctets(texte.size()));
        return mesure.Lecture / MegaOctets(texte.size());
    }();
    return plancher;
}

// A hostile note, what the child must find in it, and its bounds (0 MB: none; with or without the
// bound of time).
struct TNoteHostile {
    const char* Nom;
    QByteArray (*Faire)();
    int (*Compter)(const QTextDocument&);
    int Attendus;
    double PlusDeMegaOctets;
    // The bound of time, as times the floor's seconds per MB (at least SecondesParMo); 0 for none.
    double FoisLePlancher;
};

const TNoteHostile NotesHostiles[] = {
    {"100 distinct oversized frames", CadresDistincts, Images, 100, 300, 0},
    {"2 000 identical frames", CadresIdentiques, Images, 2000, 0, 0},
    // Read as rows of 63 cells, each laid out and bordered on its own, a cell every 16 bytes: as
    // dense in cells as the 63-cell rows, at 4 to 9 times the floor on a loaded machine, which
    // missed the plain notes' bound on the floor's noise alone.
    {"a row of 30 000 cells", LigneLarge, TextesCellules, 30000, 0, FoisLePlancherCellules},
    {"a row of 30 000 cells without edges", LigneSansBords, TextesCellules, 30000, 0, FoisLePlancher},
    {"a table of 10 000 rows", TableLongue, Lignes, 10000, 0, FoisLePlancher},
    {"1 000 rows of 63 cells", LignesLarges, LignesEtColonnes, 1000 * 1000 + 63, 0, FoisLePlancherCellules},
    {"100 000 rows of one cell", CentMilleLignes, Lignes, 100000, 0, FoisLePlancher},
    {"100 000 bookmarks", [] { return SignetsParParagraphe(100000); }, NomsDeSignets, 100000, 0, FoisLePlancher},
    {"100 000 page breaks", SautsDePage, Refusee, RefuseeAttendue, 0, FoisLePlancher},
    {"100 000 bold runs in one paragraph", RunsGras, Blocs, 2, 0, FoisLePlancherFormats},
    {"100 000 formats in one word", MotDeFormats, Refusee, RefuseeAttendue, 0, FoisLePlancher},
    {"100 000 bookmarks in one paragraph", [] { return SignetsDUnParagraphe(100000); }, NomsDeSignets, 100000, 0, FoisLePlancher},
    {"20 000 paragraphs two pages high", ParagraphesHauts, Refusee, RefuseeAttendue, 0, FoisLePlancher},
};

void MesurerNote(benchmark::State& State, int Index)
{
    const TNoteHostile& Note = NotesHostiles[Index];
    const QByteArray texte = Note.Faire();
    const double borne = std::max(SecondesParMo, Note.FoisLePlancher * (Note.FoisLePlancher > 0 ? PlancherParMo() : 0));
    for (auto _ : State) {
        TMesure mesure;
        try {
            mesure = DansUnEnfant(Index, Note.Nom);
        } catch (const std::runtime_error& e) {
            // The next notes are measured all the same; the run fails at its end.
            BornesManquees() << QString::fromUtf8(e.what());
            State.SkipWithError(e.what());
            return;
        }
        Noter(State, Note.Nom, texte.size(), mesure);
        QString manquee;
        if (Note.PlusDeMegaOctets > 0 && mesure.MegaOctets > Note.PlusDeMegaOctets)
            manquee = QStringLiteral("%1 : %2 Mo, plus de %3").arg(QString::fromUtf8(Note.Nom), QString::number(mesure.MegaOctets), QString::number(Note.PlusDeMegaOctets));
        else if (Note.FoisLePlancher > 0 && mesure.Lecture / MegaOctets(texte.size()) > borne)
            manquee = QStringLiteral("%1 : lue en %2 s par Mo, plus de %3").arg(QString::fromUtf8(Note.Nom), QString::number(mesure.Lecture / MegaOctets(texte.size())), QString::number(borne));
        if (!manquee.isEmpty()) {
            BornesManquees() << manquee;
            State.SkipWithError(manquee.toStdString().c_str());
        }
    }
}

// The child: note Index (-1: the floor's plain paragraphs) read and laid out; the seconds it took
// written into Fichier. Exit code 1 when the note is not the one expected or the seconds are not
// written.
int LireUneNote(int Index, const QString& Fichier)
{
    if (Index < -1 || Index >= int(std::size(NotesHostiles)))
        return 1;
    // The fonts found and loaded before the note is read: its seconds are its own, not the font
    // database's.
    QTextDocument chauffe;
    ChargerRTF(chauffe, "{\\rtf1\\ansi \\pard texte\\par}");
    chauffe.setPageSize(QSizeF(794, 1123));
    if (chauffe.pageCount() != 1)
        return 1;
    double lecture = -1;
    if (Index < 0) {
        const QByteArray texte = Paragraphes();
        lecture = LireEtPeindre(texte, Blocs, int(texte.count("\\par\r\n")) + 1);
    } else {
        const TNoteHostile& note = NotesHostiles[Index];
        lecture = LireEtPeindre(note.Faire(), note.Compter, note.Attendus);
    }
    std::fflush(stdout);
    QFile resultat(Fichier);
    const bool ecrit = resultat.open(QIODevice::WriteOnly) && resultat.write(QByteArray::number(lecture, 'g', 17)) > 0 && resultat.flush();
    return ecrit && lecture >= 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments[1] == OptionNote) {
        bool nombre = false;
        const int index = arguments[2].toInt(&nombre);
        return nombre ? LireUneNote(index, arguments[3]) : 1;
    }
    for (int i = 0; i < int(std::size(NotesHostiles)); ++i)
        benchmark::RegisterBenchmark(NotesHostiles[i].Nom, MesurerNote, i)->Iterations(1)->Unit(benchmark::kSecond);
    return ExecuterEtDireBornes(argc, argv);
}
