/*
 * Converts between TDateTime values, a day number with the time as a fraction of a day, and
 * calendar fields, and writes and reads them as text. Decoding goes through enJoursEtMillis, which
 * checks the range and rounds to the millisecond; TryEncodeDate and TryEncodeTime check the fields
 * when encoding. Writing decodes into TEcrivainDate, which walks the format letter by letter.
 * Reading moves a TLecteurDate along the text and ends in the same encoders. For negative day
 * numbers the time is subtracted, not added, and encoding, decoding and reading must keep to that
 * together.
 */
#include "TDateTime.h"

#include "ConversionTexte.h"
#include "Exceptions.h"

#include <QDateTime>

#include <cmath>

namespace {

// Row 0 is for common years, row 1 for leap years; months are indexed from 0.
constexpr int JoursMois[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                  {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// A date-time as whole days from 01/01/0001 (that day being 1) and
// milliseconds of the day, the time rounded to the millisecond; false when
// the value lies outside the valid range.
bool enJoursEtMillis(double date, int& jours, int& millis)
{
    // Rejects NaN, infinities and far values before the cast to qint64, which is undefined for
    // what does not fit. The margin of one day is loose; the test on jours at the end is the exact
    // one.
    if (!std::isfinite(date) || date < MinDateTime - 1.0 || date > MaxDateTime + 1.0)
        return false;
    // Rounded before the split, so a time within half a millisecond of midnight carries over to a
    // whole day instead of giving 24:00.
    const double totalMillis = std::nearbyint(date * MSecsPerDay);
    const qint64 total = static_cast<qint64>(totalMillis);
    // Before 1899 the day is the whole part toward zero and the time counts
    // forward from it, so the quotient truncates and the remainder is positive.
    qint64 j = total / MSecsPerDay;
    qint64 m = total % MSecsPerDay;
    // For -1.25 the quotient is -1 and the remainder is minus a quarter of a day, so the result is
    // day -1 at 06:00.
    if (m < 0)
        m = -m;
    jours = int(j + DateDelta);
    millis = int(m);
    // 3652059 is 31/12/9999 in this count: 9999 * 365 + 2499 - 99 + 24.
    return jours >= 1 && jours <= 3652059;
}

[[noreturn]] void erreurDecodage()
{
    throw EConvertError(QStringLiteral("Argument de décodage de date incorrect"));
}

// Takes off cycles of 400, 100, 4 and 1 years from the days counted from 0, then walks the months
// with what is left.
void jourEnDate(int jours, int& annee, int& mois, int& jour)
{
    constexpr int D1 = 365;
    constexpr int D4 = D1 * 4 + 1;
    constexpr int D100 = D4 * 25 - 1;
    constexpr int D400 = D100 * 4 + 1;
    int t = jours - 1;
    int y = 1;
    y += (t / D400) * 400;
    t %= D400;
    int i = t / D100;
    int d = t % D100;
    // The last day of a 400-year cycle divides into a fifth century that does not exist. For
    // offset 146096, i is 4 and d is 0; they become 3 and 36524, which leads to 31 December of
    // year 400.
    if (i == 4) {
        --i;
        d += D100;
    }
    y += i * 100;
    y += (d / D4) * 4;
    d %= D4;
    i = d / D1;
    d %= D1;
    // Same correction for the last day of a leap year: offset 1460 in a four-year cycle gives 4
    // and 0, put back to 3 and 365.
    if (i == 4) {
        --i;
        d += D1;
    }
    y += i;
    const int* table = JoursMois[IsLeapYear(y) ? 1 : 0];
    int m = 0;
    // d is below the length of the year here, so the loop stops within the twelve months.
    while (d >= table[m]) {
        d -= table[m];
        ++m;
    }
    annee = y;
    mois = m + 1;
    jour = d + 1;
}

} // namespace

// 1900 is not a leap year, 2000 is.
bool IsLeapYear(int annee)
{
    return annee % 4 == 0 && (annee % 100 != 0 || annee % 400 == 0);
}

// Only the month is checked, since it indexes the table; the year is taken as given.
int DaysInAMonth(int annee, int mois)
{
    if (mois < 1 || mois > 12)
        throw ERangeError(QStringLiteral("Erreur d'étendue"));
    return JoursMois[IsLeapYear(annee) ? 1 : 0][mois - 1];
}

int DaysInMonth(TDateTime date)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(date, annee, mois, jour);
    return DaysInAMonth(annee, mois);
}

// Returns false for a day the month does not have, such as 29/02/2023, and then leaves date
// untouched.
bool TryEncodeDate(int annee, int mois, int jour, TDateTime& date)
{
    if (annee < 1 || annee > 9999 || mois < 1 || mois > 12 || jour < 1)
        return false;
    const int* table = JoursMois[IsLeapYear(annee) ? 1 : 0];
    if (jour > table[mois - 1])
        return false;
    // j becomes the day within the year: 1 March 2000 gives 1 + 31 + 29 = 61.
    int j = jour;
    for (int m = 0; m < mois - 1; ++m)
        j += table[m];
    // Days of the full years before this one, with one more for each leap year among them. For
    // 2000, a is 1999: 729635 + 499 - 19 + 4 = 730119, and the 61 above makes day 730180 before
    // DateDelta shifts the origin.
    const int a = annee - 1;
    date = TDateTime(double(a * 365 + a / 4 - a / 100 + a / 400 + j - DateDelta));
    return true;
}

TDateTime EncodeDate(int annee, int mois, int jour)
{
    TDateTime d;
    if (!TryEncodeDate(annee, mois, jour, d))
        throw EConvertError(QStringLiteral("Argument de codage de date incorrect"));
    return d;
}

// Each field must be in its own range, with no carry from one to the next: second 60 is refused.
// heureJour is written only on success.
bool TryEncodeTime(int heure, int minute, int seconde, int milli, TDateTime& heureJour)
{
    if (heure < 0 || heure >= HoursPerDay || minute < 0 || minute >= 60 || seconde < 0 || seconde >= 60
        || milli < 0 || milli >= 1000)
        return false;
    // Summed as whole milliseconds and divided once, so that the rounding in enJoursEtMillis gives
    // back the same fields: 06:00 is 21600000, a quarter of a day.
    const qint64 total = ((qint64(heure) * 60 + minute) * 60 + seconde) * 1000 + milli;
    heureJour = TDateTime(double(total) / MSecsPerDay);
    return true;
}

TDateTime EncodeTime(int heure, int minute, int seconde, int milli)
{
    TDateTime t;
    if (!TryEncodeTime(heure, minute, seconde, milli, t))
        throw EConvertError(QStringLiteral("Argument de codage d'heure incorrect"));
    return t;
}

TDateTime EncodeDateTime(int annee, int mois, int jour, int heure, int minute, int seconde, int milli)
{
    const TDateTime d = EncodeDate(annee, mois, jour);
    const TDateTime t = EncodeTime(heure, minute, seconde, milli);
    // The time moves the value away from zero: day -1 at 06:00 is -1.25, which enJoursEtMillis
    // reads back the same way.
    return d.Valeur >= 0 ? TDateTime(d + t) : TDateTime(d - t);
}

namespace {

// 45296789 gives 12, 34, 56 and 789.
void millisEnHeure(int millis, int& heure, int& minute, int& seconde, int& milli)
{
    heure = millis / 3600000;
    minute = millis / 60000 % 60;
    seconde = millis / 1000 % 60;
    milli = millis % 1000;
}

} // namespace

// Raises EConvertError outside years 1 to 9999, as the other decoders do.
void DecodeDate(TDateTime date, int& annee, int& mois, int& jour)
{
    int jours = 0;
    int millis = 0;
    if (!enJoursEtMillis(date, jours, millis))
        erreurDecodage();
    jourEnDate(jours, annee, mois, jour);
}

void DecodeTime(TDateTime date, int& heure, int& minute, int& seconde, int& milli)
{
    int jours = 0;
    int millis = 0;
    if (!enJoursEtMillis(date, jours, millis))
        erreurDecodage();
    millisEnHeure(millis, heure, minute, seconde, milli);
}

// The date is split into days and milliseconds once for both halves.
void DecodeDateTime(TDateTime date, int& annee, int& mois, int& jour, int& heure, int& minute,
                    int& seconde, int& milli)
{
    int jours = 0;
    int millis = 0;
    if (!enJoursEtMillis(date, jours, millis))
        erreurDecodage();
    jourEnDate(jours, annee, mois, jour);
    millisEnHeure(millis, heure, minute, seconde, milli);
}

// Sunday is 1 and Saturday 7: day 1 of the count, 01/01/0001, is a Monday and gives 2.
int DayOfWeek(TDateTime date)
{
    int jours = 0;
    int millis = 0;
    if (!enJoursEtMillis(date, jours, millis))
        erreurDecodage();
    return jours % 7 + 1;
}

// Today's date is asked for every entry written, and each local time conversion reads the
// system's time zone again: the day is kept with the instants it lasts, as the clock gives them,
// and converted again only once the clock leaves it. Per thread, so threads never share it.
TDateTime Date()
{
    // With both bounds at 0, the first call on each thread falls through to the conversion.
    struct TJour {
        qint64 Debut = 0;
        qint64 Fin = 0;
        TDateTime Date;
    };
    thread_local TJour jour;
    const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
    // Fin is excluded, and a clock set back before Debut also brings a new conversion.
    if (maintenant >= jour.Debut && maintenant < jour.Fin)
        return jour.Date;
    const QDate d = QDateTime::fromMSecsSinceEpoch(maintenant).date();
    jour.Debut = d.startOfDay().toMSecsSinceEpoch();
    // The end comes from the start of the next day, not from 24 hours added, since a day on which
    // the clocks change can last 23 or 25 hours.
    jour.Fin = d.addDays(1).startOfDay().toMSecsSinceEpoch();
    jour.Date = EncodeDate(d.year(), d.month(), d.day());
    return jour.Date;
}

TDateTime Time()
{
    const QTime t = QTime::currentTime();
    return EncodeTime(t.hour(), t.minute(), t.second(), t.msec());
}

// The clock is read once for date and time together; adding Date() and Time() could mix two days
// around midnight.
TDateTime Now()
{
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

// Takes the fields as the moment shows them in its own time zone. An invalid moment has year 0, so
// EncodeDate raises EConvertError.
TDateTime QDateTimeToDateTime(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

int CurrentYear()
{
    return QDate::currentDate().year();
}

// ---- Writing ---------------------------------------------------------------

namespace {

struct TElementsDate {
    int Annee = 0, Mois = 0, Jour = 0, Heure = 0, Minute = 0, Seconde = 0, Milli = 0, JourSemaine = 0;
};

// Writes one date. The fields are decoded in the constructor, so a value out of range raises
// before any format is read. FResultat only grows, so an instance serves for one Ecrire.
class TEcrivainDate {
public:
    TEcrivainDate(TDateTime date, const TFormatSettings& s) : FReglages(s)
    {
        DecodeDateTime(date, FE.Annee, FE.Mois, FE.Jour, FE.Heure, FE.Minute, FE.Seconde, FE.Milli);
        FE.JourSemaine = DayOfWeek(date);
    }

    QString Ecrire(const QString& format)
    {
        ajouter(format.isEmpty() ? QStringLiteral("c") : format, 0);
        return FResultat;
    }

private:
    void ajouter(const QString& format, int profondeur);
    void lettre(const QString& f, qsizetype& i, QChar jeton, int nombre, int profondeur);
    bool horloge12(const QString& f, qsizetype depuis) const;
    bool marqueurMatin(const QString& f, qsizetype& i);
    // chiffres is a minimum: shorter numbers get zeros in front, longer ones are not cut.
    void nombre(int valeur, int chiffres)
    {
        FResultat += QString::number(valeur).rightJustified(chiffres, QLatin1Char('0'));
    }

    const TFormatSettings& FReglages;
    TElementsDate FE;
    QString FResultat;
    // Kept across nested formats, so the last letter of one still decides how an M after it is
    // read.
    QChar FDernierJeton;
};

// Length of the run of one letter, whatever the case: "Mm" counts 2.
int compter(const QString& f, qsizetype i)
{
    const QChar c = f[i].toUpper();
    int n = 1;
    while (i + n < f.size() && f[i + n].toUpper() == c)
        ++n;
    return n;
}

// Looks only at the start of what remains; the caller moves the index itself.
bool motEn(const QString& f, qsizetype i, QLatin1StringView mot)
{
    return QStringView(f).mid(i).startsWith(mot, Qt::CaseInsensitive);
}

// Depth 0 is the caller's format. A short date format that itself held "ddddd" would call itself
// until the limit below, then add nothing more.
void TEcrivainDate::ajouter(const QString& f, int profondeur)
{
    // The nested formats (c, ddddd, t ...) may not nest themselves further.
    if (profondeur > 2)
        return;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        QChar jeton = c.unicode() < 128 ? c.toUpper() : c;
        if (jeton >= QLatin1Char('A') && jeton <= QLatin1Char('Z')) {
            // In "hh:mm" the M follows H and becomes N, the minutes; in "dd/mm" it stays the
            // month. Separators and quoted text leave FDernierJeton alone, so they may stand
            // between the two.
            if (jeton == QLatin1Char('M') && FDernierJeton == QLatin1Char('H'))
                jeton = QLatin1Char('N');
            FDernierJeton = jeton;
            // An A that begins no marker is written alone, and i moves on by one character.
            if (jeton == QLatin1Char('A')) {
                if (!marqueurMatin(f, i))
                    FResultat += f[i++];
                continue;
            }
            const int n = compter(f, i);
            lettre(f, i, jeton, n, profondeur);
            continue;
        }
        // Quoted text is copied as it stands up to the same quote, or to the end when it is not
        // closed; i then lies past the end and the loop stops.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype fin = f.indexOf(c, i + 1);
            const qsizetype arret = fin < 0 ? f.size() : fin;
            FResultat += QStringView(f).mid(i + 1, arret - i - 1);
            i = arret + 1;
            continue;
        }
        if (c == QLatin1Char('/'))
            FResultat += FReglages.DateSeparator;
        else if (c == QLatin1Char(':'))
            FResultat += FReglages.TimeSeparator;
        else
            FResultat += c;
        ++i;
    }
}

// jeton is passed apart from f[i] because an M may already have become N. The whole run of n
// letters is used up at the end, and nested formats count with their own index.
void TEcrivainDate::lettre(const QString& f, qsizetype& i, QChar jeton, int n, int profondeur)
{
    // The name tables start at 0 with Sunday, while FE.JourSemaine starts at 1.
    const int jourSemaine = FE.JourSemaine - 1;
    switch (jeton.unicode()) {
    case 'Y':
        // 2007 gives "07" for one or two letters and "2007" from three on.
        if (n <= 2)
            nombre(FE.Annee % 100, 2);
        else
            nombre(FE.Annee, 4);
        break;
    case 'M':
        if (n <= 2)
            nombre(FE.Mois, n);
        else
            FResultat += n == 3 ? FReglages.ShortMonthNames[FE.Mois - 1] : FReglages.LongMonthNames[FE.Mois - 1];
        break;
    case 'D':
        if (n <= 2)
            nombre(FE.Jour, n);
        else if (n == 3)
            FResultat += FReglages.ShortDayNames[jourSemaine];
        else if (n == 4)
            FResultat += FReglages.LongDayNames[jourSemaine];
        else
            ajouter(n == 5 ? FReglages.ShortDateFormat : FReglages.LongDateFormat, profondeur + 1);
        break;
    case 'H': {
        int h = FE.Heure;
        // With a marker ahead, midnight becomes 12 and 15 becomes 3.
        if (horloge12(f, i + n))
            h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
        nombre(h, std::min(n, 2));
        break;
    }
    case 'N':
        nombre(FE.Minute, std::min(n, 2));
        break;
    case 'S':
        nombre(FE.Seconde, std::min(n, 2));
        break;
    case 'Z':
        // 5 milliseconds give "5" for "z" and "005" for "zzz".
        nombre(FE.Milli, n >= 3 ? 3 : 1);
        break;
    case 'T':
        ajouter(n == 1 ? FReglages.ShortTimeFormat : FReglages.LongTimeFormat, profondeur + 1);
        break;
    case 'C':
        ajouter(FReglages.ShortDateFormat, profondeur + 1);
        // Milliseconds are not tested: 00:00:00.500 is written as a date alone. DateTimeToStr
        // makes the same test for its short cut, and the two must stay in step.
        if (FE.Heure != 0 || FE.Minute != 0 || FE.Seconde != 0) {
            FResultat += QLatin1Char(' ');
            ajouter(FReglages.LongTimeFormat, profondeur + 1);
        }
        break;
    default:
        // Letters that are no token are written as they stand.
        FResultat += QStringView(f).mid(i, n);
        break;
    }
    i += n;
}

// An hour is on 12 hours when an AM/PM marker comes after it, before the next hour.
bool TEcrivainDate::horloge12(const QString& f, qsizetype depuis) const
{
    bool entreGuillemets = false;
    // The search starts after the hour's own letters and stays in this format string; a marker in
    // the format that nested it is not seen.
    for (qsizetype p = depuis; p < f.size(); ++p) {
        const QChar c = f[p];
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            entreGuillemets = !entreGuillemets;
        else if (entreGuillemets)
            continue;
        else if (c == QLatin1Char('h') || c == QLatin1Char('H'))
            return false;
        else if (c == QLatin1Char('a') || c == QLatin1Char('A'))
            return motEn(f, p, QLatin1StringView("am/pm")) || motEn(f, p, QLatin1StringView("a/p"))
                || motEn(f, p, QLatin1StringView("ampm"));
    }
    return false;
}

// "am/pm" and "a/p" are written in the case of the format; "ampm" gives the
// strings of the settings.
bool TEcrivainDate::marqueurMatin(const QString& f, qsizetype& i)
{
    // Noon counts as afternoon, midnight as morning.
    const bool apresMidi = FE.Heure >= 12;
    if (motEn(f, i, QLatin1StringView("am/pm"))) {
        // The second half of the marker starts 3 characters on, so "AM/PM" gives "PM" and "am/pm"
        // gives "pm".
        FResultat += f.mid(apresMidi ? i + 3 : i, 2);
        i += 5;
    } else if (motEn(f, i, QLatin1StringView("a/p"))) {
        FResultat += f[apresMidi ? i + 2 : i];
        i += 3;
    } else if (motEn(f, i, QLatin1StringView("ampm"))) {
        FResultat += apresMidi ? FReglages.TimePMString : FReglages.TimeAMString;
        i += 4;
    } else {
        return false;
    }
    return true;
}

} // namespace

QString FormatDateTime(const QString& format, TDateTime date, const TFormatSettings& reglages)
{
    return TEcrivainDate(date, reglages).Ecrire(format);
}

namespace {

// The day of the usual short form "dd/mm/yyyy", written digit by digit: the same text as the
// format's reading gives, without it. False when the settings use another form.
bool JourCourt(const TFormatSettings& reglages, int annee, int mois, int jour, QString& texte)
{
    // The comparison is exact, case included; other forms are left to the format. The year bounds
    // keep both pairs of digits below 100.
    if (reglages.ShortDateFormat != u"dd/mm/yyyy" || annee < 0 || annee > 9999)
        return false;
    // The 10 characters are not initialised, so the writes below must fill them all: 2 + 1 + 2 + 1
    // + 4.
    texte = QString(10, Qt::Uninitialized);
    QChar* c = texte.data();
    const auto deux = [&c](int valeur) {
        *c++ = QChar(u'0' + valeur / 10);
        *c++ = QChar(u'0' + valeur % 10);
    };
    deux(jour);
    *c++ = reglages.DateSeparator;
    deux(mois);
    *c++ = reglages.DateSeparator;
    // The year goes out as two pairs: 2024 gives 20, then 24.
    deux(annee / 100);
    deux(annee % 100);
    return true;
}

} // namespace

QString DateToStr(TDateTime date, const TFormatSettings& reglages)
{
    int annee = 0, mois = 0, jour = 0;
    // Decoded before the form is chosen, so a value out of range raises on either path.
    DecodeDate(date, annee, mois, jour);
    QString texte;
    if (JourCourt(reglages, annee, mois, jour, texte))
        return texte;
    return FormatDateTime(reglages.ShortDateFormat, date, reglages);
}

QString TimeToStr(TDateTime date, const TFormatSettings& reglages)
{
    return FormatDateTime(reglages.LongTimeFormat, date, reglages);
}

QString DateTimeToStr(TDateTime date, const TFormatSettings& reglages)
{
    // Dates without their time, most of them, are the short form alone.
    int annee = 0, mois = 0, jour = 0, heure = 0, minute = 0, seconde = 0, milli = 0;
    DecodeDateTime(date, annee, mois, jour, heure, minute, seconde, milli);
    QString texte;
    if (heure == 0 && minute == 0 && seconde == 0 && JourCourt(reglages, annee, mois, jour, texte))
        return texte;
    return FormatDateTime(QStringLiteral("c"), date, reglages);
}

// ---- Reading ---------------------------------------------------------------

namespace {

// A cursor over a text held by reference, which must outlive it. A failed read can leave FPos
// advanced, which is why TryStrToDateTime starts again with a new reader for a time alone.
class TLecteurDate {
public:
    TLecteurDate(const QString& texte, const TFormatSettings& s) : FTexte(texte), FReglages(s) {}

    bool Date(TDateTime& date);
    bool Heure(TDateTime& heure);
    // Trailing spaces are accepted; with anything else after the value, the Try functions refuse
    // the text.
    bool AuBout()
    {
        blancs();
        return FPos >= FTexte.size();
    }
    void Recommencer() { FPos = 0; }

private:
    void blancs()
    {
        while (FPos < FTexte.size() && FTexte[FPos] == QLatin1Char(' '))
            ++FPos;
    }
    bool caractere(QChar c)
    {
        blancs();
        // A null separator in the settings matches nothing.
        if (c.isNull() || FPos >= FTexte.size() || FTexte[FPos] != c)
            return false;
        ++FPos;
        return true;
    }
    bool mot(const QString& m)
    {
        blancs();
        // An empty marker in the settings is refused, because every text starts with it and each
        // time would be taken as morning.
        if (m.isEmpty() || !QStringView(FTexte).mid(FPos).startsWith(m, Qt::CaseInsensitive))
            return false;
        FPos += m.size();
        return true;
    }
    // Up to four digits (the reading stops once the number reaches 1000).
    bool nombre(int& valeur, int& chiffres)
    {
        blancs();
        const qsizetype debut = FPos;
        int n = 0;
        while (FPos < FTexte.size() && FTexte[FPos] >= QLatin1Char('0') && FTexte[FPos] <= QLatin1Char('9')
               && n < 1000) {
            n = n * 10 + (FTexte[FPos].unicode() - '0');
            ++FPos;
        }
        if (FPos == debut)
            return false;
        valeur = n;
        // Leading zeros count, so Date can tell "24", a year to be completed, from "0024".
        chiffres = int(FPos - debut);
        return true;
    }
    // Returns the hours to add, 0 or 12, or -1 when no marker stands here. The strings of the
    // settings are tried before the plain AM and PM.
    int marqueurMatin()
    {
        if (mot(FReglages.TimeAMString) || mot(QStringLiteral("AM")))
            return 0;
        if (mot(FReglages.TimePMString) || mot(QStringLiteral("PM")))
            return 12;
        return -1;
    }

    const QString& FTexte;
    const TFormatSettings& FReglages;
    qsizetype FPos = 0;
};

enum class TOrdreDate { JMA, MJA, AMJ };

// The first d, m or y of the format decides: "dd/mm/yyyy" gives JMA, "yyyy-mm-dd" gives AMJ, and a
// format with none of them MJA.
TOrdreDate ordreDate(const QString& format)
{
    for (const QChar c : format) {
        const QChar u = c.toUpper();
        if (u == QLatin1Char('D'))
            return TOrdreDate::JMA;
        if (u == QLatin1Char('M'))
            return TOrdreDate::MJA;
        if (u == QLatin1Char('Y'))
            return TOrdreDate::AMJ;
    }
    return TOrdreDate::MJA;
}

// Two numbers are required and the third may be missing. What follows the date is left to the
// caller, which goes on with AuBout or Heure.
bool TLecteurDate::Date(TDateTime& date)
{
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    if (!(nombre(n1, l1) && caractere(FReglages.DateSeparator) && nombre(n2, l2)))
        return false;
    const TOrdreDate ordre = ordreDate(FReglages.ShortDateFormat);
    int a = 0, m = 0, j = 0;
    if (caractere(FReglages.DateSeparator)) {
        if (!nombre(n3, l3))
            return false;
        // The year is the third number except for AMJ, where the digit count must come from the
        // first.
        int chiffresAnnee = l3;
        switch (ordre) {
        case TOrdreDate::JMA: j = n1; m = n2; a = n3; break;
        case TOrdreDate::MJA: m = n1; j = n2; a = n3; break;
        case TOrdreDate::AMJ: a = n1; m = n2; j = n3; chiffresAnnee = l1; break;
        }
        if (chiffresAnnee <= 2) {
            // The century that puts the year within the window around today.
            const int pivot = CurrentYear() - FReglages.TwoDigitYearCenturyWindow;
            // With the current year 2024 and a window of 50, pivot is 1974: 30 gives 1930, below
            // the pivot, so 2030, while 80 stays 1980. A window of 0 keeps the current century.
            a += pivot / 100 * 100;
            if (FReglages.TwoDigitYearCenturyWindow > 0 && a < pivot)
                a += 100;
        }
    } else {
        // Without a third number the year is the current one. "12/05 14:30" comes here, as no date
        // separator follows the 05. AMJ then reads month and day, like MJA.
        a = CurrentYear();
        if (ordre == TOrdreDate::JMA) {
            j = n1;
            m = n2;
        } else {
            m = n1;
            j = n2;
        }
    }
    blancs();
    // Refuses what the calendar does not have, such as 31 April.
    return TryEncodeDate(a, m, j, date);
}

// Minutes and seconds may be missing, so "14" is 14:00, and the marker may stand before or after
// the figures.
bool TLecteurDate::Heure(TDateTime& heure)
{
    int base = marqueurMatin();
    int h = 0, n = 0, s = 0, z = 0, chiffres = 0;
    if (!nombre(h, chiffres))
        return false;
    if (caractere(FReglages.TimeSeparator)) {
        if (!nombre(n, chiffres))
            return false;
        if (caractere(FReglages.TimeSeparator)) {
            if (!nombre(s, chiffres))
                return false;
            // The digits are read as a number of milliseconds, so a 5 here is 5 ms. A separator
            // with no digit after it fails.
            if (caractere(FReglages.DecimalSeparator) && !nombre(z, chiffres))
                return false;
        }
    }
    if (base < 0)
        base = marqueurMatin();
    if (base >= 0) {
        // With a marker the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes
        // 15.
        if (h == 0 || h > 12)
            return false;
        h = (h == 12 ? 0 : h) + base;
    }
    blancs();
    // The ranges are checked here: minute 60 or 1000 milliseconds are refused.
    return TryEncodeTime(h, n, s, z, heure);
}

} // namespace

// The whole text must be a date, so one followed by a time is refused. The result goes through a
// local, and date keeps its value on failure.
bool TryStrToDate(const QString& texte, TDateTime& date, const TFormatSettings& reglages)
{
    TLecteurDate l(texte, reglages);
    TDateTime d;
    if (!l.Date(d) || !l.AuBout())
        return false;
    date = d;
    return true;
}

TDateTime StrToDate(const QString& texte, const TFormatSettings& reglages)
{
    // The lambda carries the settings along, as the reading function is given only the text and
    // the result.
    return LireOuLever<TDateTime>(texte, TGenreConversion::Date, [&](const QString& t, TDateTime& v) {
        return TryStrToDate(t, v, reglages);
    });
}

TDateTime StrToDateDef(const QString& texte, TDateTime defaut, const TFormatSettings& reglages)
{
    return LireOuDefaut(texte, defaut, [&](const QString& t, TDateTime& v) { return TryStrToDate(t, v, reglages); });
}

// Same rules as TryStrToDate, for a time alone: nothing but spaces may follow, and heure changes
// only on success.
bool TryStrToTime(const QString& texte, TDateTime& heure, const TFormatSettings& reglages)
{
    TLecteurDate l(texte, reglages);
    TDateTime t;
    if (!l.Heure(t) || !l.AuBout())
        return false;
    heure = t;
    return true;
}

TDateTime StrToTime(const QString& texte, const TFormatSettings& reglages)
{
    return LireOuLever<TDateTime>(texte, TGenreConversion::Heure, [&](const QString& t, TDateTime& v) {
        return TryStrToTime(t, v, reglages);
    });
}

TDateTime StrToTimeDef(const QString& texte, TDateTime defaut, const TFormatSettings& reglages)
{
    return LireOuDefaut(texte, defaut, [&](const QString& t, TDateTime& v) { return TryStrToTime(t, v, reglages); });
}

// Accepts a date, a date followed by a time, or a time alone; date is written only when one of
// them fits the whole text.
bool TryStrToDateTime(const QString& texte, TDateTime& date, const TFormatSettings& reglages)
{
    TLecteurDate l(texte, reglages);
    TDateTime d;
    TDateTime t;
    // AuBout is asked before Heure, so a date alone is complete and t keeps its initial value.
    // When this fails, as "14:30" does with "/" between date parts, the text is read again from
    // its start as a time.
    if (l.Date(d) && (l.AuBout() || (l.Heure(t) && l.AuBout()))) {
        // Before 1899 the time counts forward from a negative day number.
        date = d.Valeur >= 0 ? TDateTime(d + t) : TDateTime(d - t);
        return true;
    }
    return TryStrToTime(texte, date, reglages);
}

// A time alone is accepted here too, since the reading is that of TryStrToDateTime.
TDateTime StrToDateTime(const QString& texte, const TFormatSettings& reglages)
{
    return LireOuLever<TDateTime>(texte, TGenreConversion::DateHeure, [&](const QString& t, TDateTime& v) {
        return TryStrToDateTime(t, v, reglages);
    });
}

TDateTime StrToDateTimeDef(const QString& texte, TDateTime defaut, const TFormatSettings& reglages)
{
    return LireOuDefaut(texte, defaut, [&](const QString& t, TDateTime& v) { return TryStrToDateTime(t, v, reglages); });
}
