#pragma once
// What a Jet connection rewrites in every statement it runs, whichever dialect the statement came
// in (the Jet dialect translated, or SQLite's as the SQLite engine writes it):
// - binary "+" and "-" become jetplus() and jetmoins(), which add and subtract amounts exactly
//   (in ten-thousandths, as Jet's Currency does) and other numbers as SQLite does;
// - a value written into a CURRENCY column, by INSERT or UPDATE, goes through jetmonnaie(), which
//   rounds it to four decimals as Jet stores a Currency;
// - a text holding the NUL character is written as a concatenation with char(0): SQLite's
//   reader stops at that character, which would cut the statement.
// The grouping of every expression is SQLite's, unchanged: the rewriting only puts a call in
// place of an operator.

#include "JetJetons.h"

#include <QString>
#include <QStringList>

namespace JetReecriture {

// What the rewriting needs to know of the database's tables.
class Schema {
public:
    virtual ~Schema() = default;
    // The columns of a table in their order; empty for an unknown table.
    virtual QStringList Colonnes(const QString& Table) const = 0;
    virtual bool EstMonnaie(const QString& Table, const QString& Colonne) const = 0;
    // False only when no column of the table is money: its statements are then left as they are.
    virtual bool AMonnaie(const QString&) const { return true; }
};

// False with the reason when the tokens of a caller's statement cannot be sent as one statement:
// a literal or a bracketed name left open, a second statement (a final ";" is allowed), a NUL
// character outside a text.
bool Controler(const JetJetons::Jetons& Jetons, QString& Erreur);

// The texts holding NUL as concatenations (single-quoted texts of SQLite's dialect).
void RemplacerCaracteresNuls(JetJetons::Jetons& Jetons);
// Jet's "&" as SQLite's "||", each operand made of several tokens in parentheses: "&" binds less
// tightly than the arithmetic, "||" tighter.
void Concatener(JetJetons::Jetons& Jetons);
// Binary "+" and "-" as exact calls, in data statements only.
void RendreExact(JetJetons::Jetons& Jetons);
// Values written into money columns rounded to four decimals, in INSERT and UPDATE.
void ArrondirMonnaie(JetJetons::Jetons& Jetons, const Schema& Schema);

// False when a statement's text holds a second statement after a ";" outside its texts and names.
bool UneSeuleInstruction(const QString& Requete);

// The three rewritings on a statement of SQLite's dialect; the statement is read into tokens only
// when one of them has something to do. False with the reason when it cannot be sent.
bool Reecrire(QString& Requete, const Schema* Schema, QString& Erreur);

} // namespace JetReecriture
