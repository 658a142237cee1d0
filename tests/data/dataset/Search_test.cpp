// Indexes and key searches: FindKey, FindNearest, Locate, Lookup.
#include "DataSetFixture.h"

#include <gtest/gtest.h>

namespace {
// Five rows in an order that none of the indexes gives, some with labels that differ by case
// alone, so that each index and the natural order can be told apart. The indexes are declared with
// the rows already present, and none is made current.
std::unique_ptr<TMemDataSet> Lignes()
{
    auto ds = MakeLignes({
        {"D2", "VE", 3, "30", "Vente"},
        {"D1", "AC", 2, "20", "achat"},
        {"D1", "AC", 1, "10", "Achat"},
        {"D1", "VE", 1, "15", "vente"},
        {"D2", "AC", 1, "5", "ACHAT LOCAL"},
    });
    ds->AddIndex("PrimaryKey", "DOS_CODE;JNL_CODE;NUM", ixPrimary | ixUnique);
    ds->AddIndex("ParMontant", "MONTANT", ixDescending);
    ds->AddIndex("ParLib", "LIB", ixCaseInsensitive);
    return ds;
}

// Key of the current row as one text, such as D1/AC/2, to tell where the cursor stands.
QString Cle(TMemDataSet& ds)
{
    return ds.FieldByName("DOS_CODE").AsString() + u'/' + ds.FieldByName("JNL_CODE").AsString() + u'/'
        + ds.FieldByName("NUM").AsString();
}
} // namespace

TEST(Indexes, OrderOfEachIndex)
{
    auto ds = Lignes();
    EXPECT_EQ(Colonne(*ds, "NUM"), "3,2,1,1,1");  // natural order
    ds->SetIndexName("PrimaryKey");
    EXPECT_EQ(Colonne(*ds, "LIB"), "Achat,achat,vente,ACHAT LOCAL,Vente");
    EXPECT_EQ(ds->IndexFieldNames(), "DOS_CODE;JNL_CODE;NUM");
    ds->SetIndexName("ParMontant");
    EXPECT_EQ(Colonne(*ds, "MONTANT"), "30,20,15,10,5");
    ds->SetIndexName("parlib");  // names ignore case
    EXPECT_EQ(ds->IndexName(), "ParLib");
    EXPECT_EQ(Colonne(*ds, "LIB"), "achat,Achat,ACHAT LOCAL,Vente,vente");  // equal keys keep their creation order
    // Rows with equal NUM go by MONTANT: the three with NUM 1 give 5, 10, 15, then come 20 and 30.
    ds->SetIndexFieldNames("NUM;MONTANT");
    EXPECT_EQ(Colonne(*ds, "MONTANT"), "5,10,15,20,30");
    ds->SetIndexFieldNames("");
    EXPECT_EQ(Colonne(*ds, "NUM"), "3,2,1,1,1");
    EXPECT_THROW(ds->SetIndexName("Absent"), EDatabaseError);
    EXPECT_THROW(ds->AddIndex("Mauvais", "NUM;INCONNU"), EDatabaseError);
    // An index refused for an unknown field leaves no definition behind.
    EXPECT_EQ(ds->FindIndexDef("Mauvais"), nullptr);
    // An order given by field names runs on the declared index of those fields; dropping that
    // index keeps the order and its searches.
    ds->SetIndexFieldNames("DOS_CODE;JNL_CODE;NUM");
    ds->DeleteIndex("PrimaryKey");
    // The new row is added once the index is gone and must still sort first under D0; its JNL_CODE
    // is left null.
    ds->Append();
    ds->FieldByName("DOS_CODE").SetAsString("D0");
    ds->FieldByName("NUM").SetAsInteger(0);
    ds->Post();
    EXPECT_EQ(ds->IndexFieldNames(), "DOS_CODE;JNL_CODE;NUM");
    EXPECT_EQ(Colonne(*ds, "NUM"), "0,1,2,1,1,3");
    EXPECT_TRUE(ds->FindKey({"D2", "AC"}));
    EXPECT_EQ(ds->FieldByName("LIB").AsString(), "ACHAT LOCAL");
}

TEST(Indexes, NameGivenBeforeTheIndexExists)
{
    TMemDataSet ds(QStringLiteral("T"));
    ds.AddField("CODE", ftString, 5);
    ds.SetIndexName("PrimaryKey");  // closed: kept until the index is declared
    ds.Open();
    for (const char* code : {"B", "C", "A"}) {
        ds.Append();
        ds.FieldByName("CODE").SetAsString(QString::fromUtf8(code));
        ds.Post();
    }
    EXPECT_EQ(Colonne(ds, "CODE"), "B,C,A");
    // The waiting name takes effect as soon as the index is declared, with no second SetIndexName:
    // B,C,A turns into A,B,C.
    ds.AddIndex("PrimaryKey", "CODE", ixPrimary | ixUnique);
    EXPECT_EQ(Colonne(ds, "CODE"), "A,B,C");
    EXPECT_TRUE(ds.FindKey({"C"}));
}

TEST(Indexes, FollowEditsAndCanBeSwitchedOff)
{
    auto ds = Lignes();
    ds->SetIndexName("ParMontant");
    ds->First();
    ds->Edit();
    ds->FieldByName("MONTANT").SetAsString("1");  // the top row moves to the end and the cursor follows it
    ds->Post();
    EXPECT_EQ(ds->FieldByName("MONTANT").AsString(), "1");
    // RecNo counts from 1, so 5 is the last of the five rows.
    EXPECT_TRUE(ds->RecNo() == 5);
    EXPECT_EQ(Colonne(*ds, "MONTANT"), "20,15,10,5,1");

    ds->EnableIndexes(false);
    for (int i = 0; i < 3; ++i) {
        ds->Append();
        ds->FieldByName("DOS_CODE").SetAsString("D1");  // duplicate keys are not checked meanwhile
        ds->FieldByName("JNL_CODE").SetAsString("AC");
        ds->FieldByName("NUM").SetAsInteger(1);
        ds->FieldByName("MONTANT").SetAsInteger(100 + i);
        ds->Post();
    }
    // The unique index takes the three rows without raising although they repeat D1/AC/1, and the
    // new amounts take their places in the descending order.
    ds->EnableIndexes(true);
    EXPECT_EQ(Colonne(*ds, "MONTANT"), "102,101,100,20,15,10,5,1");
}

TEST(Search, FindKeyOnACompositeKey)
{
    auto ds = Lignes();
    ds->SetIndexName("PrimaryKey");
    struct Case {
        QList<Variant> key;
        bool found;
        const char* at;  // where the cursor stands afterwards
    } cases[] = {
        {{"D1", "VE", 1}, true, "D1/VE/1"},
        {{"D2", "AC", "1"}, true, "D2/AC/1"},  // a text converts to the field's type
        {{"D1", "AC"}, true, "D1/AC/1"},       // fewer values: the first row of those leading fields
        {{"D2"}, true, "D2/AC/1"},
        {{"D1", "AC", 3}, false, "D2/AC/1"},   // not found: the cursor stays
        {{"d1", "AC", 1}, false, "D2/AC/1"},   // the index is case-sensitive
        {{"D1", "AC", 2}, true, "D1/AC/2"},
    };
    // The searches run in turn on one cursor, so after a miss the expected place is that of the
    // last hit: the two misses still show D2/AC/1.
    for (const Case& c : cases) {
        EXPECT_EQ(ds->FindKey(c.key), c.found) << c.at;
        EXPECT_EQ(Cle(*ds), QString::fromUtf8(c.at));
    }
    // Four values for three key fields raise, as does a key search without a current index.
    EXPECT_THROW(ds->FindKey({"D1", "AC", 1, 4}), EDatabaseError);
    ds->SetIndexName("");
    EXPECT_THROW(ds->FindKey({"D1"}), EDatabaseError);
}

// A counter key: searched in a table by key while the keys are dense, in a hash otherwise; keys
// held twice while upkeep was off give the first row created.
TEST(Search, FindKeyOnACounterKey)
{
    TMemDataSet ds(QStringLiteral("Compteur"));
    ds.AddField("ID", ftInteger);
    ds.AddField("NOM", ftString, 10);
    ds.AddIndex("PrimaryKey", "ID", ixPrimary | ixUnique);
    ds.Open();
    ds.SetIndexName("PrimaryKey");
    auto ajouter = [&](int Id, const QString& Nom) {
        ds.Append();
        ds.FieldByName("ID").SetAsInteger(Id);
        ds.FieldByName("NOM").SetAsString(Nom);
        ds.Post();
    };
    for (int id = 1; id <= 100; ++id)
        ajouter(id, QStringLiteral("n%1").arg(id));
    // Name of the row found for an identifier, or a dash when there is none.
    auto nom = [&](const Variant& Id) { return ds.FindKey({Id}) ? ds.FieldByName("NOM").AsString() : QStringLiteral("-"); };
    EXPECT_EQ(nom(50), "n50");
    EXPECT_EQ(nom(0), "-");
    EXPECT_EQ(nom(101), "-");
    EXPECT_EQ(nom(Variant::Null()), "-");
    // The refused record stays pending, so it is cancelled before the next append.
    EXPECT_THROW(ajouter(50, "double"), EDatabaseError);
    ds.Cancel();
    // A key below the ones held, then one far above them: the second breaks the density, after
    // which the older keys must still be found and duplicates still refused.
    ajouter(-5, "avant");
    EXPECT_EQ(nom(-5), "avant");
    ajouter(2000000000, "loin");
    EXPECT_EQ(nom(2000000000), "loin");
    EXPECT_EQ(nom(50), "n50");
    EXPECT_THROW(ajouter(-5, "double"), EDatabaseError);
    ds.Cancel();

    ds.EnableIndexes(false);
    // Accepted because upkeep is off; the key 50 then names two rows, and n50 was created first.
    ajouter(50, "double");
    ds.EnableIndexes(true);
    EXPECT_EQ(nom(50), "n50");
    ASSERT_TRUE(ds.FindKey({7}));
    ds.Delete();
    EXPECT_EQ(nom(7), "-");
}

TEST(Search, FindNearestAndDescendingKeys)
{
    auto ds = Lignes();
    ds->SetIndexName("PrimaryKey");
    // No row has D1/AD, so the cursor goes to the next key in order, past D1/AC/2 to D1/VE/1.
    ds->FindNearest({"D1", "AD"});
    EXPECT_EQ(Cle(*ds), "D1/VE/1");
    // Beyond the last key the cursor stands on the last row with Eof set.
    ds->FindNearest({"D3"});
    EXPECT_EQ(Cle(*ds), "D2/VE/3");
    EXPECT_TRUE(ds->Eof());
    ds->SetIndexName("ParMontant");
    // In descending order nearest means the first amount not above 12: among 30, 20, 15, 10, 5
    // that is 10, not 15.
    ds->FindNearest({Currency(12)});
    EXPECT_EQ(ds->FieldByName("MONTANT").AsString(), "10");
    EXPECT_TRUE(ds->FindKey({Currency(15)}));
}

TEST(Search, LocateWithAndWithoutCase)
{
    auto ds = Lignes();
    // An empty index name searches in natural order. Values go with the listed fields, whose order
    // need not be the index's; a text such as 15 converts to the field's type, and a null value
    // finds nothing in these rows, where no NUM is null.
    struct Case {
        const char* index;
        const char* fields;
        QList<Variant> values;
        TLocateOptions options;
        const char* at;  // "" when not found
    } cases[] = {
        {"", "LIB", {"achat"}, 0, "D1/AC/2"},
        {"", "LIB", {"ACHAT"}, 0, ""},
        {"", "LIB", {"ACHAT"}, loCaseInsensitive, "D1/AC/2"},  // the first in the natural order
        {"", "LIB", {"Ach"}, loPartialKey, "D1/AC/1"},
        {"", "LIB", {"ach"}, loPartialKey | loCaseInsensitive, "D1/AC/2"},
        {"", "JNL_CODE;NUM", {"VE", 1}, 0, "D1/VE/1"},
        {"PrimaryKey", "LIB", {"ACHAT"}, loCaseInsensitive, "D1/AC/1"},  // the first in the current order
        {"PrimaryKey", "NUM;JNL_CODE;DOS_CODE", {3, "VE", "D2"}, 0, "D2/VE/3"},
        {"ParLib", "LIB", {"VENTE"}, 0, ""},                   // an index without case does not widen the search
        {"ParLib", "LIB", {"VENTE"}, loCaseInsensitive, "D2/VE/3"},
        {"ParLib", "LIB", {"achat l"}, loCaseInsensitive | loPartialKey, "D2/AC/1"},
        {"ParMontant", "MONTANT", {"15"}, 0, "D1/VE/1"},
        {"", "MONTANT", {Currency(5)}, 0, "D2/AC/1"},
        {"", "NUM", {Variant::Null()}, 0, ""},
    };
    for (const Case& c : cases) {
        ds->SetIndexName(QString::fromUtf8(c.index));
        ds->First();
        const bool found = ds->Locate(QString::fromUtf8(c.fields), c.values, c.options);
        EXPECT_EQ(found, *c.at != 0) << c.index << " " << c.fields;
        if (found) {
            EXPECT_EQ(Cle(*ds), QString::fromUtf8(c.at)) << c.index << " " << c.fields;
        }
    }
    // One value for two fields raises, as does an unknown field.
    EXPECT_THROW(ds->Locate("LIB;NUM", {"x"}), EDatabaseError);
    EXPECT_THROW(ds->Locate("INCONNU", {"x"}), EDatabaseError);
}

TEST(Search, LookupDoesNotMove)
{
    auto ds = Lignes();
    ds->SetIndexName("PrimaryKey");
    ds->First();
    int scrolls = 0;
    // Set after First, so that a scroll counted here could come from the lookups alone.
    ds->Events().AfterScroll = [&](TMemDataSet&) { ++scrolls; };
    EXPECT_EQ(ds->Lookup("DOS_CODE;JNL_CODE;NUM", {"D2", "VE", 3}, "LIB").AsString(), "Vente");
    EXPECT_TRUE(ds->Lookup("DOS_CODE", {"D9"}, "LIB").IsNull());
    // The match heeds case: vente is D1/VE/1 with 15, while Vente in D2 is passed over. The values
    // come back in the order of the fields asked for.
    const QList<Variant> both = ds->LookupValues("LIB", {"vente"}, "DOS_CODE;MONTANT");
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both[0].AsString(), "D1");
    EXPECT_EQ(both[1].AsCurrency(), Currency(15));
    EXPECT_EQ(Cle(*ds), "D1/AC/1");
    EXPECT_EQ(scrolls, 0);
}
