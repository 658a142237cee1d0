// Bookmarks, row tags and identifiers, field values, the row store and bulk loading.
#include "DataSetFixture.h"

#include <gtest/gtest.h>

// Fields are found by their name written in any case and with surrounding blanks, and the
// lookup follows the fields when they are removed and added again.
TEST(Fields, FoundByNameAfterTheFieldsChange)
{
    TMemDataSet ds(QStringLiteral("T"));
    ds.AddField("CPT_CODE", ftString, 10);
    ds.AddField("CPT_LIB", ftString, 10);
    EXPECT_EQ(ds.FindField("CPT_LIB")->Index(), 1);
    EXPECT_EQ(ds.FindField("cpt_lib")->Index(), 1);
    EXPECT_EQ(ds.FindField(" CPT_CODE ")->Index(), 0);
    // The two fields come back in the opposite order, so a lookup that kept its former answer
    // would give index 0 for CPT_CODE in place of 1.
    ds.RemoveFields();
    EXPECT_EQ(ds.FindField("CPT_CODE"), nullptr);
    ds.AddField("CPT_LIB", ftString, 10);
    ds.AddField("CPT_CODE", ftString, 10);
    EXPECT_EQ(ds.FindField("CPT_CODE")->Index(), 1);
    ds.AddField("CPT_ANA", ftString, 1);
    EXPECT_EQ(ds.FindField("Cpt_Ana")->Index(), 2);
    EXPECT_EQ(ds.FindField("CPT_AN"), nullptr);
}

TEST(Bookmarks, SurviveInsertsDeletesAndIndexChanges)
{
    auto ds = MakeLignes({{"D1", "AC", 1, "1", "a"}, {"D1", "AC", 2, "2", "b"}, {"D1", "AC", 3, "3", "c"}});
    ds->AddIndex("ParLib", "LIB", ixDescending);
    ds->First();
    ds->Next();
    // The cursor is on the row labelled b; the bookmark and the identifier taken here are compared
    // after each step below.
    const TBookmark b = ds->GetBookmark();
    const std::uint32_t id = ds->RecordID();

    // The changes add up on one dataset: the index chosen in the fourth step still orders the rows
    // in the next two, and the filter of the fifth is lifted by the sixth.
    struct Step {
        const char* name;
        std::function<void(TMemDataSet&)> change;
    } steps[] = {
        {"insert before", [](TMemDataSet& d) { d.First(); d.Insert(); d.FieldByName("LIB").SetAsString("z"); d.Post(); }},
        {"append", [](TMemDataSet& d) { d.Append(); d.FieldByName("LIB").SetAsString("y"); d.Post(); }},
        {"delete another", [](TMemDataSet& d) { d.Last(); d.Delete(); }},
        {"change of index", [](TMemDataSet& d) { d.SetIndexName("ParLib"); d.First(); }},
        {"filter that hides it", [](TMemDataSet& d) { d.SetFilter("LIB <> 'b'"); d.SetFiltered(true); }},
        {"edit of the row itself", [](TMemDataSet& d) {
             d.SetFiltered(false);
             d.Locate("LIB", {"b"});
             d.Edit();
             d.FieldByName("NUM").SetAsInteger(20);
             d.Post();
             d.First();
         }},
    };
    for (const Step& s : steps) {
        s.change(*ds);
        // A bookmark depends on its row existing, not on the row being visible: under the filter
        // that hides b it is still valid and GotoBookmark still lands on it.
        ASSERT_TRUE(ds->BookmarkValid(b)) << s.name;
        ds->GotoBookmark(b);
        EXPECT_EQ(ds->FieldByName("LIB").AsString(), "b") << s.name;
        EXPECT_EQ(ds->RecordID(), id) << s.name;
    }
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(b));
    EXPECT_THROW(ds->GotoBookmark(b), EDatabaseError);
    // The freed row is used again by a new record, which the old bookmark does not name.
    ds->Append();
    ds->FieldByName("LIB").SetAsString("n");
    ds->Post();
    EXPECT_FALSE(ds->BookmarkValid(b));
    EXPECT_NE(ds->RecordID(), id);
    EXPECT_FALSE(ds->BookmarkValid(TBookmark{}));
}

TEST(Rows, TagsBelongToTheirRow)
{
    auto ds = MakeLignes({{"D1", "AC", 1, "1", "a"}, {"D1", "AC", 2, "2", "b"}});
    ds->Last();
    EXPECT_EQ(ds->RecordTag(), 0);
    ds->SetRecordTag(1);
    ds->First();
    EXPECT_EQ(ds->RecordTag(), 0);
    // Posting an edit of the first row must not disturb the tag held by the second.
    ds->Edit();
    ds->FieldByName("LIB").SetAsString("x");
    ds->Post();
    ds->Last();
    EXPECT_EQ(ds->RecordTag(), 1);
    ds->EmptyTable();
    EXPECT_THROW(ds->SetRecordTag(2), EDatabaseError);
}

TEST(Fields, AccessorsAndNull)
{
    TMemDataSet ds(QStringLiteral("T"));
    ds.AddField("S", ftString, 5);
    ds.AddField("I", ftInteger);
    ds.AddField("L", ftLargeint);
    ds.AddField("F", ftFloat);
    ds.AddField("C", ftCurrency);
    ds.AddField("D", ftDateTime);
    ds.AddField("B", ftBoolean);
    ds.AddField("M", ftMemo);
    ds.AddField("X", ftBlob);
    EXPECT_THROW(ds.AddField("s", ftInteger), EDatabaseError);  // names ignore case
    ds.Open();
    EXPECT_THROW(ds.AddField("Y", ftInteger), EDatabaseError);
    EXPECT_EQ(ds.FindField("absent"), nullptr);
    EXPECT_THROW(ds.FieldByName("absent"), EDatabaseError);
    ds.Append();
    // No field has a default here, so a new record starts with null in all nine.
    for (int i = 0; i < ds.FieldCount(); ++i) {
        EXPECT_TRUE(ds.Fields(i).IsNull());
        EXPECT_TRUE(ds.Fields(i).Value().IsNull());
    }
    // Typed reads of null give the zero value of the type: 0, an empty text, a zero amount, false.
    // IsNull is what tells null from a stored zero.
    EXPECT_EQ(ds.FieldByName("I").AsInteger(), 0);
    EXPECT_EQ(ds.FieldByName("S").AsString(), "");
    EXPECT_EQ(ds.FieldByName("C").AsCurrency(), Currency());
    EXPECT_FALSE(ds.FieldByName("B").AsBoolean());

    ds.FieldByName("S").SetAsString("abcdefgh");  // cut at the field's size
    ds.FieldByName("i").SetAsString("42");
    ds.FieldByName("L").SetAsLargeInt(9000000000LL);
    ds.FieldByName("F").SetAsString("2,5");
    // Currency keeps four decimals as a whole count of ten-thousandths: 0.1 + 0.2 in floating
    // point is slightly above 0.3, and ends as the raw value 3000.
    ds.FieldByName("C").SetAsFloat(0.1 + 0.2);
    ds.FieldByName("D").SetAsDateTime(EncodeDate(2024, 2, 29));
    ds.FieldByName("B").SetAsString("True");
    ds.FieldByName("M").SetAsString(QString(1000, u'é'));
    // The length is given because the data begins with a zero byte, at which a C string would end.
    ds.FieldByName("X").SetAsBytes(QByteArray("\x00\x01\xff", 3));
    ds.Post();

    EXPECT_EQ(ds.FieldByName("S").AsString(), "abcde");
    EXPECT_EQ(ds.FieldByName("I").AsInteger(), 42);
    EXPECT_EQ(ds.FieldByName("I").AsString(), "42");
    EXPECT_EQ(ds.FieldByName("L").AsLargeInt(), 9000000000LL);
    EXPECT_EQ(ds.FieldByName("F").AsFloat(), 2.5);
    EXPECT_EQ(ds.FieldByName("C").AsCurrency(), Currency::FromRaw(3000));
    EXPECT_EQ(ds.FieldByName("D").AsString(), "29/02/2024");
    EXPECT_TRUE(ds.FieldByName("B").AsBoolean());
    EXPECT_EQ(ds.FieldByName("M").AsString().size(), 1000);
    EXPECT_EQ(ds.FieldByName("X").AsBytes(), QByteArray("\x00\x01\xff", 3));

    ds.Edit();
    ds.FieldByName("I").SetAsString("");  // an empty text clears a number
    ds.FieldByName("S").SetAsString("");  // but not a text
    // The refused text changes nothing: the field stays null as the empty text left it, which is
    // checked after the post.
    EXPECT_THROW(ds.FieldByName("I").SetAsString("douze"), Exception);
    ds.FieldByName("C").Clear();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName("I").IsNull());
    EXPECT_FALSE(ds.FieldByName("S").IsNull());
    EXPECT_TRUE(ds.FieldByName("C").IsNull());

    // Text() goes through OnGetText even when the field is null, so the handler can supply a word
    // for it.
    ds.FieldByName("I").Events.OnGetText = [](TField& f, QString& text, bool) { text = f.IsNull() ? "vide" : f.AsString(); };
    EXPECT_EQ(ds.FieldByName("I").Text(), "vide");
}

// A field's text is written from the stored value of its kind: it must be the text of the value
// the field reads (VarToStr), for the stored row, the record being edited, and the empty or
// null cases of each kind.
TEST(Fields, TextOfEachKindIsTheTextOfItsValue)
{
    const TDateTime jour = EncodeDate(2024, 2, 29);
    // Values add as days plus a fraction of a day, so the sum is 13:05:09 on that date.
    const TDateTime instant(jour.Valeur + EncodeTime(13, 5, 9, 0).Valeur);
    // Without an expected text, a case checks only that AsString agrees with VarToStr. Currency
    // raws count ten-thousandths and trailing zeros are not written: -1234500 is -123,4500 and
    // reads "-123,45".
    struct Case {
        TFieldType type;
        Variant value;
        const char* text;
    } cases[] = {
        {ftString, Variant(QStringLiteral("abc")), "abc"},
        {ftString, Variant(QString()), ""},  // an empty text, not null
        {ftWideMemo, Variant(QString(300, u'é')), nullptr},
        {ftSmallint, Variant(-32768), "-32768"},
        {ftWord, Variant(65535), "65535"},
        {ftInteger, Variant(-2147483647 - 1), "-2147483648"},
        {ftAutoInc, Variant(7), "7"},
        {ftLargeint, Variant(-9000000000LL), "-9000000000"},
        {ftFloat, Variant(-0.1), "-0,1"},
        {ftFloat, Variant(1e20), "1E20"},
        {ftFloat, Variant(1.0 / 3), "0,333333333333333"},
        {ftCurrency, Variant(Currency::FromRaw(-1)), "-0,0001"},
        {ftCurrency, Variant(Currency::FromRaw(-1234500)), "-123,45"},
        {ftCurrency, Variant(Currency::FromRaw(922337203685477580LL)), "92233720368547,758"},
        {ftBCD, Variant(Currency::FromRaw(5000)), "0,5"},
        {ftDate, Variant(jour), "29/02/2024"},
        {ftDateTime, Variant(instant), "29/02/2024 13:05:09"},
        {ftTime, Variant(EncodeTime(0, 0, 1, 0)), nullptr},
        {ftDateTime, Variant(TDateTime(-1.25)), nullptr},  // before 1900, with a time
        {ftBoolean, Variant(true), "True"},
        {ftBoolean, Variant(false), "False"},
        {ftBlob, Variant(QStringLiteral("\x01\xff")), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FieldTypeName(c.type).toStdString() + " " + VarToStr(c.value).toStdString());
        TMemDataSet ds(QStringLiteral("T"));
        TField& f = ds.AddField("V", c.type, c.type == ftString ? 10 : 0);
        ds.Open();
        ds.Append();
        EXPECT_EQ(f.AsString(), "");  // null reads as an empty text in every kind
        f.SetValue(c.value);
        // Read before the post, from the record being inserted; it is compared below with the text
        // of the stored row.
        const QString inserting = f.AsString();
        ds.Post();
        EXPECT_EQ(f.AsString(), VarToStr(f.Value()));
        EXPECT_EQ(inserting, f.AsString());
        if (c.text) {
            EXPECT_EQ(f.AsString(), QString::fromUtf8(c.text));
        }
        ds.Edit();
        EXPECT_EQ(f.AsString(), VarToStr(f.Value()));
        // Clearing touches the edited copy alone, so after Cancel the stored text is back.
        f.Clear();
        EXPECT_EQ(f.AsString(), "");
        ds.Cancel();
        EXPECT_EQ(f.AsString(), VarToStr(f.Value()));
    }
}

TEST(Rows, TextStoreKeepsEveryValueThroughRewrites)
{
    // Enough rewrites of growing and shrinking texts to make the arena compact itself.
    TRecordStore store;
    store.SetColumns({TStorageKind::Text, TStorageKind::Integer});
    std::vector<RowId> rows;
    for (int i = 0; i < 200; ++i) {
        rows.push_back(store.NewRow());
        store.SetInt(rows.back(), 1, i);
    }
    // Lengths run from 1 to 300 and differ from round to round: row 0 takes 1, 14, 27 and so on up
    // to 300 in round 23, then drops to 13.
    for (int round = 0; round < 60; ++round)
        for (int i = 0; i < 200; ++i)
            store.SetText(rows[i], 0, QString(1 + (i * 7 + round * 13) % 300, QChar(u'a' + i % 26)));
    store.FreeRow(rows[5]);
    store.SetNull(rows[6], 0);
    for (int i = 0; i < 200; ++i) {
        if (i == 5)
            continue;
        if (i == 6) {
            EXPECT_TRUE(store.IsNull(rows[i], 0));
            continue;
        }
        // What round 59, the last, wrote: 59 * 13 is 767, so row 0 holds 1 + 767 % 300 = 168
        // letters.
        const QString wanted(1 + (i * 7 + 59 * 13) % 300, QChar(u'a' + i % 26));
        EXPECT_EQ(store.Text(rows[i], 0).toString(), wanted) << i;
        EXPECT_EQ(store.Int(rows[i], 1), i);
    }
    // The bound is 360000 bytes: three times 200 texts of 300 two-byte characters. The 12000
    // writes come to about 3.6 million bytes, so an arena that kept the old texts would go past
    // it.
    EXPECT_LT(store.MemoryUsage(), std::size_t(200 * 300 * 2 * 3));
    // The nulled row 6 is still alive; the freed row 5 is the one missing from 200.
    EXPECT_EQ(store.AliveCount(), 199u);
}

TEST(Rows, LoadFromDataSetWithoutDefaultsOrEvents)
{
    auto source = MakeLignes({{"D1", "AC", 1, "1,5", "a"}, {"D2", "VE", 2, "2", "b"}, {"D3", "OD", 3, "3", "c"}});
    // The load takes the rows the source shows: the filter hides D2, so two are copied.
    source->SetFilter("JNL_CODE <> 'VE'");
    source->SetFiltered(true);
    TMemDataSet copie(QStringLiteral("Copie"));
    copie.AddField("ID", ftAutoInc);
    copie.AddField("DOS_CODE", ftString, 10);
    copie.AddField("MONTANT", ftString, 10);  // another type: converted
    copie.AddField("ETAT", ftString, 1).DefaultExpression = "N";
    copie.AddIndex("ParDossier", "DOS_CODE", ixDescending);
    copie.SetIndexName("ParDossier");
    // Numbering goes on from 10: D1, read first, gets 11 and D3 gets 12, which the descending
    // index then shows as 12,11.
    copie.SetAutoIncMax(10);
    int events = 0;
    copie.Events().AfterPost = [&](TMemDataSet&) { ++events; };
    copie.Events().AfterScroll = [&](TMemDataSet&) { ++events; };
    copie.LoadFromDataSet(*source);
    // Checked before the test itself moves the cursor, since a scroll of its own could be counted.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(Colonne(copie, "DOS_CODE"), "D3,D1");
    // These are two amounts, 3 and 1,5: the comma between rows is also the decimal sign.
    EXPECT_EQ(Colonne(copie, "MONTANT"), "3,1,5");
    EXPECT_EQ(Colonne(copie, "ID"), "12,11");
    copie.First();
    EXPECT_TRUE(copie.FieldByName("ETAT").IsNull());
    EXPECT_THROW(copie.LoadFromDataSet(copie), EDatabaseError);
}

TEST(Rows, CalculatedFieldsFollowTheirRow)
{
    auto ds = std::make_unique<TMemDataSet>(QStringLiteral("Lignes"));
    ds->AddField("NUM", ftInteger);
    ds->AddField("MONTANT", ftCurrency);
    ds->AddField("TTC", ftCurrency).FieldKind = fkCalculated;
    ds->AddField("SENS", ftString, 1).FieldKind = fkCalculated;
    ds->Open();
    for (int num : {1, 2}) {
        ds->Append();
        ds->FieldByName("NUM").SetAsInteger(num);
        ds->FieldByName("MONTANT").SetAsInteger(num * 100);
        ds->Post();
    }
    int calculs = 0;
    // Assigns calculated fields without an Edit. The raw value 12000 is 1.2, so 100 gives 120 and
    // 200 gives 240; SENS is set above 150 and is otherwise left null.
    ds->Events().OnCalcFields = [&](TMemDataSet& d) {
        ++calculs;
        EXPECT_TRUE(d.FieldByName("TTC").IsNull());  // computed from null each time
        const Currency montant = d.FieldByName("MONTANT").AsCurrency();
        d.FieldByName("TTC").SetAsCurrency(montant * Currency::FromRaw(12000));
        if (montant > Currency(150))
            d.FieldByName("SENS").SetAsString("D");
    };
    ds->First();
    EXPECT_EQ(ds->FieldByName("TTC").AsString(), "120");
    EXPECT_TRUE(ds->FieldByName("SENS").IsNull());
    EXPECT_EQ(calculs, 1);  // once per row, not once per read
    ds->Next();
    EXPECT_EQ(ds->FieldByName("TTC").AsString(), "240");
    EXPECT_EQ(ds->FieldByName("SENS").AsString(), "D");
    ds->Edit();  // a change of the row computes it again, also before the post
    // SENS was D for 200. At 50 the handler does not assign it, so it must be null again rather
    // than keep the former D.
    ds->FieldByName("MONTANT").SetAsInteger(50);
    EXPECT_EQ(ds->FieldByName("TTC").AsString(), "60");
    EXPECT_TRUE(ds->FieldByName("SENS").IsNull());
    ds->Post();
    EXPECT_EQ(ds->FieldByName("TTC").AsString(), "60");
    // The lookup computes row 1 while the cursor is on row 2, whose own 60 must still be there
    // afterwards.
    EXPECT_EQ(ds->Lookup("NUM", {1}, "TTC").AsString(), "120");  // any row read is computed
    EXPECT_EQ(ds->FieldByName("TTC").AsString(), "60");
    // The filter reads a calculated field of the row under test: 120 passes and 60 does not.
    ds->Events().OnFilterRecord = [](TMemDataSet& d, bool& accept) { accept = d.FieldByName("TTC").AsCurrency() > Currency(100); };
    ds->SetFiltered(true);
    EXPECT_EQ(Colonne(*ds, "NUM"), "1");
    ds->SetFiltered(false);
    // Inside the handler only the calculated fields may be assigned.
    ds->Events().OnCalcFields = [](TMemDataSet& d) { d.FieldByName("MONTANT").SetAsInteger(0); };
    ds->Last();
    ds->Edit();
    // The change makes the next read of TTC run the handler, which raises on assigning MONTANT;
    // the pending 70 must be left, not 0.
    ds->FieldByName("MONTANT").SetAsInteger(70);
    EXPECT_THROW(ds->FieldByName("TTC").AsString(), EDatabaseError);
    EXPECT_EQ(ds->FieldByName("MONTANT").AsString(), "70");
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("MONTANT").AsString(), "50");
}

TEST(Rows, LookupFieldsFollowTheirKey)
{
    auto comptes = MakeLignes({{"401", "AC", 1, "0", "Fournisseurs"}, {"411", "VE", 2, "0", "Clients"}});
    comptes->SetIndexFieldNames("NUM");
    // Stands on 411, NUM 2, so that a lookup of 401 that moved this cursor would show in the check
    // further down.
    comptes->Last();
    TMemDataSet balance(QStringLiteral("Balance"));
    balance.AddField("CPT_CODE", ftString, 13);
    TField& libelle = balance.AddField("CPT_LIB", ftString, 30);
    libelle.FieldKind = fkLookup;
    // The pointer passes no ownership. comptes is declared before balance, so it is destroyed
    // after it and outlives the field that uses it.
    libelle.LookupDataSet = comptes.get();
    libelle.KeyFields = "CPT_CODE";
    libelle.LookupKeyFields = "DOS_CODE";
    libelle.LookupResultField = "LIB";
    balance.Open();
    for (const char* code : {"411", "999", "401"}) {
        balance.Append();
        balance.FieldByName("CPT_CODE").SetAsString(QString::fromUtf8(code));
        balance.Post();
    }
    balance.First();
    EXPECT_EQ(balance.FieldByName("CPT_LIB").AsString(), "Clients");
    balance.Next();
    EXPECT_TRUE(balance.FieldByName("CPT_LIB").IsNull());  // no such account
    balance.Edit();
    balance.FieldByName("CPT_CODE").SetAsString("401");
    EXPECT_EQ(balance.FieldByName("CPT_LIB").AsString(), "Fournisseurs");
    balance.Post();
    EXPECT_EQ(comptes->FieldByName("NUM").AsInteger(), 2);  // the looked-up dataset does not move
    // A closed lookup dataset gives null and does not raise; the row read here has code 401, which
    // was found while it was open.
    comptes->Close();
    balance.Last();
    EXPECT_TRUE(balance.FieldByName("CPT_LIB").IsNull());
}

TEST(Rows, LoadFromDataSetThatFailsKeepsTheFormerRows)
{
    // The first label, 12, does convert, so the failure concerns the second row alone and yet
    // neither row may remain.
    auto source = MakeLignes({{"D7", "AC", 1, "1", "12"}, {"D8", "VE", 2, "2", "douze"}});
    TMemDataSet copie(QStringLiteral("Copie"));
    copie.AddField("ID", ftAutoInc);
    copie.AddField("DOS_CODE", ftString, 10);
    copie.AddField("LIB", ftInteger);  // the second label does not convert
    copie.AddIndex("ParDossier", "DOS_CODE");
    copie.SetIndexName("ParDossier");
    copie.Open();
    copie.Append();
    copie.FieldByName("DOS_CODE").SetAsString("D1");
    copie.Post();
    EXPECT_THROW(copie.LoadFromDataSet(*source), EDatabaseError);
    EXPECT_EQ(copie.RecordCount(), 1);
    EXPECT_EQ(Colonne(copie, "DOS_CODE"), "D1");
    // Neither the index nor the counter may keep a trace of the failed load: D7 is not found and
    // the next identifier is 2, not 3 or more.
    EXPECT_FALSE(copie.FindKey({"D7"}));
    EXPECT_EQ(copie.AutoIncMax(), 1);
    copie.Append();
    copie.FieldByName("DOS_CODE").SetAsString("D0");
    copie.Post();
    EXPECT_EQ(Colonne(copie, "DOS_CODE"), "D0,D1");
    EXPECT_EQ(Colonne(copie, "ID"), "2,1");
}

namespace {
// Rows loaded with their key only; the label is read on demand, two rows at a time, as a table
// loaded partially does.
class Partielle : public TMemDataSet {
public:
    Partielle() : TMemDataSet(QStringLiteral("Partielle"))
    {
        AddField("CODE", ftInteger);
        AddField("LIB", ftString, 10);
        Open();
        for (int code : {3, 1, 2}) {
            Append();
            FieldByName("CODE").SetAsInteger(code);
            Post();
        }
        // Reading on demand is turned on last, once the rows are in and sorted by CODE, so the
        // groups follow 1, 2, 3 and not the insertion order 3, 1, 2.
        SetIndexFieldNames("CODE");
        SetCompleteOnRead(true);
    }
    // One entry for each call of CompleteRecord, with the codes it completed joined by a plus
    // sign.
    QStringList lectures;

protected:
    // Completes the row asked for and the next visible one, writing by row number rather than
    // through the current record. Tag 1 marks a completed row, which later calls skip. In the
    // order 1, 2, 3 a read of row 1 records 1+2 and a read of row 3 records 3.
    void CompleteRecord(RowId row) override
    {
        QStringList group;
        for (RowId r : VisibleRowsFrom(row, 2, false)) {
            if (Store().Tag(r) != 0)
                continue;
            const int code = static_cast<int>(Store().Int(r, 0));
            StoreRowValue(r, 1, Variant(QStringLiteral("lib%1").arg(code)));
            SetRowTag(r, 1);
            group.append(QString::number(code));
        }
        // Added even when the group is empty, so a needless call would show as an extra entry.
        lectures.append(group.join(u'+'));
    }
};
} // namespace

TEST(Rows, RecordsCompletedOnFirstRead)
{
    Partielle ds;
    ds.First();
    EXPECT_TRUE(ds.lectures.isEmpty());  // nothing read yet
    EXPECT_EQ(ds.FieldByName("LIB").AsString(), "lib1");
    ds.Next();
    EXPECT_EQ(ds.FieldByName("LIB").AsString(), "lib2");  // completed with the first one
    ds.Next();
    ds.Edit();  // an edit completes the row before copying it
    EXPECT_EQ(ds.lectures, (QStringList{"1+2", "3"}));
    EXPECT_EQ(ds.FieldByName("LIB").AsString(), "lib3");
    ds.Cancel();
    // Cancel drops the edited copy; the completion was written to the stored row, so its tag
    // stays.
    EXPECT_EQ(ds.RecordTag(), 1);
}

// The change stamp moves on every write to the rows and every change of what a search sees, and
// stays while the dataset is only read and searched: a result kept beside it is then still true.
TEST(ChangeStamp, MovesOnEachWriteAndViewChangeOnly)
{
    auto ds = MakeLignes({{"D1", "AC", 1, "1", "a"}, {"D1", "AC", 2, "2", "b"}, {"D1", "VT", 3, "3", "c"}});
    ds->AddIndex("ParNum", "NUM");
    ds->SetIndexName("ParNum");

    // Moves and searches without writing. It is run after each step too, on whatever index, filter
    // and range that step left.
    const auto lire = [](TMemDataSet& d) {
        d.First();
        d.Next();
        d.FindKey({Variant(3)});
        d.Locate(QStringLiteral("LIB"), {Variant(QStringLiteral("b"))});
        d.Lookup(QStringLiteral("NUM"), {Variant(1)}, QStringLiteral("LIB"));
        (void)d.FieldByName("LIB").AsString();
    };
    const TChangeStamp avant = ds->ChangeStamp();
    lire(*ds);
    EXPECT_EQ(ds->ChangeStamp(), avant) << "reads and searches";

    // The steps add up on one dataset. The filter text is set while filtering is off and must move
    // the stamp even so; cancelling the range brings back an earlier view but not an earlier
    // stamp.
    struct Step {
        const char* name;
        std::function<void(TMemDataSet&)> change;
    } steps[] = {
        {"edit", [](TMemDataSet& d) { d.First(); d.Edit(); d.FieldByName("LIB").SetAsString("z"); d.Post(); }},
        {"append", [](TMemDataSet& d) { d.Append(); d.FieldByName("NUM").SetAsInteger(9); d.Post(); }},
        {"delete", [](TMemDataSet& d) { d.Last(); d.Delete(); }},
        {"filter text", [](TMemDataSet& d) { d.SetFilterText(QStringLiteral("JNL_CODE = 'AC'")); }},
        {"filter on", [](TMemDataSet& d) { d.SetFiltered(true); }},
        {"filter handler", [](TMemDataSet& d) { d.SetOnFilterRecord([](TMemDataSet&, bool&) {}); }},
        {"filter off", [](TMemDataSet& d) { d.SetFiltered(false); }},
        {"range", [](TMemDataSet& d) { d.SetRange({Variant(1)}, {Variant(2)}); }},
        {"range cancelled", [](TMemDataSet& d) { d.CancelRange(); }},
        {"index", [](TMemDataSet& d) { d.SetIndexFieldNames(QStringLiteral("LIB")); }},
        {"reload", [](TMemDataSet& d) { d.Close(); d.Open(); }},
        {"emptied", [](TMemDataSet& d) { d.EmptyTable(); }},
    };
    for (const Step& s : steps) {
        const TChangeStamp vu = ds->ChangeStamp();
        s.change(*ds);
        const TChangeStamp apres = ds->ChangeStamp();
        EXPECT_NE(apres, vu) << s.name;
        EXPECT_NE(apres, avant) << s.name;
        lire(*ds);
        EXPECT_EQ(ds->ChangeStamp(), apres) << s.name << ", then reads";
    }

    // Another dataset, or a copy of a store, never shows the same stamp.
    auto autre = MakeLignes({{"D1", "AC", 1, "1", "a"}, {"D1", "AC", 2, "2", "b"}, {"D1", "VT", 3, "3", "c"}});
    EXPECT_NE(autre->ChangeStamp().Source, ds->ChangeStamp().Source);
    // The rows are the same in both; it is Source that keeps the two stores apart.
    const TRecordStore copie = ds->Store();
    EXPECT_NE(copie.Stamp().Source, ds->Store().Stamp().Source);
}
