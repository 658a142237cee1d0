#pragma once
// Number and date formats of the process. Nothing reads the machine's locale:
// the process-wide object starts with the French forms below, and the start-up
// of the application may force some of them further.

#include <QChar>
#include <QString>

#include <array>

// Layout asked of the floating-point and currency writers.
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

struct TFormatSettings {
    QChar DecimalSeparator;
    QChar ThousandSeparator;      // a plain blank (U+0020), as amounts are shown
    QChar DateSeparator;          // replaces "/" in date formats
    QChar TimeSeparator;          // replaces ":" in time formats
    QChar ListSeparator;
    QString CurrencyString;
    // 0 "€1", 1 "1€", 2 "€ 1", 3 "1 €".
    quint8 CurrencyFormat = 0;
    // 0 "(€1)", 1 "-€1", 2 "€-1", 3 "€1-", 4 "(1€)", 5 "-1€", 6 "1-€", 7 "1€-",
    // 8 "-1 €", 9 "-€ 1", 10 "1 €-", 11 "€ 1-", 12 "€ -1", 13 "1- €",
    // 14 "(€ 1)", 15 "(1 €)".
    quint8 NegCurrFormat = 0;
    quint8 CurrencyDecimals = 2;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    std::array<QString, 12> ShortMonthNames;  // January first
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;     // Sunday first
    std::array<QString, 7> LongDayNames;
    // Two-digit years typed in a date fall within this many years before the
    // current year and the years after it (0: always the current century).
    int TwoDigitYearCenturyWindow = 50;

    // The French forms: "," decimal, blank thousands, "dd/mm/yyyy", "hh:nn:ss",
    // "€" after the amount, French month and day names.
    static TFormatSettings Francais();
};

// The process-wide settings every conversion without explicit settings uses.
// Written on the main thread at start-up only; read from any thread.
TFormatSettings& FormatSettings();
