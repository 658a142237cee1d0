#pragma once
// Rich text (RTF) read into a Qt text document: paragraphs with their alignment, and characters
// with their font, size, bold, italic, underline, strike-out and colour, hidden text kept hidden
// (U_TexteMasqueRTF.h); "\'hh" as Windows-1252,
// "\uN" with its fallback characters skipped; page breaks, bookmarks (the text between a
// bookmark's start and end carries its anchor name), hyperlink fields (their result's text anchored
// to the target) and tables (consecutive rows make one table, its columns as wide as the first
// row's cell edges say, merged cells merged again, at most 63 columns);
// the font and colour tables read; pictures and objects shown as their picture and headers and
// footers kept aside, each as its RTF group, with the font and colour tables they name
// (U_ImageRTF.h); the style sheet, the information group
// and other "\*" groups left out. A text that is not rich text is read as plain text.

#include <QFont>
#include <QString>

class QTextCharFormat;
class QTextDocument;

// The face of a note wherever its text names none: a text read without a font table, the text
// typed in the editor, the synthesis lines above a recipient's note, their printing and footers.
// Times New Roman at 12 points, the face rich text falls back to when it names none.
QFont PoliceTexteRiche();

// The most pages a note may have. Qt lays text out in fixed point of 26.6 bits: a text taller
// than some 33 million pixels (35 000 A4 pages, 15 000 of the largest page) wraps round to
// positions above and to a negative count of pages; a note is bounded well within.
constexpr int PlusDePagesRTF = 10000;

// The most formats one word of a note may have (its runs of characters of distinct formats with no
// blank between them). Qt lays a word out again from its start for each line it breaks, visiting
// each of its formats: a word of 100 000 formats took minutes; real words have a handful.
constexpr int PlusDeFormatsParMotRTF = 1000;

// The most characters one word may have (with no blank between them) when it is pasted, dropped or
// typed into a note. Qt lays a word wider than its line out again from the line's start for each
// line, so that its layout grows with the square of its length: a word of 999 000 characters (a
// pasted base64 block) took minutes; a note full of words of 20 000, 18 s to open and paste, of
// 5 000, 7 s. A stored note is read, printed and saved whole whatever its words: refusing it would
// take the user's text away, its slowness is the lesser harm.
constexpr int PlusDeCaracteresParMotRTF = 5000;

// Reads Texte into Document. The note's default font ("\deffN" naming a font of its table) is the
// face of its text that names none; without one, PoliceParDefaut. A text RefusLectureRTF refuses is
// refused (EGestion) before anything is read, the document left as it was; a word of more formats
// than PlusDeFormatsParMotRTF is refused as it is read and, on a document given a page, a text
// whose layout goes beyond the pages a note may have once laid out, the document left empty.
void ChargerRTF(QTextDocument& Document, const QByteArray& Texte, const QString& PoliceParDefaut = PoliceTexteRiche().family());

// Why the reading refuses Texte before reading it (its page breaks beyond the pages a note may
// have), in French; empty when it reads it. Cheap: a text pasted or dropped is checked before the
// note changes.
QString RefusLectureRTF(const QByteArray& Texte);

// Why Texte, read on the page a note is printed on (A4, margins of 1420 twips), is not read whole,
// in the reading's own French words; empty when it is: what the editor stores, it can read again.
QString RefusRelectureRTF(const QByteArray& Texte);

// The document laid out on pages of that height runs down them: every paragraph and table of its
// body starts below the one before it, and the whole ends within the pages a note may have. A text
// taller than Qt's layout can count wraps round to positions above.
bool MiseEnPageBorneeRTF(QTextDocument& Document, qreal HauteurPage);

// Marks the text of that format as within the bookmark Nom (an anchor of that name). The name is
// kept as one string, not as Qt's list of names, which Qt's formats hash by its type alone: a
// note's thousands of bookmarks would share one bucket of its formats, each new one compared with
// them all.
void SetSignetRTF(QTextCharFormat& Format, const QString& Nom);

// The face of the document's text that names none, as its rich text gave it ("\deff"): the writer
// names it as the default font again. PoliceTexteRiche's family for a document whose rich text
// named none.
QString PoliceParDefautRTF(const QTextDocument& Document);
void SetPoliceParDefautRTF(QTextDocument& Document, const QString& Famille);

// Lays the document out to its end (or its PlusDePagesRTF-th page) on its page, when it has one.
// The reading does so on the page it was given; the printing, once it gives the page it prints on.
void MettreEnPageRTF(QTextDocument& Document);
