/*
 * Cuts time into numbered yearly periods around the open dossier's exercises. The constructor
 * fills the list at once, taking the recorded dates where there are some and computing the others
 * by whole years, so the list shows the dossier as it was at that moment. The two searches then
 * read only this list and rely on its ascending order.
 */
#include "U_UtilsGestion_PositionDate.h"

#include "U_UtilsGestion_Acces.h"
#include "U_UtilsGestion_Exercices.h"
#include "U_ZUBDateHeure.h"

TPositionDate::TPositionDate(bool SurFinEx)
    : SurFinExercice(SurFinEx)
{
    Rafraichir();
}

void TPositionDate::Rafraichir()
{
    FListe.ToutSupprimer();
    // The reference of the vintages before N: the oldest exercise of the unbroken run N, N-1 ...
    int reference = 0;
    TPeriode periodeReference{DateDebutExerciceNMoins(0), DateFinExerciceNMoins(0)};
    for (int k = 0; k <= 9; ++k) {
        reference = -k;
        periodeReference = {DateDebutExerciceNMoins(k), DateFinExerciceNMoins(k)};
        if (k == 9 || DateDebutExerciceNMoins(k + 1) == 0.0)
            break;
    }
    for (int v = -99; v <= 99; ++v) {
        TPeriode periode{TDateTime(0), TDateTime(0)};
        if (v == 0) {
            periode = {DateDebutExercice(), SurFinExercice ? DateFinExercice() : DateRevision()};
            // The negative vintages are done, so the reference can move to N for the later ones.
            reference = 0;
            periodeReference = periode;
        } else if (v >= -9 && v <= -1)
            periode = {DateDebutExerciceNMoins(-v), DateFinExerciceNMoins(-v)};
        // A missing start is counted in years, from the day after N's end for later vintages and
        // from the oldest exercise of the run for earlier ones. If the run stops at N-2, vintage
        // -5 starts three years before it.
        if (periode.Deb == 0.0)
            periode.Deb = v >= 1 ? ZUBDateHeure::DatePlusNAnnee(ZUBDateHeure::DatePlusNJour(periodeReference.Fin, 1), v - 1)
                                 : ZUBDateHeure::DatePlusNAnnee(periodeReference.Deb, v - reference);
        if (periode.Fin == 0.0)
            periode.Fin = ZUBDateHeure::DatePlusNJour(ZUBDateHeure::DatePlusNAnnee(periode.Deb, 1), -1);
        FListe.Ajouter({v, periode});
    }
}

int TPositionDate::ChercherMillesime(TDateTime LaDate) const
{
    for (int i = 0; i < FListe.Count(); ++i) {
        const TEnregPositionDate e = FListe.Element(i);
        if (e.Periode.Deb <= LaDate && LaDate <= e.Periode.Fin)
            return e.Millesime;
    }
    return -99;
}

TPeriode TPositionDate::DateMillesime(int Millesime) const
{
    for (int i = 0; i < FListe.Count(); ++i) {
        const TEnregPositionDate e = FListe.Element(i);
        if (e.Millesime == Millesime)
            return e.Periode;
        if (e.Millesime > Millesime)
            break;
    }
    return {TDateTime(0), TDateTime(0)};
}

TPeriode PeriodeMillesimeDate(bool SurFinEx, TDateTime LaDate)
{
    const TPositionDate position(SurFinEx);
    return position.DateMillesime(position.ChercherMillesime(LaDate));
}
