#pragma once
// Rewrites a Jet-dialect statement, as the data layer sends it to the Jet
// provider, into SQLite's dialect. Works on tokens, so nothing inside a
// quoted string is ever changed:
// - "text" literals become 'text'; #m/d/yyyy# dates become stored date texts;
//   DATESERIAL(..) + TIMESERIAL(..) becomes one date-and-time value;
//   TRUE and FALSE become -1 and 0; & becomes ||;
// - SELECT [DISTINCT] TOP n ... becomes SELECT [DISTINCT] ... LIMIT n, in
//   sub-queries too;
// - DELETE * FROM and DELETE T.* FROM lose their star; with a join in the
//   source, the rows of T that the join selects are deleted, and a delete
//   that does not name T is refused;
// - UPDATE A INNER JOIN B ON ... SET ... updates the table whose columns are
//   set, each value taken from the joined row; an unqualified column is the
//   one joined table's that has it (by the schema; a sub-query's columns by
//   its select list), refused when none has it or several do;
// - CREATE TABLE and ALTER TABLE ... ADD get SQLite types that keep the Jet
//   type readable (COUNTER becomes the table's INTEGER PRIMARY KEY
//   AUTOINCREMENT, texts compare with the JET collation); indexes are named
//   after their table ("T_I", as index names are per table in Jet), and a
//   primary key other than the counter becomes a unique index marked
//   primary; DROP INDEX I ON T drops that index.
// - "+" and "-" become exact calls, and with a schema the values written into money columns are
//   rounded (JetReecriture).
// A statement may become several, separated by ";". A caller's text holds one statement (a
// final ";" is allowed); a second one, a text or a name left open, or a form that cannot be
// translated is refused.

#include <QString>

namespace JetReecriture {
class Schema;
}

namespace JetTraduction {

// The mark that a unique index stands for the table's Jet primary key.
inline constexpr const char* MarquePrimaire = "/*JET PRIMARY*/";

// False with a French message when the statement uses a form SQLite cannot run.
bool Traduire(const QString& Jet, QString& SQLite, QString& Erreur, const JetReecriture::Schema* Schema = nullptr);

} // namespace JetTraduction
