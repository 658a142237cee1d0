/*
 * Turns a depreciation duration, a mode and an acquisition date into a legal coefficient, and a
 * coefficient into a yearly rate, keeping no state between calls. CoefficientDegressif finds the
 * duration band first, then the band's value for the period of the date; TauxAmortissement takes
 * such a coefficient as a plain argument. The last two functions convert a duration between
 * decimal years and years with months.
 */
#include "U_ParamCompteImmo.h"

#include "U_ZUBFormater.h"

#include <cmath>

namespace {

// 0, 1 or 2 for the three duration bands; -1 outside them.
int BandeDuree(Currency Duree)
{
    if (Duree < Currency() || Duree > Currency(99)) return -1;
    if (Duree <= Currency(4)) return 0;
    if (Duree <= Currency(6)) return 1;
    return 2;
}

double CoefficientLegal(int Bande, TDateTime Date)
{
    static const double avant1997[] = {2.5, 3, 3.5};
    static const double avant2001[] = {1.5, 2, 2.5};
    static const double depuis2001[] = {1.25, 1.75, 2.25};
    if (Bande < 0) return 0;
    const double jour = std::floor(Date.Valeur);
    // Tested before the 2001 limit because these dates also precede 2001. An acquisition earlier
    // than February 1996 falls through to the avant2001 row.
    if (jour >= EncodeDate(1996, 2, 1).Valeur && jour <= EncodeDate(1997, 1, 31).Valeur) return avant1997[Bande];
    if (jour < EncodeDate(2001, 1, 1).Valeur) return avant2001[Bande];
    return depuis2001[Bande];
}

} // namespace

Currency CoefficientDegressif(const QString& Mode, Currency Duree, TDateTime DateAcquisition)
{
    if (Mode == QStringLiteral("L") || Mode == QStringLiteral("M") || Mode == QStringLiteral("N")) return Currency();
    // Five years acquired on 1 June 2009: band 1 gives 1.75, and the increase below makes it 2.25.
    double valeur = CoefficientLegal(BandeDuree(Duree), DateAcquisition);
    // The recovery plan of late 2008 raised every coefficient by half a point; the bounds are
    // compared with the full date and time, as the acquisition date carries one.
    if (DateAcquisition.Valeur >= EncodeDate(2008, 12, 4).Valeur && DateAcquisition.Valeur <= EncodeDate(2009, 12, 31).Valeur)
        valeur += 0.5;
    return Currency(valeur);
}

Currency TauxAmortissement(QChar Mode, Currency Coefficient, Currency Duree)
{
    const double duree = Duree == Currency() ? 1.0 : Duree.ToDouble();
    double taux = 0;
    if (Mode == u'D') taux = 100.0 / duree * Coefficient.ToDouble();
    else if (Mode == u'L') taux = 100.0 / duree;
    // Two years at 2.25 would give 112.5, so the rate is held at 100.
    if (taux > 100) taux = 100;
    return Currency(ZUBFormater::ArrondiDecimal(taux, 4));
}

TDureeAnneeMois DureeEnAnneeMois(Currency Duree)
{
    TDureeAnneeMois r;
    ZUBFormater::ConvertirDureeEnAnneeMois(Duree.ToDouble(), r.Annees, r.Mois);
    return r;
}

Currency DureeDepuisAnneeMois(int Annees, int Mois)
{
    // 3 years and 4 months give 3.3333.
    return Currency(ZUBFormater::ArrondiDecimal(Annees + Mois / 12.0, 4));
}
