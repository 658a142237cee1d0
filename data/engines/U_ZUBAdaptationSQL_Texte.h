#pragma once
// Text scanning shared by the rewriting rules of the Jet dialect. Positions
// are 0-based. A quoted string runs from a single or double quote to the next
// quote of the same kind; with EchappementActif a quote preceded by a
// backslash does not close it.

#include <QString>

namespace AdaptationTexte {

bool EstCaractereMot(QChar c);

// Index just past the quoted string opened at Debut, or -1 when it is not closed.
qsizetype FinChaine(const QString& Texte, qsizetype Debut, bool EchappementActif = false);

// First Motif at or after Depuis, ignoring case, outside quoted strings; -1 when none.
qsizetype PosHorsChaines(const QString& Texte, const QString& Motif, qsizetype Depuis = 0,
                         bool EchappementActif = false);

// Like PosHorsChaines, and a Motif that begins (ends) with a letter must not
// be preceded (followed) by a letter, a digit or "_": "LEN(" is not found in
// "STRLEN(", "= TRUE" not in "= TRUEVALUE".
qsizetype PosMotHorsChaines(const QString& Texte, const QString& Motif, qsizetype Depuis = 0);

// Every occurrence of Ancien, ignoring case and outside quoted strings,
// replaced by Nouveau, with the word boundaries of PosMotHorsChaines.
void RemplacerMotHorsChaines(QString& Texte, const QString& Ancien, const QString& Nouveau);

// Every occurrence, ignoring case, quoted strings included.
void RemplacerTout(QString& Texte, const QString& Ancien, const QString& Nouveau);

// The closing parenthesis matching the one at Ouverture, quoted strings
// skipped; -1 when it is missing.
qsizetype ParentheseFermante(const QString& Texte, qsizetype Ouverture);

// The arguments of a call, split at the commas of its own level and trimmed.
QStringList Arguments(const QString& Texte, qsizetype Ouverture, qsizetype Fermeture);

// A call NAME( outside strings at a word boundary; -1 when none.
qsizetype PosAppel(const QString& Requete, const QString& Nom, qsizetype Depuis = 0);

// DATEVALUE('dd/mm/yyyy') becomes DATESERIAL(yyyy,mm,dd): the first step of
// the date rewriting of both MySQL and SQLite.
void RemplacerDateValue(QString& Requete);

// An optional sign followed by digits only.
bool EstEntier(const QString& Texte);

} // namespace AdaptationTexte
