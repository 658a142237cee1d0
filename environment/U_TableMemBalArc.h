#pragma once
// A trial balance held in memory while a balance table is built: one row per account code, kept
// sorted (case ignored, a code added twice keeps its first row), each row carrying the debit,
// credit and budget amounts of a fixed set of periods. An instance works either with the five
// standard periods (TPerDC) or with a number of dynamic periods fixed at creation (TPerDCDyn),
// never both: the accessors of the other kind raise EGestion. Rows are found with the list's own
// Find/IndexOf and addressed by index; an index outside the list raises EStringListError, a
// period outside the row's periods ERangeError. A failed call changes nothing.

#include "Currency.h"
#include "TStringList.h"

#include <array>
#include <vector>

enum TChoixDebitCredit { cdcDebit, cdcCredit, cdcBudget };

struct TDebitCredit {
    Currency Debit;
    Currency Credit;
    Currency Budget;
};
using TPerDC = std::array<TDebitCredit, 5>;
using TPerDCDyn = std::vector<TDebitCredit>;

class TTableMemBalArc : public TStringList {
public:
    // Standard periods.
    TTableMemBalArc();
    // Dynamic periods, LongueurPeriodesDynamiques of them on every row.
    explicit TTableMemBalArc(int LongueurPeriodesDynamiques);

    // Adds the account with every amount zero; the row's index in the sorted order (the
    // existing row's, unchanged, when the account is already there).
    int Ajouter(const QString& S);
    void Supprimer(int Index);
    void ToutSupprimer();

    // Standard instances: a copy of the row's five periods, and their replacement.
    TPerDC LPerDC(int Idx) const;
    void EPerDC(int Idx, const TPerDC& Value);
    // Dynamic instances: the row's own periods (changes made through the reference reach the
    // row), and their replacement.
    TPerDCDyn& LPerDCDyn(int Idx) const;
    void EPerDCDyn(int Idx, const TPerDCDyn& Value);

    // The amount of row Num, period P, side DC (0 for a side outside the three).
    Currency Lire(int Num, int P, TChoixDebitCredit DC) const;
    // Debit minus credit of row Num, period P; the budget is not part of it.
    Currency LireSolde(int Num, int P) const;
    // Sets the amount of one side of one period; a side outside the three writes nothing.
    void Ecrire(int Num, int P, TChoixDebitCredit DC, Currency C);

    bool Dyn() const { return FDyn; }
    int LongueurPeriodeSiDyn() const { return FLongueurPeriodeSiDyn; }

private:
    TDebitCredit& Periode(int Num, int P) const;

    bool FDyn = false;
    int FLongueurPeriodeSiDyn = 0;
};
