#pragma once
// Exact sums of amounts. Amounts are stored as the double nearest their four
// decimals; SUM, TOTAL and AVG are replaced by aggregates that take each
// value within a few units of the last place of a four-decimal number as
// that number, and add those in integers of 1/10 000. A balanced set of
// lines therefore sums to exactly 0 and two equal sums compare equal, as
// Jet's Currency does; other values are added as doubles.

struct sqlite3;

namespace JetMonnaie {

bool Enregistrer(sqlite3* Base);

} // namespace JetMonnaie
