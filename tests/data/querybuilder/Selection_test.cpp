// SELECT with its joins, unions and result clauses, and the aggregate, COALESCE and CASE nodes.
#include "Moteurs.h"

namespace {

using B = ZUBQueryBuilder;

// Builds SELECT statements by chaining calls on B and compares the whole text each engine gets, so
// every space and bracket counts. Texte prepares a node for one engine and keeps only its text;
// tests that also need the tables or the bound parameters call PrepareQuery and read
// TZUBQueryInfos. Any link of a chain can be prepared: the last clause gives the statement it was
// chained on followed by itself, while a clause made directly from B gives only its own text. The
// last test checks the ownership behind this, since a caller often holds nothing but the last
// link.
QString Texte(const ISQL& Noeud, TZUBDAL& Moteur)
{
    return Noeud->PrepareQuery(Moteur).Requete;
}

TEST(Selection, ColonnesFromEtJointures)
{
    TMoteursEssai m;
    EXPECT_EQ(Texte(B::Select()->Column("A")->Column("B")->From("T"), m.SQLite), QStringLiteral("Select  [A] , [B]  From [T]"));
    // As on a column writes the alias bare, without the "As" keyword; aggregate, COALESCE and CASE
    // nodes do write "As".
    EXPECT_EQ(Texte(B::Select()->Distinct()->Column("A")->As("X")->From("T"), m.MySQL),
              QStringLiteral("Select Distinct  `A` X From `T`"));

    // A plain table name is bracketed, but one followed by an alias, such as "ECRITURE E", is
    // written as given. Column names are quoted part by part, while the names in a join term stay
    // unquoted.
    const ISQLSelect s = B::Select()->Column("E.ECR_LIB")->Column("J.JNL_LIB")->From("ECRITURE E")
                             ->Join(B::Join("JOURNAL J")->Condition(B::JoinTerm()->Left("E.JNL_CODE")->Right("J.JNL_CODE"))
                                        ->And(B::JoinTerm()->Left("J.JNL_ACTIF")->Op(opDifferent)->Right(0)))
                             ->LeftJoin(B::LeftJoin(B::Table("TIERS"))->Condition(B::JoinTerm()->Left("E.TRS")->Right("TIERS.TRS")));
    // Jet is the engine that binds column values as parameters, so it is the one that shows that
    // the 0 of the join term goes into the text and leaves Parametres empty.
    const TZUBQueryInfos infos = s->PrepareQuery(m.Jet);
    EXPECT_EQ(infos.Requete, QStringLiteral("Select  [E].[ECR_LIB] , [J].[JNL_LIB]  From ECRITURE E Join JOURNAL J On  "
                                            "(E.JNL_CODE = J.JNL_CODE) And (J.JNL_ACTIF <> 0) Left Join [TIERS] On  "
                                            "(E.TRS = TIERS.TRS)"));
    // Tables keeps the order of appearance and the names as they were given: alias included, no
    // brackets.
    EXPECT_EQ(infos.Tables, (QStringList{"ECRITURE E", "JOURNAL J", "TIERS"}));
    EXPECT_TRUE(infos.Parametres.isEmpty());

    // A join given no term is written without "On"; a term with one side is written empty.
    EXPECT_EQ(Texte(B::Select()->AllColumns()->From("A")->Join("B", ctAnd), m.SQLite), QStringLiteral("Select  *  From [A] Join [B]"));
    EXPECT_EQ(Texte(B::Select()->AllColumns()->From("A")->Join(B::Join("B")->Condition(B::JoinTerm()->Left("X"))), m.SQLite),
              QStringLiteral("Select  *  From [A] Join [B] On  "));
}

TEST(Selection, CasParticuliersDesColonnesEtDuFrom)
{
    TMoteursEssai m;
    // Without FROM the statement is empty and a clause chained on it writes only itself.
    EXPECT_EQ(Texte(B::Select()->Column("A"), m.SQLite), QString());
    // srNone writes no direction word, yet the item keeps its trailing space. The leading space
    // belongs to the clause, which is how it can follow a statement directly.
    EXPECT_EQ(Texte(B::Select()->Column("A")->OrderBy()->Column("A", srNone), m.SQLite), QStringLiteral(" Order By [A] "));
    // AllColumns replaces the columns chosen before it: A and B are gone and only the star
    // remains.
    EXPECT_EQ(Texte(B::Select()->Column("A")->Column("B")->AllColumns()->From("T"), m.SQLite), QStringLiteral("Select  *  From [T]"));
    // The alias names the last column once.
    EXPECT_EQ(Texte(B::Select()->Column("A")->Column("B")->From("T")->Alias("X")->Alias("Y"), m.SQLite),
              QStringLiteral("Select  [A] , [B] X From [T]"));
    // With no column there is nothing to name, and the error comes from the Alias call itself, not
    // later from PrepareQuery.
    EXPECT_THROW(B::Select()->Alias("X"), EListError);
    // A list given to From is joined into one unquoted string, so Tables receives the single entry
    // "A, B" and not two names.
    const TZUBQueryInfos infos = B::Select()->AllColumns()->From(QStringList{"A", "B"})->PrepareQuery(m.SQLite);
    EXPECT_EQ(infos.Requete, QStringLiteral("Select  *  From A, B"));
    EXPECT_EQ(infos.Tables, QStringList{QStringLiteral("A, B")});
    EXPECT_EQ(Texte(B::Select()->AllColumns()->From(B::From(B::Table("T"))), m.MySQL), QStringLiteral("Select  *  From `T`"));
    // A sub-select column stands between brackets.
    const ISQLWhere sous = B::Select()->Column(B::Aggregate(aggCount, "*"))->From("L")->Where("L.E")->Equal(B::Value("E.C")->Column());
    // Column() on the value E.C makes the right side a column name and not the text 'E.C'; that is
    // what ties the sub-select to the row of the outer query.
    EXPECT_EQ(Texte(B::Select()->Column("E.C")->SubSelect(sous, "NB")->From("E"), m.SQLite),
              QStringLiteral("Select  [E].[C] , (Select  Count(*)  From [L] Where ([L].[E] = E.C)) NB From [E]"));
}

TEST(Selection, ClausesDeResultat)
{
    TMoteursEssai m;
    const ISQLSelect s = B::Select()->Column("A")->Column(B::Aggregate()->Sum("MONTANT"))->From("T");
    // Each call returns the new clause, so the chain ends on the ORDER BY, and preparing that one
    // writes everything before it. HAVING puts each expression between brackets and joins them
    // with And, whether it came as a node or as raw text.
    EXPECT_EQ(Texte(s->Where("B")->Equal(1)->GroupBy()->Columns({"A", "B"})->Having()
                        ->Expression(B::Aggregate(aggSum, "MONTANT")->Condition(opGreater, 0))->Expression("COUNT(*) > 1")
                        ->OrderBy()->Columns({"C1", "C2"}, srDesc),
                    m.SQLite),
              QStringLiteral("Select  [A] , Sum(MONTANT)  From [T] Where ([B] = 1) Group By [A] ,  [B] Having "
                             "(Sum(MONTANT)  >  0) And (COUNT(*) > 1) Order By [C1] Desc  ,  [C2] Desc "));
    // Items copied from free clauses; ORDER BY Columns imposes its sort on every item.
    const ISQLSelect t = B::Select()->AllColumns()->From("T");
    // The returned clause is dropped, but t keeps its items: the later t->GroupBy() finds [A]
    // again. The ORDER BY below is chained on t itself and not on this clause, so its text has no
    // GROUP BY.
    t->GroupBy(B::GroupBy("A"));
    EXPECT_EQ(Texte(t->OrderBy(B::OrderBy("X", srDesc)->Column("Y", srAsc)), m.SQLite),
              QStringLiteral("Select  *  From [T] Order By [X] Desc  ,  [Y] Asc "));
    // Likewise the ORDER BY chained on t just before does not show here: a link writes only what
    // it was chained on.
    EXPECT_EQ(Texte(t->GroupBy(), m.SQLite), QStringLiteral("Select  *  From [T] Group By [A]"));
    EXPECT_EQ(Texte(B::OrderBy(QStringList{"X", "Y"}, srAsc), m.SQLite), QStringLiteral(" Order By [X] Asc  ,  [Y] Asc "));
    // A position is written as a number, a qualified name part by part.
    EXPECT_EQ(Texte(B::OrderBy("1", srDesc)->Column("T.X", srNone), m.MySQL), QStringLiteral(" Order By 1 Desc  ,  `T`.`X` "));
    EXPECT_EQ(Texte(B::Having(QStringList{"A > 1", "B < 2"}), m.SQLite), QStringLiteral(" Having (A > 1) And (B < 2)"));
}

TEST(Selection, Unions)
{
    TMoteursEssai m;
    const ISQLWhere seconde = B::Select()->Column("A")->From("U")->Where("A")->Equal(2);
    // Both halves are handed over as their WHERE link, which stands for the whole statement it
    // ends.
    const ISQLWhere premiere = B::Select()->Column("A")->From("T")->Where("A")->Equal(1)->Union(seconde, utUnionAll);
    // Both halves compare a column A, so on Jet both values would be bound as :A. The names must
    // differ across the whole union, hence :A_0 in the second half; with one shared name the two
    // values 1 and 2 could not be told apart.
    const TZUBQueryInfos infos = premiere->PrepareQuery(m.Jet);
    EXPECT_EQ(infos.Requete, QStringLiteral("Select  [A]  From [T] Where ([A] = :A) Union All Select  [A]  From [U] Where ([A] = :A_0)"));
    EXPECT_EQ(infos.Tables, (QStringList{"T", "U"}));
    EXPECT_EQ(Texte(B::Select()->Column("A")->From("T")->Union(B::Select()->Column("A")->From("U"), utUnion), m.SQLite),
              QStringLiteral("Select  [A]  From [T] Union Select  [A]  From [U]"));
}

TEST(Selection, AgregatsCoalesceEtCase)
{
    TMoteursEssai m;
    // When quotes a plain text ('A') but Then and Else write it raw (Actif), so a condition given
    // to When has to be a value marked Expression. Condition takes no right side for opIsNull. A
    // COALESCE without a second value falls back to Null. A CASE is closed with End whether or not
    // End() was called.
    const struct {
        const char* Nom;
        ISQL Noeud;
        const char* Texte;
    } cas[] = {
        {"comptage comparé", B::Aggregate()->Count("*")->Condition(opGreater, 1), "Count(*)  >  1"},
        {"test de nullité", B::Aggregate()->Sum("X")->Condition(opIsNull), "Sum(X)  Is Null "},
        {"alias", B::Aggregate(aggMax, "D")->As("DMAX"), "Max(D) As DMAX"},
        {"un noeud passe avant le texte", B::Aggregate()->Min("X")->Expression(B::Coalesce("X", 0)), "Min(Coalesce(X,0))"},
        {"coalesce", B::Coalesce("MONTANT", 0)->Alias("TOTAL"), "Coalesce(MONTANT,0) As TOTAL"},
        {"coalesce sans valeur", B::Coalesce()->Expression("X"), "Coalesce(X,Null)"},
        {"coalesce d'un agrégat", B::Coalesce(B::Aggregate(aggSum, "M"), B::Value("n/a")), "Coalesce(Sum(M),'n/a')"},
        {"case", B::Case("E.STATUT")->When(1)->Then(10)->When(2)->Then(20)->End()->Alias("NIVEAU"),
         "Case E.STATUT  When 1 Then 10  When 2 Then 20 End As NIVEAU"},
        {"case sans expression, textes", B::Case()->When("A")->Then("Actif")->Else("Autre"),
         "Case   When 'A' Then Actif  Else Autre End"},
        {"case avec noeuds", B::Case()->When(B::Value("X > 0")->Expression())->Then(B::Aggregate(aggSum, "X"))
                                 ->Else(B::Coalesce("Y", 0)),
         "Case   When X > 0 Then Sum(X)  Else Coalesce(Y,0) End"},
        {"moyenne d'un case", B::Aggregate()->Avg(B::Case()->When(1)->Then(2)), "Avg(Case   When 1 Then 2 End)"},
    };
    // The case name is streamed into the failure message, since all rows share this one assertion.
    for (const auto& c : cas)
        EXPECT_EQ(Texte(c.Noeud, m.MySQL), QString::fromUtf8(c.Texte)) << c.Nom;

    const ISQLCase k = B::Case("X")->When(1)->Then(2);
    // The first Then used up the only When, so a second one has no condition to belong to.
    try {
        k->Then(3);
        FAIL() << "Then without When";
    } catch (const ESQLBuilderException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("You must call the When first!"));
    }
    // The refused Then left the node as it was: the pair 1 and 2 is intact and 3 appears nowhere.
    EXPECT_EQ(Texte(k, m.SQLite), QStringLiteral("Case X  When 1 Then 2 End"));
}

TEST(Selection, UnMaillonGardeToutLaChaineEnVie)
{
    TMoteursEssai m;
    // A weak pointer watches the SELECT without owning it, so the test itself does not keep it
    // alive.
    std::weak_ptr<TSQL> suivi;
    ISQLOrderBy dernier;
    {
        const ISQLSelect s = B::Select()->AllColumns()->From("T");
        suivi = s;
        dernier = s->Where("A")->Equal(1)->GroupBy()->Column("A")->Having()->Expression("A > 0")->OrderBy()->Column("A", srAsc);
    }
    // The local s is gone, so only the chain held by dernier can still own the SELECT.
    ASSERT_FALSE(suivi.expired());
    EXPECT_EQ(Texte(dernier, m.SQLite),
              QStringLiteral("Select  *  From [T] Where ([A] = 1) Group By [A] Having (A > 0) Order By [A] Asc "));
    dernier.reset();
    // Ownership must not run in a circle: if the SELECT also owned its clauses, releasing the last
    // link would free nothing and this would fail.
    EXPECT_TRUE(suivi.expired());
}

} // namespace
