#pragma once
// What the rest of the system asks of the client platform before using it.

#include <QString>

// The open dossier's progress is published on the platform's dashboard: the firm works with the
// platform, a dossier is open with a platform code (ADR_CODE), and the firm's parameters
// (PAR_AVANCEMENT of PARAMETRAGE, in the payroll commons for a payroll program) ask for it. False
// for a firm without the platform. Database errors of the parameter's query propagate.
bool AvancementActif();

// The dashboard's date and period texts: the year as it is, month and day on two digits
// ("2024", 3, 5 gives "20240305").
QString FormaterDateAAAAMMJJ(int Annee, int Mois, int Jour);
QString FormaterPeriodeAAAAMM(int Annee, int Mois);
// The dashboard state of an EDI follow-up level: "A" 1, "P" 2, "T" 3, anything else 0 (exact
// comparison).
int EtatSuiviEDI(const QString& Niveau);
