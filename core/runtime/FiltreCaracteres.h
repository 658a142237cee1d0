#pragma once
// The character filter of the entries file's dossier codes and labels, shared by the splitter that
// applies it and by the firm maker, which refuses a dossier code the splitter would alter.

#include <QString>

// Everything but the tab, the blank, "%", "'", "-", "/", digits, "A" to "Z",
// "_", "a" to "z", "à", "ç", "è", "é", "ê" and "€" is dropped.
QString FiltrerCaracteres(QStringView Texte);
// The same into Resultat, in the memory it holds when it is its own; Texte is not a view of it.
void FiltrerCaracteres(QStringView Texte, QString& Resultat);
