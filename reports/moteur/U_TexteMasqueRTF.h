#pragma once
// Hidden text of rich text ("\v" ... "\v0"). Qt's text has no hidden characters: a run of hidden
// text becomes one object character that holds the run's text and is laid out with no size and
// drawn as nothing, so that it is neither shown nor printed and takes no room on the page, yet is
// kept in the document with its character format and written back as "{\v ...}". A hidden
// paragraph mark stays in the run (U+2029): the paragraphs it joins show as one, as rich text
// shows them.

#include <QSizeF>
#include <QString>

class QTextCharFormat;
class QTextCursor;
class QTextDocument;
class QTextFormat;

// Inserts at the cursor the hidden text Texte, in the character format given.
void InsererTexteMasqueRTF(QTextCursor& Curseur, const QString& Texte, const QTextCharFormat& Format);
// The format is that of a run of hidden text.
bool EstTexteMasqueRTF(const QTextCharFormat& Format);
// The text a run of hidden text holds; empty for any other format.
QString TexteMasqueRTF(const QTextCharFormat& Format);

// An object character of the text (a page field) hidden with the text around it (or shown): it
// keeps its own object, takes the room hidden text takes and is written back hidden.
void MasquerObjetRTF(QTextCharFormat& Format, bool Masquer);
// The format is that of hidden text or of a hidden object character (not of text typed after one,
// which takes its format without its object).
bool EstMasqueRTF(const QTextCharFormat& Format);
// The room a hidden object character at Position takes: none, or an empty line's height when its
// paragraph holds nothing shown (as for hidden text).
QSizeF TailleObjetMasqueRTF(QTextDocument& Document, int Position, const QTextFormat& Format);

// How much of the selection's text is hidden: Qt::Checked all of it, Qt::PartiallyChecked some,
// Qt::Unchecked none (a cursor without a selection included).
Qt::CheckState EtatMasqueSelectionRTF(const QTextCursor& Curseur);
// Hides the selection's text, paragraph by paragraph (its paragraph marks stay shown; pictures and
// page fields stay as they are), or gives the hidden text it holds back to the text, in one step
// to undo. The cursor keeps a selection of what it covered.
void MasquerSelectionRTF(QTextCursor& Curseur, bool Masquer);

// Makes the document's layout give its hidden text no size and draw nothing of it; done with the
// page fields' drawing (U_ChampsRTF.h) for every document shown or painted.
void EnregistrerTexteMasqueRTF(QTextDocument& Document);
