/*
 * Checks how values become literals inside SQL statements: Jet forms, forms chosen by field type,
 * and MySQL text. Field values come in as French text, with a decimal comma and day before month,
 * and leave with a decimal point or as a date call. Text that does not fit its type must raise
 * EConvertError, since numbers and booleans are written without quotes. ZUBValSQLJet and ZUBValSQL
 * give different results for some of the same types, so their tables are kept apart and cannot be
 * merged.
 */
#include "U_ZUBValSQL.h"

#include "Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The call is stored as a function so that it runs inside the loop, beside the name printed on
// failure, and not while the table is being built.
struct CasLitteral {
    const char* nom;
    std::function<QString()> calcul;
    const char* attendu;
};

TDateTime Le5Mars2024A140709()
{
    return EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
}

TEST(ZUBValSQLJet, FormesJet)
{
    // A double quote is doubled inside the delimiters, so a lone one gives four characters, while
    // an apostrophe stays as it is. Milliseconds are cut, not rounded: 9 s 800 stays 9. The
    // combined form writes both halves even when they are zero, and day zero is 30/12/1899. A date
    // read as a time gives midnight.
    const CasLitteral cas[] = {
        {"vrai", [] { return ZUBValSQLJet::Booleen(true); }, "TRUE"},
        {"faux", [] { return ZUBValSQLJet::Booleen(false); }, "FALSE"},
        {"texte simple", [] { return ZUBValSQLJet::Texte(QStringLiteral("abc")); }, "\"abc\""},
        {"guillemet doublé", [] { return ZUBValSQLJet::Texte(QStringLiteral("a\"b")); }, "\"a\"\"b\""},
        {"guillemet seul", [] { return ZUBValSQLJet::Texte(QStringLiteral("\"")); }, "\"\"\"\""},
        {"apostrophe intacte", [] { return ZUBValSQLJet::Texte(QStringLiteral("l'eau")); }, "\"l'eau\""},
        {"texte vide", [] { return ZUBValSQLJet::Texte(QString()); }, "\"\""},
        {"réel", [] { return ZUBValSQLJet::Reel(1234.5); }, "1234.5"},
        {"réel négatif", [] { return ZUBValSQLJet::Reel(-0.01); }, "-0.01"},
        {"réel arrondi à 15 chiffres", [] { return ZUBValSQLJet::Reel(0.1 + 0.2); }, "0.3"},
        {"réel lu avec la virgule", [] { return ZUBValSQLJet::Reel(QStringLiteral("12,5")); }, "12.5"},
        {"date", [] { return ZUBValSQLJet::LaDate(EncodeDate(2024, 3, 5)); }, "DATESERIAL(2024, 3, 5)"},
        {"dernier jour", [] { return ZUBValSQLJet::LaDate(EncodeDate(9999, 12, 31)); }, "DATESERIAL(9999, 12, 31)"},
        {"heure sans millisecondes",
         [] { return ZUBValSQLJet::Heure(EncodeTime(14, 7, 9, 800)); }, "TIMESERIAL(14, 7, 9)"},
        {"date et heure", [] { return ZUBValSQLJet::DateHeure(Le5Mars2024A140709()); },
         "DATESERIAL(2024, 3, 5) + TIMESERIAL(14, 7, 9)"},
        {"date et heure nulles", [] { return ZUBValSQLJet::DateHeure(TDateTime(0.0)); },
         "DATESERIAL(1899, 12, 30) + TIMESERIAL(0, 0, 0)"},
        {"date lue", [] { return ZUBValSQLJet::LaDate(QStringLiteral("05/03/2024")); }, "DATESERIAL(2024, 3, 5)"},
        {"heure d'une date", [] { return ZUBValSQLJet::Heure(QStringLiteral("05/03/2024")); }, "TIMESERIAL(0, 0, 0)"},
        // A time text is read as a time, not refused.
        {"heure lue", [] { return ZUBValSQLJet::Heure(QStringLiteral("14:07:09")); }, "TIMESERIAL(14, 7, 9)"},
        {"date et heure lues", [] { return ZUBValSQLJet::DateHeure(QStringLiteral("05/03/2024 14:07:09")); },
         "DATESERIAL(2024, 3, 5) + TIMESERIAL(14, 7, 9)"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.calcul(), QString::fromUtf8(c.attendu)) << c.nom;
}

// Letter case matters here: "FAUX" gives TRUE, whereas ValeurChamp gives FALSE for the same text
// in a boolean field.
TEST(ZUBValSQLJet, BooleenDUnTexte)
{
    // Only the empty text, "0" and exactly "Faux" are false.
    const struct { const char* texte; const char* attendu; } cas[] = {
        {"", "FALSE"}, {"0", "FALSE"}, {"Faux", "FALSE"}, {"FAUX", "TRUE"},
        {"faux", "TRUE"}, {"00", "TRUE"}, {"1", "TRUE"}, {"Vrai", "TRUE"},
    };
    // Each text is passed in both forms because the language converts a pointer to bool in
    // preference to building a QString. The pointer to "" is not null, so it would then give TRUE
    // where FALSE is expected.
    for (const auto& c : cas) {
        EXPECT_EQ(ZUBValSQLJet::Booleen(QString::fromUtf8(c.texte)), QLatin1String(c.attendu)) << c.texte;
        // A C string literal must reach the text form, not the bool one.
        EXPECT_EQ(ZUBValSQLJet::Booleen(c.texte), QLatin1String(c.attendu)) << c.texte;
    }
}

TEST(ZUBValSQLJet, TextesIllisiblesLevantUneErreurDeConversion)
{
    // The decimal separator on input is the comma, so a point is an error and is not quietly
    // accepted.
    EXPECT_THROW(ZUBValSQLJet::Reel(QStringLiteral("12.5")), EConvertError);
    EXPECT_THROW(ZUBValSQLJet::LaDate(QStringLiteral("31/02/2024")), EConvertError);
    EXPECT_THROW(ZUBValSQLJet::DateHeure(QStringLiteral("demain")), EConvertError);
    // NaN and infinity have no numeric literal in SQL, so they must fail here before they reach a
    // statement.
    EXPECT_THROW(ZUBValSQLJet::Reel(std::nan("")), EConvertError);
    EXPECT_THROW(ZUBValSQL::Double(INFINITY), EConvertError);
}

TEST(ZUBValSQL, MonnaieExacteAvecLePoint)
{
    // The raw value counts ten-thousandths: 12345000 is 1234.5, with the trailing zeros dropped.
    // The two limits need 19 digits, more than a double holds, and the lowest value cannot be
    // negated in 64 bits, so the sign has to be handled without that step.
    const struct { qint64 brut; const char* attendu; } cas[] = {
        {12345000, "1234.5"},
        {-100, "-0.01"},
        {0, "0"},
        {1, "0.0001"},
        {-12345678, "-1234.5678"},
        {10000, "1"},
        {std::numeric_limits<qint64>::max(), "922337203685477.5807"},
        {std::numeric_limits<qint64>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBValSQL::Monnaie(Currency::FromRaw(c.brut)), QLatin1String(c.attendu)) << c.brut;
}

TEST(ZUBValSQL, DoubleEtBooleenFrancais)
{
    EXPECT_EQ(ZUBValSQL::Double(1.5), QLatin1String("1.5"));
    EXPECT_EQ(ZUBValSQL::Double(-2.0), QLatin1String("-2"));
    // Large values switch to an exponent, written with a capital E and no plus sign.
    EXPECT_EQ(ZUBValSQL::Double(1.5e20), QLatin1String("1.5E20"));
    EXPECT_EQ(ZUBValSQL::BooleenFrancais(true), QLatin1String("VRAI"));
    EXPECT_EQ(ZUBValSQL::BooleenFrancais(false), QLatin1String("FAUX"));
}

// One field value with its type and expected literal. In the test of refused values the last
// member stays empty and is not compared.
struct CasChamp {
    TFieldType type;
    const char* valeur;
    const char* attendu;
};

// Blank input depends on the type: numbers give NULL, a boolean gives FALSE, a date gives 0 and a
// string gives an empty literal. Integers are checked but copied as written, so " -7" keeps its
// blank and "+3" its sign.
TEST(ZUBValSQL, ValeurChampParType)
{
    // A date and time takes one of three forms. Midnight leaves only DATESERIAL, a time without a
    // day leaves only TIMESERIAL, and a value with both becomes a quoted day-month-year text. Day
    // zero, 30/12/1899, is written as 0. Strings double the apostrophe and leave the double quote
    // alone. Time, blob and large integer values come out as quoted text.
    const CasChamp cas[] = {
        {ftString, "O'Brien", "'O''Brien'"},
        {ftString, "", "''"},
        {ftWideString, "a\"b", "'a\"b'"},
        {ftMemo, "ligne", "'ligne'"},
        {ftString, "x' OR '1'='1", "'x'' OR ''1''=''1'"},
        {ftInteger, "   ", "NULL"},
        {ftSmallint, "12", "12"},
        {ftAutoInc, " -7", " -7"},
        {ftWord, "+3", "+3"},
        {ftBoolean, "FAUX", "FALSE"},
        {ftBoolean, "", "FALSE"},
        {ftBoolean, "0", "FALSE"},
        {ftBoolean, "vrai", "TRUE"},
        {ftBoolean, "-1", "TRUE"},
        {ftBoolean, "true", "TRUE"},
        {ftBoolean, "FALSE", "FALSE"},
        {ftFloat, "12,5", "12.5"},
        {ftFloat, " ", "NULL"},
        {ftFloat, "-0,001", "-0.001"},
        // Amounts keep every digit: a double would stop at 15.
        {ftCurrency, "1234567890123,4567", "1234567890123.4567"},
        {ftBCD, "-0,01", "-0.01"},
        {ftDate, "", "0"},
        {ftDate, "30/12/1899", "0"},
        {ftDate, "05/03/2024", "DATESERIAL(2024,3,5)"},
        {ftDateTime, "05/03/2024 00:00:00", "DATESERIAL(2024,3,5)"},
        {ftDateTime, "05/03/2024 14:07:09", "'05-03-2024 14:07:09'"},
        {ftDateTime, "14:07:09", "TIMESERIAL(14,7,9)"},
        {ftDateTime, "31/12/9999 23:59:59", "'31-12-9999 23:59:59'"},
        {ftTime, "14:07", "'14:07'"},
        {ftBlob, "a'b", "'a''b'"},
        {ftLargeint, "12", "'12'"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBValSQL::ValeurChamp(c.type, QString::fromUtf8(c.valeur)), QString::fromUtf8(c.attendu))
            << c.type << " " << c.valeur;
}

TEST(ZUBValSQL, ValeurChampMemoPerdSonCaractereZeroFinal)
{
    const QString memo = QStringLiteral("abc") + QChar(0);
    // Only the memo type drops the final NUL; a string field keeps the same character inside its
    // quotes.
    EXPECT_EQ(ZUBValSQL::ValeurChamp(ftWideMemo, memo), QLatin1String("'abc'"));
    // The expected text is built from the QString itself, because a C string would stop at the
    // NUL.
    EXPECT_EQ(ZUBValSQL::ValeurChamp(ftString, memo), QLatin1Char('\'') + memo + QLatin1Char('\''));
}

TEST(ZUBValSQL, ValeurChampRefuseCeQuiNEstPasDuType)
{
    // Integers and Booleans go into the statement bare: anything else could
    // change the statement, so it is refused.
    const CasChamp cas[] = {
        {ftInteger, "1; DELETE FROM T", ""},
        {ftInteger, "1 2", ""},
        {ftInteger, "$1F", ""},
        {ftInteger, "\u00A012\u00A0", ""},   // trimmed as every text is: blanks and control characters only
        {ftBoolean, "OUI", ""},
        {ftBoolean, "TRUE OR 1=1", ""},
        {ftFloat, "12.5", ""},
        {ftCurrency, "abc", ""},
        {ftDate, "31/02/2024", ""},
    };
    // Blanks are trimmed only at the ends, so "1 2" fails, and "$1F" shows that hexadecimal
    // notation is not taken as an integer.
    for (const auto& c : cas)
        EXPECT_THROW(ZUBValSQL::ValeurChamp(c.type, QString::fromUtf8(c.valeur)), EConvertError) << c.valeur;
}

TEST(ZUBValSQLJet, ValeurParType)
{
    // The text comes first and the type second, the reverse of ValeurChamp. Results differ too: a
    // time becomes TIMESERIAL and a large integer is written bare, where ValeurChamp quotes both.
    // The amount has 17 digits, so passing through a double would change its end.
    const struct { const char* valeur; TFieldType type; const char* attendu; } cas[] = {
        {"a\"b", ftString, "\"a\"\"b\""},
        {"a\"b", ftWideString, "\"a\"\"b\""},
        {"x", ftMemo, "\"x\""},
        {"Faux", ftBoolean, "FALSE"},
        {"12,5", ftFloat, "12.5"},
        {"1234567890123,4567", ftCurrency, "1234567890123.4567"},
        {"05/03/2024", ftDate, "DATESERIAL(2024, 3, 5)"},
        {"14:07:09", ftTime, "TIMESERIAL(14, 7, 9)"},
        {"05/03/2024 14:07:09", ftDateTime, "DATESERIAL(2024, 3, 5) + TIMESERIAL(14, 7, 9)"},
        {"42", ftInteger, "42"},
        {"-42", ftLargeint, "-42"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBValSQLJet::Valeur(QString::fromUtf8(c.valeur), c.type), QString::fromUtf8(c.attendu)) << c.valeur;
    EXPECT_THROW(ZUBValSQLJet::Valeur(QStringLiteral("42 OR 1=1"), ftInteger), EConvertError);
    // A blob has no Jet form here and is refused, whereas ValeurChamp quotes it.
    EXPECT_THROW(ZUBValSQLJet::Valeur(QStringLiteral("x"), ftBlob), EConvertError);
}

TEST(ZUBValSQL, TexteMySQLEchappe)
{
    // MySQL text is escaped with backslashes, not by doubling quotes. Each character is treated on
    // its own: a backslash followed by an apostrophe, two characters, becomes four. Tab, line
    // feed, carriage return and NUL become a backslash and a letter or 0. Accents and typographic
    // signs pass unchanged.
    const struct { QString valeur; const char* attendu; } cas[] = {
        {QStringLiteral("C:\\DOSSIER"), "'C:\\\\DOSSIER'"},
        {QStringLiteral("l'a \"b\""), "'l\\'a \\\"b\\\"'"},
        {QStringLiteral("a\tb\nc\rd"), "'a\\tb\\nc\\rd'"},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "'a\\0b'"},
        {QStringLiteral("\\'"), "'\\\\\\''"},
        {QStringLiteral("été"), "'été'"},
        {QString(), "''"},
        {QString::fromUtf8("€‰Œ„ – ÿ"), "'€‰Œ„ – ÿ'"},
        {QString(300, u'x') + u'\'' + QString(300, u'y'), nullptr},
    };
    for (const auto& c : cas) {
        // A null expected text marks the long case, whose result is built here: 300 letters on
        // each side of one escaped apostrophe.
        const QString attendu = c.attendu ? QString::fromUtf8(c.attendu)
                                          : QStringLiteral("'") + QString(300, u'x') + QStringLiteral("\\'") + QString(300, u'y')
                                                + QStringLiteral("'");
        EXPECT_EQ(ZUBValSQL::TexteMySQL(c.valeur), attendu) << c.valeur.toStdString();
        // Written after a separator, at the end of a text already there (the long case outgrows
        // its room).
        for (const QChar avant : {QChar(u'('), QChar(u',')}) {
            // The line starts afresh for each separator. The result must be the old text, the
            // separator, then the very literal that TexteMySQL returns, so the two functions
            // cannot drift apart.
            QString ligne = QStringLiteral("(1");
            ZUBValSQL::AjouterTexteMySQL(ligne, avant, c.valeur);
            EXPECT_EQ(ligne, QStringLiteral("(1") + avant + attendu) << c.valeur.toStdString();
        }
    }
}

} // namespace
