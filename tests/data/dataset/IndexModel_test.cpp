// The indexes against a plain model under many random appends, key edits and deletes: enough rows
// for the side vector to be merged many times and the key hash to grow and sweep deleted slots.
#include "TMemDataSet.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

TEST(IndexModel, RandomChangesKeepEveryIndexSortedAndUnique)
{
    TMemDataSet ds(QStringLiteral("Modele"));
    ds.AddField("K", ftInteger);
    ds.AddField("T", ftString, 8);
    ds.AddIndex("Cle", "K", ixPrimary | ixUnique);
    ds.AddIndex("Texte", "T;K", 0, "K");  // text ascending, then key descending
    ds.Open();
    std::map<int, QString> model;
    std::mt19937 rng(2024);
    auto text = [&] { return QStringLiteral("t%1").arg(rng() % 50); };

    for (int step = 0; step < 6000; ++step) {
        const int action = static_cast<int>(rng() % 10);
        const int key = static_cast<int>(rng() % 3000);
        if (step == 2000)
            ds.EnableIndexes(false);
        if (step == 2600)
            ds.EnableIndexes(true);
        const bool checked = ds.IndexesEnabled();
        if (action < 6) {
            ds.Append();
            ds.FieldByName("K").SetAsInteger(key);
            const QString t = text();
            ds.FieldByName("T").SetAsString(t);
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
            auto it = model.lower_bound(key);
            if (it == model.end())
                it = model.begin();
            ds.SetIndexName("Cle");
            ASSERT_TRUE(ds.FindKey({it->first})) << step;
            if (action < 8) {
                ds.Delete();
                model.erase(it);
            } else {
                const int other = static_cast<int>(rng() % 3000);
                ds.Edit();
                ds.FieldByName("K").SetAsInteger(other);
                if (model.count(other) && other != it->first) {
                    if (checked) {
                        EXPECT_THROW(ds.Post(), EDatabaseError) << step;
                    }
                    ds.Cancel();
                } else {
                    ds.Post();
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
        EXPECT_EQ(ds.FieldByName("K").AsInteger(), k);
        EXPECT_EQ(ds.FieldByName("T").AsString(), t);
        ds.Next();
    }
    for (const auto& [k, t] : model)
        EXPECT_TRUE(ds.FindKey({k})) << k;
    EXPECT_FALSE(ds.FindKey({-1}));

    std::vector<std::pair<QString, int>> byText;
    for (const auto& [k, t] : model)
        byText.emplace_back(t, -k);
    std::sort(byText.begin(), byText.end());
    ds.SetIndexName("Texte");
    ds.First();
    for (const auto& [t, negK] : byText) {
        ASSERT_FALSE(ds.Eof());
        EXPECT_EQ(ds.FieldByName("T").AsString(), t);
        EXPECT_EQ(ds.FieldByName("K").AsInteger(), -negK);
        ds.Next();
    }
}
