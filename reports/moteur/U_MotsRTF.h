#pragma once
// The words of a note as Qt lays them out, for the bound of formats a word may have
// (PlusDeFormatsParMotRTF): Qt breaks a line only between words, and lays a word out again from its
// start for each line it breaks, visiting each of its formats.

#include <QChar>
#include <QString>

class QTextCursor;
class QTextDocument;

// A character Qt may break a line at, which ends a word: a blank, but not a no-break space
// (U+00A0, U+2007, U+202F), which Qt lays out inside the word it joins, as it does a word joiner
// (U+2060, U+FEFF: no blank at all).
bool CoupeMotRTF(QChar C);

// The formats of the words of a document's text from Debut to Fin (runs of distinct formats with
// no CoupeMotRTF character nor paragraph end between them): its first word's, its last word's, the
// most any of its words has, and whether it has a break at all (without one, its first word is its
// last).
struct TFormatsMotsRTF {
    int Premier = 0;
    int Dernier = 0;
    int PlusFourni = 0;
    bool Coupe = false;
    // The same words' characters: the first's, the last's, the longest's.
    qsizetype CaracteresPremier = 0;
    qsizetype CaracteresDernier = 0;
    qsizetype PlusLong = 0;
};
TFormatsMotsRTF FormatsMotsRTF(const QTextDocument& Document, int Debut, int Fin);

// Why Texte put in place of Curseur's selection makes a word of more formats or characters than a
// word may have, in itself or joined to the words on either side of the selection, in French; empty
// when it does not. What a paste or a drop brings into a note is under the bound the reading keeps.
QString RefusInsertionRTF(const QTextCursor& Curseur, const QTextDocument& Texte);
