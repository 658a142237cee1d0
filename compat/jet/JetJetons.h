#pragma once
// Tokens of a Jet-dialect statement: blanks, words, bracketed names,
// quoted strings, numbers, #dates# and symbols. Joining the tokens' texts
// gives the statement back unchanged.

#include <QList>
#include <QString>

namespace JetJetons {

enum class TypeJeton { Blanc, Mot, Nom, Chaine, Nombre, DateDiese, Symbole };

struct Jeton {
    TypeJeton Type;
    QString Texte;

    // A word equal to MotCle, ignoring case (a symbol for "=", "(" ...).
    bool Est(const char* MotCle) const;
    // A word or a bracketed name.
    bool EstNom() const { return Type == TypeJeton::Mot || Type == TypeJeton::Nom; }
    // The name without its brackets.
    QString Nom() const;
    // A keyword that cannot be a table alias.
    bool EstMotCle() const;
};

using Jetons = QList<Jeton>;

Jetons Decouper(const QString& Texte);
QString Assembler(const Jetons& Liste);

// The next (previous) token that is not a blank: Liste.size() (-1) when none.
qsizetype Suivant(const Jetons& Liste, qsizetype i);
qsizetype Precedent(const Jetons& Liste, qsizetype i);
// The token at i is preceded by ".": a column or table name such as T.TRUE.
bool PrecedePoint(const Jetons& Liste, qsizetype i);
// The first token equal to MotCle at the parenthesis level of Depuis, before
// that level closes; Liste.size() when none.
qsizetype Chercher(const Jetons& Liste, const char* MotCle, qsizetype Depuis);
// The ")" that closes the level of the token at i, or Liste.size().
qsizetype FinNiveau(const Jetons& Liste, qsizetype i);
// Split at the commas of the outer level.
QList<Jetons> DecouperVirgules(const Jetons& Liste);
// A name as SQLite reads it: bracketed when it is not a plain word.
QString Citer(const QString& Nom);

} // namespace JetJetons
