#include "FormatSettings.h"

TFormatSettings TFormatSettings::Francais()
{
    TFormatSettings r;
    r.DecimalSeparator = QLatin1Char(',');
    // Amounts are shown "1 234,56" with a plain blank, and the amount readers
    // remove that blank, so the thousands separator is U+0020, not U+00A0.
    r.ThousandSeparator = QLatin1Char(' ');
    r.DateSeparator = QLatin1Char('/');
    r.TimeSeparator = QLatin1Char(':');
    r.ListSeparator = QLatin1Char(';');
    r.CurrencyString = QStringLiteral("€");
    r.CurrencyFormat = 3;
    r.NegCurrFormat = 8;
    r.CurrencyDecimals = 2;
    r.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    r.LongDateFormat = QStringLiteral("dddd d mmmm yyyy");
    r.ShortTimeFormat = QStringLiteral("hh:nn");
    r.LongTimeFormat = QStringLiteral("hh:nn:ss");
    r.TimeAMString = QStringLiteral("AM");
    r.TimePMString = QStringLiteral("PM");
    r.ShortMonthNames = {QStringLiteral("janv."), QStringLiteral("févr."), QStringLiteral("mars"),
                         QStringLiteral("avr."),  QStringLiteral("mai"),   QStringLiteral("juin"),
                         QStringLiteral("juil."), QStringLiteral("août"),  QStringLiteral("sept."),
                         QStringLiteral("oct."),  QStringLiteral("nov."),  QStringLiteral("déc.")};
    r.LongMonthNames = {QStringLiteral("janvier"), QStringLiteral("février"),  QStringLiteral("mars"),
                        QStringLiteral("avril"),   QStringLiteral("mai"),      QStringLiteral("juin"),
                        QStringLiteral("juillet"), QStringLiteral("août"),     QStringLiteral("septembre"),
                        QStringLiteral("octobre"), QStringLiteral("novembre"), QStringLiteral("décembre")};
    r.ShortDayNames = {QStringLiteral("dim."), QStringLiteral("lun."), QStringLiteral("mar."),
                       QStringLiteral("mer."), QStringLiteral("jeu."), QStringLiteral("ven."),
                       QStringLiteral("sam.")};
    r.LongDayNames = {QStringLiteral("dimanche"), QStringLiteral("lundi"),    QStringLiteral("mardi"),
                      QStringLiteral("mercredi"), QStringLiteral("jeudi"),    QStringLiteral("vendredi"),
                      QStringLiteral("samedi")};
    r.TwoDigitYearCenturyWindow = 50;
    return r;
}

TFormatSettings& FormatSettings()
{
    static TFormatSettings reglages = TFormatSettings::Francais();
    return reglages;
}
