/*
 * Pins down how a Variant stores a value, converts it and compares it, and how TVarRec tags the
 * C++ values put in an argument list. Tables of cases run first through VarType and VarToStr,
 * later through operator==; the conversions call the As... methods directly, and their failures
 * are compared by message text. The expected texts follow French settings: decimal comma, day
 * before month. The tests share no state, so their order does not matter.
 */
#include "Exceptions.h"
#include "SysUtils.h"
#include "Variant.h"
#include "VarRec.h"

#include <gtest/gtest.h>

TEST(Variant, KindsAndTextForms)
{
    struct Cas {
        Variant valeur;
        TVarType type;
        const char* texte;
    };
    // Text is compared as displayed, not as stored: 0.1 + 0.2 is not exactly 0.3 in binary but
    // must read "0,3". Currency counts ten-thousandths, so raw 125000 is 12.5. A date at midnight
    // shows no time part.
    const Cas cas[] = {
        {Variant(), varEmpty, ""},
        {Variant::Null(), varNull, ""},
        {Variant(true), varBoolean, "True"},
        {Variant(false), varBoolean, "False"},
        {Variant(-12), varInteger, "-12"},
        {Variant(qint64(1) << 40), varInt64, "1099511627776"},
        {Variant(0.1 + 0.2), varDouble, "0,3"},
        {Variant(Currency::FromRaw(125000)), varCurrency, "12,5"},
        {Variant(EncodeDate(2024, 2, 29)), varDate, "29/02/2024"},
        {Variant(EncodeDateTime(2024, 2, 29, 8, 30, 0, 0)), varDate, "29/02/2024 08:30:00"},
        {Variant(QStringLiteral("Texte")), varUString, "Texte"},
        {Variant("littéral"), varUString, "littéral"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(VarType(c.valeur), c.type) << c.texte;
        EXPECT_EQ(VarToStr(c.valeur), QString::fromUtf8(c.texte)) << c.texte;
    }
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    // VarToStr turns Null into an empty text; VarToStrDef is the way to tell it apart.
    EXPECT_EQ(VarToStrDef(Null(), QStringLiteral("?")), "?");
    EXPECT_LE(sizeof(Variant), 32u);
}

TEST(Variant, CopiesAndMovesKeepStringsAlive)
{
    // After the move, a is given a new value before it is read again, so nothing here depends on
    // what a moved-from Variant holds.
    Variant a(QStringLiteral("un texte assez long pour être partagé"));
    Variant b = a;
    Variant c = std::move(a);
    a = 5;
    EXPECT_EQ(a.AsInteger(), 5);
    // Self-assignment must not release the string before copying it; the next comparison with c
    // would show the loss.
    b = b;
    EXPECT_EQ(b.AsString(), c.AsString());
    c = Variant(2.5);
    EXPECT_EQ(VarType(c), varDouble);
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
}

TEST(Variant, NumericConversions)
{
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(-2.5).AsInt64(), -2);
    // True converts to -1, not to the 1 of C++; the Equality cases rely on the same value.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant(QStringLiteral(" 42")).AsInteger(), 42);
    EXPECT_EQ(Variant(QStringLiteral("12,5")).AsInteger(), 12);
    EXPECT_EQ(Variant(Currency::FromRaw(25000)).AsInteger(), 2);
    EXPECT_DOUBLE_EQ(Variant(QStringLiteral("12,5")).AsDouble(), 12.5);
    EXPECT_DOUBLE_EQ(Variant(Currency::FromRaw(125)).AsDouble(), 0.0125);
    EXPECT_THROW(Variant(QStringLiteral("1 234,56")).AsDouble(), EVariantError);
}

TEST(Variant, ConversionErrors)
{
    // Returns the error's text, or a fixed text when nothing was thrown, so a missing error shows
    // up as a readable mismatch. Exceptions of another type pass through and fail the test.
    auto message = [](auto action) {
        try {
            action();
        } catch (const EVariantError& e) {
            return e.Message();
        }
        return QStringLiteral("aucune erreur");
    };
    EXPECT_EQ(message([] { Null().AsInteger(); }), "Impossible de convertir un variant de type (Null) en type (Integer)");
    EXPECT_EQ(message([] { Null().AsString(); }), "Impossible de convertir un variant de type (Null) en type (String)");
    EXPECT_EQ(message([] { Variant("abc").AsDouble(); }), "Impossible de convertir un variant de type (String) en type (Double)");
    // The point is not a decimal separator here, whereas "12,5" converts.
    EXPECT_EQ(message([] { Variant("12.5").AsCurrency(); }), "Impossible de convertir un variant de type (String) en type (Currency)");
    // 2^40 is a valid number but exceeds a 32-bit integer, hence the overflow message instead of
    // the impossible conversion one.
    EXPECT_EQ(message([] { Variant(qint64(1) << 40).AsInteger(); }),
              "Débordement lors de la conversion du variant de type (Int64) en type (Integer)");
    EXPECT_EQ(message([] { Variant(1e300).AsCurrency(); }),
              "Débordement lors de la conversion du variant de type (Double) en type (Currency)");
    EXPECT_EQ(message([] { Variant("oui").AsBoolean(); }),
              "Impossible de convertir un variant de type (String) en type (Boolean)");
    EXPECT_EQ(message([] { Variant("31/02/2024").AsDateTime(); }),
              "Impossible de convertir un variant de type (String) en type (Date)");
}

TEST(Variant, BooleanCurrencyAndDateConversions)
{
    EXPECT_TRUE(Variant(QStringLiteral(" true ")).AsBoolean());
    EXPECT_FALSE(Variant(QStringLiteral("FALSE")).AsBoolean());
    EXPECT_TRUE(Variant(QStringLiteral("-1")).AsBoolean());
    EXPECT_FALSE(Variant(0.0).AsBoolean());
    // 0.00005 is half a raw unit and rounds to the even 0; below, 0.03125 is 312.5 units and gives
    // 312.
    EXPECT_EQ(Variant(QStringLiteral("0,00005")).AsCurrency().Raw(), 0);
    EXPECT_EQ(Variant(0.03125).AsCurrency().Raw(), 312);
    EXPECT_EQ(Variant(7).AsCurrency(), Currency(7));
    // Dates count in days, so 06:00 adds 0.25.
    EXPECT_DOUBLE_EQ(Variant(QStringLiteral("29/02/2024 06:00")).AsDateTime(), EncodeDate(2024, 2, 29) + 0.25);
    EXPECT_DOUBLE_EQ(Variant(45351.5).AsDateTime(), 45351.5);
}

TEST(Variant, Equality)
{
    struct Cas {
        Variant a, b;
        bool egaux;
    };
    // Null equals nothing but Null, while an empty Variant equals 0, "" and false. A text that is
    // no number is simply unequal to 0; the comparison does not throw.
    const Cas cas[] = {
        {Null(), Null(), true},
        {Null(), Variant(), false},
        {Null(), Variant(0), false},
        {Variant(), Variant(), true},
        {Variant(), Variant(0), true},
        {Variant(), Variant(""), true},
        {Variant(), Variant(false), true},
        {Variant(1), Variant(qint64(1)), true},
        {Variant(true), Variant(-1), true},
        {Variant(2), Variant(2.0), true},
        {Variant(Currency(2)), Variant(2), true},
        {Variant(Currency::FromRaw(1)), Variant(0), false},
        {Variant(Currency::FromRaw(5000)), Variant(0.5), true},
        {Variant("abc"), Variant("abc"), true},
        {Variant("abc"), Variant("ABC"), false},
        {Variant("12,5"), Variant(12.5), true},
        {Variant("abc"), Variant(0), false},
        {Variant(EncodeDate(2024, 1, 1)), Variant(45292.0), true},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(c.a == c.b, c.egaux) << VarToStr(c.a).toStdString() << " / " << VarToStr(c.b).toStdString();
        // Both orders are tried because the two operands may take different conversion paths.
        EXPECT_EQ(c.b == c.a, c.egaux) << VarToStr(c.a).toStdString() << " / " << VarToStr(c.b).toStdString();
    }
}

TEST(TVarRec, KindsFromCppValues)
{
    int x = 0;
    QObject objet;
    const QList<TVarRec> elements = {12, qint64(12), 12u, true, 'a', QChar(u'é'), 1.5, Currency(3),
                                     EncodeDate(2024, 1, 1), QStringLiteral("t"), "lit", Variant(1), &x, &objet, nullptr};
    // Same order as elements. An unsigned value is tagged vtInt64, and a date vtExtended, so its
    // date nature is lost here.
    const QList<TVarRecType> attendus = {vtInteger, vtInt64, vtInt64, vtBoolean, vtChar, vtChar, vtExtended, vtCurrency,
                                         vtExtended, vtUnicodeString, vtUnicodeString, vtVariant, vtPointer, vtObject, vtPointer};
    // Stops the test on a size mismatch, before the loop could index past the shorter list.
    ASSERT_EQ(elements.size(), attendus.size());
    for (qsizetype i = 0; i < elements.size(); ++i)
        EXPECT_EQ(elements[i].VType, attendus[i]) << i;
    EXPECT_EQ(elements[1].VInt64(), 12);
    EXPECT_EQ(elements[5].VChar(), QChar(u'é'));
    EXPECT_EQ(elements[7].VCurrency(), Currency(3));
    EXPECT_EQ(elements[10].VString(), "lit");
    EXPECT_EQ(elements[12].VPointer(), &x);
    EXPECT_EQ(elements[13].VObject(), &objet);
    EXPECT_EQ(elements[0].VInt64(), 0) << "another kind reads as zero";
}
