#pragma once
// The default depreciation parameters of a fixed-asset account: the legal degressive coefficient
// of a duration and an acquisition date, the rate of a mode, and the duration as the years and
// months the frame shows. Pure rules; the frame stores them in PARAM_COMPTE_IMMO.

#include "Currency.h"
#include "TDateTime.h"

#include <QChar>
#include <QString>

// Mode "D" (or any mode but "L", "M" and "N"): the coefficient of the band of Duree (years: up to
// 4, up to 6, up to 99) for the period of DateAcquisition, plus 0.5 from 04/12/2008 to
// 31/12/2009; 0 for "L", "M", "N", and for a duration below 0 or above 99 (plus 0.5 in that
// period).
Currency CoefficientDegressif(const QString& Mode, Currency Duree, TDateTime DateAcquisition);
// "D": 100 / duration × coefficient; "L": 100 / duration; otherwise 0. A duration of 0 counts as
// one year; at most 100, rounded to four decimals.
Currency TauxAmortissement(QChar Mode, Currency Coefficient, Currency Duree);

struct TDureeAnneeMois {
    int Annees = 0;
    int Mois = 0;
};
// The years and months a stored duration shows (100 years or more: 99 and 12).
TDureeAnneeMois DureeEnAnneeMois(Currency Duree);
// years + months / 12 on four decimals.
Currency DureeDepuisAnneeMois(int Annees, int Mois);
