/*
 * Pins down conversions between dates, compact database strings, displayed texts, durations and
 * decimal hours, then calendar and accounting-period arithmetic. Dates are day counts whose
 * fraction is the time of day, while decimal hours are Currency values compared in
 * ten-thousandths. Small helpers build the expected values and capture exception messages, and
 * most tests run a table of cases through one or more conversions. Malformed text is refused
 * either by an EZUBException whose full message is compared, by an EConvertError or ERangeError,
 * or by a false result with a message, depending on the method.
 */
#include "U_ZUBDateHeure.h"

#include "Exceptions.h"
#include "U_ZUBException.h"

#include <gtest/gtest.h>

namespace {

// Gives midnight of the day, a whole number of days, so results without a time can be compared
// exactly.
TDateTime J(int annee, int mois, int jour)
{
    return EncodeDate(annee, mois, jour);
}

// Milliseconds are fixed at 0. The date and the time fraction share one floating-point value,
// which is why computed results are mostly compared with EXPECT_DOUBLE_EQ.
TDateTime JH(int annee, int mois, int jour, int heure, int minute = 0, int seconde = 0)
{
    return EncodeDateTime(annee, mois, jour, heure, minute, seconde, 0);
}

// Takes the raw count of ten-thousandths, so 15050 means 1.5050 hours. Building from an integer
// keeps floating-point rounding out of the expected value.
Currency Heures(qint64 dixMilliemes)
{
    return Currency::FromRaw(dixMilliemes);
}

// The message of the EZUBException raised by `appel`, or "" when none is.
template <class F>
QString MessageZUB(F appel)
{
    // Only EZUBException is caught: another exception type leaves the helper and fails the test.
    // The code is checked here so that callers need to compare only the message, and a call that
    // raises nothing returns an empty text, which cannot match an expected message.
    try {
        appel();
    } catch (const EZUBException& e) {
        EXPECT_EQ(e.Code(), 1);
        return e.Message();
    }
    return QString();
}

TEST(ZUBDateHeure, ChainesCompactesLues)
{
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineDateBaseEnDateTime(QStringLiteral("20240229")), J(2024, 2, 29));
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineDateBaseEnDateTime(QStringLiteral("99991231")), J(9999, 12, 31));
    // An empty string is accepted and gives the zero date; the time and date-time readers follow
    // the same rule.
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineDateBaseEnDateTime(QString()), TDateTime(0.0));
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineHeureBaseEnDateTime(QStringLiteral("235959")), EncodeTime(23, 59, 59, 0));
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineHeureBaseEnDateTime(QString()), TDateTime(0.0));
    EXPECT_DOUBLE_EQ(ZUBDateHeure::ConvertirChaineDateHeureBaseEnDateTime(QStringLiteral("20240305140709")),
                     JH(2024, 3, 5, 14, 7, 9));
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineDateHeureBaseEnDateTime(QString()), TDateTime(0.0));
    // 29/02/2023 does not exist: the date encoder says so.
    EXPECT_THROW(ZUBDateHeure::ConvertirChaineDateBaseEnDateTime(QStringLiteral("20230229")), EConvertError);
    // Day 31 lies within the general 1-31 range, so the refusal comes from the encoder as
    // EConvertError. Day 32, in the next test, is stopped earlier with an EZUBException.
    EXPECT_THROW(ZUBDateHeure::ConvertirChaineDateBaseEnDateTime(QStringLiteral("20240431")), EConvertError);
}

TEST(ZUBDateHeure, ChainesCompactesRefusees)
{
    // The message starts with the method and parameter names, so the date and time readers need
    // separate prefixes even where the details are worded alike.
    const QString date = QStringLiteral("ZUBDateHeure.ConvertirChaineDateBaseEnDateTime(ChaineDate) (1) : ");
    const QString heure = QStringLiteral("ZUBDateHeure.ConvertirChaineHeureBaseEnDateTime(ChaineHeure) (1) : ");
    // Rows follow three checks in order: length, digits, then ranges. "2024-3-5" has eight
    // characters, so it passes the length check and is refused for its dashes; "20241301" passes
    // both and is refused for month 13. For times, hour 24, minute 60 and second 60 are the first
    // values out of range.
    const struct { QString texte; bool estDate; QString details; } cas[] = {
        {QStringLiteral("2024031"), true, QStringLiteral("Le format donné est invalide (\"2024031\")")},
        {QStringLiteral("202403051"), true, QStringLiteral("Le format donné est invalide (\"202403051\")")},
        {QStringLiteral("2024AB01"), true, QStringLiteral("La date donnée est invalide (\"2024AB01\")")},
        {QStringLiteral("2024-3-5"), true, QStringLiteral("La date donnée est invalide (\"2024-3-5\")")},
        {QStringLiteral("20241301"), true, QStringLiteral("La date donnée est incohérente (\"20241301\")")},
        {QStringLiteral("20240001"), true, QStringLiteral("La date donnée est incohérente (\"20240001\")")},
        {QStringLiteral("20240100"), true, QStringLiteral("La date donnée est incohérente (\"20240100\")")},
        {QStringLiteral("20240132"), true, QStringLiteral("La date donnée est incohérente (\"20240132\")")},
        {QStringLiteral("12345"), false, QStringLiteral("Le format donné est invalide (\"12345\")")},
        {QStringLiteral("12h345"), false, QStringLiteral("La date donnée est invalide (\"12h345\")")},
        {QStringLiteral("240000"), false, QStringLiteral("La date donnée est incohérente (\"240000\")")},
        {QStringLiteral("126000"), false, QStringLiteral("La date donnée est incohérente (\"126000\")")},
        {QStringLiteral("120060"), false, QStringLiteral("La date donnée est incohérente (\"120060\")")},
    };
    for (const auto& c : cas) {
        const QString message = MessageZUB([&] {
            if (c.estDate)
                ZUBDateHeure::ConvertirChaineDateBaseEnDateTime(c.texte);
            else
                ZUBDateHeure::ConvertirChaineHeureBaseEnDateTime(c.texte);
        });
        EXPECT_EQ(message, (c.estDate ? date : heure) + c.details) << c.texte.toStdString();
    }
    // The combined form needs 14 characters. Ten are refused under the combined method's own name,
    // not under that of the date or time reader.
    EXPECT_EQ(MessageZUB([] { ZUBDateHeure::ConvertirChaineDateHeureBaseEnDateTime(QStringLiteral("2024030514")); }),
              QStringLiteral("ZUBDateHeure.ConvertirChaineDateHeureBaseEnDateTime(ChaineDateHeure) (1) : "
                             "Le format donné est invalide (\"2024030514\")"));
}

TEST(ZUBDateHeure, ChainesDateEtBase)
{
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineDateEnChaineBase(QStringLiteral("05/03/2024")), QLatin1String("20240305"));
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineBaseEnChaineDate(QStringLiteral("20240305")), QLatin1String("05/03/2024"));
    EXPECT_EQ(ZUBDateHeure::ConvertirAnMoJoEnChaineBase(2024, 3, 5), QLatin1String("20240305"));
    EXPECT_EQ(ZUBDateHeure::ConvertirAnMoJoEnChaineBase(QStringLiteral("9999"), QStringLiteral("12"),
                                                       QStringLiteral("31")),
              QLatin1String("99991231"));
    // The numeric overload checks that the day exists instead of just padding the numbers; the
    // text overload also raises EConvertError when a part is not a number.
    EXPECT_THROW(ZUBDateHeure::ConvertirAnMoJoEnChaineBase(2023, 2, 29), EConvertError);
    EXPECT_THROW(ZUBDateHeure::ConvertirAnMoJoEnChaineBase(QStringLiteral("2024"), QStringLiteral("mars"),
                                                          QStringLiteral("5")),
                 EConvertError);
    // Day and month need two digits, the year four, and the separator must be "/". Unlike the
    // reader that returns a date, this conversion refuses an empty string.
    for (const char* texte : {"5/3/2024", "2024-03-05", "05/03/24", ""})
        EXPECT_EQ(MessageZUB([&] { ZUBDateHeure::ConvertirChaineDateEnChaineBase(QString::fromUtf8(texte)); }),
                  QStringLiteral("ZUBDateHeure.ConvertirChaineDateEnChaineBase(Valeur) (1) : "
                                 "Echec de conversion de la chaine (%1)").arg(QString::fromUtf8(texte)));
    // Seven digits fail on length, while "2024-3-5" has the right length but is not all digits.
    // Empty text is refused here too.
    for (const char* texte : {"2024035", "2024-3-5", ""})
        EXPECT_EQ(MessageZUB([&] { ZUBDateHeure::ConvertirChaineBaseEnChaineDate(QString::fromUtf8(texte)); }),
                  QStringLiteral("ZUBDateHeure.ConvertirChaineBaseEnChaineDate(Valeur) (1) : "
                                 "Echec de conversion de la chaine (%1)").arg(QString::fromUtf8(texte)));
}

TEST(ZUBDateHeure, TextesDesDatesEtVerification)
{
    // The zero date stands for no date and gives an empty text. A value at midnight is written
    // without its time, so a time of exactly 00:00:00 does not show.
    EXPECT_EQ(ZUBDateHeure::ConvertirDateTimeEnChaine(TDateTime(0.0)), QString());
    EXPECT_EQ(ZUBDateHeure::ConvertirDateTimeEnChaine(J(2024, 3, 5)), QLatin1String("05/03/2024"));
    EXPECT_EQ(ZUBDateHeure::ConvertirDateTimeEnChaine(JH(2024, 3, 5, 14, 7, 9)), QLatin1String("05/03/2024 14:07:09"));
    EXPECT_TRUE(ZUBDateHeure::VerifDate(QStringLiteral("29/02/2024")));
    EXPECT_FALSE(ZUBDateHeure::VerifDate(QStringLiteral("29/02/2023")));
    EXPECT_FALSE(ZUBDateHeure::VerifDate(QStringLiteral("demain")));
    EXPECT_TRUE(ZUBDateHeure::VerifDate(2024, 2, 29));
    EXPECT_FALSE(ZUBDateHeure::VerifDate(2023, 2, 29));
    EXPECT_TRUE(ZUBDateHeure::VerifDate(9999, 12, 31));
    // The last accepted year is 9999. An impossible date gives false here instead of an exception.
    EXPECT_FALSE(ZUBDateHeure::VerifDate(10000, 1, 1));
}

TEST(ZUBDateHeure, ValidationDesHeures)
{
    // heureDuJour selects the validator. A duration may have any number of hours, as in "124:30";
    // a time of day must have its exact width and stay below 24 hours. "9:30" is therefore refused
    // for its size, while "24:00" has the right size and is refused for its hours. When seconds
    // are requested, leaving them out is reported as seconds that are not numeric.
    const struct { const char* texte; bool avecSecondes, heureDuJour, valide; const char* message; } cas[] = {
        {"124:30", false, false, true, ""},
        {"1230", false, false, false, "Le format n'est pas valide"},
        {"a:30", false, false, false, "Les heures ne sont pas de forme numérique"},
        {":30", false, false, false, "Les heures ne sont pas de forme numérique"},
        {"-1:30", false, false, false, "Les heures sont négatives"},
        {"1:x", false, false, false, "Les minutes ne sont pas de forme numérique"},
        {"1:60", false, false, false, "Les minutes ne sont pas dans la plage 0-59"},
        {"1:30:15", false, false, false, "Il ne doit pas y avoir de secondes"},
        {"1:30:15", true, false, true, ""},
        {"1:30", true, false, false, "Les secondes ne sont pas de forme numérique"},
        {"1:30:60", true, false, false, "Les secondes ne sont pas dans la plage 0-59"},
        {"24:00", false, true, false, "Les heures dépassent 23 heures"},
        {"23:59", false, true, true, ""},
        {"23:59:59", true, true, true, ""},
        {"9:30", false, true, false, "La taille est invalide"},
        {"124:30", false, true, false, "La taille est invalide"},
    };
    for (const auto& c : cas) {
        // Filled with old text beforehand, so the valid rows prove that success clears the
        // message.
        QString message = QStringLiteral("ancien");
        const QString texte = QString::fromUtf8(c.texte);
        const bool valide = c.heureDuJour ? ZUBDateHeure::ValiderChaineHeure(texte, c.avecSecondes, message)
                                          : ZUBDateHeure::ValiderChaineHeures(texte, c.avecSecondes, message);
        EXPECT_EQ(valide, c.valide) << c.texte;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.texte;
    }
}

TEST(ZUBDateHeure, DureesLuesDesTextes)
{
    // A negative decimal number is a duration but has no hours, minutes and seconds.
    const struct { const char* texte; bool duree, valide; TZUBHrsMinSec attendu; const char* message; } cas[] = {
        {"1:30", true, true, {1, 30, 0}, ""},
        {"1:30:15", true, true, {1, 30, 15}, ""},
        {"125:05", true, true, {125, 5, 0}, ""},
        {"1,505", true, true, {1, 30, 30}, ""},
        {"2", true, true, {2, 0, 0}, ""},
        {"abc", false, false, {}, "Echec de conversion des heures décimales en heures, minutes et secondes"},
        {"-1,5", true, false, {}, "Echec de conversion des heures décimales en heures, minutes et secondes"},
        {"1:30:70", false, false, {}, "Les secondes ne sont pas dans la plage 0-59"},
    };
    // "1,505" is read as decimal hours with a comma: 0.505 hour is 30.30 minutes, giving 30
    // minutes and 30 "seconds". A text with colons is validated part by part, so "1:30:70" gets
    // the message about its seconds and not the general one.
    for (const auto& c : cas) {
        TZUBHrsMinSec lu;
        QString message;
        EXPECT_EQ(ZUBDateHeure::ConvertirChaineEnHrsMinSec(QString::fromUtf8(c.texte), lu, message), c.valide) << c.texte;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.texte;
        // On failure the output structure is not compared, so these rows promise nothing about its
        // content.
        if (c.valide) {
            EXPECT_EQ(lu, c.attendu) << c.texte;
        }
        EXPECT_EQ(ZUBDateHeure::EstUneDureeEnHeures(QString::fromUtf8(c.texte)), c.duree) << c.texte;
    }
    // 30 minutes and 30 hundredths make 30.30 minutes, or 0.505 hour, hence 1.5050.
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineEnHeuresDec(QStringLiteral("1:30:30")), Heures(15050));
    EXPECT_EQ(MessageZUB([] { ZUBDateHeure::ConvertirChaineEnHeuresDec(QStringLiteral("abc")); }),
              QStringLiteral("ZUBDateHeure.ConvertirChaineEnHeuresDec(Chaine) (1) : Echec de conversion de la chaine (abc)"));
    EXPECT_EQ(ZUBDateHeure::ConvertirChaineHeuresEnHrsMinSec(QStringLiteral("7:05")), (TZUBHrsMinSec{7, 5, 0}));
    // This conversion reports errors by exception: a part that is not a number gives
    // EConvertError, a negative minute gives ERangeError.
    EXPECT_THROW(ZUBDateHeure::ConvertirChaineHeuresEnHrsMinSec(QStringLiteral("1:x")), EConvertError);
    EXPECT_THROW(ZUBDateHeure::ConvertirChaineHeuresEnHrsMinSec(QStringLiteral("1:-5")), ERangeError);
    // 36 hours divided by 24 is 1.5 days, so the result may exceed one day.
    EXPECT_DOUBLE_EQ(ZUBDateHeure::ConvertirChaineHeuresEnDateTime(QStringLiteral("36:00")), 1.5);
}

TEST(ZUBDateHeure, HeuresDecimales)
{
    // The seconds of decimal hours are hundredths of a minute, both ways.
    const struct { TZUBHrsMinSec hms; qint64 dixMilliemes; } allerRetour[] = {
        {{1, 30, 30}, 15050}, {{0, 0, 0}, 0}, {{100, 0, 0}, 1000000},
        {{1, 0, 60}, 10100}, {{0, 45, 0}, 7500},
    };
    // Each pair must survive both directions. {1, 0, 60} is a legal value here: 60 hundredths of a
    // minute are 0.01 hour, giving 10100, and the way back returns 60 without carrying it into the
    // minutes.
    for (const auto& c : allerRetour) {
        EXPECT_EQ(ZUBDateHeure::ConvertirHrsMinSecEnHeuresDec(c.hms), Heures(c.dixMilliemes)) << c.dixMilliemes;
        EXPECT_EQ(ZUBDateHeure::ConvertirHeuresDecEnHrsMinSec(Heures(c.dixMilliemes)), c.hms) << c.dixMilliemes;
    }
    // Thirds of an hour round to the nearest ten-thousandth.
    EXPECT_EQ(ZUBDateHeure::ConvertirHrsMinSecEnHeuresDec({0, 20, 0}), Heures(3333));
    EXPECT_EQ(ZUBDateHeure::ConvertirHrsMinSecEnHeuresDec({0, 40, 0}), Heures(6667));
    // One hundredth of a minute is 0.000167 hour, which rounds up to 2 ten-thousandths.
    EXPECT_EQ(ZUBDateHeure::ConvertirHrsMinSecEnHeuresDec({0, 0, 1}), Heures(2));
    // 0.9999 hour is 59.994 minutes: 59 minutes and 99.4 hundredths, kept as 99. The result must
    // not spill over into a second hour.
    EXPECT_EQ(ZUBDateHeure::ConvertirHeuresDecEnHrsMinSec(Heures(19999)), (TZUBHrsMinSec{1, 59, 99}));
    EXPECT_THROW(ZUBDateHeure::ConvertirHeuresDecEnHrsMinSec(Heures(-15000)), ERangeError);
    // 1.01 hours gives 60 "seconds": carried into the minute, not refused.
    EXPECT_DOUBLE_EQ(ZUBDateHeure::ConvertirHeuresDecEnDateTime(Heures(10100)), EncodeTime(1, 1, 0, 0));
}

TEST(ZUBDateHeure, DureesDesDatesEtTextes)
{
    // Whole days are turned into hours: 2.5 days give 60 hours, not 12.
    EXPECT_EQ(ZUBDateHeure::ConvertirDateTimeEnHrsMinSec(TDateTime(2.5)), (TZUBHrsMinSec{60, 0, 0}));
    // The 800 milliseconds are dropped; rounding them would give 10 seconds.
    EXPECT_EQ(ZUBDateHeure::ConvertirDateTimeEnHrsMinSec(EncodeTime(14, 7, 9, 800)), (TZUBHrsMinSec{14, 7, 9}));
    // A time that rounds up to midnight is the next whole day.
    EXPECT_EQ(ZUBDateHeure::ConvertirDateTimeEnHrsMinSec(TDateTime(0.99999999999)), (TZUBHrsMinSec{24, 0, 0}));
    EXPECT_DOUBLE_EQ(ZUBDateHeure::ConvertirHrsMinSecEnDateTime({60, 0, 0}), 2.5);
    // More than 24 hours must be split into days and a time of day: 25:30 is one day plus 1:30.
    EXPECT_DOUBLE_EQ(ZUBDateHeure::ConvertirHrsMinSecEnDateTime({25, 30, 0}), 1.0 + EncodeTime(1, 30, 0, 0));
    // Hours are padded to two digits but may take more, as 125 does in the next case. The flag
    // decides whether seconds are written.
    EXPECT_EQ(ZUBDateHeure::ConvertirHrsMinSecEnChaineHeures({5, 7, 0}, false), QLatin1String("05:07"));
    EXPECT_EQ(ZUBDateHeure::ConvertirHrsMinSecEnChaineHeures({125, 7, 3}, true), QLatin1String("125:07:03"));
    EXPECT_EQ(ZUBDateHeure::ConvertirDateTimeEnChaineHeures(TDateTime(2.5), false), QLatin1String("60:00"));
    EXPECT_EQ(ZUBDateHeure::ConvertirDateTimeEnChaineHeures(EncodeTime(9, 5, 3, 0), true), QLatin1String("09:05:03"));
    // The clock's seconds are taken as hundredths of a minute, so 01:30:30 gives 1.5050; counting
    // them as sixtieths would give 1.5083. Callers that compare decimal hours must keep the same
    // convention.
    EXPECT_EQ(ZUBDateHeure::ConvertirDateTimeEnHeuresDec(EncodeTime(1, 30, 30, 0)), Heures(15050));

    const TDateTime h8 = EncodeTime(8, 0, 0, 0);
    // From 8:00 to 17:20 is 9 hours 20 minutes, or 9.3333 hours.
    EXPECT_EQ(ZUBDateHeure::ConvertirPlageHoraireEnNbHeuresDec(h8, EncodeTime(17, 20, 0, 0)), Heures(93333));
    // Seconds do not count in a range: 17:20:59 gives the same result as 17:20.
    EXPECT_EQ(ZUBDateHeure::ConvertirPlageHoraireEnNbHeuresDec(h8, EncodeTime(17, 20, 59, 0)), Heures(93333));
    // An end before the start gives 0; the range is not taken to run past midnight.
    EXPECT_EQ(ZUBDateHeure::ConvertirPlageHoraireEnNbHeuresDec(EncodeTime(17, 0, 0, 0), h8), Heures(0));
    EXPECT_EQ(ZUBDateHeure::ConvertirPlageHoraireEnNbHeuresDec(h8, h8), Heures(0));
}

TEST(ZUBDateHeure, NettoyerChaineHeure)
{
    // Blanks are ignored and an odd number of digits gets a leading zero: "930" becomes 09:30 and
    // "12345" becomes 01:23:45. The flag adds ":00" when seconds are missing, but without it
    // seconds already typed are kept, as "123045" shows. Empty text becomes midnight.
    const struct { const char* texte; bool avecSecondes; const char* attendu; } cas[] = {
        {"930", false, "09:30"}, {"930", true, "09:30:00"},
        {"9:30", false, "09:30"}, {"9:30", true, "09:30:00"},
        {"", false, "00:00"}, {"", true, "00:00:00"},
        {" 12 30 ", false, "12:30"}, {"1230", true, "12:30:00"},
        {"123045", false, "12:30:45"}, {"12345", false, "01:23:45"},
        {"9:30:15", true, "09:30:15"}, {"12:30", false, "12:30"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBDateHeure::NettoyerChaineHeure(QString::fromUtf8(c.texte), c.avecSecondes),
                  QLatin1String(c.attendu)) << c.texte << " " << c.avecSecondes;
}

TEST(ZUBDateHeure, JoursDeLaSemaine)
{
    // The input counts from Sunday as 1, the result from Monday as 1, so Sunday moves from first
    // to last and the other days go down by one.
    EXPECT_EQ(ZUBDateHeure::ConvertirDayOfWeekVersNumJourSem(1), 7);
    EXPECT_EQ(ZUBDateHeure::ConvertirDayOfWeekVersNumJourSem(2), 1);
    EXPECT_EQ(ZUBDateHeure::ConvertirDayOfWeekVersNumJourSem(7), 6);
    // The zero date is Saturday 30 December 1899, so year 1 has a negative day count; its row
    // checks that the weekday stays within 1-7 there. Days 1 to 5 are working days.
    const struct { TDateTime date; int numero; bool ouvre; } cas[] = {
        {J(2024, 3, 5), 2, true}, {J(2024, 3, 8), 5, true}, {J(2024, 3, 9), 6, false},
        {J(2024, 3, 10), 7, false}, {TDateTime(0.0), 6, false}, {J(9999, 12, 31), 5, true},
        {J(1, 1, 1), 1, true},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(ZUBDateHeure::ObtenirNumJourSemaine(c.date), c.numero) << c.date.Valeur;
        EXPECT_EQ(ZUBDateHeure::EstJourOuvre(c.date), c.ouvre) << c.date.Valeur;
    }
    // Only the day moves: Tuesday at 14:00 gives Monday and Sunday at 14:00.
    EXPECT_DOUBLE_EQ(ZUBDateHeure::ObtenirDateDebutSemaine(JH(2024, 3, 5, 14)), JH(2024, 3, 4, 14));
    EXPECT_DOUBLE_EQ(ZUBDateHeure::ObtenirDateFinSemaine(JH(2024, 3, 5, 14)), JH(2024, 3, 10, 14));
    // Sunday closes its week, so its start is the Monday six days earlier and not the following
    // day.
    EXPECT_DOUBLE_EQ(ZUBDateHeure::ObtenirDateDebutSemaine(J(2024, 3, 10)), J(2024, 3, 4));
    EXPECT_EQ(ZUBDateHeure::ObtenirNomJourDepuisNum(1), QLatin1String("lundi"));
    EXPECT_EQ(ZUBDateHeure::ObtenirNomJourDepuisNum(7), QLatin1String("dimanche"));
    // A number outside 1-7 gives an empty name, with no exception.
    EXPECT_EQ(ZUBDateHeure::ObtenirNomJourDepuisNum(0), QString());
    EXPECT_EQ(ZUBDateHeure::ObtenirNomJourDepuisNum(8), QString());

    // Both ends count, in either order, and times are ignored: Friday 23:00 to Monday 01:00 is
    // still 2. The year 2024 has 52 full weeks, or 260 working days, plus a Monday and a Tuesday,
    // hence 262; public holidays such as 1 January are not taken off.
    const struct { TDateTime debut, fin; int attendu; } ouvres[] = {
        {J(2024, 3, 8), J(2024, 3, 11), 2},
        {J(2024, 3, 11), J(2024, 3, 8), 2},
        {J(2024, 3, 9), J(2024, 3, 9), 0},
        {J(2024, 3, 5), J(2024, 3, 5), 1},
        {JH(2024, 3, 8, 23), JH(2024, 3, 11, 1), 2},
        {J(2024, 1, 1), J(2024, 12, 31), 262},
    };
    for (const auto& c : ouvres)
        EXPECT_EQ(ZUBDateHeure::NombreJoursOuvres(c.debut, c.fin), c.attendu) << c.debut.Valeur << " " << c.fin.Valeur;
}

TEST(ZUBDateHeure, LongueurDesMois)
{
    // The month comes before the year. 1900 and 2000 cover the century rule: a year divisible by
    // 100 is a leap year only if it is also divisible by 400.
    const struct { int mois, annee, jours; } cas[] = {
        {2, 2024, 29}, {2, 2023, 28}, {2, 1900, 28}, {2, 2000, 29}, {4, 2024, 30}, {12, 9999, 31}, {1, 1, 31},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ZUBDateHeure::NbJoursMois(c.mois, c.annee), c.jours) << c.mois << "/" << c.annee;
    EXPECT_THROW(ZUBDateHeure::NbJoursMois(13, 2024), ERangeError);
    EXPECT_THROW(ZUBDateHeure::NbJoursMois(0, 2024), ERangeError);
    // A day beyond the end of the month is brought back to its last day, and a day that exists is
    // unchanged.
    EXPECT_EQ(ZUBDateHeure::TestJour(31, 4, 2024), 30);
    EXPECT_EQ(ZUBDateHeure::TestJour(15, 4, 2024), 15);
    EXPECT_EQ(ZUBDateHeure::TestJour(30, 2, 2024), 29);
}

TEST(ZUBDateHeure, AjoutDeJoursMoisEtAnnees)
{
    // Adding days drops the time: 14:00 on the 5th becomes midnight on the 8th. DatePlusNMois
    // below can keep it.
    EXPECT_DOUBLE_EQ(ZUBDateHeure::DatePlusNJour(JH(2024, 3, 5, 14), 3), J(2024, 3, 8));
    EXPECT_DOUBLE_EQ(ZUBDateHeure::DatePlusNJour(J(2024, 2, 28), 1), J(2024, 2, 29));

    // The last day of a month leads to the last day of the target month, so 28 February 2023 gives
    // 31 March. Other days keep their number, cut to the month's length: 30 January gives 29
    // February. The time is kept in that second case but lost from a month end, as 31 March at
    // 10:00 minus one month shows; adding 0 months returns the value unchanged. The last row has a
    // negative day count: -45.25 must give -15.25.
    const struct { TDateTime date; int mois; TDateTime attendu; } cas[] = {
        {J(2023, 2, 28), 1, J(2023, 3, 31)},
        {J(2024, 1, 31), 1, J(2024, 2, 29)},
        {J(2023, 1, 31), 1, J(2023, 2, 28)},
        {J(2024, 1, 30), 1, J(2024, 2, 29)},
        {JH(2024, 1, 30, 10), 1, JH(2024, 2, 29, 10)},
        {JH(2024, 3, 15, 10), -14, JH(2023, 1, 15, 10)},
        {JH(2024, 3, 31, 10), -1, J(2024, 2, 29)},
        {J(2024, 12, 15), 1, J(2025, 1, 15)},
        {J(9999, 11, 30), 1, J(9999, 12, 31)},
        {JH(2024, 3, 31, 10), 0, JH(2024, 3, 31, 10)},
        {J(1899, 11, 15) - 0.25, 1, J(1899, 12, 15) - 0.25},
    };
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(ZUBDateHeure::DatePlusNMois(c.date, c.mois), c.attendu) << c.date.Valeur << " + " << c.mois;
    // A result beyond year 9999 or before year 1 raises EConvertError instead of being cut to the
    // limit.
    EXPECT_THROW(ZUBDateHeure::DatePlusNMois(J(9999, 12, 31), 1), EConvertError);
    EXPECT_THROW(ZUBDateHeure::DatePlusNMois(J(1, 1, 15), -1), EConvertError);

    EXPECT_DOUBLE_EQ(ZUBDateHeure::DatePlusNAnnee(J(2024, 2, 29), 1), J(2025, 2, 28));
    EXPECT_DOUBLE_EQ(ZUBDateHeure::DatePlusNAnnee(J(2024, 2, 29), 4), J(2028, 2, 29));
    // With true, one day is taken off after the year is added, giving the last day of a
    // twelve-month period: 1 January 2024 leads to 31 December 2024. From 29 February the year
    // gives 28 February, then the 27th.
    EXPECT_DOUBLE_EQ(ZUBDateHeure::DatePlusUnAn(J(2024, 2, 29), true), J(2025, 2, 27));
    EXPECT_DOUBLE_EQ(ZUBDateHeure::DatePlusUnAn(J(2024, 1, 1), true), J(2024, 12, 31));
    EXPECT_DOUBLE_EQ(ZUBDateHeure::DatePlusUnAn(J(2024, 1, 1), false), J(2025, 1, 1));
    // Going back, the flag adds a day instead: 1 January 2025 gives 1 January 2024, then the 2nd.
    EXPECT_DOUBLE_EQ(ZUBDateHeure::DateMoinsUnAn(J(2025, 1, 1), true), J(2024, 1, 2));
    // The month-end rule holds backwards as well, so 28 February 2025 returns to the 29th.
    EXPECT_DOUBLE_EQ(ZUBDateHeure::DateMoinsUnAn(J(2025, 2, 28), false), J(2024, 2, 29));
}

TEST(ZUBDateHeure, PeriodesComptables)
{
    // Only year and month count: 12 + (3 - 1) = 14, whatever the days and whichever date comes
    // first.
    EXPECT_EQ(ZUBDateHeure::DifferenceMois(J(2024, 1, 15), J(2025, 3, 1)), 14);
    EXPECT_EQ(ZUBDateHeure::DifferenceMois(J(2025, 3, 1), J(2024, 1, 15)), 14);
    EXPECT_EQ(ZUBDateHeure::DifferenceMois(J(2024, 3, 1), J(2024, 3, 31)), 0);

    // These figures treat a month as 30 days. Where the dates differ, taille is the month
    // difference times 30, plus the day difference, plus 1: the first row gives 11 * 30 + 30 + 1 =
    // 361. Equal dates give 0.
    const struct { TDateTime d1, d2; int taille, nbMois, nbJours; } cas[] = {
        {J(2024, 1, 1), J(2024, 12, 31), 361, 12, 360},
        {J(2024, 3, 1), J(2024, 3, 15), 15, 1, 15},
        {J(2024, 2, 1), J(2024, 2, 29), 29, 1, 30},
        {J(2023, 2, 1), J(2023, 2, 28), 28, 1, 30},
        {J(2024, 1, 31), J(2024, 2, 29), 29, 1, 31},
        {J(2024, 7, 1), J(2025, 6, 30), 360, 12, 360},
        {J(2024, 3, 5), J(2024, 3, 5), 0, 0, 1},
        {J(2024, 1, 1), J(9999, 12, 31), 2871361, 95712, 2871360},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(ZUBDateHeure::TaillePeriode(c.d1, c.d2), c.taille) << c.d1.Valeur << " " << c.d2.Valeur;
        // The size is brought to the nearest whole month: 361 days give 12, and 15 days already
        // give 1.
        EXPECT_EQ(ZUBDateHeure::NbMoisPeriode(c.d1, c.d2), c.nbMois) << c.d1.Valeur << " " << c.d2.Valeur;
        // Here a month end counts as day 30, for February too, and both ends are included. From 31
        // January to 29 February is 30 + (30 - 30) + 1 = 31, and a single day counts as 1.
        EXPECT_EQ(ZUBDateHeure::NbJours(c.d1, c.d2), c.nbJours) << c.d1.Valeur << " " << c.d2.Valeur;
    }
}

TEST(ZUBDateHeure, MillisecondesDepuis1970)
{
    EXPECT_EQ(ZUBDateHeure::CompterNbMillisecondesDepuis1Janvier1970(J(1970, 1, 1)), 0);
    // Dates before 1970 give 0 and not a negative count.
    EXPECT_EQ(ZUBDateHeure::CompterNbMillisecondesDepuis1Janvier1970(J(1969, 12, 31)), 0);
    // One day is 86400000 milliseconds; the extra 1 checks that a single millisecond survives the
    // floating-point date.
    EXPECT_EQ(ZUBDateHeure::CompterNbMillisecondesDepuis1Janvier1970(EncodeDateTime(1970, 1, 2, 0, 0, 0, 1)),
              86400001);
    // 2932896 days times 86400000 exceeds 32 bits, so the count must be 64-bit throughout.
    EXPECT_EQ(ZUBDateHeure::CompterNbMillisecondesDepuis1Janvier1970(J(9999, 12, 31)), Q_INT64_C(253402214400000));
    // Without an argument the current time is used, so this check needs a machine clock set later
    // than 1 January 2024.
    EXPECT_GT(ZUBDateHeure::CompterNbMillisecondesDepuis1Janvier1970(),
              ZUBDateHeure::CompterNbMillisecondesDepuis1Janvier1970(J(2024, 1, 1)));
}

} // namespace
