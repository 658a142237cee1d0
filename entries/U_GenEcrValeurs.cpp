/*
 * Turns a date computed by a statement into a TDateTime, parsing it when it arrives as text;
 * unreadable text gives 0.
 */
#include "U_GenEcrValeurs.h"

#include "JetDates.h"
#include "TField.h"

TDateTime DateCalculee(const TField& Champ)
{
    if (Champ.IsNull())
        return TDateTime();
    if (Champ.DataType() != ftString && Champ.DataType() != ftWideString && Champ.DataType() != ftMemo)
        return Champ.AsDateTime();
    double serie = 0.0;
    return JetDates::Lire(Champ.AsString(), serie) ? TDateTime(serie) : TDateTime();
}
