#pragma once
// What a connection to a Jet file needs registered on it: the JET collation and Jet's LIKE, the
// exact money sums and operations, the Jet functions. The provider's connections and the sqlite3
// shell's extension both register them through here, so a file reads the same in both.

struct sqlite3;

namespace JetEnregistrement {

// False when SQLite refuses one of them (its message is the connection's last error).
bool Enregistrer(sqlite3* Base);

} // namespace JetEnregistrement
