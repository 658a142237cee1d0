#pragma once
// Plain records shared by the management services: a period of days, the five periods of a
// balance, the account ranges of a balance.

#include "TDateTime.h"
#include "TStringList.h"

#include <QString>

#include <array>

struct TPeriode {
    TDateTime Deb;  // first day
    TDateTime Fin;  // last day, included
};
using TPeriodes = std::array<TPeriode, 5>;

struct TFourchette {
    QString Deb;
    QString Fin;
};
using TFourchettes = std::array<TFourchette, 3>;
