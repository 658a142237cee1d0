#pragma once
// Reading what a statement computes rather than stores.

#include "TDateTime.h"

class TField;

// A date computed by the database (MAX(DATESERIAL(...)) ...): 0 for Null; the file engines give it
// as the text of a stored date, the server as a date.
TDateTime DateCalculee(const TField& Champ);
