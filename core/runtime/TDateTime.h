#pragma once
// Dates and times: a count of days from 30/12/1899 00:00, the fraction being
// the time of day. 0 means "no date". Days before 1899 are negative and their
// time of day counts forward from the day: -1.25 is 29/12/1899 06:00.
// Valid dates run from 01/01/0001 to 31/12/9999.

#include "FormatSettings.h"

#include <QString>
#include <QtGlobal>

class QDateTime;

// A double of its own type, so that a Variant and an overload can tell a date
// from a number; it converts both ways implicitly and computes as a double.
struct TDateTime {
    double Valeur = 0.0;

    constexpr TDateTime() = default;
    constexpr TDateTime(double valeur) : Valeur(valeur) {}
    constexpr operator double() const { return Valeur; }

    constexpr TDateTime& operator+=(double jours) { Valeur += jours; return *this; }
    constexpr TDateTime& operator-=(double jours) { Valeur -= jours; return *this; }
};

constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 24 * 60;
constexpr int SecsPerDay = MinsPerDay * 60;
constexpr int MSecsPerDay = SecsPerDay * 1000;
// Days from 01/01/0001 to 30/12/1899.
constexpr int DateDelta = 693594;
constexpr double MinDateTime = -693593.0;        // 01/01/0001 00:00
constexpr double MaxDateTime = 2958465.99999999; // 31/12/9999 23:59:59.999

bool IsLeapYear(int annee);
// Days of `mois` (1 to 12) in `annee`; a month outside 1 to 12 raises ERangeError.
int DaysInAMonth(int annee, int mois);
// Days of the month `date` lies in.
int DaysInMonth(TDateTime date);

// Year 1 to 9999, month 1 to 12, day 1 to the month's length; anything else
// raises EConvertError "Argument de codage de date incorrect".
TDateTime EncodeDate(int annee, int mois, int jour);
bool TryEncodeDate(int annee, int mois, int jour, TDateTime& date);
// Hour 0 to 23, minute and second 0 to 59, millisecond 0 to 999; anything else
// raises EConvertError "Argument de codage d'heure incorrect".
TDateTime EncodeTime(int heure, int minute, int seconde, int milli);
bool TryEncodeTime(int heure, int minute, int seconde, int milli, TDateTime& heureJour);
// EncodeDate plus EncodeTime.
TDateTime EncodeDateTime(int annee, int mois, int jour, int heure, int minute, int seconde, int milli);

// The time of day is rounded to the millisecond; a time that rounds up to
// 24:00 belongs to the next day. A value outside the valid range (NaN and the
// infinities included) raises EConvertError "Argument de décodage de date
// incorrect", and so do DayOfWeek and the writers below.
void DecodeDate(TDateTime date, int& annee, int& mois, int& jour);
void DecodeTime(TDateTime date, int& heure, int& minute, int& seconde, int& milli);
void DecodeDateTime(TDateTime date, int& annee, int& mois, int& jour,
                    int& heure, int& minute, int& seconde, int& milli);

// 1 for Sunday ... 7 for Saturday.
int DayOfWeek(TDateTime date);

// Today at 00:00, the time of day alone, and both, from the local clock.
TDateTime Date();
TDateTime Time();
TDateTime Now();
// A local date and time of Qt, to the millisecond.
TDateTime QDateTimeToDateTime(const QDateTime& moment);
int CurrentYear();

// Delphi's tokens: c, d, dd, ddd, dddd, ddddd, dddddd, m, mm, mmm, mmmm (minutes
// after h or hh), yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt, am/pm, a/p,
// ampm, "/" and ":" for the separators of the settings, text between double
// or single quotes as it stands. An empty format is "c".
QString FormatDateTime(const QString& format, TDateTime date, const TFormatSettings& reglages = FormatSettings());
// ShortDateFormat; LongTimeFormat; the short date then, unless the time is
// 00:00:00, a blank and the long time.
QString DateToStr(TDateTime date, const TFormatSettings& reglages = FormatSettings());
QString TimeToStr(TDateTime date, const TFormatSettings& reglages = FormatSettings());
QString DateTimeToStr(TDateTime date, const TFormatSettings& reglages = FormatSettings());

// Day, month and optional year in the order of ShortDateFormat, separated by
// DateSeparator, blanks allowed around the numbers; a missing year is the
// current year; a year written with one or two digits is placed by
// TwoDigitYearCenturyWindow. A bad text raises EConvertError
// "'<texte>' n'est pas une date correcte".
TDateTime StrToDate(const QString& texte, const TFormatSettings& reglages = FormatSettings());
TDateTime StrToDateDef(const QString& texte, TDateTime defaut, const TFormatSettings& reglages = FormatSettings());
bool TryStrToDate(const QString& texte, TDateTime& date, const TFormatSettings& reglages = FormatSettings());

// "h[:n[:s[<decimal separator>z]]]" with an optional AM/PM marker before or
// after; "'<texte>' n'est pas une heure correcte" when bad.
TDateTime StrToTime(const QString& texte, const TFormatSettings& reglages = FormatSettings());
TDateTime StrToTimeDef(const QString& texte, TDateTime defaut, const TFormatSettings& reglages = FormatSettings());
bool TryStrToTime(const QString& texte, TDateTime& heure, const TFormatSettings& reglages = FormatSettings());

// A date optionally followed by a time, or a time alone;
// "'<texte>' n'est pas une date et heure correcte" when bad.
TDateTime StrToDateTime(const QString& texte, const TFormatSettings& reglages = FormatSettings());
TDateTime StrToDateTimeDef(const QString& texte, TDateTime defaut, const TFormatSettings& reglages = FormatSettings());
bool TryStrToDateTime(const QString& texte, TDateTime& date, const TFormatSettings& reglages = FormatSettings());
