#pragma once
// The values of the dynamic fields of report templates: a code in capitals (TITRE_DOSSIER,
// DATE_DEX_N, SIRET10 ...) replaced when the report is produced by a value about the open firm,
// dossier, exercises or edition. An unknown code reads "#REF". Main thread.

#include "U_TypesGestion.h"

#include <QChar>
#include <QString>

class TCChampDynamique;

// The value of Code (its first 128 characters) over the exercises N to N-4 and the current
// exercise's currency.
QString ValeurChampDynamique(const QString& Code);
// Sets the value of the field of code Champ.Code(). Periodes P0 to P4 are the edition's periods;
// Monnaie "F" or "E". Every rule whose code matches is applied in turn, a later one overwriting.
// Database errors travel up; only the month and day counts read an error as an empty value.
void RemplirChampDynamique(TCChampDynamique& Champ, const TPeriodes& Periodes, QChar Monnaie);
