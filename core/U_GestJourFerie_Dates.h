#pragma once
// The movable feasts of the Gregorian calendar, computed from Easter Sunday. Pure date arithmetic,
// apart from the holiday lists that the manager of public holidays reads from the databases.
// A year outside 1 to 9999 raises EConvertError, as any date outside the calendar does.

#include "TDateTime.h"

#include <cstdint>

// Easter Sunday (anonymous Gregorian algorithm of Meeus, Jones and Butcher).
TDateTime ObtenirDatePaques(std::uint16_t Annee);
// Easter Sunday plus 1 day.
TDateTime ObtenirDateLundiPaques(std::uint16_t Annee);
// Easter Sunday plus 39 days.
TDateTime ObtenirDateJeudiAscension(std::uint16_t Annee);
// Easter Sunday plus 50 days.
TDateTime ObtenirDateLundiPentecote(std::uint16_t Annee);
// Easter Sunday minus 2 days.
TDateTime ObtenirDateVendrediSaint(std::uint16_t Annee);
