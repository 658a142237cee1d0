#pragma once
// Exact amounts, as Jet's Currency (a 64-bit integer of ten-thousandths) gives them. An amount is
// stored as the double nearest its four decimals, which holds every amount up to 900 000 000 000
// exactly and compares and sorts as a number. What Jet computes exactly is computed here in
// ten-thousandths, on each value within a few units of the last place of a four-decimal number
// (other values are plain doubles and keep SQLite's arithmetic):
// - sum(), total() and avg(): a balanced set of lines sums to exactly 0 and two equal sums
//   compare equal;
// - jetplus(a, b) and jetmoins(a, b), which the connection puts in place of "+" and "-": the
//   result is the double nearest the exact result, so A + B = C holds between amounts as it does
//   in Jet, and a balance moved any number of times keeps its exact value;
// - jetmonnaie(v), which every value written into a CURRENCY column goes through: the value
//   rounded to four decimals (half to even), as Jet stores a Currency; beyond Currency's range
//   the statement fails.

struct sqlite3;

namespace JetMonnaie {

bool Enregistrer(sqlite3* Base);

} // namespace JetMonnaie
