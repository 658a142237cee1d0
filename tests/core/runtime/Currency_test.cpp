/*
 * Checks a fixed-point amount held as a 64-bit count of ten-thousandths, which Raw and FromRaw
 * expose, so 1.5 is 15000. Amounts come from integers, doubles or text, pass through arithmetic
 * and go back to text. Conversions and arithmetic round half to even, while text written with
 * fewer decimals rounds half away from zero. Results outside the 64-bit range raise EOverflow
 * instead of wrapping. Calls without explicit settings are expected to use the French comma.
 */
#include "Currency.h"
#include "TexteNombre.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct CasDouble {
    double valeur;
    qint64 brut;
};

} // namespace

// 0.03125 scales to exactly 312.5 and goes to the even 312, while 0.09375 scales to 937.5 and goes
// to 938. 0.00005 gives 1, not 0, because its nearest double lies just above the half.
TEST(Currency, FromDoubleRoundsHalfToEvenAfterScaling)
{
    // 0.03125 and 0.09375 are exact binary halves of a ten-thousandth; the
    // others show that the nearest double decides, not the decimal writing.
    const CasDouble cas[] = {
        {0.03125, 312},          {0.09375, 938},          {-0.03125, -312},
        {-0.09375, -938},        {100000000000.03125, 1000000000000312},
        {1.5, 15000},            {0.1, 1000},             {0.00005, 1},
        {-0.00004, 0},           {1.23456789, 12346},     {2.675, 26750},
        {922337203685477.0, 9223372036854770000},
        {0.005, 50},             {1.005, 10050},          {-2.675, -26750},
    };
    for (const CasDouble& c : cas)
        EXPECT_EQ(Currency(c.valeur).Raw(), c.brut) << c.valeur;
}

TEST(Currency, FromDoubleOutOfRangeRaises)
{
    // The largest amount is 922337203685477.5807, so 922337203685477.6 is already too big. NaN
    // compares false with any bound, so a range check made of < and > alone would let it pass.
    for (double v : {1e15, -1e15, 922337203685477.6, std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(Currency{v}, EOverflow) << v;
    // The integer is multiplied by 10000 as well: 10^15 becomes 10^19, above the limit of about
    // 9.22 × 10^18.
    EXPECT_THROW(Currency(1000000000000000LL), EOverflow);
    EXPECT_EQ(Currency(922337203685477LL).Raw(), 9223372036854770000LL);
}

TEST(Currency, LimitsAndTheirText)
{
    EXPECT_EQ(CurrToStr(Currency::MaxValue()), "922337203685477,5807");
    EXPECT_EQ(CurrToStr(Currency::MinValue()), "-922337203685477,5808");
    EXPECT_THROW(Currency::MaxValue() + Currency::FromRaw(1), EOverflow);
    EXPECT_THROW(Currency::MinValue() - Currency::FromRaw(1), EOverflow);
    // The negative side reaches one unit further than the positive one, so the smallest amount has
    // no opposite.
    EXPECT_THROW(-Currency::MinValue(), EOverflow);
    EXPECT_EQ((-Currency::MaxValue()).Raw(), -std::numeric_limits<qint64>::max());
    EXPECT_THROW(Currency::MaxValue() * 2, EOverflow);
}

TEST(Currency, ArithmeticRoundsOnceHalfToEven)
{
    const Currency a = StrToCurr(QStringLiteral("0,0005"));
    // Raw 5 times raw 5000 gives 25000, divided by 10000 to return to the scale: 2.5, then the
    // even 2.
    EXPECT_EQ((a * Currency(StrToCurr(QStringLiteral("0,5")))).Raw(), 2);      // 2.5 -> 2
    EXPECT_EQ((StrToCurr(QStringLiteral("0,0015")) * StrToCurr(QStringLiteral("0,5"))).Raw(), 8);  // 7.5 -> 8
    EXPECT_EQ((Currency(10) / 3).Raw(), 33333);
    EXPECT_EQ((Currency(20) / 3).Raw(), 66667);
    EXPECT_EQ((Currency(-20) / 3).Raw(), -66667);
    EXPECT_EQ((Currency(1) / Currency(8)).Raw(), 1250);
    EXPECT_EQ((StrToCurr(QStringLiteral("0,0001")) / 2).Raw(), 0);       // 0.5 -> 0
    EXPECT_EQ((StrToCurr(QStringLiteral("0,0003")) / 2).Raw(), 2);       // 1.5 -> 2
    EXPECT_EQ(StrToCurr(QStringLiteral("1234,56")) + StrToCurr(QStringLiteral("0,44")), Currency(1235));
    EXPECT_EQ((StrToCurr(QStringLiteral("100")) * 0.196).Raw(), 196000);
    EXPECT_EQ((StrToCurr(QStringLiteral("10")) / 3.0).Raw(), 33333);
    EXPECT_THROW(Currency(1) / Currency(), EZeroDivide);
    EXPECT_THROW(Currency(1) / 0.0, EZeroDivide);
    // The product of large amounts is exact before rounding (no double in between).
    const Currency grand = StrToCurr(QStringLiteral("123456789,1234"));
    EXPECT_EQ(CurrToStr(grand * StrToCurr(QStringLiteral("3"))), "370370367,3702");
}

TEST(Currency, ConversionsAndComparisons)
{
    const Currency c = StrToCurr(QStringLiteral("-2,5"));
    EXPECT_DOUBLE_EQ(c.ToDouble(), -2.5);
    // Trunc drops the fraction towards zero and Round takes the even neighbour of a half: both
    // give -2 for -2.5, and 3.5 goes up to 4.
    EXPECT_EQ(c.Trunc(), -2);
    EXPECT_EQ(c.Round(), -2);
    EXPECT_EQ(StrToCurr(QStringLiteral("3,5")).Round(), 4);
    EXPECT_LT(c, Currency(0));
    EXPECT_GT(Currency(1), c);
    EXPECT_EQ(Currency(2), Currency(2.0));
}

TEST(Currency, TextRoundTrip)
{
    struct Cas {
        const char* texte;
        qint64 brut;
        const char* ecrit;
    };
    // 1,00005 is 10000.5 units and goes down to the even 10000; 1,00015 is 10001.5 and goes up to
    // 10002. One more digit past the half, as in 1,000051, is enough to round up.
    const Cas cas[] = {
        {"12,5", 125000, "12,5"},         {"  -0,0001 ", -1, "-0,0001"},  {"+7", 70000, "7"},
        {"1,00005", 10000, "1"},          {"1,00015", 10002, "1,0002"},   {"1,000051", 10001, "1,0001"},
        {"-1,00005", -10000, "-1"},       {"0,000049", 0, "0"},           {"0,00009", 1, "0,0001"},
        {"1,5E3", 15000000, "1500"},      {"2,5e-4", 2, "0,0002"},        {",5", 5000, "0,5"},
        {"922337203685477,5807", std::numeric_limits<qint64>::max(), "922337203685477,5807"},
        {"-922337203685477,5808", std::numeric_limits<qint64>::min(), "-922337203685477,5808"},
    };
    for (const Cas& c : cas) {
        const Currency v = StrToCurr(QString::fromUtf8(c.texte));
        EXPECT_EQ(v.Raw(), c.brut) << c.texte;
        EXPECT_EQ(CurrToStr(v), QString::fromUtf8(c.ecrit)) << c.texte;
    }
}

TEST(Currency, BadTextsAreRefused)
{
    for (const char* t : {"", " ", "12.5", "1 234,5", "12,5,0", "abc", "1e", "--1", "922337203685477,5808",
                          "1E20"}) {
        // The starting 9 shows that a refused text leaves the variable untouched.
        Currency c = Currency(9);
        EXPECT_FALSE(TryStrToCurr(QString::fromUtf8(t), c)) << t;
        EXPECT_EQ(c, Currency(9)) << t;
        EXPECT_EQ(StrToCurrDef(QString::fromUtf8(t), Currency(-1)), Currency(-1)) << t;
    }
    try {
        StrToCurr(QStringLiteral("12.5"));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12.5' n'est pas une valeur en virgule flottante correcte");
    }
}

TEST(Currency, FormattedText)
{
    struct Cas {
        qint64 brut;
        TFloatFormat format;
        int chiffres;
        const char* attendu;
    };
    // At most four decimals are written, since the amount holds no more: six asked for 15000 give
    // 1,5000. A value that rounds to zero loses its sign, as -49 does with two decimals.
    const Cas cas[] = {
        {12345678900, ffNumber, 2, "1 234 567,89"},  {12345678950, ffNumber, 2, "1 234 567,90"},
        {-12345678950, ffNumber, 2, "-1 234 567,90"}, {125, ffFixed, 2, "0,01"},
        {-125, ffFixed, 2, "-0,01"},                 {-49, ffFixed, 2, "0,00"},
        {15000, ffFixed, 0, "2"},                    {15000, ffFixed, 6, "1,5000"},
        {125000, ffGeneral, 2, "12,5"},              {12345678900, ffCurrency, 2, "1 234 567,89 €"},
        {-12345678900, ffCurrency, 2, "-1 234 567,89 €"},
        // Half cents round away from zero when written with two decimals.
        {50, ffFixed, 2, "0,01"},   {150, ffFixed, 2, "0,02"},   {250, ffFixed, 2, "0,03"},
        {-50, ffFixed, 2, "-0,01"}, {26750, ffFixed, 2, "2,68"}, {99950, ffNumber, 2, "10,00"},
        {9999950, ffNumber, 2, "1 000,00"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CurrToStrF(Currency::FromRaw(c.brut), c.format, c.chiffres), QString::fromUtf8(c.attendu))
            << c.brut;
}

TEST(Currency, ExplicitSettingsOverrideTheProcess)
{
    TFormatSettings s = TFormatSettings::Francais();
    s.DecimalSeparator = QLatin1Char('.');
    s.CurrencyString.clear();
    // With the currency string empty, these two layouts put the minus first and leave no space at
    // the end.
    s.CurrencyFormat = 1;
    s.NegCurrFormat = 5;
    EXPECT_EQ(StrToCurr(QStringLiteral("12.5"), s), StrToCurr(QStringLiteral("12,5")));
    EXPECT_EQ(CurrToStr(StrToCurr(QStringLiteral("12,5")), s), "12.5");
    EXPECT_EQ(CurrToStrF(StrToCurr(QStringLiteral("-1234,5")), ffCurrency, 2, s), "-1 234.50");
}
