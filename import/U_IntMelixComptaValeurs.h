#pragma once
// Values of interface records as the record handlers store them: signed amounts in hundredths,
// "yyyymmdd" dates and month ends.

#include "Currency.h"
#include "TDateTime.h"

#include <QString>

// A signed number in hundredths (blank is 0, a last letter "p" to "y" a negative last digit);
// a text that is not a number raises EConvertError.
Currency MontantCentiemes(const QString& Valeur);
// A "yyyymmdd" date; blank or "00000000" is the zero date (30/12/1899); any other text that is
// not a date raises.
TDateTime DateAAAAMMJJ(const QString& Valeur);
// The last day of the month; a month outside 1 to 12 raises.
TDateTime FinDeMois(int Annee, int Mois);
