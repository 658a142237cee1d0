// Easter and the movable feasts of several years, against the calendar.
#include "TDateTime.h"
#include "U_GestJourFerie.h"
#include "U_GestJourFerie_Dates.h"

#include <gtest/gtest.h>

namespace {

struct Annee {
    int An;
    int Paques[2];
    int Lundi[2];
    int Ascension[2];
    int Pentecote[2];
    int VendrediSaint[2];
};

void Attendre(TDateTime Obtenue, int An, const int (&JourMois)[2], const char* Quoi)
{
    EXPECT_EQ(Obtenue.Valeur, EncodeDate(An, JourMois[1], JourMois[0]).Valeur)
        << Quoi << " " << An << " : " << DateToStr(Obtenue).toStdString();
}

} // namespace

TEST(DatesFeriees, FetesMobilesDeToutesLesFormesDAnnee)
{
    const Annee annees[] = {
        {2024, {31, 3}, {1, 4}, {9, 5}, {20, 5}, {29, 3}},   // Easter Monday in the next month
        {2025, {20, 4}, {21, 4}, {29, 5}, {9, 6}, {18, 4}},
        {2019, {21, 4}, {22, 4}, {30, 5}, {10, 6}, {19, 4}},
        {2008, {23, 3}, {24, 3}, {1, 5}, {12, 5}, {21, 3}},   // Ascension on 1 May
        {2000, {23, 4}, {24, 4}, {1, 6}, {12, 6}, {21, 4}},   // century year divisible by 400
        {2038, {25, 4}, {26, 4}, {3, 6}, {14, 6}, {23, 4}},   // latest Easter
        {1818, {22, 3}, {23, 3}, {30, 4}, {11, 5}, {20, 3}},  // earliest Easter
        {2285, {22, 3}, {23, 3}, {30, 4}, {11, 5}, {20, 3}},
        {1900, {15, 4}, {16, 4}, {24, 5}, {4, 6}, {13, 4}},   // century year not leap
    };
    for (const Annee& a : annees) {
        const auto an = static_cast<std::uint16_t>(a.An);
        Attendre(ObtenirDatePaques(an), a.An, a.Paques, "Pâques");
        Attendre(TGestJourFerie::ObtenirDateLundiPaques(an), a.An, a.Lundi, "Lundi de Pâques");
        Attendre(TGestJourFerie::ObtenirDateJeudiAscension(an), a.An, a.Ascension, "Ascension");
        Attendre(TGestJourFerie::ObtenirDateLundiPentecote(an), a.An, a.Pentecote, "Pentecôte");
        Attendre(TGestJourFerie::ObtenirDateVendrediSaint(an), a.An, a.VendrediSaint, "Vendredi Saint");
        EXPECT_EQ(DayOfWeek(ObtenirDatePaques(an)), 1) << a.An;
    }
}
