/*
 * Checks the writing and reading of reals and integers as text, format strings, and the trim and
 * case helpers. Expected texts are in the French layout, with a decimal comma and € after the
 * amount, unless a TFormatSettings argument replaces it. Besides tables of cases, long series of
 * pseudo-random values are compared with a reference: the general form for writing,
 * std::from_chars for reading. Reading functions come in three kinds that must refuse the same
 * texts: one raises EConvertError, one returns false, one gives a default.
 */
#include "Exceptions.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace {

QString u(const char* texte)
{
    return QString::fromUtf8(texte);
}

// Returns the message of the EConvertError raised by action, or a text that matches no expected
// message when nothing is raised. Any other exception passes through and fails the test.
QString messageDe(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EConvertError& e) {
        return e.Message();
    }
    return QStringLiteral("aucune erreur");
}

} // namespace

TEST(Format, IndexWidthPrecisionAndTypes)
{
    const QString texte = QStringLiteral("Compte");
    struct Cas {
        QString format;
        QList<TVarRec> arguments;
        const char* attendu;
    };
    // An explicit index also moves the position for the next plain item: in %1:s %0:s %s, the last
    // one follows index 0 and takes argument 1. A star takes its width or precision from the
    // arguments, before the value, so %*d with 4 and 7 is 7 in four columns. Negative numbers keep
    // their own size: %u turns an int -1 into 4294967295, and %x a qint64 -1 into sixteen F.
    const QList<Cas> cas = {
        {u("%s (%d)"), {texte, 12}, "Compte (12)"},
        {u("%1:s %0:s %s"), {u("a"), u("b")}, "b a b"},
        {u("%0:s-%0:s-%s"), {u("x"), u("y")}, "x-x-y"},
        {u("%.2d s %.3d ms"), {7, 5}, "07 s 005 ms"},
        {u("%.2d%s%.2d%1:s%3:.2d"), {9, u(":"), 5, 7}, "09:05:07"},
        {u("[%5s][%-5s][%.2s]"), {u("ab"), u("ab"), u("abc")}, "[   ab][ab   ][ab]"},
        {u("[%*d][%-*d][%.*d]"), {4, 7, 3, 7, 3, 7}, "[   7][7  ][007]"},
        {u("%d %d %u %x"), {-5, qint64(1) << 40, -1, 255}, "-5 1099511627776 4294967295 FF"},
        {u("%x %.4x"), {qint64(-1), 10}, "FFFFFFFFFFFFFFFF 000A"},
        {u("%f|%.3f|%.0f"), {1234.5, 2.0005, 2.5}, "1234,50|2,001|3"},
        {u("%n|%.1n"), {1234567.891, -1234.56}, "1 234 567,89|-1 234,6"},
        {u("%e"), {1234.5}, "1,23450000000000E+003"},
        {u("%.3e"), {-0.000123456}, "-1,23E-004"},
        {u("%g|%g|%g"), {0.1 + 0.2, 1e20, 1e-5}, "0,3|1E020|1E-005"},
        {u("%m|%m"), {1234.5, Currency(-3)}, "1 234,50 €|-3,00 €"},
        {u("%f"), {Currency::FromRaw(125)}, "0,01"},
        {u("%s %s %s"), {QChar(u'é'), Variant(2.5), Variant::Null()}, "é 2,5 "},
        {u("%d|%f"), {Variant(12), Variant(u("1,5"))}, "12|1,50"},
        {u("100%% %s"), {u("net")}, "100% net"},
        {u("sans argument"), {}, "sans argument"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Format(c.format, c.arguments), u(c.attendu)) << c.format.toStdString();
    EXPECT_EQ(Format(QStringLiteral("ligne %d: %s"), {3, "journal"}), "ligne 3: journal");
    // Widths and precisions are taken at most at 4096, however large they are written.
    EXPECT_EQ(Format(u("%1000000000d"), {1}).size(), 4096);
    EXPECT_EQ(Format(u("%*s"), {2000000000, u("a")}).size(), 4096);
    EXPECT_EQ(Format(u("%.1000000000d"), {1}).size(), 4096);
    EXPECT_EQ(Format(u("%.*d"), {2000000000, 1}).size(), 4096);
}

TEST(Format, BadFormatsAndArgumentsRaise)
{
    struct Cas {
        QString format;
        QList<TVarRec> arguments;
        const char* message;
    };
    // A plain integer is refused by %f and %s, though a Variant is converted. A wrong type or an
    // unknown letter gives the first message, an index past the last argument the second: %2:s
    // needs a third argument where there are two.
    const QList<Cas> cas = {
        {u("%d"), {u("12")}, "Format '%d' incorrect ou incompatible avec l'argument"},
        {u("%s"), {12}, "Format '%s' incorrect ou incompatible avec l'argument"},
        {u("%f"), {12}, "Format '%f' incorrect ou incompatible avec l'argument"},
        {u("%s"), {true}, "Format '%s' incorrect ou incompatible avec l'argument"},
        {u("%k"), {1}, "Format '%k' incorrect ou incompatible avec l'argument"},
        {u("abc %"), {1}, "Format 'abc %' incorrect ou incompatible avec l'argument"},
        {u("%*d"), {u("x"), 1}, "Format '%*d' incorrect ou incompatible avec l'argument"},
        {u("%s %s"), {u("a")}, "Aucun argument pour le format '%s %s'"},
        {u("%2:s"), {u("a"), u("b")}, "Aucun argument pour le format '%2:s'"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(messageDe([&] { Format(c.format, c.arguments); }), u(c.message)) << c.format.toStdString();
}

TEST(FloatToStr, FifteenDigitsAndExponentRule)
{
    struct Cas {
        double valeur;
        const char* attendu;
    };
    // Rounding to fifteen digits comes before the choice of form: 0.1 + 0.2 becomes 0,3, and
    // 999999999999999.9 rounds up to 10^15 and so takes the exponent. Fixed notation runs from
    // 0.0001 to below 10^15. The exponent has no plus sign and no padding, and negative zero loses
    // its sign.
    const Cas cas[] = {
        {0.1 + 0.2, "0,3"},         {1.0 / 3.0, "0,333333333333333"}, {2.0 / 3.0, "0,666666666666667"},
        {-12.5, "-12,5"},           {100.0, "100"},                   {0.0, "0"},
        {-0.0, "0"},                {0.0001, "0,0001"},               {0.00001, "1E-5"},
        {0.000012345, "1,2345E-5"}, {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1,23456789012346E15"},                  {1e20, "1E20"},
        {999999999999999.9, "1E15"}, {999999999999999.0, "999999999999999"}, {-999999999999999.0, "-999999999999999"},
        {1e15, "1E15"}, {-7.0, "-7"}, {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"}, {std::nan(""), "NAN"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(FloatToStr(c.valeur), u(c.attendu)) << c.valeur;
}

// The digits of a double are those of printf's correctly rounded "%.17e", ties and subnormals
// included.
TEST(FloatToDecimal, DigitsOfPrintf)
{
    const double valeurs[] = {0.1, 1.0 / 3.0, 2.675, 0.125, 1e23, 9007199254740993.0, 123456789012345678.0,
                              std::ldexp(1.0, -60), std::ldexp(1.0, 70), std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
                              -1234.5678, 5e-324 * 3, 0.5, 1.0};
    for (const double v : valeurs) {
        char tampon[40];
        // The positions used below rely on this layout: digit at 0, point at 1, 17 digits from 2,
        // e at 19 and the signed exponent from 20. Without fabs a minus sign would shift them all.
        std::snprintf(tampon, sizeof tampon, "%.17e", std::fabs(v));
        QByteArray chiffres = QByteArray(tampon, 1) + QByteArray(tampon + 2, 17);
        while (chiffres.endsWith('0'))
            chiffres.chop(1);
        const TFloatRec r = FloatToDecimal(v);
        EXPECT_EQ(r.Digits, chiffres) << tampon;
        // Exponent places the point before the first digit, one more than printf's: 1234.5678
        // prints as e+03 and gives 4, 0.1 prints as e-01 and gives 0.
        EXPECT_EQ(r.Exponent, std::atoi(tampon + 20) + 1) << tampon;
        EXPECT_EQ(r.Negative, v < 0) << tampon;
    }
}

// FloatToStr writes most reals from their shortest digits: the text must stay the general form's
// of fifteen digits, for amounts, ratios, the edges of the fixed form and any bit pattern.
TEST(FloatToStr, SameTextAsTheGeneralForm)
{
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    std::mt19937_64 hasard(20261213);
    std::vector<double> valeurs = {1e-4, 0.00009999999999999999, 0.000123456789012345, 99999999999999.98,
                                   123456789012.345, 0.1 + 0.7, 1.0 / 7.0, -2.5e-4, 4503599627370495.5};
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = hasard();
        double quelconque = 0;
        // Any 64-bit pattern is a double, so NaN, infinities and subnormals can come up too;
        // memcpy reads the bits without breaking the aliasing rules.
        std::memcpy(&quelconque, &bits, sizeof quelconque);
        valeurs.push_back(quelconque);
        valeurs.push_back(static_cast<double>(static_cast<std::int64_t>(bits % 10000000000000) - 5000000000000) / 100.0);
        // The + 1 keeps the divisor between 1 and 997, never zero.
        valeurs.push_back(static_cast<double>(bits % 1000003) / static_cast<double>(bits % 997 + 1));
        valeurs.push_back(std::ldexp(static_cast<double>(bits % 100000 + 1), static_cast<int>(bits % 120) - 70));
        // Integers of up to fifteen digits over 10 to 10^5, and reals next to them.
        const double decimal = static_cast<double>(static_cast<std::int64_t>(bits >> 14) % 1000000000000000) / std::pow(10.0, static_cast<double>(bits % 5 + 1));
        valeurs.push_back(decimal);
        valeurs.push_back(std::nextafter(decimal, 0.0));
    }
    // Each edge is tried with the doubles just below and just above it, in both signs, where a
    // wrong choice of form or a wrong rounding would show.
    for (const double bord : {1e11, 1e-4, 0.00015, 99999999999.9999, 99999999999.99999, 0.0005, 0.5, 1234.5})
        for (const double v : {bord, std::nextafter(bord, 0.0), std::nextafter(bord, 1e300)})
            valeurs.insert(valeurs.end(), {v, -v});
    TFormatSettings point = TFormatSettings::Francais();
    point.DecimalSeparator = QLatin1Char('.');
    // The 0 passed as digits sets no minimum width for the exponent, so the general form gives
    // 1E-5 as FloatToStr does, not 1E-05.
    for (const TFormatSettings& s : {TFormatSettings::Francais(), point})
        for (const double v : valeurs)
            ASSERT_EQ(FloatToStr(v, s), FloatToStrF(v, ffGeneral, 15, 0, s)) << v;
}

// Short texts are read without the general reading: the value must stay the correctly rounded
// one, as the standard library's reading gives it, signs of zero and lone separators included.
TEST(StrToFloat, ShortTextsReadExactly)
{
    std::mt19937_64 hasard(1213);
    QStringList textes = {u("-0"), u("+5"), u(",5"), u("5,"), u("0,1"), u("-0,0"), u("123456789012345"),
                          u("1234567890123456"), u("0,000000000000001"), u("99999999999999,9"), u("007")};
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = hasard();
        const QString entier = QString::number(bits % 1000000000000000);
        // The cut may fall at either end: 123 can become ,123 or 1,23 or 12,3 or 123 followed by
        // the comma.
        const int coupe = static_cast<int>(bits % (entier.size() + 1));
        textes << entier.left(coupe) + u',' + entier.mid(coupe);
    }
    for (const QString& texte : textes) {
        const QByteArray lisible = QString(texte).replace(u',', u'.').toLatin1();
        // from_chars accepts a leading minus but not a plus, so the plus is skipped.
        const char* debut = lisible.constData() + (lisible.startsWith('+') ? 1 : 0);
        double attendu = 0;
        std::from_chars(debut, lisible.constData() + lisible.size(), attendu);
        double lu = 1;
        ASSERT_TRUE(TryStrToFloat(texte, lu)) << texte.toStdString();
        ASSERT_EQ(lu, attendu) << texte.toStdString();
        // -0.0 equals 0.0 for ==, so only signbit tells that the minus of -0,0 was kept.
        ASSERT_EQ(std::signbit(lu), std::signbit(attendu)) << texte.toStdString();
    }
    double lu = 0;
    EXPECT_FALSE(TryStrToFloat(u(","), lu));
    EXPECT_FALSE(TryStrToFloat(u("1,2,3"), lu));
    EXPECT_FALSE(TryStrToFloat(u("-"), lu));
}

TEST(FloatToStrF, Layouts)
{
    struct Cas {
        double valeur;
        TFloatFormat format;
        int precision, chiffres;
        const char* attendu;
    };
    // Exact halves go away from zero: 0.125 gives 0,13. Grouping follows rounding, so -999.5
    // becomes -1 000. ffFixed gives up for 1e20, which has more whole digits than the precision of
    // 15, and writes the exponent form. For ffExponent and ffGeneral the last number is the
    // minimum count of exponent digits, hence E+03.
    const Cas cas[] = {
        {2.675, ffFixed, 15, 2, "2,67"},             // the double lies just below the half
        {0.125, ffFixed, 15, 2, "0,13"},
        {-0.125, ffFixed, 15, 2, "-0,13"},
        {-0.001, ffFixed, 15, 2, "0,00"},
        {1234567.891, ffNumber, 15, 2, "1 234 567,89"},
        {-999.5, ffNumber, 15, 0, "-1 000"},
        {1234.5, ffExponent, 4, 2, "1,235E+03"},
        {0.0, ffExponent, 3, 2, "0,00E+00"},
        {1234.5, ffCurrency, 15, 2, "1 234,50 €"},
        {-1234.5, ffCurrency, 15, 2, "-1 234,50 €"},
        {1e20, ffFixed, 15, 2, "1E20"},
        {12.5, ffGeneral, 2, 0, "13"},
        {0.00001234, ffGeneral, 3, 2, "1,23E-05"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(FloatToStrF(c.valeur, c.format, c.precision, c.chiffres), u(c.attendu)) << c.valeur;
}

TEST(FormatFloat, SectionsPlaceholdersAndExponents)
{
    struct Cas {
        const char* format;
        double valeur;
        const char* attendu;
    };
    // Semicolons split the sections: positive, negative, zero. A negative section brings its own
    // marks, so -5.5 gives (5,50); with a single section the minus is added in front. The zero
    // section is chosen after rounding: 0.001 at two decimals is zero and gives rien. Whole digits
    // beyond the placeholders are kept, # drops a zero where 0 writes it, and literals can stand
    // between digits, as in 12-34.
    const Cas cas[] = {
        {"#,##0.00", 1234.5, "1 234,50"},      {"#,##0.00", -1234567.891, "-1 234 567,89"},
        {"0.##", 1.5, "1,5"},                  {"0.##", 1.0, "1"},
        {"#", 0.0, ""},                        {"#.##", 0.5, ",5"},
        {"000", 7.0, "007"},                   {"0", 1234.0, "1234"},
        {"00.0", 1234.56, "1234,6"},           {"0.00E+00", 12345.0, "1,23E+04"},
        {"0.0e-0", 0.00012, "1,2e-4"},         {"0.0E+00", 0.0, "0,0E+00"},
        {"0.00;(0.00)", -5.5, "(5,50)"},       {"0.00;(0.00);\"zéro\"", 0.0, "zéro"},
        {"0.00;;'rien'", 0.001, "rien"},       {"0.00", -0.001, "0,00"},
        {"'Total : '#,##0 'EUR'", 1500.0, "Total : 1 500 EUR"},
        {"00-00", 1234.0, "12-34"},            {"", 0.1 + 0.2, "0,3"},
        {"0.00", 2.675, "2,67"},               {"#,##0", 999999.5, "1 000 000"},
        {"0E+0#", 1234.0, "1E+22"},            // a placeholder after the exponent takes a digit too
    };
    for (const Cas& c : cas)
        EXPECT_EQ(FormatFloat(u(c.format), c.valeur), u(c.attendu)) << c.format << " / " << c.valeur;
}

TEST(StrToFloat, AcceptanceUnderTheProcessSettings)
{
    struct Cas {
        const char* texte;
        double valeur;
    };
    // Spaces around the number are accepted and one side of the comma may be empty. A value too
    // small becomes 0.0, while one too large, 1e400 below, is refused.
    const Cas bons[] = {
        {"12,5", 12.5}, {"  -12,5  ", -12.5}, {"+3", 3.0},     {",5", 0.5},     {"5,", 5.0},
        {"1E3", 1000.0}, {"1,5e-2", 0.015},   {"0,1", 0.1},    {"1e-400", 0.0}, {"007", 7.0},
    };
    for (const Cas& c : bons)
        EXPECT_EQ(StrToFloat(u(c.texte)), c.valeur) << c.texte;
    for (const char* t : {"12.5", "", " ", "1 000", "1,2,3", "abc", "1e", "1e+", "--1", "1e400", "0x10", ",", "12,5a"}) {
        double v = 9.0;
        EXPECT_FALSE(TryStrToFloat(u(t), v)) << t;
        EXPECT_EQ(v, 9.0) << t;
        EXPECT_EQ(StrToFloatDef(u(t), -1.0), -1.0) << t;
    }
    EXPECT_EQ(messageDe([] { StrToFloat(QStringLiteral("12.5")); }),
              "'12.5' n'est pas une valeur en virgule flottante correcte");
    TFormatSettings point = TFormatSettings::Francais();
    point.DecimalSeparator = QLatin1Char('.');
    EXPECT_EQ(StrToFloat(QStringLiteral("12.5"), point), 12.5);
    EXPECT_EQ(FloatToStr(12.5, point), "12.5");
}

TEST(StrToInt, AcceptanceAndRanges)
{
    struct Cas {
        const char* texte;
        qint64 valeur;
    };
    // Hexadecimal starts with $, 0x or x and may fill all 32 bits, so $FFFFFFFF is -1, while
    // decimal 2147483648 is refused as out of range. Leading spaces are skipped but trailing ones
    // are refused, unlike in StrToFloat.
    const Cas bons32[] = {
        {"12", 12}, {"  -12", -12}, {"+7", 7}, {"$FF", 255}, {"0x1f", 31}, {"x10", 16}, {"-$10", -16},
        {"2147483647", 2147483647}, {"-2147483648", -2147483648LL}, {"$FFFFFFFF", -1}, {"007", 7},
    };
    for (const Cas& c : bons32)
        EXPECT_EQ(StrToInt(u(c.texte)), c.valeur) << c.texte;
    for (const char* t : {"", " ", "12 ", "1.5", "1,5", "2147483648", "-2147483649", "$100000000", "$", "0x", "1e3", "abc"}) {
        int v = 9;
        EXPECT_FALSE(TryStrToInt(u(t), v)) << t;
        EXPECT_EQ(v, 9) << t;
        EXPECT_EQ(StrToIntDef(u(t), -1), -1) << t;
    }
    EXPECT_EQ(messageDe([] { StrToInt(QStringLiteral("12a")); }), "'12a' n'est pas une valeur entière correcte");

    EXPECT_EQ(StrToInt64(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    EXPECT_EQ(StrToInt64(QStringLiteral("-9223372036854775808")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF")), -1);
    EXPECT_EQ(StrToInt64(QStringLiteral("2147483648")), 2147483648LL);
    EXPECT_THROW(StrToInt64(QStringLiteral("9223372036854775808")), EConvertError);
    EXPECT_EQ(StrToInt64Def(QStringLiteral("x"), 4), 4);
}

TEST(IntegerText, IntToStrAndIntToHex)
{
    EXPECT_EQ(IntToStr(-42), "-42");
    EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The second argument is a minimum: longer values are not cut. A negative number is written at
    // the full width of its type, eight digits for int and sixteen for qint64.
    EXPECT_EQ(IntToHex(0x12345, 2), "12345");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(qint64(-1), 2), "FFFFFFFFFFFFFFFF");
}

TEST(TextHelpers, TrimAndCase)
{
    // Control characters are trimmed like spaces: \x01 goes as well.
    EXPECT_EQ(Trim(u(" \t\r\n abc \x01 ")), "abc");
    EXPECT_EQ(TrimLeft(u("  a b  ")), "a b  ");
    EXPECT_EQ(TrimRight(u("  a b  ")), "  a b");
    EXPECT_EQ(Trim(u("\u00a0a\u00a0")), u("\u00a0a\u00a0"));   // a no-break space is not trimmed
    // UpperCase and LowerCase change only the unaccented letters; accents need the Ansi versions
    // below.
    EXPECT_EQ(UpperCase(u("abc éçà xyz")), u("ABC éçà XYZ"));
    EXPECT_EQ(LowerCase(u("ABC ÉÇÀ XYZ")), u("abc ÉÇÀ xyz"));
    // Only the letters from the first one to change on are rewritten, in a copy; a text without
    // any comes back as it is, and a null text as an empty one that is not null.
    const QString dejaMajuscules = u("LE_CODE @[`{ 09");
    const QString source = u("LE_code_z");
    // In ASCII, ` and { stand just before a and just after z, so a letter range one character too
    // wide would change them.
    EXPECT_EQ(UpperCase(dejaMajuscules), dejaMajuscules);
    EXPECT_EQ(UpperCase(source), u("LE_CODE_Z"));
    EXPECT_EQ(source, u("LE_code_z"));
    EXPECT_EQ(LowerCase(u("abc_D")), u("abc_d"));
    for (const QString& vide : {UpperCase(QString()), LowerCase(QString()), UpperCase(u(""))}) {
        EXPECT_TRUE(vide.isEmpty());
        EXPECT_FALSE(vide.isNull());
    }
    EXPECT_EQ(AnsiUpperCase(u("éçà")), u("ÉÇÀ"));
    EXPECT_EQ(AnsiLowerCase(u("ÉÇÀ")), u("éçà"));
    // Case is ignored for the unaccented letters alone, so é and É differ.
    EXPECT_TRUE(SameText(u("Compte"), u("COMPTE")));
    EXPECT_FALSE(SameText(u("é"), u("É")));
    EXPECT_LT(CompareText(u("abc"), u("ABD")), 0);
    EXPECT_GT(CompareText(u("abcd"), u("ABC")), 0);
}

TEST(Format, SettingsForcedAtStartUp)
{
    // The start-up of the application empties the currency string and puts
    // the sign before the amount.
    TFormatSettings s = TFormatSettings::Francais();
    // Clearing the currency string must also take away the space that separates it from the
    // amount: -1 234,50 ends with its last digit.
    s.CurrencyString.clear();
    s.CurrencyFormat = 1;
    s.NegCurrFormat = 5;
    EXPECT_EQ(Format(QStringLiteral("solde: %m"), {-1234.5}, s), "solde: -1 234,50");
    EXPECT_EQ(Format(QStringLiteral("%m"), {Currency(12)}, s), "12,00");
    EXPECT_EQ(FloatToStrF(0.5, ffCurrency, 15, 2, s), "0,50");
}
