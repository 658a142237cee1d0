#pragma once
// Whether the client platform's own payroll holds a base for a dossier: the answer of
// ZUBDossier::PossedeZUBPaie once the programs install it.

#include <QString>

class TUqaClientBaseZUBPaie;

// The platform's firm of the address code, that firm's payroll parameters and their dossiers
// server; there, through the SQL tools with the commons' system account, the base "paie_" followed
// by the address code in lower case. False whenever a step gives nothing.
bool PossedeZUBPaiePlateforme(const QString& CodeAdr);
// The same from the firm's code, with the payroll wrapper given.
bool PossedeZUBPaieCabinet(const QString& CodeAdr, const QString& CodeCabinet, TUqaClientBaseZUBPaie& Paie);
// Makes PossedeZUBPaiePlateforme the environment's answer.
void InstallerPossedeZUBPaie();
