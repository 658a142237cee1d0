/*
 * Converts between calendar dates and serial numbers, where the whole part counts days from
 * 30/12/1899 and the fraction is the time of day. Text is parsed and checked field by field before
 * it becomes a serial; in the other direction a serial is rounded to the second, split into fields
 * and written as fixed-width text. The date arithmetic works on integers, with QDate used for
 * validity, for building a serial from fields and for years outside 100 to 9999. Failures come
 * back as false, an empty text or NaN, so callers must test for them.
 */
#include "JetDates.h"

#include <QDate>
#include <QRegularExpression>

#include <cmath>

namespace JetDates {

namespace {

const QDate& Origine()
{
    static const QDate origine(1899, 12, 30);
    return origine;
}

// Days from the origin (30/12/1899) to a date of the Gregorian calendar, and back, in integers:
// the same days as QDate's for the years 100 to 9999, the only ones a serial holds, without its
// Julian day round trip (a statement's date functions run for every row it reads).
constexpr qint64 JoursAvantOrigine = 25569;   // 30/12/1899 to 1/1/1970

// Years are counted from March, so the leap day comes last and (153 * m + 2) / 5 gives the days
// before month m: 0, 31, 61, 92. Eras of 400 years hold 146097 days each. For 1/1/1900 the year
// becomes 1899, era 4, day 109513 of the era, and the result is 2.
qint64 JoursDepuisOrigine(qint64 Annee, int Mois, int Jour)
{
    const qint64 a = Annee - (Mois <= 2 ? 1 : 0);
    const qint64 ere = (a >= 0 ? a : a - 399) / 400;
    const qint64 anneeDeLEre = a - ere * 400;
    const qint64 jourDeLAnnee = (153 * (Mois + (Mois > 2 ? -3 : 9)) + 2) / 5 + Jour - 1;
    const qint64 jourDeLEre = anneeDeLEre * 365 + anneeDeLEre / 4 - anneeDeLEre / 100 + jourDeLAnnee;
    return ere * 146097 + jourDeLEre - 719468 + JoursAvantOrigine;
}

void DateDuJour(qint64 Jours, qint64& Annee, int& Mois, int& Jour)
{
    const qint64 z = Jours - JoursAvantOrigine + 719468;
    // Subtracting 146096 first makes the division round down for negative days, which keeps
    // jourDeLEre between 0 and 146096.
    const qint64 ere = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 jourDeLEre = z - ere * 146097;
    const qint64 anneeDeLEre = (jourDeLEre - jourDeLEre / 1460 + jourDeLEre / 36524 - jourDeLEre / 146096) / 365;
    const qint64 jourDeLAnnee = jourDeLEre - (365 * anneeDeLEre + anneeDeLEre / 4 - anneeDeLEre / 100);
    const qint64 mp = (5 * jourDeLAnnee + 2) / 153;
    Jour = static_cast<int>(jourDeLAnnee - (153 * mp + 2) / 5 + 1);
    Mois = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    Annee = anneeDeLEre + ere * 400 + (Mois <= 2 ? 1 : 0);
}

bool Valide(int Annee, int Mois, int Jour, int Heure, int Minute, int Seconde)
{
    return Annee >= 100 && Annee <= 9999 && QDate::isValid(Annee, Mois, Jour) && Heure >= 0 && Heure < 24
        && Minute >= 0 && Minute < 60 && Seconde >= 0 && Seconde < 60;
}

} // namespace

double Serie(int Annee, int Mois, int Jour, int Heure, int Minute, int Seconde)
{
    // The fields must already be valid: daysTo gives 0 for an invalid date, which would pass for
    // the origin.
    const double jours = static_cast<double>(Origine().daysTo(QDate(Annee, Mois, Jour)));
    return jours + (Heure * 3600 + Minute * 60 + Seconde) / 86400.0;
}

bool Decoder(double Serie, int& Annee, int& Mois, int& Jour, int& Heure, int& Minute, int& Seconde)
{
    // Bounds the value before the integer casts below; 31/12/9999 is 2958465.
    if (!std::isfinite(Serie) || std::fabs(Serie) > 3e6)
        return false;
    // Rounded to the second first, so that 23:59:59.6 moves to the next day.
    const double secondes = std::round(Serie * 86400.0);
    // Rounding down keeps the time positive before the origin: -0.75 is day -1 plus 21600 seconds,
    // 29/12/1899 06:00.
    double jours = std::floor(secondes / 86400.0);
    qint64 reste = static_cast<qint64>(secondes - jours * 86400.0);
    qint64 annee = 0;
    DateDuJour(static_cast<qint64>(jours), annee, Mois, Jour);
    // On this refusal Mois and Jour have already been overwritten, so callers must ignore them.
    if (annee < 100 || annee > 9999)
        return false;
    Annee = static_cast<int>(annee);
    Heure = static_cast<int>(reste / 3600);
    Minute = static_cast<int>(reste / 60 % 60);
    Seconde = static_cast<int>(reste % 60);
    return true;
}

// Fills all 19 characters without a terminating null, hence the returned length. Serial 0 returns
// 0, like an undecodable one, and leaves the buffer untouched.
int Ecrire(double Serie, char (&Tampon)[19])
{
    int a = 0, m = 0, j = 0, h = 0, n = 0, s = 0;
    if (Serie == 0 || !Decoder(Serie, a, m, j, h, n, s))
        return 0;
    const auto chiffres = [&Tampon](int Position, int Valeur, int Nombre) {
        for (int i = Position + Nombre - 1; i >= Position; --i, Valeur /= 10)
            Tampon[i] = static_cast<char>('0' + Valeur % 10);
    };
    chiffres(0, a, 4);
    Tampon[4] = '-';
    chiffres(5, m, 2);
    Tampon[7] = '-';
    chiffres(8, j, 2);
    Tampon[10] = ' ';
    chiffres(11, h, 2);
    Tampon[13] = ':';
    chiffres(14, n, 2);
    Tampon[16] = ':';
    chiffres(17, s, 2);
    return 19;
}

QString Texte(double Serie)
{
    char tampon[19];
    const int longueur = Ecrire(Serie, tampon);
    return longueur == 0 ? QString() : QString::fromLatin1(tampon, longueur);
}

bool Lire(const QString& Texte, double& Serie, bool MoisEnPremier)
{
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?(?:\\.\\d+)?)?$"));
    static const QRegularExpression jourDabord(
        QStringLiteral("^(\\d{1,2})[/-](\\d{1,2})[/-](\\d{2,4})(?: +(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    static const QRegularExpression heureSeule(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QString texte = Texte.trimmed();
    // A time alone keeps these defaults and so gives a bare fraction: "06:00" is 0.25. Groups that
    // did not match read as 0.
    int a = 1899, m = 12, j = 30, h = 0, n = 0, s = 0;
    QRegularExpressionMatch lu = iso.match(texte);
    if (lu.hasMatch()) {
        a = lu.captured(1).toInt();
        m = lu.captured(2).toInt();
        j = lu.captured(3).toInt();
        h = lu.captured(4).toInt();
        n = lu.captured(5).toInt();
        s = lu.captured(6).toInt();
    } else if ((lu = jourDabord.match(texte)).hasMatch()) {
        // "03/04/2024" is 3 April, or 4 March with MoisEnPremier; the year-first form ignores that
        // flag.
        j = lu.captured(MoisEnPremier ? 2 : 1).toInt();
        m = lu.captured(MoisEnPremier ? 1 : 2).toInt();
        a = lu.captured(3).toInt();
        // Two-digit years pivot at 30: 29 is 2029, 30 is 1930. Three digits are kept as written.
        if (lu.captured(3).size() <= 2)
            a += a < 30 ? 2000 : 1900;
        h = lu.captured(4).toInt();
        n = lu.captured(5).toInt();
        s = lu.captured(6).toInt();
    } else if ((lu = heureSeule.match(texte)).hasMatch()) {
        h = lu.captured(1).toInt();
        n = lu.captured(2).toInt();
        s = lu.captured(3).toInt();
    } else
        return false;
    // Refuses dates such as 31/02 before Serie is touched.
    if (!Valide(a, m, j, h, n, s))
        return false;
    Serie = JetDates::Serie(a, m, j, h, n, s);
    return true;
}

// Months and days may overflow either way: month 14 of 2023 is February 2024, and day 0 of March
// 2024 is 29 February. The result can lie outside the years Decoder accepts.
double SerieNormalisee(qint64 Annee, qint64 Mois, qint64 Jour)
{
    // Far outside the dates a serial can hold: no date, rather than an overflow.
    constexpr qint64 Limite = 10000000;
    if (Annee < -Limite || Annee > Limite || Mois < -Limite * 12 || Mois > Limite * 12 || Jour < -Limite * 366
        || Jour > Limite * 366)
        return std::nan("");
    const qint64 moisDepuisZero = Annee * 12 + (Mois - 1);
    // Rounds down for negative counts, so that mois stays within 1 to 12.
    const qint64 annee = moisDepuisZero >= 0 ? moisDepuisZero / 12 : (moisDepuisZero - 11) / 12;
    const int mois = static_cast<int>(moisDepuisZero - annee * 12 + 1);
    if (annee >= 100 && annee <= 9999)
        return static_cast<double>(JoursDepuisOrigine(annee, mois, 1)) + static_cast<double>(Jour - 1);
    // QDate has no year 0, so that year ends as NaN.
    const QDate premier(static_cast<int>(annee), mois, 1);
    if (!premier.isValid())
        return std::nan("");
    return static_cast<double>(Origine().daysTo(premier)) + static_cast<double>(Jour - 1);
}

} // namespace JetDates
