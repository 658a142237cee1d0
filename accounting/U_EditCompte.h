#pragma once
// The open dossier's account length and revision date, as the account edits, the entry
// generators and the import read them. Main thread.

#include "TDateTime.h"

#include <QString>

// -1 when the dossier's accounting database is not connected; 12 when the dossier's parameter
// table or the commons' DOSSIER table is empty; else PAR_LONG_CPT when positive, else the firm's
// CAB_LONG_CPT when positive, else -1.
int ObtenirLongueurCompte();
// Compte followed by "0" up to the account length; unchanged when the length is unknown (-1) or
// not greater than the code's.
QString AjouterZerosTerminauxCompte(const QString& Compte);
// PAR_REV_DATE of the dossier; 0 when its database is not connected or its parameter table empty.
TDateTime ObtenirDateRevision();
