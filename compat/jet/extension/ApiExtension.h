#pragma once
// Put before every source of the extension (a forced include): SQLite's calls go through the
// routines that the loading process hands over instead of a SQLite library of the extension's own,
// so the extension works in any sqlite3 shell, whichever SQLite that shell carries.
#include <sqlite3ext.h>

// The routines table, set once by the entry point; SQLite's extension interface requires this one
// variable.
SQLITE_EXTENSION_INIT3
