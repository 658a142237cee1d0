// The in-memory trial balance: sorted rows of amounts per period, standard or dynamic periods.
#include "EGestion.h"
#include "U_TableMemBalArc.h"

#include <gtest/gtest.h>

namespace {

// Gives the message of the exception raised by the call, or an empty string when none is raised,
// so a missing exception shows as a difference from the expected text. Types not derived from
// Exception pass through.
QString Message(const std::function<void()>& Appel)
{
    try {
        Appel();
    } catch (const Exception& e) {
        return e.Message();
    }
    return QString();
}

} // namespace

TEST(TableMemBalArc, LesComptesSontTriesSansDoublonEtGardentLeursMontants)
{
    TTableMemBalArc table;
    // An index holds only until the next insertion: 411000 is at 0 here and moves to 1 once 401000
    // is sorted before it. That is why the amount is read back through IndexOf.
    const int i411 = table.Ajouter(QStringLiteral("411000"));
    table.Ecrire(i411, 1, cdcDebit, Currency(25));
    table.Ajouter(QStringLiteral("401000"));
    table.Ajouter(QStringLiteral("cabc"));
    EXPECT_EQ(table.Ajouter(QStringLiteral("411000")), table.IndexOf(QStringLiteral("411000")));
    // Accounts are compared without regard to case, so "CABC" finds the row of "cabc" and the
    // count stays at 3.
    EXPECT_EQ(table.Ajouter(QStringLiteral("CABC")), table.IndexOf(QStringLiteral("cabc")));
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table[0], QStringLiteral("401000"));
    EXPECT_EQ(table.Lire(table.IndexOf(QStringLiteral("411000")), 1, cdcDebit), Currency(25));

    table.Supprimer(0);
    EXPECT_EQ(table.Count(), 2);
    table.ToutSupprimer();
    EXPECT_EQ(table.Count(), 0);
}

TEST(TableMemBalArc, LeBudgetNEntrePasDansLeSolde)
{
    TTableMemBalArc table;
    const int i = table.Ajouter(QStringLiteral("601000"));
    table.Ecrire(i, 2, cdcBudget, Currency(10));
    table.Ecrire(i, 2, cdcCredit, Currency::FromRaw(12345));
    EXPECT_EQ(table.Lire(i, 2, cdcBudget), Currency(10));
    // The balance is debit minus credit: no debit and a credit of 12345 raw units give -12345, and
    // the budget of 10 does not count.
    EXPECT_EQ(table.LireSolde(i, 2), -Currency::FromRaw(12345));
    EXPECT_EQ(table.LireSolde(i, 1), Currency());
    // A side outside the three reads 0 and writes nothing.
    table.Ecrire(i, 2, static_cast<TChoixDebitCredit>(7), Currency(99));
    EXPECT_EQ(table.Lire(i, 2, static_cast<TChoixDebitCredit>(7)), Currency());
    EXPECT_EQ(table.LPerDC(i)[2].Budget, Currency(10));
}

TEST(TableMemBalArc, PeriodesDynamiques)
{
    // Thirteen periods are numbered 0 to 12; 13 and -1 raise ERangeError.
    TTableMemBalArc table(13);
    const int i = table.Ajouter(QStringLiteral("512000"));
    table.Ecrire(i, 12, cdcDebit, Currency(7));
    EXPECT_EQ(table.Lire(i, 12, cdcDebit), Currency(7));
    EXPECT_THROW(table.Lire(i, 13, cdcDebit), ERangeError);
    EXPECT_THROW(table.Ecrire(i, -1, cdcDebit, Currency(1)), ERangeError);
    // The row's own periods: a change through the reference reaches the row.
    table.LPerDCDyn(i)[3].Credit = Currency(4);
    EXPECT_EQ(table.LireSolde(i, 3), Currency(-4));
    // An unknown row raises another exception than a period out of range.
    EXPECT_THROW(table.Lire(5, 0, cdcDebit), EStringListError);
}

TEST(TableMemBalArc, LesDeuxGenresDePeriodesNeSeMelangentPas)
{
    // The constructor settles the kind of periods for good: a count gives dynamic ones, no
    // argument standard ones.
    TTableMemBalArc dynamique(3);
    const int d = dynamique.Ajouter(QStringLiteral("A"));
    TTableMemBalArc standard;
    const int s = standard.Ajouter(QStringLiteral("A"));
    const QString melange =
        QStringLiteral("Impossible de mélanger les types TPerDC et TPerDCDyn au sein d'une même instance.");
    EXPECT_EQ(Message([&] { dynamique.LPerDC(d); }),
              QStringLiteral("Cette instance doit utiliser des périodes dynamiques. Utiliser la méthode PerDCDyn."));
    // Reading with the wrong accessor names the one to use, while writing the wrong type reports
    // the mixture.
    EXPECT_EQ(Message([&] { dynamique.EPerDC(d, TPerDC{}); }), melange);
    EXPECT_EQ(Message([&] { standard.LPerDCDyn(s); }),
              QStringLiteral("Cette instance doit utiliser des périodes standards. Utiliser la méthode PerDC."));
    EXPECT_EQ(Message([&] { standard.EPerDCDyn(s, TPerDCDyn(5)); }), melange);
    EXPECT_THROW(standard.Lire(s, 5, cdcDebit), ERangeError);
}
