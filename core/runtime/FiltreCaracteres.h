#pragma once
// The character filters of the entries file: the filter of dossier codes, shared by the splitter
// that applies it and by the firm maker, which refuses a dossier code the splitter would alter; and
// the cleaning of labels, which keeps what the interface file can hold.

#include <QString>

// Everything but the tab, the blank, "%", "'", "-", "/", digits, "A" to "Z",
// "_", "a" to "z", "à", "ç", "è", "é", "ê" and "€" is dropped.
QString FiltrerCaracteres(QStringView Texte);
// The same into Resultat, in the memory it holds when it is its own; Texte is not a view of it.
void FiltrerCaracteres(QStringView Texte, QString& Resultat);

// The label as the interface file (code page 850) can hold it, into Resultat: every character the
// page holds is kept; a character it cannot hold is written as its nearest plain form ("Œ" as
// "OE", "–" as "-", "’" as "'", a ligature or a fullwidth letter as its letters, "ﬁ" as "fi", a
// letter without its accent), one "?" per character (code point) when it has none; control
// characters and the field separators (";", tab) are dropped. True when the label changed.
bool NettoyerLibelle(QStringView Texte, QString& Resultat);
