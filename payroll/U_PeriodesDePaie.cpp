/*
 * Turns a payroll year and period number into calendar months and date ranges, and dates back into
 * periods. Everything rests on whether the year's pay is shifted by a month, a setting read
 * through the installed parameter source, or the payroll module's when none is installed.
 * TypePaieDecalee compares a year's flags with those of the year before, and the social and fiscal
 * ranges follow from its answer. Nothing is cached here, so a changed parameter counts at the next
 * call.
 */
#include "U_PeriodesDePaie.h"

#include "EGestion.h"
#include "D_BDDPaie.h"
#include "U_PaieSQL.h"
#include "U_ZUBDateHeure.h"

namespace {

const TParametresAnneePaie* ParametresInstalles = nullptr;

// Zero or a negative year stands for the current one, which is how the callers' default works.
int Annee(int Millesime)
{
    return Millesime > 0 ? Millesime : TPeriodesDePaie::MillesimeEnCours();
}

bool LireBooleen(int Millesime, const char* Champ)
{
    bool connectee = false;
    return BooleenPaie(TPeriodesDePaie::Parametres().LireParametre(Millesime, QLatin1String(Champ), connectee));
}

// The database of that year answered (connected), whatever its value.
bool AnneeConnectee(int Millesime)
{
    bool connectee = false;
    TPeriodesDePaie::Parametres().LireParametre(Millesime, QStringLiteral("PAR_PAIE_DECAL"), connectee);
    return connectee;
}

} // namespace

TPeriode BornesMois(int Mois, int Annee)
{
    return {EncodeDate(Annee, Mois, 1), EncodeDate(Annee, Mois, ZUBDateHeure::NbJoursMois(Mois, Annee))};
}

TPeriodesDePaie::TPeriodesDePaie()
{
    throw EGestion(QStringLiteral("impossible de créer une instance de classe de service."));
}

// The pointer is kept without ownership, so the object must outlive its use here; null goes back
// to the payroll module's parameters.
void TPeriodesDePaie::DefinirParametres(const TParametresAnneePaie* Parametres)
{
    ParametresInstalles = Parametres;
}

int TPeriodesDePaie::MillesimeEnCours()
{
    return Parametres().MillesimeEnCours();
}

bool TPeriodesDePaie::PaieDecalee(int Millesime)
{
    return LireBooleen(Annee(Millesime), "PAR_PAIE_DECAL");
}

bool TPeriodesDePaie::PaieDecaleeFiscale(int Millesime)
{
    const int m = Annee(Millesime);
    // The full shift takes precedence: with both flags set, the year is not counted as fiscally
    // shifted.
    return !PaieDecalee(m) && LireBooleen(m, "PAR_PAIE_DECAL_FISCAL");
}

TTypePaieDecalee TPeriodesDePaie::TypePaieDecalee(int Millesime)
{
    const int m = Annee(Millesime);
    // The order of the tests decides: this year's flags come first, then last year's, because an
    // abandonment is a shift present in the previous year and gone in this one.
    if (PaieDecalee(m)) return tpdTout;
    // 2017 is the year of the change of rules: a dossier without its 2016 database tells its
    // abandonment by its own parameters.
    const bool sans2016 = m == 2017 && !AnneeConnectee(2016);
    if (PaieDecaleeFiscale(m)) {
        if (PaieDecalee(m - 1) || sans2016) return tpdAbandonSocial;
        return tpdFiscal;
    }
    if (PaieDecalee(m - 1)) return tpdAbandonTous;
    if (sans2016) {
        bool connectee = false;
        if (Parametres().LireParametre(m, QStringLiteral("PAR_DECALAGE_PAIE"), connectee).trimmed() == QLatin1String("04"))
            return tpdAbandonTous;
    }
    if (PaieDecaleeFiscale(m - 1)) return tpdAbandonFiscal;
    return tpdAucun;
}

void TPeriodesDePaie::PeriodeMillesimeToMoisAnnee(int Periode, int Millesime, int& Mois, int& Annee)
{
    // The "::" is required, as the output parameter Annee hides the function of the same name.
    const int m = ::Annee(Millesime);
    if (!PaieDecalee(m)) {
        Mois = Periode;
        Annee = m;
    } else if (Periode == 1) {
        // In a shifted year the periods run from December to November: for 2018, period 1 is
        // December 2017, period 2 January 2018 and period 12 November 2018.
        Mois = 12;
        Annee = m - 1;
    } else {
        Mois = Periode - 1;
        Annee = m;
    }
}

void TPeriodesDePaie::PeriodeToMoisAnnee(int Periode, int& Mois, int& Annee)
{
    PeriodeMillesimeToMoisAnnee(Periode, 0, Mois, Annee);
}

TPeriode TPeriodesDePaie::PeriodeToBornes(int Periode, int Millesime)
{
    int mois = 0, annee = 0;
    PeriodeMillesimeToMoisAnnee(Periode, Millesime, mois, annee);
    return BornesMois(mois, annee);
}

TPeriode TPeriodesDePaie::AnneeSociale(int, int Millesime)
{
    const int m = Annee(Millesime);
    switch (TypePaieDecalee(m)) {
    case tpdTout:
        return {EncodeDate(m - 1, 12, 1), EncodeDate(m, 11, 30)};
    case tpdAbandonTous:
    case tpdAbandonSocial:
        // The year that abandons the shift has thirteen months, since it still starts in December
        // but ends with the calendar year.
        return {EncodeDate(m - 1, 12, 1), EncodeDate(m, 12, 31)};
    default:
        return {EncodeDate(m, 1, 1), EncodeDate(m, 12, 31)};
    }
}

TPeriode TPeriodesDePaie::AnneeFiscale(int Periode, int Millesime)
{
    const int m = Annee(Millesime);
    switch (TypePaieDecalee(m)) {
    case tpdTout:
        return {EncodeDate(m - 1, 12, 1), EncodeDate(m, 11, 30)};
    case tpdAbandonTous:
    case tpdAbandonFiscal:
        return {EncodeDate(m - 1, 12, 1), EncodeDate(m, 12, 31)};
    case tpdAbandonSocial:
    case tpdFiscal: {
        // Pay is not shifted in these two cases, so period 12 is December, which already belongs
        // to the next fiscal year. For 2018, periods 1 to 11 give 1 December 2017 to 30 November
        // 2018, and period 12 starts on 1 December 2018.
        if (Periode < 12) return {EncodeDate(m - 1, 12, 1), EncodeDate(m, 11, 30)};
        const TTypePaieDecalee suivante = TypePaieDecalee(m + 1);
        const bool abandon = suivante == tpdAbandonTous || suivante == tpdAbandonFiscal;
        // The range opened in December closes on 30 November of the next year, or on 31 December
        // if that year drops the fiscal shift.
        return {EncodeDate(m, 12, 1), abandon ? EncodeDate(m + 1, 12, 31) : EncodeDate(m + 1, 11, 30)};
    }
    case tpdAucun:
        break;
    }
    return {EncodeDate(m, 1, 1), EncodeDate(m, 12, 31)};
}

int TPeriodesDePaie::DateToPeriode(TDateTime D)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(D, annee, mois, jour);
    // The shift is that of the current payroll year, not of the year of D. When shifted, December
    // gives period 1 and March gives period 4.
    if (!PaieDecalee()) return mois;
    return mois == 12 ? 1 : mois + 1;
}

int TPeriodesDePaie::DateToMillesime(TDateTime D)
{
    int annee = 0, mois = 0, jour = 0;
    DecodeDate(D, annee, mois, jour);
    // Goes with DateToPeriode: in a shifted year, 15 December 2017 is period 1 of 2018, so the
    // year moves on as well.
    return PaieDecalee() && mois == 12 ? annee + 1 : annee;
}

const TParametresAnneePaie& TPeriodesDePaie::Parametres()
{
    return ParametresInstalles ? *ParametresInstalles : ParametresAnneeModulePaie();
}
