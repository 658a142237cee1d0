#pragma once
// A SQLite base's failure told to its user: a file that cannot be written (read-only, or in a
// folder where no file can be created) is named with its folder and what to do, in French, and
// without the statement, which says nothing to the user, and so is a file another program held past
// the wait (JetAttente.h); any other failure keeps SQLite's text followed by the statement.
#include <QString>

struct sqlite3;

// Base's last failure is a file or folder that cannot be written.
bool EcritureImpossibleSQLite(sqlite3* Base);
// The statement echoed after a failure, as it may be shown in a window, a log or a terminal: a value
// it carries (a key read from an import file) may hold control or invisible characters, which
// would act on a terminal, cut the report's line or look like another value. Inside its quoted
// literals every one is written as its code ("\x1B", "\u200B"); outside, the statement's own line
// breaks and tabs are kept.
QString RequeteMontrable(const QString& Requete);
// Base's last failure, whose SQLite text is Message, met running Requete (empty: none); noted as
// NoterEchecSQLite does.
QString MessageErreurSQLite(sqlite3* Base, const QString& Message, const QString& Requete);
// Base's file held by another program past the wait (SQLITE_BUSY), as MessageErreurSQLite tells it.
QString MessageFichierTenu(sqlite3* Base);

// The French cause of a failure of the storage itself, from SQLite's (extended) code, followed by
// what to do: a full disk, a journal that cannot be created on an open base, an input/output
// error, memory exhausted, a lock held past the wait, a damaged file. Empty for any other code (a
// statement's own error).
QString CauseStockageSQLite(int Code);
// The cause of Base's last failure noted by this thread (DernierePanneSQLite), as
// CauseStockageSQLite tells it; a journal that could not be created is told by the system's own
// reason when one is found (no room, a quota, an input/output error, too many files open).
QString CauseDernierePanneSQLite(sqlite3* Base);
// Notes the last failure met on Base by this thread: its SQLite code, SQLITE_OK for a failure of
// the layer's own (a statement it refuses).
void NoterEchecSQLite(sqlite3* Base, int Code);
// The code of the last failure met on Base by this thread when it is a failure of the storage
// itself (CauseStockageSQLite), SQLITE_OK otherwise: the database may have undone its open
// transaction on it.
int DernierePanneSQLite(sqlite3* Base);
