/*
 * Writes dates and numbers in the layouts of FORMAT and does the interval arithmetic of DATEADD
 * and DATEDIFF on serial dates, counted in days with the time as the fraction. A date layout is
 * read from left to right, one run of equal letters at a time, while a number layout is only
 * counted for its digit places. The interval functions decode serials through JetDates and return
 * false, with Resultat untouched, when a date or an interval name is refused. Names and separators
 * are French whatever the machine's settings.
 */
#include "JetFonctionsFormat.h"

#include "JetDates.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace JetFonctionsFormat {

namespace {

const QLocale& Francais()
{
    static const QLocale francais(QLocale::French, QLocale::France);
    return francais;
}

// The length of the run of one letter starting at i, ignoring case, so "Mm" counts as "mm". It is
// at least 1, which keeps FormaterDate's loop moving.
qsizetype Repetition(const QString& f, qsizetype i)
{
    qsizetype n = 1;
    while (i + n < f.size() && f[i + n].toLower() == f[i].toLower())
        ++n;
    return n;
}

QString NombreSurChiffres(int valeur, int chiffres)
{
    return QStringLiteral("%1").arg(valeur, chiffres, 10, QLatin1Char('0'));
}

// Rounds to the nearest second, because a time such as a third of a day has no exact double;
// truncating could lose a second and move a boundary in Ecart.
qint64 Secondes(double serie)
{
    return static_cast<qint64>(std::llround(serie * 86400.0));
}

} // namespace

bool EstFormatDate(const QString& Format)
{
    const QString f = Format.toLower();
    // A digit place settles it for a number, even when letters are present.
    if (f.contains(QLatin1Char('0')) || f.contains(QLatin1Char('#')))
        return false;
    for (const QChar c : f)
        if (QStringLiteral("dmyhns").contains(c))
            return true;
    return false;
}

QString FormaterDate(const QString& Format, const int (&p)[6])
{
    QString sortie;
    // Tells whether "m" means minutes: in "hh:mm" the "hh" sets it and ":" keeps it, so "mm" gives
    // p[4]; in "dd/mm" it is still false and "mm" gives the month.
    bool apresHeure = false;
    for (qsizetype i = 0; i < Format.size();) {
        const QChar c = Format[i].toLower();
        const qsizetype n = Repetition(Format, i);
        if (Format[i] == QLatin1Char('"')) {
            const qsizetype fin = Format.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote the text runs to the end of the layout; i then passes the
            // size and ends the loop.
            const qsizetype jusque = fin < 0 ? Format.size() : fin;
            sortie += QStringView(Format).mid(i + 1, jusque - i - 1);
            i = jusque + 1;
            continue;
        }
        const QDate date(p[0], p[1], p[2]);
        if (c == QLatin1Char('d')) {
            sortie += n == 1 ? QString::number(p[2]) : n == 2 ? NombreSurChiffres(p[2], 2)
                    : n == 3 ? Francais().dayName(date.dayOfWeek(), QLocale::ShortFormat)
                             : Francais().dayName(date.dayOfWeek());
        } else if (c == QLatin1Char('m') && apresHeure && n <= 2) {
            // One or two letters can be minutes; "mmm" after an hour is still the month's name.
            sortie += n == 1 ? QString::number(p[4]) : NombreSurChiffres(p[4], 2);
        } else if (c == QLatin1Char('m')) {
            sortie += n == 1 ? QString::number(p[1]) : n == 2 ? NombreSurChiffres(p[1], 2)
                    : n == 3 ? Francais().monthName(p[1], QLocale::ShortFormat)
                             : Francais().monthName(p[1]);
        } else if (c == QLatin1Char('y')) {
            // One or two letters give the last two digits, 2005 becoming "05"; three or more give
            // four.
            sortie += n <= 2 ? NombreSurChiffres(p[0] % 100, 2) : NombreSurChiffres(p[0], 4);
        } else if (c == QLatin1Char('h')) {
            sortie += n == 1 ? QString::number(p[3]) : NombreSurChiffres(p[3], 2);
        } else if (c == QLatin1Char('n')) {
            sortie += n == 1 ? QString::number(p[4]) : NombreSurChiffres(p[4], 2);
        } else if (c == QLatin1Char('s')) {
            sortie += n == 1 ? QString::number(p[5]) : NombreSurChiffres(p[5], 2);
        } else {
            sortie += QStringView(Format).mid(i, n);
        }
        // Of the tokens that get here, only ":", a blank and the minutes leave the hour context
        // standing. Anything else ends it, so in "hh:mm dd/mm" the first "mm" is minutes and the
        // second the month.
        if (c == QLatin1Char('h'))
            apresHeure = true;
        else if (c != QLatin1Char(':') && c != QLatin1Char(' ') && !(c == QLatin1Char('m') && apresHeure))
            apresHeure = false;
        i += n;
    }
    return sortie;
}

QString FormaterNombre(const QString& Format, double Valeur)
{
    const QString f = Format.toLower();
    if (f == QLatin1String("fixed"))
        return QString::number(Valeur, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    if (f == QLatin1String("standard"))
        return Francais().toString(Valeur, 'f', 2);
    if (f == QLatin1String("percent"))
        return QString::number(Valeur * 100, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) + QLatin1Char('%');
    // Digit places are counted on each side of the point. With "#,##0.00", 1234.5 needs one whole
    // digit and exactly two decimals: "1234.50" is split, grouped as "1 234" and joined as "1
    // 234,50".
    const qsizetype point = Format.indexOf(QLatin1Char('.'));
    const QString entiere = point < 0 ? Format : Format.left(point);
    const QString decimale = point < 0 ? QString() : Format.mid(point + 1);
    const int decimalesMin = static_cast<int>(decimale.count(QLatin1Char('0')));
    const int decimalesMax = decimalesMin + static_cast<int>(decimale.count(QLatin1Char('#')));
    const int chiffresMin = static_cast<int>(entiere.count(QLatin1Char('0')));
    QString texte = QString::number(std::fabs(Valeur), 'f', decimalesMax);
    QString partieEntiere = texte.section(QLatin1Char('.'), 0, 0);
    QString partieDecimale = texte.section(QLatin1Char('.'), 1);
    // Drops the zeros that only "#" places allowed: 2.5 under "0.0##" is first "2.500", then
    // "2,5".
    while (partieDecimale.size() > decimalesMin && partieDecimale.endsWith(QLatin1Char('0')))
        partieDecimale.chop(1);
    // Without a "0" before the point, a zero whole part disappears: 0.5 under "#.00" gives ",50".
    if (partieEntiere == QLatin1String("0") && chiffresMin == 0)
        partieEntiere.clear();
    while (partieEntiere.size() < chiffresMin)
        partieEntiere.prepend(QLatin1Char('0'));
    // Going from right to left keeps the remaining positions valid: 1234567 is cut at 4, then at
    // 1, giving "1 234 567".
    if (entiere.contains(QLatin1Char(',')))
        for (qsizetype k = partieEntiere.size() - 3; k > 0; k -= 3)
            partieEntiere.insert(k, QLatin1Char(' '));
    QString resultat = partieEntiere;
    if (!partieDecimale.isEmpty())
        resultat += QLatin1Char(',') + partieDecimale;
    // The sign is decided on the written digits, so -0.001 under "0.00" gives "0,00" and not
    // "-0,00".
    const bool negatif = Valeur < 0 && resultat.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negatif ? QLatin1Char('-') + resultat : resultat;
}

bool AjouterIntervalle(const QString& Intervalle, qint64 Nombre, double Serie, double& Resultat)
{
    const QString i = Intervalle.toLower();
    int a = 0, m = 0, j = 0, h = 0, n = 0, s = 0;
    if (!JetDates::Decoder(Serie, a, m, j, h, n, s))
        return false;
    // The time of day is set aside and added back, since the month arithmetic works on whole
    // dates.
    const double heure = Serie - std::floor(Serie);
    if (i == QLatin1String("yyyy") || i == QLatin1String("q") || i == QLatin1String("m")) {
        // Beyond the years a date can hold, no date (and no overflow of the month count).
        if (Nombre < -120000 || Nombre > 120000)
            return false;
        const qint64 mois = i == QLatin1String("yyyy") ? Nombre * 12 : i == QLatin1String("q") ? Nombre * 3 : Nombre;
        // Counting from the 1st keeps the month step independent of the day. The day is then held
        // to the month's length, so 31 January plus one month gives the last day of February.
        const QDate date = QDate(a, m, 1).addMonths(mois);
        if (!date.isValid() || date.year() < 100 || date.year() > 9999)
            return false;
        const int jour = qMin(j, date.daysInMonth());
        Resultat = JetDates::Serie(date.year(), date.month(), jour) + heure;
        return true;
    }
    // The length of each fixed unit in days; 0 marks an unknown interval name.
    const double jours = i == QLatin1String("d") || i == QLatin1String("y") || i == QLatin1String("w") ? 1.0
                       : i == QLatin1String("ww")                                                      ? 7.0
                       : i == QLatin1String("h")                                                       ? 1.0 / 24
                       : i == QLatin1String("n")                                                       ? 1.0 / 1440
                       : i == QLatin1String("s")                                                       ? 1.0 / 86400
                                                                                                       : 0.0;
    if (jours == 0)
        return false;
    Resultat = Serie + static_cast<double>(Nombre) * jours;
    return true;
}

bool Ecart(const QString& Intervalle, double Debut, double Fin, qint64& Resultat)
{
    const QString i = Intervalle.toLower();
    int a1 = 0, m1 = 0, j1 = 0, h1 = 0, n1 = 0, s1 = 0, a2 = 0, m2 = 0, j2 = 0, h2 = 0, n2 = 0, s2 = 0;
    if (!JetDates::Decoder(Debut, a1, m1, j1, h1, n1, s1) || !JetDates::Decoder(Fin, a2, m2, j2, h2, n2, s2))
        return false;
    // Division toward minus infinity, where C++ truncates toward zero. Serials before day 0 need
    // it: second -1 belongs to day -1, not to day 0.
    const auto floorDiv = [](qint64 x, qint64 d) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
    const qint64 sec1 = Secondes(Debut), sec2 = Secondes(Fin);
    // Calendar units compare the fields, not the elapsed time: 31 December to 1 January counts one
    // year, one quarter and one month. "w" counts full sets of seven days, while "ww" counts
    // Sundays: day 7 to day 8 gives 7/7 - 6/7 in whole divisions, that is 1.
    if (i == QLatin1String("yyyy"))
        Resultat = a2 - a1;
    else if (i == QLatin1String("q"))
        Resultat = (a2 * 4 + (m2 - 1) / 3) - (a1 * 4 + (m1 - 1) / 3);
    else if (i == QLatin1String("m"))
        Resultat = (a2 * 12 + m2) - (a1 * 12 + m1);
    else if (i == QLatin1String("d") || i == QLatin1String("y"))
        Resultat = floorDiv(sec2, 86400) - floorDiv(sec1, 86400);
    else if (i == QLatin1String("w"))
        Resultat = (floorDiv(sec2, 86400) - floorDiv(sec1, 86400)) / 7;
    else if (i == QLatin1String("ww"))
        // Sundays crossed: day 1 of the scale (31/12/1899) was a Sunday.
        Resultat = floorDiv(floorDiv(sec2, 86400) - 1, 7) - floorDiv(floorDiv(sec1, 86400) - 1, 7);
    else if (i == QLatin1String("h"))
        Resultat = floorDiv(sec2, 3600) - floorDiv(sec1, 3600);
    else if (i == QLatin1String("n"))
        Resultat = floorDiv(sec2, 60) - floorDiv(sec1, 60);
    else if (i == QLatin1String("s"))
        Resultat = sec2 - sec1;
    else
        return false;
    return true;
}

} // namespace JetFonctionsFormat
