#pragma once
// A SQLite base's failure told to its user: a file that cannot be written (read-only, or in a
// folder where no file can be created) is named with its folder and what to do, in French, and
// without the statement, which says nothing to the user; any other failure keeps SQLite's text
// followed by the statement.
#include <QString>

struct sqlite3;

// Base's last failure is a file or folder that cannot be written.
bool EcritureImpossibleSQLite(sqlite3* Base);
// Base's last failure, whose SQLite text is Message, met running Requete (empty: none).
QString MessageErreurSQLite(sqlite3* Base, const QString& Message, const QString& Requete);
