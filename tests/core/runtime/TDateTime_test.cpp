/*
 * Checks the conversions between calendar dates, times, texts and a TDateTime, whose Valeur is a
 * double counting days from 30/12/1899, with the time of day as its fraction. The tests go from
 * encoding and decoding day numbers to writing them as text, then to reading texts back. Expected
 * values are either fixed tables or the result of another function under test, so a fault in
 * EncodeDate can show up in the text tests too. The tests are independent, except that the last
 * one changes the process's time zone and has to put it back.
 */
#include "Exceptions.h"
#include "TDateTime.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

// A calendar day, its day number and its weekday, where 7 is Saturday and 2 is Monday.
struct CasDate {
    int annee, mois, jour;
    double valeur;
    int jourSemaine;
};

} // namespace

TEST(TDateTime, EncodeAndDecodeKnownDays)
{
    // The values around 1900 pin the calendar: 1 January is 2 and 1 March is 61, which is 2 + 31 +
    // 28, so that year has no 29 February. The years 1 and 9999 give the two ends of the range.
    const CasDate cas[] = {
        {1899, 12, 30, 0.0, 7},       {1899, 12, 29, -1.0, 6},   {1900, 1, 1, 2.0, 2},
        {1900, 3, 1, 61.0, 5},        {2024, 2, 29, 45351.0, 5}, {2000, 2, 29, 36585.0, 3},
        {9999, 12, 31, 2958465.0, 6}, {1, 1, 1, -693593.0, 2},   {1600, 1, 1, -109571.0, 7},
    };
    for (const CasDate& c : cas) {
        EXPECT_EQ(EncodeDate(c.annee, c.mois, c.jour).Valeur, c.valeur) << c.annee << '-' << c.mois << '-' << c.jour;
        int a = 0, m = 0, j = 0;
        DecodeDate(c.valeur, a, m, j);
        // Year, month and day are packed into one number, 20240229 for 29/02/2024, so a single
        // comparison covers the three.
        EXPECT_EQ(a * 10000 + m * 100 + j, c.annee * 10000 + c.mois * 100 + c.jour) << c.valeur;
        EXPECT_EQ(DayOfWeek(c.valeur), c.jourSemaine) << c.valeur;
    }
}

TEST(TDateTime, InvalidDatesAndTimesRaise)
{
    const int dates[][3] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {0, 1, 1}, {10000, 1, 1}, {2024, 13, 1}, {2024, 1, 0}};
    for (const auto& d : dates) {
        // A value no case would produce: the failed attempt must leave the caller's variable
        // untouched.
        TDateTime r = 7.0;
        EXPECT_FALSE(TryEncodeDate(d[0], d[1], d[2], r));
        EXPECT_EQ(r.Valeur, 7.0);
        EXPECT_THROW(EncodeDate(d[0], d[1], d[2]), EConvertError);
    }
    // The loop above already requires this date to raise; here only the wording is compared.
    try {
        EncodeDate(2023, 2, 29);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Argument de codage de date incorrect");
    }
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
    int a = 0, m = 0, j = 0;
    // One day past each end: 2958465 is 31/12/9999 and -693593 is 01/01/0001.
    EXPECT_THROW(DecodeDate(2958466.0, a, m, j), EConvertError);
    EXPECT_THROW(DecodeDate(-693594.0, a, m, j), EConvertError);
    // A month number out of range raises ERangeError here, not the EConvertError of the encoding
    // functions.
    EXPECT_THROW(DaysInAMonth(2024, 13), ERangeError);
}

TEST(TDateTime, TimeOfDayAndNegativeDays)
{
    int h = 0, n = 0, s = 0, z = 0;
    DecodeTime(EncodeTime(13, 45, 30, 250), h, n, s, z);
    // The parentheses around each list are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ((QList<int>{h, n, s, z}), (QList<int>{13, 45, 30, 250}));
    // Before 1899 the fraction still counts forward from the day.
    int a = 0, m = 0, j = 0;
    // -1.25 is day -1 plus 0.25 × 24 = 6 hours, not day -2 plus 18 hours. Below zero, a later hour
    // therefore has a smaller value, so such values can't be compared as plain numbers.
    DecodeDateTime(-1.25, a, m, j, h, n, s, z);
    EXPECT_EQ((QList<int>{a, m, j, h, n}), (QList<int>{1899, 12, 29, 6, 0}));
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    // A time that rounds up to midnight belongs to the next day.
    DecodeDateTime(45351.0 + 0.99999999999, a, m, j, h, n, s, z);
    // The time is about 0.0009 ms short of midnight. Rounding must carry into the date as well,
    // from 29 February to 1 March, or the result would be midnight of the wrong day.
    EXPECT_EQ((QList<int>{a, m, j, h, n, s}), (QList<int>{2024, 3, 1, 0, 0, 0}));
}

TEST(TDateTime, LeapYearsAndMonthLengths)
{
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_TRUE(IsLeapYear(2000));
    // A century year is leap only when 400 divides it: 2000 is, 1900 is not.
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2023, 2), 28);
    EXPECT_EQ(DaysInAMonth(2023, 4), 30);
    // DaysInMonth takes a date, DaysInAMonth a year and a month.
    EXPECT_EQ(DaysInMonth(EncodeDate(2024, 2, 10)), 29);
    EXPECT_EQ(DaysInMonth(EncodeDate(1900, 2, 10)), 28);
}

TEST(TDateTime, FormatDateTimeTokens)
{
    // Day, month, minute and second each have one digit, so padded and unpadded tokens give
    // different texts; 42 ms tells "zzz" (042) from "z" (42).
    const TDateTime d = EncodeDateTime(2024, 2, 9, 14, 5, 7, 42);
    struct Cas {
        const char* format;
        const char* attendu;
    };
    // "mm" means minutes only just after an hour token: "mm hh:mm mm" gives month, hour, minutes,
    // month. A 12-hour mark anywhere in the format changes how the hour before it is written, and
    // quoted text is copied as it stands. An empty format acts as "c".
    const Cas cas[] = {
        {"dd/mm/yyyy", "09/02/2024"},
        {"d/m/yy", "9/2/24"},
        {"ddd dddd mmm mmmm", "ven. vendredi févr. février"},
        {"hh:nn:ss.zzz", "14:05:07.042"},
        {"h:n:s z", "14:5:7 42"},
        {"hh:mm", "14:05"},
        {"mm hh:mm mm", "02 14:05 02"},
        {"yyyymmdd", "20240209"},
        {"yyyymmddhhnnss", "20240209140507"},
        {"h am/pm", "2 pm"},
        {"hh AM/PM", "02 PM"},
        {"h a/p", "2 p"},
        {"h ampm", "2 PM"},
        {"'le' d \"à\" h'h'", "le 9 à 14h"},
        {"ddddd", "09/02/2024"},
        {"dddddd", "vendredi 9 février 2024"},
        {"c", "09/02/2024 14:05:07"},
        {"", "09/02/2024 14:05:07"},
        {"t | tt", "14:05 | 14:05:07"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), d), QString::fromUtf8(c.attendu)) << c.format;

    // The hour after midnight is written 12, not 0, on the 12-hour clock.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn am/pm"), EncodeTime(0, 30, 0, 0)), "12:30 am");
    // At exactly midnight the time is left out of the text.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 2, 29)), "29/02/2024");
    EXPECT_EQ(DateToStr(0.0), "30/12/1899");
    EXPECT_EQ(DateToStr(2958465.0), "31/12/9999");
    EXPECT_EQ(DateToStr(-693593.0), "01/01/0001");
    EXPECT_EQ(TimeToStr(EncodeTime(7, 8, 9, 0)), "07:08:09");

    TFormatSettings s = TFormatSettings::Francais();
    // "/" and ":" in a format stand for the separators of the settings passed, so the same format
    // gives other signs here.
    s.DateSeparator = QLatin1Char('-');
    s.TimeSeparator = QLatin1Char('.');
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), d, s), "09-02-2024 14.05");
}

// The usual short form is written without reading its format: the text must stay the format's.
TEST(TDateTime, ShortFormAsTheFormatWritesIt)
{
    // Edge cases for the short form: half a second and one second after midnight, which test when
    // the time is written, a negative fraction, both ends of the range, and a year of three digits
    // that needs a leading zero.
    const TDateTime dates[] = {EncodeDate(2024, 2, 9), EncodeDateTime(2024, 2, 9, 14, 5, 7, 0),
                               EncodeDateTime(2024, 2, 9, 0, 0, 0, 500), EncodeDateTime(2024, 2, 9, 0, 0, 1, 0),
                               0.0, -0.25, -693593.0, 2958465.0, EncodeDate(999, 12, 31), EncodeDate(1981, 10, 1)};
    TFormatSettings tiret = TFormatSettings::Francais();
    tiret.DateSeparator = QLatin1Char('-');
    TFormatSettings autreForme = TFormatSettings::Francais();
    autreForme.ShortDateFormat = QStringLiteral("d/m/yy");
    // The last settings change the date format itself, so a fixed day/month/year layout would give
    // the wrong text there.
    for (const TFormatSettings& s : {TFormatSettings::Francais(), tiret, autreForme})
        for (const TDateTime d : dates) {
            EXPECT_EQ(DateTimeToStr(d, s), FormatDateTime(QStringLiteral("c"), d, s)) << d.Valeur;
            EXPECT_EQ(DateToStr(d, s), FormatDateTime(s.ShortDateFormat, d, s)) << d.Valeur;
        }
}

TEST(TDateTime, StrToDateAcceptance)
{
    const int an = QDate::currentDate().year();
    // Two-digit years fall between 50 years before today and 49 after.
    auto fenetre = [an](int deuxChiffres) {
        // In 2026 the window starts at 1976: 24 first gives 1924, which is too early and becomes
        // 2024, while 99 gives 1999 and stays.
        int a = (an - 50) / 100 * 100 + deuxChiffres;
        return a < an - 50 ? a + 100 : a;
    };
    struct Cas {
        const char* texte;
        int annee, mois, jour;
    };
    // A missing year means the current one. Only a year of two digits goes through the window:
    // "024" has three and is the year 24.
    const Cas cas[] = {
        {"29/02/2024", 2024, 2, 29},  {"1/2/2024", 2024, 2, 1},     {" 01 / 02 / 2024 ", 2024, 2, 1},
        {"31/12/9999", 9999, 12, 31}, {"01/01/0001", 1, 1, 1},      {"5/6", an, 6, 5},
        {"01/02/24", fenetre(24), 2, 1}, {"01/02/99", fenetre(99), 2, 1}, {"01/02/024", 24, 2, 1},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(StrToDate(QString::fromUtf8(c.texte)).Valeur, EncodeDate(c.annee, c.mois, c.jour).Valeur) << c.texte;

    for (const char* t : {"", "29/02/2023", "2024-02-01", "01/02/2024 10:00", "01.02.2024", "01/02/", "32/01/2024",
                          "a1/02/2024", "01/02/10000"}) {
        // As with TryEncodeDate, a refused text must not alter the variable.
        TDateTime d = 5.0;
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(t), d)) << t;
        EXPECT_EQ(d.Valeur, 5.0) << t;
        EXPECT_EQ(StrToDateDef(QString::fromUtf8(t), -1.0).Valeur, -1.0) << t;
    }
    try {
        StrToDate(QStringLiteral("29/02/2023"));
        // FAIL leaves the test when nothing was raised, so the message check can't be skipped
        // unnoticed.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'29/02/2023' n'est pas une date correcte");
    }
}

TEST(TDateTime, StrToTimeAndDateTime)
{
    struct Cas {
        const char* texte;
        int h, n, s, z;
    };
    // The mark may stand before or after the time, 12 am is hour 0, and a comma introduces the
    // milliseconds.
    const Cas heures[] = {
        {"10", 10, 0, 0, 0}, {"10:30", 10, 30, 0, 0}, {" 9:05:07 ", 9, 5, 7, 0}, {"09:05:07,250", 9, 5, 7, 250},
        {"2:15 PM", 14, 15, 0, 0}, {"12:00 am", 0, 0, 0, 0}, {"PM 1:00", 13, 0, 0, 0},
    };
    for (const Cas& c : heures)
        EXPECT_DOUBLE_EQ(StrToTime(QString::fromUtf8(c.texte)), EncodeTime(c.h, c.n, c.s, c.z)) << c.texte;
    // With a 12-hour mark the hour 13 is refused, and so is anything left over after the time.
    for (const char* t : {"", "24:00", "10:60", "13:00 PM", "10:", "10h30", "10:30 x"})
        EXPECT_THROW(StrToTime(QString::fromUtf8(t)), EConvertError) << t;

    // EXPECT_DOUBLE_EQ allows a few units in the last place, as adding a day and a fraction may
    // round differently on each side.
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("29/02/2024 13:45:10")), EncodeDateTime(2024, 2, 29, 13, 45, 10, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("29/02/2024")), EncodeDate(2024, 2, 29));
    // A time alone falls on day 0, so the value is the bare fraction, 6 / 24.
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("06:00")), 0.25);
    EXPECT_DOUBLE_EQ(StrToDateTime(QStringLiteral("29/12/1899 06:00")), -1.25);
    EXPECT_THROW(StrToDateTime(QStringLiteral("29/02/2024 13:45 x")), EConvertError);
    EXPECT_EQ(StrToDateTimeDef(QStringLiteral("x"), 3.0).Valeur, 3.0);
    // The written form reads back.
    const TDateTime d = EncodeDateTime(2031, 7, 14, 23, 59, 58, 0);
    // The sample has no milliseconds because the written form stops at the seconds.
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(d)), d);
}

// Today is the local day, not the clock's UTC one: in a zone 14 hours ahead and in one 12 hours
// behind, one of the two always falls on another day than UTC. Each in a thread of its own, whose
// kept day is its own.
TEST(TDateTime, DateIsTheLocalDay)
{
    // qgetenv returns an empty array both for an unset variable and for an empty one; this flag
    // tells them apart when restoring.
    const bool avait = qEnvironmentVariableIsSet("TZ");
    const QByteArray avant = qgetenv("TZ");
    // POSIX reverses the sign: "-14" is a zone 14 hours ahead of UTC. The two zones lie 26 hours
    // apart, so they never share a day.
    for (const char* zone : {"<+14>-14", "<-12>12"}) {
        qputenv("TZ", zone);
        // Makes the C library take up the new TZ value before the thread asks for the date.
        tzset();
        std::thread([zone] {
            const QDate attendu = QDate::currentDate();
            EXPECT_EQ(Date().Valeur, EncodeDate(attendu.year(), attendu.month(), attendu.day()).Valeur) << zone;
            // The second call must give the same day once the first has been answered.
            EXPECT_EQ(Date().Valeur, EncodeDate(attendu.year(), attendu.month(), attendu.day()).Valeur) << zone;
        }).join();
    }
    // Later tests in the same process would otherwise run in the last zone of the loop.
    if (avait)
        qputenv("TZ", avant);
    else
        qunsetenv("TZ");
    tzset();
}
