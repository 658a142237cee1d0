#pragma once
// Whether the client platform's own payroll holds a base for a dossier: the answer of
// ZUBDossier::PossedeZUBPaie once the programs install it.

#include <QString>

// The platform's firm of the address code, that firm's payroll parameters and their dossiers
// server; there, through the SQL tools with the commons' system account, the base "paie_" followed
// by the address code in lower case. False whenever a step gives nothing.
bool PossedeZUBPaiePlateforme(const QString& CodeAdr);
// Makes PossedeZUBPaiePlateforme the environment's answer.
void InstallerPossedeZUBPaie();
