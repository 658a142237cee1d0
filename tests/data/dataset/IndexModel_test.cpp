// The indexes against a plain model under many random appends, key edits and deletes: enough rows
// for the side vector to be merged many times and the key hash to grow and sweep deleted slots.
// The keys come dense (a table by key), spread over 32 bits (a hash of exact keys) or beyond 32
// bits (a hash of the values).
#include "TMemDataSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

namespace {

// Applies the same appends, deletes and key edits to the dataset and to a std::map, then compares
// the two in both index orders. Cle turns a small number into a key; its keys must be distinct,
// increasing and within TypeCle, since the absent key tested at the end is taken just below
// Cle(-1).
void VerifierContreModele(TFieldType TypeCle, const std::function<qint64(int)>& Cle)
{
    TMemDataSet ds(QStringLiteral("Modele"));
    ds.AddField("K", TypeCle);
    ds.AddField("T", ftString, 8);
    ds.AddIndex("Cle", "K", ixPrimary | ixUnique);
    ds.AddIndex("Texte", "T;K", 0, "K");  // text ascending, then key descending
    ds.Open();
    std::map<qint64, QString> model;
    std::mt19937 rng(2024);
    auto text = [&] { return QStringLiteral("t%1").arg(rng() % 50); };

    for (int step = 0; step < 6000; ++step) {
        const int action = static_cast<int>(rng() % 10);
        const qint64 key = Cle(static_cast<int>(rng() % 3000));
        // Steps 2000 to 2599 run with index upkeep off; switching it on again has to bring both
        // indexes in line with the rows changed meanwhile.
        if (step == 2000)
            ds.EnableIndexes(false);
        if (step == 2600)
            ds.EnableIndexes(true);
        const bool checked = ds.IndexesEnabled();
        if (action < 6) {
            ds.Append();
            ds.FieldByName("K").SetAsLargeInt(key);
            const QString t = text();
            ds.FieldByName("T").SetAsString(t);
            // A refused post leaves the record pending, hence the Cancel. With checks off the post
            // would be accepted, so a duplicate is cancelled unposted to keep the keys as unique
            // as the map's.
            if (model.count(key) && checked) {
                EXPECT_THROW(ds.Post(), EDatabaseError) << step;
                ds.Cancel();
            } else if (!model.count(key)) {
                ds.Post();
                model[key] = t;
            } else {
                ds.Cancel();
            }
        } else if (!model.empty()) {
            // Picks an existing row: the first key at or above the drawn one, wrapping to the
            // smallest. With keys 10 and 20, a draw of 15 gives 20 and a draw of 25 gives 10.
            auto it = model.lower_bound(key);
            if (it == model.end())
                it = model.begin();
            ds.SetIndexName("Cle");
            ASSERT_TRUE(ds.FindKey({it->first})) << step;
            if (action < 8) {
                ds.Delete();
                model.erase(it);
            } else {
                const qint64 other = Cle(static_cast<int>(rng() % 3000));
                ds.Edit();
                ds.FieldByName("K").SetAsLargeInt(other);
                if (model.count(other) && other != it->first) {
                    if (checked) {
                        EXPECT_THROW(ds.Post(), EDatabaseError) << step;
                    }
                    ds.Cancel();
                } else {
                    ds.Post();
                    // The text is copied before the erase ends the iterator, and the erase comes
                    // before the insertion so that an edit to the same key does not lose the row.
                    const QString t = it->second;
                    model.erase(it);
                    model[other] = t;
                }
            }
        }
    }

    ds.SetIndexName("Cle");
    ASSERT_EQ(ds.RecordCount(), static_cast<int>(model.size()));
    ds.First();
    for (const auto& [k, t] : model) {
        ASSERT_FALSE(ds.Eof());
        EXPECT_EQ(ds.FieldByName("K").AsLargeInt(), k);
        EXPECT_EQ(ds.FieldByName("T").AsString(), t);
        ds.Next();
    }
    for (const auto& [k, t] : model) {
        EXPECT_TRUE(ds.FindKey({k})) << k;
        EXPECT_EQ(ds.FieldByName("K").AsLargeInt(), k);
    }
    EXPECT_FALSE(ds.FindKey({Cle(-1) - 1}));

    // Pairs sort by text, then by negated key, which is key descending: (t1, -7) comes before (t1,
    // -3), so key 7 before key 3.
    std::vector<std::pair<QString, qint64>> byText;
    for (const auto& [k, t] : model)
        byText.emplace_back(t, -k);
    std::sort(byText.begin(), byText.end());
    ds.SetIndexName("Texte");
    ds.First();
    for (const auto& [t, negK] : byText) {
        ASSERT_FALSE(ds.Eof());
        EXPECT_EQ(ds.FieldByName("T").AsString(), t);
        EXPECT_EQ(ds.FieldByName("K").AsLargeInt(), -negK);
        ds.Next();
    }
}

} // namespace

TEST(IndexModel, RandomChangesKeepEveryIndexSortedAndUnique)
{
    VerifierContreModele(ftInteger, [](int k) { return qint64(k); });
}

TEST(IndexModel, SpreadAndWideKeysToo)
{
    // For 0 to 2999 the keys run from -1500000000 to 1499008997, within 32 bits.
    VerifierContreModele(ftInteger, [](int k) { return qint64(k) * 1000003 - 1500000000; });
    VerifierContreModele(ftLargeint, [](int k) { return qint64(k) * 5000000011LL; });
}
