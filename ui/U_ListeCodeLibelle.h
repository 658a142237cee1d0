#pragma once
// The rules of the code and label list edit that need no window: the text of each entry, which
// entries the typed text keeps, the entry that best matches it, and the sort of the parallel lists.

#include <QList>
#include <QStringList>
#include <QVariant>

// The entry of each code ("code - label", the code alone, or the label alone).
QStringList TextesEntrees(const QStringList& Codes, const QStringList& Libelles, bool AfficherCode,
                          bool AfficherLibelle);

// Whether the entry (its displayed text and its label) is kept for the typed Texte: every entry
// without Filtrer; with RechercheParLib and a text starting with "*", the label holding the rest
// of the text ("*" alone keeps all); otherwise the entry starting with the text. Case ignored.
bool EntreeAcceptee(const QString& TexteEntree, const QString& Libelle, const QString& Texte, bool Filtrer,
                    bool RechercheParLib);

// The row that best matches Texte: -1 for an empty text; the selected row when it starts with
// Texte (case kept); else the first row starting with Texte (case ignored); else -1.
int MeilleureCorrespondance(const QStringList& Lignes, int Selection, const QString& Texte);

// Sorts Cle in code-unit order, making the same exchanges in Autre and Donnees (missing entries of
// those are left where they are).
void OrdonnerListes(QStringList& Cle, QStringList& Autre, QList<QVariant>& Donnees);
