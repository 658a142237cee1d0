#pragma once
// The Jet functions the program's statements call, as SQLite user functions
// with Jet's names and rules: IIF, NZ, ISNULL, LEN, MID, LEFT, RIGHT, UCASE,
// LCASE, INSTR (ignoring case), SPACE, STRING, STR, VAL, CSTR, CDBL, CCUR,
// CINT, CLNG, CBOOL, CDATE, INT, FIX, SGN, ROUND (to even, as Jet), FORMAT,
// DATESERIAL, TIMESERIAL, DATEVALUE, NOW, DATE, TIME, YEAR, MONTH, DAY, HOUR,
// MINUTE, SECOND, WEEKDAY, DATEADD, DATEDIFF. Dates come back in the stored
// form of JetDates. Usable on any SQLite connection.

struct sqlite3;

namespace JetFonctions {

bool Enregistrer(sqlite3* Base);

} // namespace JetFonctions
