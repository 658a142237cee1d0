// States of a dataset, their events, and the tracking of changed fields and former keys.
#include "DataSetFixture.h"
#include "FormatSettings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::shared_ptr<QStringList> Attach(TMemDataSet& ds)
{
    auto log = std::make_shared<QStringList>();
    auto note = [log](const char* name) { return [log, name](TMemDataSet&) { log->append(QString::fromUtf8(name)); }; };
    TDataSetEvents& e = ds.Events();
    e.BeforeInsert = note("BeforeInsert");
    e.AfterInsert = note("AfterInsert");
    e.OnNewRecord = note("OnNewRecord");
    e.BeforeEdit = note("BeforeEdit");
    e.AfterEdit = note("AfterEdit");
    e.BeforePost = note("BeforePost");
    e.AfterPost = note("AfterPost");
    e.BeforeCancel = note("BeforeCancel");
    e.AfterCancel = note("AfterCancel");
    e.BeforeDelete = note("BeforeDelete");
    e.AfterDelete = note("AfterDelete");
    e.BeforeScroll = note("BeforeScroll");
    e.AfterScroll = note("AfterScroll");
    return log;
}

} // namespace

TEST(States, OperationsRaiseTheirEventsInOrder)
{
    struct Case {
        const char* name;
        std::function<void(TMemDataSet&)> action;
        const char* events;
        TDataSetState state;
    } cases[] = {
        {"append and post", [](TMemDataSet& d) { d.Append(); d.FieldByName("NUM").SetAsInteger(9); d.Post(); },
         "BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll,BeforePost,AfterPost", dsBrowse},
        {"append left open", [](TMemDataSet& d) { d.Append(); },
         "BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll", dsInsert},
        {"edit and post", [](TMemDataSet& d) { d.Edit(); d.FieldByName("LIB").SetAsString("x"); d.Post(); },
         "BeforeEdit,AfterEdit,BeforePost,AfterPost", dsBrowse},
        {"edit and cancel", [](TMemDataSet& d) { d.Edit(); d.FieldByName("LIB").SetAsString("x"); d.Cancel(); },
         "BeforeEdit,AfterEdit,BeforeCancel,AfterCancel", dsBrowse},
        {"edit twice is one edit", [](TMemDataSet& d) { d.Edit(); d.Edit(); }, "BeforeEdit,AfterEdit", dsEdit},
        {"changed edit posted by a move", [](TMemDataSet& d) { d.Edit(); d.FieldByName("LIB").SetAsString("x"); d.Next(); },
         "BeforeEdit,AfterEdit,BeforePost,AfterPost,BeforeScroll,AfterScroll", dsBrowse},
        {"unchanged insert cancelled by a move", [](TMemDataSet& d) { d.Append(); d.First(); },
         "BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll,BeforeCancel,AfterCancel,BeforeScroll,AfterScroll", dsBrowse},
        {"delete", [](TMemDataSet& d) { d.Delete(); }, "BeforeDelete,BeforeScroll,AfterDelete,AfterScroll", dsBrowse},
        {"delete while inserting cancels", [](TMemDataSet& d) { d.Append(); d.Delete(); },
         "BeforeInsert,BeforeScroll,OnNewRecord,AfterInsert,AfterScroll,BeforeCancel,AfterCancel", dsBrowse},
        {"next", [](TMemDataSet& d) { d.Next(); }, "BeforeScroll,AfterScroll", dsBrowse},
        {"next past the end does not scroll", [](TMemDataSet& d) { d.Last(); d.Next(); },
         "BeforeScroll,AfterScroll,BeforeScroll", dsBrowse},
        {"post in browse does nothing", [](TMemDataSet& d) { d.Post(); }, "", dsBrowse},
    };
    for (const Case& c : cases) {
        auto ds = MakeLignes({{"D1", "AC", 1, "10", "a"}, {"D1", "VE", 2, "20", "b"}});
        ds->First();
        auto log = Attach(*ds);
        c.action(*ds);
        EXPECT_EQ(log->join(u','), QString::fromUtf8(c.events)) << c.name;
        EXPECT_EQ(ds->State(), c.state) << c.name;
    }
}

TEST(States, CursorAfterEachOperation)
{
    auto ds = MakeLignes({{"D1", "AC", 1, "10", "a"}, {"D1", "AC", 2, "10", "b"}, {"D1", "AC", 3, "10", "c"}});
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->First();
    EXPECT_TRUE(ds->Bof());
    ds->Next();
    ds->Insert();  // before the current row in the natural order
    ds->FieldByName("LIB").SetAsString("i");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("LIB").AsString(), "i");
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(Colonne(*ds, "LIB"), "a,i,b,c");

    ds->Last();
    ds->Delete();  // the last row: the previous one becomes current, at the end
    EXPECT_EQ(ds->FieldByName("LIB").AsString(), "b");
    EXPECT_TRUE(ds->Eof());
    ds->First();
    ds->Delete();  // otherwise the next one
    EXPECT_EQ(ds->FieldByName("LIB").AsString(), "i");
    EXPECT_FALSE(ds->Eof());

    // Cancelling an insert goes back to the row that was current.
    ds->Next();
    ds->Append();
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("LIB").AsString(), "b");

    while (!ds->IsEmpty())
        ds->Delete();
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 0);
    EXPECT_THROW(ds->Delete(), EDatabaseError);
    // Edit of an empty dataset starts an insert.
    ds->Edit();
    EXPECT_EQ(ds->State(), dsInsert);
}

TEST(States, RefusalsLeaveTheRecordAsItWas)
{
    auto ds = std::make_unique<TMemDataSet>(QStringLiteral("T"));
    ds->AddField("ID", ftAutoInc);
    ds->AddField("CODE", ftString, 5, true);
    ds->AddField("QTE", ftSmallint);
    ds->AddIndex("PrimaryKey", "CODE", ixPrimary | ixUnique);
    ds->Open();

    ds->Append();
    EXPECT_THROW(ds->Post(), EDatabaseError);  // CODE is required
    EXPECT_EQ(ds->State(), dsInsert);
    ds->FieldByName("CODE").SetAsString("A");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 1);

    // A refused post gives its number back: the next row takes it, with no gap.
    ds->Append();
    ds->FieldByName("CODE").SetAsString("A");
    EXPECT_THROW(ds->Post(), EDatabaseError);  // duplicate primary key
    EXPECT_TRUE(ds->FieldByName("ID").IsNull());
    ds->Cancel();
    ds->Append();
    ds->FieldByName("CODE").SetAsString("Z");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 2);
    ds->Delete();

    ds->Append();
    ds->FieldByName("CODE").SetAsString("A");
    EXPECT_THROW(ds->Post(), EDatabaseError);  // duplicate primary key
    EXPECT_EQ(ds->State(), dsInsert);
    ds->FieldByName("CODE").SetAsString("B");
    ds->FieldByName("ID").SetAsInteger(40);  // given: the counter follows it
    ds->Post();
    ds->Append();
    ds->FieldByName("CODE").SetAsString("C");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("ID").AsInteger(), 41);
    EXPECT_EQ(ds->RecordCount(), 3);

    ds->Edit();
    EXPECT_THROW(ds->FieldByName("QTE").SetAsInteger(70000), ERangeError);
    ds->FieldByName("QTE").Events.OnValidate = [](TField& f) {
        if (f.AsInteger() < 0)
            throw EDatabaseError(QStringLiteral("quantité négative"));
    };
    ds->FieldByName("QTE").SetAsInteger(5);
    EXPECT_THROW(ds->FieldByName("QTE").SetAsInteger(-1), EDatabaseError);
    EXPECT_EQ(ds->FieldByName("QTE").AsInteger(), 5);
    ds->FieldByName("CODE").ReadOnly = true;
    EXPECT_THROW(ds->FieldByName("CODE").SetAsString("Z"), EDatabaseError);
    ds->Cancel();
    EXPECT_THROW(ds->FieldByName("QTE").SetAsInteger(1), EDatabaseError);  // browse state

    ds->ReadOnly = true;
    EXPECT_THROW(ds->Edit(), EDatabaseError);
    EXPECT_THROW(ds->Append(), EDatabaseError);
}

TEST(States, ChangedFieldsAndFormerKeys)
{
    auto ds = std::make_unique<TMemDataSet>(QStringLiteral("T"));
    for (const char* name : {"DOS_CODE", "CODE", "S_CODE", "SEC_CODE", "LIB"})
        ds->AddField(QString::fromUtf8(name), ftString, 10);
    ds->Open();
    ds->Append();
    for (const char* name : {"DOS_CODE", "CODE", "S_CODE", "SEC_CODE", "LIB"})
        ds->FieldByName(QString::fromUtf8(name)).SetAsString(QStringLiteral("v_") + QString::fromUtf8(name));
    EXPECT_TRUE(ds->ChangedKeyFields("DOS_CODE").isEmpty());  // an insert has no former key
    EXPECT_TRUE(ds->FieldByName("LIB").OldValue().IsNull());
    ds->Post();

    struct Case {
        const char* keys;
        std::vector<const char*> edited;
        const char* changed;
        const char* keyChanges;
    } cases[] = {
        {"DOS_CODE;", {"CODE"}, "CODE", ""},
        {"SEC_CODE;", {"S_CODE"}, "S_CODE", ""},
        {"DOS_CODE;", {"S_CODE", "CODE", "LIB"}, "S_CODE,CODE,LIB", ""},
        {"DOS_CODE;", {"DOS_CODE"}, "DOS_CODE", "DOS_CODE=v_DOS_CODE"},
        {"dos_code;sec_code", {"LIB", "SEC_CODE", "DOS_CODE"}, "LIB,SEC_CODE,DOS_CODE", "SEC_CODE=v_SEC_CODE,DOS_CODE=v_DOS_CODE"},
        {"DOS_CODE;", {"DOS_CODE", "DOS_CODE"}, "DOS_CODE", "DOS_CODE=v_DOS_CODE"},  // first former value kept
    };
    for (const Case& c : cases) {
        ds->Edit();
        int n = 0;
        for (const char* name : c.edited)
            ds->FieldByName(QString::fromUtf8(name)).SetAsString(QStringLiteral("new%1").arg(++n));
        QStringList keys;
        for (const auto& [name, old] : ds->ChangedKeyFields(QString::fromUtf8(c.keys)))
            keys.append(name + u'=' + old.AsString());
        EXPECT_EQ(ds->ChangedFields().join(u','), QString::fromUtf8(c.changed)) << c.keys;
        EXPECT_EQ(keys.join(u','), QString::fromUtf8(c.keyChanges)) << c.keys;
        EXPECT_TRUE(ds->Modified());
        ds->Cancel();
        EXPECT_TRUE(ds->ChangedFields().isEmpty());
    }
    ds->Edit();
    ds->FieldByName("LIB").SetAsString("autre");
    EXPECT_EQ(ds->FieldByName("LIB").OldValue().AsString(), "v_LIB");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("LIB").OldValue().AsString(), "autre");
}

TEST(States, SuspendedHandlersComeBackUnlessReplaced)
{
    auto ds = MakeLignes({{"D1", "AC", 1, "10", "a"}});
    int scrolls = 0, posts = 0, changes = 0, newPosts = 0;
    ds->Events().AfterScroll = [&](TMemDataSet&) { ++scrolls; };
    ds->Events().AfterPost = [&](TMemDataSet&) { ++posts; };
    ds->FieldByName("LIB").Events.OnChange = [&](TField&) { ++changes; };

    TSavedEvents saved = ds->SuspendEvents();
    ds->First();
    ds->Edit();
    ds->FieldByName("LIB").SetAsString("b");
    ds->Events().AfterPost = [&](TMemDataSet&) { ++newPosts; };  // set meanwhile: it wins
    ds->Post();
    ds->RestoreEvents(saved);
    EXPECT_EQ(scrolls + posts + changes, 0);
    EXPECT_EQ(newPosts, 1);

    ds->First();
    ds->Edit();
    ds->FieldByName("LIB").SetAsString("c");
    ds->Post();
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(newPosts, 2);

    // A mask keeps the other field handlers in place.
    saved = ds->SuspendEvents(feOnGetText);
    ds->Edit();
    ds->FieldByName("LIB").SetAsString("d");
    EXPECT_EQ(changes, 2);
    ds->Cancel();
    ds->RestoreEvents(saved);
}

// Defaults read once are the same for every row; a changed expression is read again, and a
// decimal is read under the formats in force when the row is made.
TEST(States, DefaultsOfEveryNewRow)
{
    TMemDataSet ds(QStringLiteral("T"));
    ds.AddField("QTE", ftInteger).DefaultExpression = " 5 ";
    ds.AddField("LIB", ftString, 2).DefaultExpression = "'abc'";
    ds.AddField("TAUX", ftCurrency).DefaultExpression = "19,6";
    ds.AddField("NB", ftFloat).DefaultExpression = "-2";
    ds.Open();
    for (int ligne = 0; ligne < 2; ++ligne) {
        ds.Append();
        EXPECT_EQ(ds.FieldByName("QTE").AsInteger(), 5);
        EXPECT_EQ(ds.FieldByName("LIB").AsString(), "ab");
        EXPECT_EQ(ds.FieldByName("TAUX").AsCurrency(), Currency::FromRaw(196000));
        EXPECT_EQ(ds.FieldByName("NB").AsFloat(), -2.0);
        ds.Post();
    }
    ds.FieldByName("QTE").DefaultExpression = "7";
    ds.Append();
    EXPECT_EQ(ds.FieldByName("QTE").AsInteger(), 7);
    ds.Post();

    // The same "19,6" under a point as decimal separator is no number.
    struct TSeparateur {
        QChar Avant = FormatSettings().DecimalSeparator;
        ~TSeparateur() { FormatSettings().DecimalSeparator = Avant; }
    } separateur;
    FormatSettings().DecimalSeparator = u'.';
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_EQ(ds.State(), dsBrowse);
    FormatSettings().DecimalSeparator = separateur.Avant;
    ds.Append();
    EXPECT_EQ(ds.FieldByName("TAUX").AsCurrency(), Currency::FromRaw(196000));
    ds.Cancel();
}

TEST(States, DefaultsAndNewRecord)
{
    TMemDataSet ds(QStringLiteral("T"));
    ds.AddField("ACTIF", ftBoolean).DefaultExpression = "Vrai";
    ds.AddField("TAUX", ftCurrency).DefaultExpression = "19,6";
    ds.AddField("LIB", ftString, 10).DefaultExpression = "'?'";
    ds.AddField("NOTE", ftString, 10).DefaultExpression = "NULL";
    ds.AddField("QTE", ftInteger).DefaultExpression = "abc";
    ds.FieldByName("QTE").DefaultExpression.clear();
    ds.Open();
    ds.Events().OnNewRecord = [](TMemDataSet& d) { d.FieldByName("QTE").SetAsInteger(3); };
    ds.Append();
    EXPECT_TRUE(ds.FieldByName("ACTIF").AsBoolean());
    EXPECT_EQ(ds.FieldByName("TAUX").AsCurrency(), Currency::FromRaw(196000));
    EXPECT_EQ(ds.FieldByName("LIB").AsString(), "?");
    EXPECT_TRUE(ds.FieldByName("NOTE").IsNull());
    EXPECT_EQ(ds.FieldByName("QTE").AsInteger(), 3);
    EXPECT_FALSE(ds.Modified());  // values of a new record are not user changes
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);

    ds.Close();
    ds.FieldByName("QTE").DefaultExpression = "abc";
    ds.Open();
    EXPECT_THROW(ds.Append(), EDatabaseError);
    EXPECT_EQ(ds.State(), dsBrowse);
}
