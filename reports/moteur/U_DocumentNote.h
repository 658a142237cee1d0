#pragma once
// What the note editor does to a note's document when it is printed: the bracketed comment codes
// expanded by the caller's answers, query results inserted as tables, and the document printed
// page after page into a PDF file through the reports' PDF writer.

#include <QList>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <functional>

class QTextCursor;
class QTextDocument;
class TSortieImpression;

// Answers a code (the text between the brackets) found on line Ligne (the paragraph's number);
// Position is where the code stood, removed, so that the answer may insert content of its own
// there (a table) and answer an empty text.
using TSurCodeCommentaire = std::function<QString(QTextCursor& Position, int Ligne, const QString& Code)>;

// Replaces every "[code]" of the document, from the top, by the answer with its brackets removed;
// a code's answer is not searched again. Nothing changes without a handler.
void TraiterCodesCommentaire(QTextDocument& Document, const TSurCodeCommentaire& SurCode);

// Inserts at the cursor a table of a header row (centred) and the rows (the columns flagged in
// ADroite right-aligned, the others left-aligned); the column widths share the page. Inside a
// table the cursor's table is split first; else with NouveauParagraphe a paragraph is opened below
// the current line.
void InsererTableau(QTextCursor& Curseur, const QStringList& EnTetes, const QList<QStringList>& Lignes,
                    const QList<bool>& ADroite, bool NouveauParagraphe);

// Draws the document's pages on the destination, the margins (in twips, 1420 on every side
// unless given) inside its page, calling PageSuivante before every page after the first; the
// header and footer the document kept (U_PiedPageRTF.h) are drawn at the top and at the foot of
// every page, between the side margins, above and below the text. The document's own page size
// is restored. A text laid out on more pages than a note may have (PlusDePagesRTF) is refused
// (EGestion) before any page is drawn.
void ImprimerDocument(QTextDocument& Document, TSortieImpression& Sortie, const std::function<void()>& PageSuivante,
                      const QMarginsF& MargesTwips = QMarginsF(1420, 1420, 1420, 1420));
// Prints the document into Fichier (A4 portrait, margins of 2.5 cm), one PDF page per page of
// the laid-out text; the document's own page size is restored afterwards. Raises
// EMoteurImpression when the file cannot be written.
void ImprimerDocumentPDF(QTextDocument& Document, const QString& Fichier, const QString& Titre);
