// How a value is written for each engine, and how bound parameters are named.
#include "Moteurs.h"

#include "TDateTime.h"

#include <functional>

namespace {

using B = ZUBQueryBuilder;

// Checks how one value becomes SQL, either as a literal in the engine's own notation or, on Jet
// when the value carries a column name, as a named parameter. Literals are checked by calling
// GenererSQL with the engine alone; the binding tests also pass the two lists it fills and then
// read the parameter back. The remaining tests cover the rules that keep parameter names distinct
// and the flags that the chained calls set on a value. This shared date has one-figure day, month,
// minutes and seconds, so a missing leading zero or a swapped day and month would show.
TDateTime Le5Mars2024()
{
    // A TDateTime counts days, with the time as the fraction of a day, so adding the two numbers
    // gives the date at 14:07:09.
    return TDateTime(EncodeDate(2024, 3, 5).Valeur + EncodeTime(14, 7, 9, 0).Valeur);
}

// One value and its expected text for each engine. Valeur is a function and not a ready value, so
// every check builds a fresh one and nothing set during one check can reach the next.
struct TCasValeur {
    const char* Nom;
    std::function<ISQLValue()> Valeur;
    const char* Jet;
    const char* SQLite;
    const char* MySQL;
};

TEST(Valeurs, UneValeurSansColonneEstUnLitteralPourChaqueMoteur)
{
    // Currency raw units are ten-thousandths: 123400 is 12.34, with the trailing zeros dropped.
    // The longest amounts have more digits than a double can hold, so they fail if the writing
    // goes through floating point. Null is written '' unless marked Expression. A time alone falls
    // on day zero, 1899-12-30, but the zero date itself is 0, or MySQL's zero date. Wildcards go
    // inside the quotes, and MySQL doubles a backslash because it is its escape character.
    const TCasValeur cas[] = {
        {"réel", [] { return B::Value(1234.5); }, "1234.5", "1234.5", "1234.5"},
        {"montant", [] { return B::Value(Currency::FromRaw(123400)); }, "12.34", "12.34", "12.34"},
        {"grand montant négatif", [] { return B::Value(Currency::FromRaw(-9223372036854775807LL)); },
         "-922337203685477.5807", "-922337203685477.5807", "-922337203685477.5807"},
        {"montant aux dix-millièmes", [] { return B::Value(Currency::FromRaw(12345678901234567LL)); },
         "1234567890123.4567", "1234567890123.4567", "1234567890123.4567"},
        {"entier", [] { return B::Value(42); }, "42", "42", "42"},
        {"null", [] { return B::Value(Null()); }, "''", "''", "''"},
        {"null en expression", [] { return B::Value(Null())->Expression(); }, "Null", "Null", "Null"},
        {"texte vide", [] { return B::Value(""); }, "''", "''", "''"},
        {"apostrophe", [] { return B::Value("O'Brien"); }, "'O''Brien'", "'O''Brien'", "'O''Brien'"},
        {"date et heure", [] { return B::Value(Le5Mars2024()); }, "'2024-03-05 14:07:09'", "'2024-03-05 14:07:09'",
         "'2024-03-05 14:07:09'"},
        {"heure seule", [] { return B::Value(EncodeTime(8, 5, 0, 0)); }, "'1899-12-30 08:05:00'", "'1899-12-30 08:05:00'",
         "'1899-12-30 08:05:00'"},
        {"date zéro", [] { return B::Value(TDateTime(0)); }, "0", "0", "'0000-00-00 00:00:00'"},
        {"vrai", [] { return B::Value(true); }, "True", "True", "1"},
        {"faux", [] { return B::Value(false); }, "False", "False", "0"},
        {"motif insensible", [] { return B::Value("abc")->Like(loContaining)->Insensetive(); }, "LCASE('%abc%')",
         "LCASE('%abc%')", "LOWER('%abc%')"},
        {"motif de début", [] { return B::Value("ab")->Like(loStarting); }, "'ab%'", "'ab%'", "'ab%'"},
        {"motif avec barre oblique inverse", [] { return B::Value("a\\b")->Like(loStarting); }, "'a\\b%'", "'a\\b%'",
         "'a\\\\b%'"},
        {"motif de fin en majuscules", [] { return B::Value("ab")->Like(loEnding)->Upper(); }, "UCASE('%ab')",
         "UCASE('%ab')", "UPPER('%ab')"},
        {"colonne en majuscules", [] { return B::Value("T1.CODE")->Column()->Upper(); }, "UCASE(T1.CODE)",
         "UCASE(T1.CODE)", "UPPER(T1.CODE)"},
        {"expression", [] { return B::Value("A + 1")->Expression(); }, "A + 1", "A + 1", "A + 1"},
    };
    TMoteursEssai m;
    // None of these values has a column name, so even Jet writes them out instead of binding them.
    for (const TCasValeur& c : cas) {
        EXPECT_EQ(c.Valeur()->GenererSQL(m.Jet), QString::fromUtf8(c.Jet)) << c.Nom;
        EXPECT_EQ(c.Valeur()->GenererSQL(m.SQLite), QString::fromUtf8(c.SQLite)) << c.Nom;
        EXPECT_EQ(c.Valeur()->GenererSQL(m.MySQL), QString::fromUtf8(c.MySQL)) << c.Nom;
    }
}

TEST(Valeurs, LeServiceWebSuitSaBaseDistante)
{
    TMoteursEssai m;
    // Here the zero date is an ordinary day in day-first order, neither the 0 of Jet and SQLite
    // nor the zero date of MySQL.
    EXPECT_EQ(B::Value(TDateTime(0))->GenererSQL(m.WebService), QStringLiteral("'30/12/1899 00:00:00'"));
    EXPECT_EQ(B::Value(Le5Mars2024())->GenererSQL(m.WebService), QStringLiteral("'05/03/2024 14:07:09'"));
    // With a MySQL database behind the service, dates, booleans and case functions all take the
    // MySQL form, so the choice depends on the remote base and not on the service engine alone.
    EXPECT_EQ(B::Value(TDateTime(0))->GenererSQL(m.WebServiceMySQL), QStringLiteral("'0000-00-00 00:00:00'"));
    EXPECT_EQ(B::Value(Le5Mars2024())->GenererSQL(m.WebServiceMySQL), QStringLiteral("'2024-03-05 14:07:09'"));
    EXPECT_EQ(B::Value(true)->GenererSQL(m.WebService), QStringLiteral("True"));
    EXPECT_EQ(B::Value(true)->GenererSQL(m.WebServiceMySQL), QStringLiteral("1"));
    EXPECT_EQ(B::Value("x")->Upper()->GenererSQL(m.WebServiceMySQL), QStringLiteral("UPPER('x')"));
}

TEST(Valeurs, SurJetUneValeurDeColonneDevientUnParametre)
{
    TMoteursEssai m;
    QStringList tables;
    QList<TChampValeur> parametres;
    // The second argument is the column name, which B::Value leaves out; it makes the value
    // eligible for binding and gives the parameter its name.
    const ISQLValue v = TSQLValue::Create(12, QStringLiteral("LE_CODE"));
    EXPECT_EQ(v->GenererSQL(m.Jet, tables, parametres), QStringLiteral(":LE_CODE"));
    // The statement now holds only the placeholder, so the value reaches the engine through this
    // list alone. The assertion stops the test before an empty list is indexed.
    ASSERT_EQ(parametres.size(), 1);
    EXPECT_EQ(parametres[0].Parametre, QStringLiteral("LE_CODE"));
    EXPECT_EQ(parametres[0].Champ, QStringLiteral("LE_CODE"));
    EXPECT_EQ(parametres[0].Valeur.AsInteger(), 12);
    // Other engines write it, and a column name or an expression is never bound.
    EXPECT_EQ(v->GenererSQL(m.SQLite), QStringLiteral("12"));
    // The entry of the first call would otherwise still be there and the isEmpty check below would
    // mean nothing.
    parametres.clear();
    EXPECT_EQ(TSQLValue::Create("B.X", QStringLiteral("A"))->Column()->GenererSQL(m.Jet, tables, parametres),
              QStringLiteral("B.X"));
    EXPECT_TRUE(parametres.isEmpty());
}

TEST(Valeurs, UnMotifLieGardeSesJokersEtSaFonctionDeCasse)
{
    TMoteursEssai m;
    QStringList tables;
    QList<TChampValeur> parametres;
    const ISQLValue v = TSQLValue::Create("abc", QStringLiteral("LIB"))->Like(loStarting)->Insensetive();
    // The two parts of the pattern separate: LCASE stays in the statement around the placeholder,
    // while the wildcard travels inside the bound value as "abc%".
    EXPECT_EQ(v->GenererSQL(m.Jet, tables, parametres), QStringLiteral("LCASE(:LIB)"));
    ASSERT_EQ(parametres.size(), 1);
    EXPECT_EQ(parametres[0].Valeur.AsString(), QStringLiteral("abc%"));
}

TEST(Valeurs, NomsDeParametresUniques)
{
    // The entries carry a name only, since the name search does not depend on the values.
    auto liste = [](std::initializer_list<const char*> noms) {
        QList<TChampValeur> l;
        for (const char* n : noms)
            l.append({QString::fromUtf8(n), QString(), Variant()});
        return l;
    };
    // A free name is kept as it is. A taken one gets the next number: ECR_THREADID gives _0, then
    // _1 once _0 is taken too, and case is ignored in the comparison. CODE_01 already ends in a
    // number, 1, so it becomes CODE_2 and loses its zero. CODE_ has no digits after its
    // underscore, so _0 is added whole. CODE does not clash with CODE_X.
    const struct {
        QList<TChampValeur> Liste;
        const char* Nom;
        const char* Attendu;
    } cas[] = {
        {liste({}), "ECR_THREADID", "ECR_THREADID"},
        {liste({"ECR_THREADID"}), "ECR_THREADID", "ECR_THREADID_0"},
        {liste({"ECR_THREADID", "ECR_THREADID_0"}), "ECR_THREADID", "ECR_THREADID_1"},
        {liste({"ecr_threadid"}), "ECR_THREADID", "ECR_THREADID_0"},
        {liste({"CODE_01"}), "CODE_01", "CODE_2"},
        {liste({"CODE_"}), "CODE_", "CODE__0"},
        {liste({"CODE"}), "CODE_X", "CODE_X"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(B::UniqueParameterName(c.Liste, QString::fromUtf8(c.Nom)), QString::fromUtf8(c.Attendu)) << c.Nom;
    // -1 stands for "no number", whether the tail is a letter, is empty or has no underscore
    // before it.
    EXPECT_EQ(B::ParameterSuffix(QStringLiteral("A_12")), 12);
    EXPECT_EQ(B::ParameterSuffix(QStringLiteral("A_B")), -1);
    EXPECT_EQ(B::ParameterSuffix(QStringLiteral("A_")), -1);
    EXPECT_EQ(B::ParameterSuffix(QStringLiteral("AB")), -1);
}

TEST(Valeurs, LesDrapeauxSeLisentEtSEnchainent)
{
    // Date, DateTime and Time do not cancel one another: all three stay set.
    const ISQLValue v = B::Value(1)->Date()->DateTime()->Time()->Lower();
    EXPECT_TRUE(v->IsDate() && v->IsDateTime() && v->IsTime() && v->IsLower());
    EXPECT_FALSE(v->IsUpper() || v->IsLike() || v->IsColumn() || v->IsExpression() || v->IsInsensetive());
    // Upper changes v itself, not a copy, and clears Lower; the next check relies on this call
    // having run.
    EXPECT_TRUE(v->Upper()->IsUpper());
    EXPECT_FALSE(v->IsLower());
}

} // namespace
