/*
 * Computes Easter Sunday by integer arithmetic; the four other feasts call that function and add a
 * fixed number of days.
 */
#include "U_GestJourFerie_Dates.h"

TDateTime ObtenirDatePaques(std::uint16_t Annee)
{
    const int y = Annee;
    const int a = y % 19;
    const int b = y / 100;
    const int c = y % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // For 2024, h = 4, l = 5 and m = 0 give n = 123: month 123 / 31 = 3, day 123 % 31 + 1 = 31.
    const int n = h + l - 7 * m + 114;
    return EncodeDate(y, n / 31, (n % 31) + 1);
}

TDateTime ObtenirDateLundiPaques(std::uint16_t Annee)
{
    return ObtenirDatePaques(Annee) + 1;
}

TDateTime ObtenirDateJeudiAscension(std::uint16_t Annee)
{
    return ObtenirDatePaques(Annee) + 39;
}

TDateTime ObtenirDateLundiPentecote(std::uint16_t Annee)
{
    return ObtenirDatePaques(Annee) + 50;
}

TDateTime ObtenirDateVendrediSaint(std::uint16_t Annee)
{
    return ObtenirDatePaques(Annee) - 2;
}
