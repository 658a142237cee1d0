/*
 * Runs formulas through TEvaluateur and checks values, messages and side effects. A formula is a
 * text of statements separated by ";"; Calculer executes them in order and returns the value of
 * the last one executed. Assignments go into Variables(), a list of name=value texts that later
 * statements and later runs read, while names absent from it are put to the caller's handlers.
 * Most checks build a fresh evaluator through the two helpers below; the tests about persistence,
 * handlers, stops and traces keep one evaluator across several steps.
 */
#include "Exceptions.h"
#include "U_Evaluateur.h"

#include "ImpressionQString.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

// Each call has its own evaluator, so nothing carries over between formulas. The variables are
// given as "NAME=value" texts.
double Calculer(const QString& formule, const QStringList& variables = {})
{
    TEvaluateur e;
    e.SetFormule(formule);
    for (const QString& v : variables)
        e.Variables().Add(v);
    return e.Calculer();
}

// The message of the exception of type E that the formula raises.
template <class E>
QString Erreur(TEvaluateur& e)
{
    // Only E and types derived from it are caught; another exception leaves the function and fails
    // the test by itself.
    try {
        e.Calculer();
    } catch (const E& x) {
        return x.Message();
    }
    // ADD_FAILURE and not FAIL, because FAIL returns without a value and cannot be used in a
    // function that returns a QString. The empty result then fails the caller's comparison too.
    ADD_FAILURE() << "no " << typeid(E).name() << " for " << e.Formule().toStdString();
    return QString();
}

// For formulas that need neither variables nor handlers; the overload above takes an evaluator
// already set up.
template <class E>
QString Erreur(const QString& formule)
{
    TEvaluateur e;
    e.SetFormule(formule);
    return Erreur<E>(e);
}

} // namespace

TEST(Evaluateur, ArithmeticPrecedenceAndRounding)
{
    // The comma is the decimal separator, so "@ARR(2,5)" has one argument, 2.5. Halves round away
    // from zero (3 and -3), @TRONQ cuts toward zero, @ARE rounds up, @ART keeps 4 decimals and
    // @ARM 2. In "2+3>1", 3>1 gives 1 first, then 2+1 = 3.
    const struct {
        const char* formule;
        double valeur;
    } cas[] = {
        {"10/4", 2.5},
        {"1/3", 0.333333},           // every result has 6 decimals
        {"1/3*3", 1},                // one group: no rounding between / and *
        {"(1/3)*3", 0.999999},       // the inner group is rounded first
        {"5 @MIN 8", 8},             // @MIN is a floor: the larger value
        {"5 @MAX 8", 5},
        {"2+3>1", 3},                // the comparison binds tighter than +
        {"1-2*3", -5},
        {"2*-3", -6},
        {"2--3", 5},
        {"-2*3+1", -5},
        {"2*3*4-10/5/2", 23},
        {"8-2-1", 5},
        {"(2+3)*(4-1)", 15},
        {"@ARR(2,5)", 3},
        {"@ARR(-2,5)", -3},
        {"@TRONQ(-2,7)", -2},
        {"@ARE(2,1)", 3},
        {"@ABS(-3)*2", 6},
        {"@abs(-3)+@Arr(1,4)", 4},   // keywords of expressions in any case
        {"@ART(1,23456)", 1.2346},
        {"@ARM(2,345)", 2.35},
        {"@LN(1)", 0},
        {"1 @ET 1", 1},
        {"1 @ET 0", 0},
        {"0 @OU 1", 1},
        {"1 @XOU 1", 0},
        {"@NON(1)", 0},
        {"@NON(0)", 1},
        {"3>=3", 1},
        {"3<=2", 0},
        {"3<>2", 1},
        {"=4", 4},
        {"", 0},
        {"0", 0},
        {"()", 0},
    };
    // The comparison tolerates only a few units in the last place, so a result left unrounded,
    // such as 0.3333333, would fail against 0.333333.
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(Calculer(QString::fromUtf8(c.formule)), c.valeur) << c.formule;
}

TEST(Evaluateur, StatementsAndVariables)
{
    TEvaluateur e;
    e.SetFormule(QStringLiteral("X := 2+3*4; X*2"));
    EXPECT_DOUBLE_EQ(e.Calculer(), 28);
    // Values are stored as text with a decimal comma and a fixed run of decimals; code that reads
    // the list directly must expect this form.
    EXPECT_EQ(e.Variables().Values(QStringLiteral("X")), QStringLiteral("14,000000000000000"));

    // Variables persist between runs; names are upper-cased and found in any case.
    e.SetFormule(QStringLiteral("y := x + 1;\r\n// un commentaire ; ignoré\r\n{ bloc ; } y*10"));
    // X is still 14 from the first run, so y becomes 15 and the last statement gives 150. The ";"
    // inside the two comments separates nothing.
    EXPECT_DOUBLE_EQ(e.Calculer(), 150);
    EXPECT_EQ(e.Variables().Values(QStringLiteral("Y")), QStringLiteral("15,000000000000000"));

    // A ";" inside square brackets belongs to the name.
    EXPECT_DOUBLE_EQ(Calculer(QStringLiteral("[A;B] + 1"), {QStringLiteral("[A;B]=2")}), 3);

    // The assignment hook may change the value stored.
    TEvaluateur h;
    // The value comes by reference and before it is stored: 2 becomes 20, and the next statement
    // reads 20 from the list.
    h.SetSurAffectationVariable([](const QString& nom, double& valeur) {
        if (nom == u"Z")
            valeur *= 10;
        return true;
    });
    h.SetFormule(QStringLiteral("Z := 2; Z"));
    EXPECT_DOUBLE_EQ(h.Calculer(), 20);
}

TEST(Evaluateur, NamesResolvedByTheCaller)
{
    // The message starts with the formula being evaluated, then gives the cause on a new line.
    EXPECT_EQ(Erreur<EConvertError>(QStringLiteral("2 + SOLDE")),
              QStringLiteral("2 + SOLDE\r\nEvaluation de \"SOLDE\" impossible"));

    TEvaluateur e;
    QStringList recus;
    // The three handlers tag what they receive in the same list, which shows that all of them are
    // called for one name, and in which order.
    e.SetSurErreurConversion([&](const QString& v) {
        recus << QStringLiteral("1:") + v;
        return 10.0;
    });
    e.SetSurErreurConversionEval([&](TEvaluateur* sender, const QString& v) {
        EXPECT_NE(sender, nullptr);
        recus << QStringLiteral("2:") + v;
        return 20.0;
    });
    e.SetSurErreurConversionEvalAffectation([&](TEvaluateur*, const QString& v, const QString& variable) {
        recus << QStringLiteral("3:") + v + QLatin1Char('/') + variable;
        return 30.0;
    });
    // Upper-cased except the quoted part, whose parentheses and brackets
    // reach the caller as written; the last handler's value counts.
    e.SetFormule(QStringLiteral("R := solde\"(4x)[y]\" + 1"));
    // The third handler's 30 plus 1. "DEFAUT" names the target only for a statement that assigns
    // nothing; here the handler is told R.
    EXPECT_DOUBLE_EQ(e.Calculer(QStringLiteral("DEFAUT")), 31);
    EXPECT_EQ(recus, (QStringList{QStringLiteral("1:SOLDE\"(4x)[y]\""), QStringLiteral("2:SOLDE\"(4x)[y]\""),
                                  QStringLiteral("3:SOLDE\"(4x)[y]\"/R")}));

    recus.clear();
    e.SetFormule(QStringLiteral("[A-B] - 1"));
    // The "-" inside the brackets belongs to the name, so this is 30 - 1 and not a subtraction of
    // B.
    EXPECT_DOUBLE_EQ(e.Calculer(QStringLiteral("DEFAUT")), 29);
    EXPECT_EQ(recus.last(), QStringLiteral("3:[A-B]/DEFAUT"));

    // A handler's error travels on with the evaluation message appended.
    TEvaluateur f;
    // The return type must be written out: a body that only throws would otherwise deduce void,
    // which does not fit a handler returning a number.
    f.SetSurErreurConversion([](const QString&) -> double { throw EConvertError(QStringLiteral("compte inconnu")); });
    f.SetFormule(QStringLiteral("X401"));
    EXPECT_EQ(Erreur<EConvertError>(f), QStringLiteral("compte inconnu\r\nX401\r\nEvaluation de \"X401\" impossible"));
}

TEST(Evaluateur, Errors)
{
    EXPECT_EQ(Erreur<EZeroDivide>(QStringLiteral("1/0")), QStringLiteral("1/0\r\nDivision par zéro !"));
    TEvaluateur e;
    e.SetIgnorerDivParZero(true);
    e.SetFormule(QStringLiteral("1/0 + 2"));
    // With this option a quotient by zero counts as 0, and the rest of the formula still applies:
    // 0 + 2.
    EXPECT_DOUBLE_EQ(e.Calculer(), 2);
    // The choice also holds inside a conditional block.
    e.SetFormule(QStringLiteral("@SI 1>0 @ALORS 5/0 @FSI"));
    EXPECT_DOUBLE_EQ(e.Calculer(), 0);

    // An operator without its right operand is an argument error. The formula is quoted with a
    // blank added after it.
    EXPECT_EQ(Erreur<EArgumentException>(QStringLiteral("2*")), QStringLiteral("2* \r\nErreur de syntaxe \"*\" !"));
    EXPECT_EQ(Erreur<EOverflow>(QStringLiteral("@LN(0)")),
              QStringLiteral("@LN(0)\r\nOpération entrainant un calcul d'infini !"));
    // The logical operators take 64-bit integers: 2^63 and beyond, or NaN, have none.
    for (const char* formule : {"1E19 @ET 1", "1 @OU -1E19", "9223372036854775807 @XOU 1", "1 @ET NAN_APPELANT"}) {
        // Only the last formula contains a name, for which the handler supplies NaN.
        // 9223372036854775807 is refused as well: a double cannot hold it and rounds it to 2^63,
        // one past the largest 64-bit integer.
        TEvaluateur logique;
        logique.SetFormule(QString::fromLatin1(formule));
        logique.SetSurErreurConversion([](const QString&) { return std::numeric_limits<double>::quiet_NaN(); });
        EXPECT_EQ(Erreur<EOverflow>(logique),
                  QString::fromLatin1(formule) + QStringLiteral("\r\nValeur hors des entiers pour une opération logique !"));
    }
    // The two kinds of unbalanced parentheses raise different types: one too many here, one
    // missing below.
    Erreur<ERangeError>(QStringLiteral("(1+2))"));
    Erreur<EConvertError>(QStringLiteral("(1+2"));
    EXPECT_EQ(Erreur<EInvalidOp>(QStringLiteral("2 * @SI1 1 @FSI1")),
              QStringLiteral("2 * @SI1 1 @FSI1\r\nStructure @SI1 @ALORS1 @FSI1 incorrecte !"));
    // Conditional keywords must be upper case.
    Erreur<EInvalidOp>(QStringLiteral("X := @si 1>0 @alors 1 @fsi"));
}

TEST(Evaluateur, ConditionalBlocks)
{
    const QString formule = QStringLiteral("X := @SI A>0 @ALORS 1 @SINON 2 @FSI");
    EXPECT_DOUBLE_EQ(Calculer(formule, {QStringLiteral("A=5")}), 1);
    EXPECT_DOUBLE_EQ(Calculer(formule, {QStringLiteral("A=-5")}), 2);

    TEvaluateur e;
    e.Variables().Add(QStringLiteral("A=-1"));
    e.SetFormule(formule + QStringLiteral(";\r\nX + 10"));
    // The false branch gives X = 2, and the statement after the block already sees it: 2 + 10.
    EXPECT_DOUBLE_EQ(e.Calculer(), 12);
    EXPECT_EQ(e.Variables().Values(QStringLiteral("X")), QStringLiteral("2,000000000000000"));

    // Without @SINON a false condition leaves the condition's value.
    EXPECT_DOUBLE_EQ(Calculer(QStringLiteral("@SI A>0 @ALORS 7 @FSI"), {QStringLiteral("A=0")}), 0);
    EXPECT_DOUBLE_EQ(Calculer(QStringLiteral("@SI A>0 @ALORS 7 @FSI"), {QStringLiteral("A=1")}), 7);

    // Nested levels.
    const QString imbrique =
        QStringLiteral("@SI A>0 @ALORS @SI1 B>0 @ALORS1 1 @SINON1 2 @FSI1 @SINON @SI1 B>0 @ALORS1 3 @SINON1 4 @FSI1 @FSI");
    // The digit suffix ties the keywords of one level together, so the inner @SINON1 is not
    // mistaken for the outer @SINON. With A=1 and B=0 the outer condition holds and the inner one
    // fails, which gives 2.
    const struct {
        const char* a;
        const char* b;
        double valeur;
    } cas[] = {{"A=1", "B=1", 1}, {"A=1", "B=0", 2}, {"A=0", "B=1", 3}, {"A=0", "B=0", 4}};
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(Calculer(imbrique, {QLatin1String(c.a), QLatin1String(c.b)}), c.valeur) << c.a << c.b;

    // An inline condition multiplies.
    EXPECT_DOUBLE_EQ(Calculer(QStringLiteral("10 + @SI0 A>0 @ALORS0 5 @FSI0"), {QStringLiteral("A=1")}), 15);

    // Assignments inside a block stay in the block.
    TEvaluateur v;
    v.SetFormule(QStringLiteral("X := @SI 1>0 @ALORS Y := 3 @FSI"));
    EXPECT_DOUBLE_EQ(v.Calculer(), 3);
    EXPECT_EQ(v.Variables().Values(QStringLiteral("X")), QStringLiteral("3,000000000000000"));
    // X receives the block's value, 3, but Y never reaches the outer variables.
    EXPECT_EQ(v.Variables().IndexOfName(QStringLiteral("Y")), -1);
}

TEST(Evaluateur, JumpsAndStop)
{
    TEvaluateur e;
    e.SetFormule(QStringLiteral("X := 1;\r\n@VAS @@SUITE;\r\nX := 2;\r\n@@SUITE\r\nY := X + 1"));
    // The jump skips X := 2, so Y is 1 + 1. The jump is also reported in the message list,
    // although debug is off.
    EXPECT_DOUBLE_EQ(e.Calculer(), 2);
    EXPECT_EQ(e.ListeMessages().Text(), QStringLiteral("Reprise sur l'étiquette \"@@SUITE\"\r\n"));

    // Labels are searched after the jump only, so an earlier label is not found and a jump cannot
    // form a loop.
    EXPECT_EQ(Erreur<EInvalidOp>(QStringLiteral("@@HAUT\r\nX := 1;\r\n@VAS @@HAUT;\r\nX := 2")),
              QStringLiteral("@VAS @@HAUT\r\nEtiquette \"@@HAUT\" non trouvée !"));

    // A label inside a block jumps out of it.
    const QString sortie = QStringLiteral("@SI A>0 @ALORS @@FIN @FSI;\r\nX := 5;\r\n@@FIN\r\nX + 100");
    // With A=1 the block's label skips X := 5, leaving 1 + 100; with A=0 the assignment runs and
    // gives 5 + 100.
    EXPECT_DOUBLE_EQ(Calculer(sortie, {QStringLiteral("A=1"), QStringLiteral("X=1")}), 101);
    EXPECT_DOUBLE_EQ(Calculer(sortie, {QStringLiteral("A=0"), QStringLiteral("X=1")}), 105);

    // A block that ends in a label has no value to assign, so combining it with ":=" is an error.
    EXPECT_EQ(Erreur<EInvalidOp>(QStringLiteral("X := @SI 1>0 @ALORS @@FIN @FSI;\r\n@@FIN\r\n1")),
              QStringLiteral("X := @SI 1>0 @ALORS @@FIN @FSI\r\nImpossible d'assigner une variable (\"X\") lorsqu'il y "
                             "a une utilisation d'étiquette !"));

    TEvaluateur s;
    s.SetFormule(QStringLiteral("X := 1; @@STOP; X := 2"));
    // The run ends with the last value computed, 1, and X := 2 is not executed.
    EXPECT_DOUBLE_EQ(s.Calculer(), 1);
    EXPECT_TRUE(s.TraitementStopper());
    s.SetFormule(QStringLiteral("X := 3;\r\n@SI X>2 @ALORS @@STOP @FSI;\r\nX := 4"));
    s.Calculer();
    EXPECT_TRUE(s.TraitementStopper());
    EXPECT_EQ(s.Variables().Values(QStringLiteral("X")), QStringLiteral("3,000000000000000"));
    s.SetFormule(QStringLiteral("1"));
    s.Calculer();
    // The flag describes the latest run only, so a caller must read it before calculating again.
    EXPECT_FALSE(s.TraitementStopper());
}

TEST(Evaluateur, Trace)
{
    TEvaluateur e;
    e.SetDebug(true);
    e.Variables().Add(QStringLiteral("A=2"));
    e.SetFormule(QStringLiteral("X := A*3;\r\n@SI X>5 @ALORS 1 @FSI"));
    e.Calculer();
    // Three messages for each of the two statements: its text, the variable it reads, and its
    // outcome. For a conditional block the outcome is that of the condition, not the block's
    // value.
    EXPECT_EQ(e.ListeMessages().Count(), 6);
    EXPECT_EQ(e.ListeMessages().Strings(0), QStringLiteral("\r\n* X := A*3"));
    EXPECT_EQ(e.ListeMessages().Strings(1), QStringLiteral("A = 2"));
    EXPECT_EQ(e.ListeMessages().Strings(2), QStringLiteral("Résultat : X := 6"));
    EXPECT_EQ(e.ListeMessages().Strings(3), QStringLiteral("\r\n* @SI X>5 @ALORS 1 @FSI"));
    EXPECT_EQ(e.ListeMessages().Strings(4), QStringLiteral("X = 6\r\n"));
    EXPECT_EQ(e.ListeMessages().Strings(5), QStringLiteral("Résultat : La condition est vérifiée"));
}
