// Text filters, record filters, ranges and master/detail.
#include "DataSetFixture.h"

#include "TDataSource.h"

#include <gtest/gtest.h>

namespace {
// Five accounts, returned open and owned by the caller. Amounts and dates are given as text with a
// decimal comma and day first. The rows are in code order, which tests without an index rely on
// when they compare Colonne directly.
std::unique_ptr<TMemDataSet> Comptes()
{
    auto ds = std::make_unique<TMemDataSet>(QStringLiteral("Comptes"));
    ds->AddField("CPT_CODE", ftString, 13);
    ds->AddField("CPT_COL", ftBoolean);
    ds->AddField("LET_CODE", ftInteger);
    ds->AddField("SOLDE", ftCurrency);
    ds->AddField("DATE_CRE", ftDate);
    ds->AddField("NOTE", ftString, 20);
    ds->Open();
    struct Row {
        const char* code;
        bool col;
        int let;
        const char* solde;
        const char* date;
        const char* note;  // nullptr: null
    } rows[] = {
        {"401000", true, 3, "0", "01/01/2024", "fournisseurs"},
        {"401DUPONT", false, 12, "-150,5", "15/02/2024", nullptr},
        {"411000", true, 7, "0", "01/01/2024", ""},
        {"6010", false, 10, "99,99", "31/12/2023", "Achats"},
        {"706", false, 2, "1200", "29/02/2024", "Ventes"},
    };
    for (const Row& r : rows) {
        ds->Append();
        ds->FieldByName("CPT_CODE").SetAsString(QString::fromUtf8(r.code));
        ds->FieldByName("CPT_COL").SetAsBoolean(r.col);
        ds->FieldByName("LET_CODE").SetAsInteger(r.let);
        ds->FieldByName("SOLDE").SetAsString(QString::fromUtf8(r.solde));
        ds->FieldByName("DATE_CRE").SetAsString(QString::fromUtf8(r.date));
        // Skipping the assignment leaves the field null, which is not the same as storing "":
        // 401DUPONT answers to NOTE IS NULL, whereas 411000 answers to NOTE IS NOT NULL AND NOTE =
        // ''.
        if (r.note)
            ds->FieldByName("NOTE").SetAsString(QString::fromUtf8(r.note));
        ds->Post();
    }
    return ds;
}
} // namespace

TEST(Filters, TextForms)
{
    auto ds = Comptes();
    // Values are compared by field type, not as text: DATE_CRE > '01/01/2024' leaves out 6010,
    // dated 31/12/2023, although its text sorts higher. Filter texts write decimals with a point,
    // so SOLDE = 99.99 finds the amount loaded as "99,99". Codes may be listed in any order, as
    // both sides are sorted before the comparison.
    struct Case {
        const char* filter;
        TFilterOptions options;
        const char* codes;
    } cases[] = {
        {"CPT_COL =  'False'", 0, "401DUPONT,6010,706"},
        {"CPT_COL = 'True'", 0, "401000,411000"},
        {"CPT_COL = -1", 0, "401000,411000"},
        {"(CPT_COL = VRAI)", 0, "401000,411000"},
        {"CPT_COL = FAUX", 0, "401DUPONT,6010,706"},
        {"LET_CODE < 10", 0, "401000,706,411000"},
        {"LET_CODE >= 10", 0, "401DUPONT,6010"},
        {"CPT_CODE = '401*'", 0, "401000,401DUPONT"},
        {"CPT_CODE <> '401*'", 0, "411000,6010,706"},
        {"CPT_CODE = '401*'", foNoPartialCompare, ""},
        {"((CPT_CODE = '6*') OR (CPT_CODE = '7*'))", 0, "6010,706"},
        {"CPT_CODE = '401000' AND LET_CODE = 3", 0, "401000"},
        {"NOT (CPT_COL = 'True') AND SOLDE <> 0", 0, "401DUPONT,6010,706"},
        {"SOLDE < -100.25", 0, "401DUPONT"},
        {"SOLDE = 99.99", 0, "6010"},
        {"NOTE <> ''", 0, "401000,6010,706"},    // a null text reads as empty
        {"NOTE IS NULL", 0, "401DUPONT"},
        {"NOTE IS NOT NULL AND NOTE = ''", 0, "411000"},
        {"note = 'achats'", 0, ""},
        {"note = 'achats'", foCaseInsensitive, "6010"},
        {"[CPT_CODE] = \"706\"", 0, "706"},
        {"'706' = CPT_CODE", 0, "706"},
        {"10 > LET_CODE", 0, "401000,706,411000"},
        {"DATE_CRE > '01/01/2024'", 0, "401DUPONT,706"},
        {"DATE_CRE < '01/01/2024' OR NOTE = 'Ventes'", 0, "6010,706"},
        {"", 0, "401000,401DUPONT,411000,6010,706"},
    };
    ds->SetIndexName("");
    // An index is set and then removed, so the filters run on a dataset that has gone back to
    // having none.
    ds->SetIndexFieldNames("LET_CODE");
    ds->SetIndexFieldNames("");
    for (const Case& c : cases) {
        // Options stay on the dataset from one case to the next, so each case sets its own, even
        // when it is 0; otherwise foNoPartialCompare would still apply to the following filters.
        ds->SetFilterOptions(c.options);
        ds->SetFilter(QString::fromUtf8(c.filter));
        ds->SetFiltered(true);
        // An empty selection gives "", which would split into one empty code without
        // SkipEmptyParts, and the count below would be 1 instead of 0.
        QStringList codes = Colonne(*ds, "CPT_CODE").split(u',', Qt::SkipEmptyParts);
        codes.sort();
        QStringList wanted = QString::fromUtf8(c.codes).split(u',', Qt::SkipEmptyParts);
        wanted.sort();
        EXPECT_EQ(codes, wanted) << c.filter;
        // RecordCount counts the rows that pass, not the stored ones: 2 for LET_CODE >= 10 out of
        // five.
        EXPECT_EQ(ds->RecordCount(), wanted.size()) << c.filter;
    }
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 5);
}

// A null Boolean reads as false, as AsBoolean gives it: a row another program wrote without the
// flag is among the rows whose flag is false.
TEST(Filters, NullBooleanReadsAsFalse)
{
    auto ds = Comptes();
    // CPT_COL is deliberately not assigned, so it stays null in this sixth row.
    ds->Append();
    ds->FieldByName("CPT_CODE").SetAsString(QStringLiteral("622600"));
    ds->FieldByName("LET_CODE").SetAsInteger(1);
    ds->Post();
    // The null row answers to = 'False' and to <> 'True', but IS NULL still tells it from a stored
    // false. The expected codes must be in text order here, because only the actual ones are
    // sorted.
    const std::pair<const char*, const char*> cases[] = {
        {"CPT_COL =  'False'", "401DUPONT,6010,622600,706"},
        {"CPT_COL = FAUX", "401DUPONT,6010,622600,706"},
        {"CPT_COL <> 'True'", "401DUPONT,6010,622600,706"},
        {"CPT_COL = 'True'", "401000,411000"},
        {"CPT_COL <> 'False'", "401000,411000"},
        {"CPT_COL IS NULL", "622600"},
    };
    for (const auto& [filtre, attendus] : cases) {
        ds->SetFilter(QString::fromUtf8(filtre));
        ds->SetFiltered(true);
        QStringList codes = Colonne(*ds, "CPT_CODE").split(u',', Qt::SkipEmptyParts);
        codes.sort();
        EXPECT_EQ(codes.join(u','), QString::fromUtf8(attendus)) << filtre;
    }
}

// The texts cover a missing operand, an unknown field, values that do not fit an Integer or a
// Boolean, an unclosed parenthesis or quote, an unknown operator and a lone keyword. Each must
// throw before the filter in use is replaced.
TEST(Filters, BadTextsAreRefusedAndTheOldFilterStays)
{
    auto ds = Comptes();
    ds->SetFilter("LET_CODE < 10");
    ds->SetFiltered(true);
    // Texts refused while parsing and texts refused while binding to the fields: after each one
    // the former filter still selects the rows.
    for (const char* bad : {"LET_CODE <", "INCONNU = 1", "LET_CODE = 'abc'", "(LET_CODE = 1", "CPT_CODE = 'x", "LET_CODE ~ 1",
                            "CPT_COL = 'peut-être'", "AND"}) {
        EXPECT_THROW(ds->SetFilter(QString::fromUtf8(bad)), EFilterError) << bad;
        EXPECT_EQ(ds->Filter(), "LET_CODE < 10") << bad;
        // Compared unsorted: with no index the rows come in the order they were added, with
        // LET_CODE 3, 7 and 2.
        EXPECT_EQ(Colonne(*ds, "CPT_CODE"), "401000,411000,706") << bad;
    }
}

TEST(Filters, AFilterHoldsAgainAfterCloseAndOpen)
{
    auto ds = Comptes();
    ds->SetFilter("LET_CODE < 10");
    ds->SetFiltered(true);
    // Closing drops the rows but keeps the filter text and the Filtered flag. Otherwise 401000,
    // with LET_CODE 3, would show up again below.
    ds->Close();
    ds->Open();
    // One row on each side of the limit: 3 passes LET_CODE < 10 and 12 does not, though both are
    // stored.
    for (const auto& [code, let] : {std::pair{"512", 3}, std::pair{"530", 12}}) {
        ds->Append();
        ds->FieldByName("CPT_CODE").SetAsString(QString::fromUtf8(code));
        ds->FieldByName("LET_CODE").SetAsInteger(let);
        ds->Post();
    }
    EXPECT_TRUE(ds->Filtered());
    EXPECT_EQ(Colonne(*ds, "CPT_CODE"), "512");
}

TEST(Filters, RecordHandlerAndRecNo)
{
    auto ds = Comptes();
    ds->SetFilter("CPT_COL = 'False'");
    // A row must pass both the text and the handler. The text leaves 401DUPONT, 6010 and 706; the
    // handler then rejects the first, whose code has nine characters.
    ds->SetOnFilterRecord([](TMemDataSet& d, bool& accept) { accept = d.FieldByName("CPT_CODE").AsString().size() <= 4; });
    ds->SetFiltered(true);
    EXPECT_EQ(Colonne(*ds, "CPT_CODE"), "6010,706");
    ds->Last();
    // Record numbers count visible rows: 706 is the fifth row stored but the second that passes.
    // SetRecNo uses the same numbering.
    EXPECT_EQ(ds->RecNo(), 2);
    ds->SetRecNo(1);
    EXPECT_EQ(ds->FieldByName("CPT_CODE").AsString(), "6010");
    // A row that stops passing the filter is still current after its post; moving leaves it.
    ds->Edit();
    // Five characters, one more than the handler accepts.
    ds->FieldByName("CPT_CODE").SetAsString("60100");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("CPT_CODE").AsString(), "60100");
    EXPECT_EQ(Colonne(*ds, "CPT_CODE"), "706");
}

TEST(Filters, FindFirstAndFindNextWithoutFiltering)
{
    auto ds = Comptes();
    // Filtered is never turned on: FindFirst and FindNext use the filter text only to search.
    // 401000 is skipped because its LET_CODE is 3, leaving 401DUPONT with 12 and 411000 with 7.
    ds->SetFilter("CPT_CODE = '4*' AND LET_CODE > 5");
    EXPECT_TRUE(ds->FindFirst());
    EXPECT_EQ(ds->FieldByName("CPT_CODE").AsString(), "401DUPONT");
    EXPECT_TRUE(ds->FindNext());
    EXPECT_EQ(ds->FieldByName("CPT_CODE").AsString(), "411000");
    EXPECT_FALSE(ds->FindNext());
    // A search that finds nothing more leaves the current row where it was.
    EXPECT_EQ(ds->FieldByName("CPT_CODE").AsString(), "411000");
    EXPECT_EQ(ds->RecordCount(), 5);  // the rows stay visible
}

TEST(Ranges, SetRangeAndCancelRange)
{
    auto ds = Comptes();
    ds->SetIndexFieldNames("CPT_CODE");
    ds->SetRange({"401"}, {"41"});
    EXPECT_EQ(Colonne(*ds, "CPT_CODE"), "401000,401DUPONT");  // "411000" sorts after "41"
    ds->SetRange({"401"}, {"411999"});
    EXPECT_EQ(Colonne(*ds, "CPT_CODE"), "401000,401DUPONT,411000");
    EXPECT_EQ(ds->RecordCount(), 3);
    // 706 exists but lies outside the range, so a key search does not reach it.
    EXPECT_FALSE(ds->FindKey({"706"}));
    // The filter applies within the range: of its three rows, 401000 with LET_CODE 3 drops out.
    ds->SetFilter("LET_CODE > 5");
    ds->SetFiltered(true);
    EXPECT_EQ(Colonne(*ds, "CPT_CODE"), "401DUPONT,411000");
    ds->SetFiltered(false);
    ds->SetIndexFieldNames("LET_CODE");
    // Both bounds are included, and rows come in index order: 2, 3, 7 gives 706, 401000, 411000.
    ds->SetRange({2}, {7});
    // The text cannot be converted to the Integer index field, and the refusal must come before
    // the bounds in use are changed.
    EXPECT_THROW(ds->SetRange({"deux"}, {7}), Exception);  // the range stays as it was
    EXPECT_EQ(Colonne(*ds, "CPT_CODE"), "706,401000,411000");
    ds->CancelRange();
    EXPECT_EQ(ds->RecordCount(), 5);
    ds->SetIndexFieldNames("");
    // A range is expressed on the index fields, so without an index there is nothing to apply it
    // to.
    EXPECT_THROW(ds->SetRange({"1"}, {"2"}), EDatabaseError);
}

TEST(Ranges, DetailFollowsItsMaster)
{
    auto journaux = std::make_unique<TMemDataSet>(QStringLiteral("Journaux"));
    journaux->AddField("JNL_CODE", ftString, 3);
    journaux->Open();
    for (const char* j : {"AC", "VE", "OD"}) {
        journaux->Append();
        journaux->FieldByName("JNL_CODE").SetAsString(QString::fromUtf8(j));
        journaux->Post();
    }
    auto lignes = MakeLignes({{"D1", "VE", 1, "1", "v1"}, {"D1", "AC", 1, "1", "a1"}, {"D1", "VE", 2, "1", "v2"}});
    // The first index field carries the link to the master, and NUM orders the rows within one
    // journal, which is why VE gives v1 before v2.
    lignes->SetIndexFieldNames("JNL_CODE;NUM");
    TDataSource source(journaux.get(), QStringLiteral("SourceJournaux"));
    lignes->SetMasterFields("JNL_CODE");
    lignes->SetMasterSource(&source);

    struct Case {
        const char* journal;
        const char* libs;
    } cases[] = {{"AC", "a1"}, {"VE", "v1,v2"}, {"OD", ""}};
    for (const Case& c : cases) {
        // Moving the master is enough: the detail's range is set again without any call on the
        // detail. OD has no lines, so its detail is empty.
        journaux->Locate("JNL_CODE", {c.journal});
        EXPECT_EQ(Colonne(*lignes, "LIB"), QString::fromUtf8(c.libs)) << c.journal;
    }
    // Reopened, the detail starts within its master's range.
    journaux->First();
    lignes->Close();
    lignes->Open();
    // The second character picks the journal: x1 goes to AC and x2 to VE. The master stands on AC,
    // so x2 is stored but stays hidden until the master moves.
    for (const char* lib : {"x1", "x2"}) {
        lignes->Append();
        lignes->FieldByName("JNL_CODE").SetAsString(QString::fromUtf8(lib[1] == '1' ? "AC" : "VE"));
        lignes->FieldByName("LIB").SetAsString(QString::fromUtf8(lib));
        lignes->Post();
    }
    EXPECT_EQ(Colonne(*lignes, "LIB"), "x1");
    // A detail row being edited is posted before the detail follows its master.
    lignes->First();
    lignes->Edit();
    lignes->FieldByName("NUM").SetAsInteger(7);
    // Goes from AC to VE while the detail row is still in edit state.
    journaux->Next();
    EXPECT_EQ(lignes->State(), dsBrowse);
    EXPECT_EQ(Colonne(*lignes, "LIB"), "x2");
    journaux->First();
    // Back on AC, the value typed before the move is found again, so the edit was posted and not
    // cancelled.
    EXPECT_EQ(lignes->FieldByName("NUM").AsInteger(), 7);
    // Back to the rows of the first test.
    lignes->Close();
    lignes->Open();
    // The temporary dataset lives only until the end of this statement, so its rows have to be
    // copied.
    lignes->LoadFromDataSet(*MakeLignes({{"D1", "VE", 1, "1", "v1"}, {"D1", "AC", 1, "1", "a1"}, {"D1", "VE", 2, "1", "v2"}}));
    // Detail fields other than the index: the range is tested row by row.
    lignes->SetIndexFieldNames("");
    lignes->SetDetailFields("JNL_CODE");
    journaux->First();
    EXPECT_EQ(Colonne(*lignes, "LIB"), "a1");
    // Removing the link lifts the restriction, and all three lines are visible again.
    lignes->SetMasterSource(nullptr);
    EXPECT_EQ(lignes->RecordCount(), 3);
}

TEST(Ranges, LinksSurviveTheEndOfEitherSide)
{
    auto maitre = MakeLignes({{"D1", "AC", 1, "1", "a"}});
    auto detail = MakeLignes({{"D1", "AC", 1, "1", "a"}});
    detail->SetIndexFieldNames("DOS_CODE");
    {
        // Destroyed at the end of this block while the detail still refers to it; the detail must
        // then forget it instead of keeping a dangling pointer.
        TDataSource source(maitre.get());
        detail->SetMasterFields("DOS_CODE");
        detail->SetMasterSource(&source);
        EXPECT_EQ(detail->RecordCount(), 1);
    }
    EXPECT_EQ(detail->MasterSource(), nullptr);
    TDataSource source(maitre.get());
    detail->SetMasterSource(&source);
    // The other direction: the master dataset goes first, and the source that pointed to it must
    // be cleared.
    maitre.reset();
    EXPECT_EQ(source.DataSet(), nullptr);
    // Moving in the detail must still work when its source no longer has a dataset.
    detail->First();
}
