#pragma once
// Text comparison as Jet does it for French text: case is ignored (all
// letters, not only a-z), accents are not: "ELISE" equals "elise" but not
// "Élise". Accented letters sort beside their base letter (e < é < f) and the
// ligatures œ and æ sort as oe and ae.

#include <QString>

struct sqlite3;

namespace JetTexte {

// <0, 0 or >0.
int Comparer(QStringView A, QStringView B);

// Jet's LIKE, case-insensitive: "*" or "%" any run, "?" or "_" one
// character, "#" one digit, "[abc]", "[a-z]", "[!abc]" one character of (not
// of) the list; "[*]" is a literal "*".
bool Correspond(QStringView Motif, QStringView Texte);

// Registers the collation "JET" and the LIKE function on a connection.
bool Enregistrer(sqlite3* Base);

} // namespace JetTexte
