#pragma once
// What the rest of the system asks of the client platform before using it.

// The open dossier's progress is published on the platform's dashboard: the firm works with the
// platform, a dossier is open with a platform code (ADR_CODE), and the firm's parameters
// (PAR_AVANCEMENT of PARAMETRAGE, in the payroll commons for a payroll program) ask for it. False
// for a firm without the platform. Database errors of the parameter's query propagate.
bool AvancementActif();
