#pragma once
// The connection handed over by a sibling program (-CONNEXION, -ZUBID) turned into the ordinary
// switches of the firm opening, the installed client-platform program, and the dossier parameters
// of the web portal, the entries and the notes. Main thread.

#include "Exceptions.h"
#include "TDateTime.h"

#include <QString>

// The exception of the document-management unit.
MELIX_EXCEPTION(EGestionErreur, Exception);

// Rewrites /UTIL=, /PASSCRYPTE=, /SERVER=, /BASE=, /DOSSIER=, /CABINET= and /CONFIG: from the
// decoded -CONNEXION; nothing without it.
void TraiterParametreConnexion();
// The folder of "RuZivari.exe" from the machine registry (SOFTWARE\Orvane\RUZIVARISQL, REPINST),
// quotes and trailing separator removed; true when the program is there.
bool RepertoireRuZivari(QString& Repertoire);
int ModePublicationVistane();
TDateTime DateValeurVistane();
bool SaisieSupervisee();
bool NotesSyntheseAuto();
// The firm code goes in front of the dossier code in the document store: "O" yes, "C" as the
// workstation's configuration says, anything else (an empty value included) no; false for an
// empty code; EGestionErreur "Code cabinet ou code dossier incorrect(s) !" for an unknown dossier.
bool ForcerCodeCabinet(const QString& CodeCab, const QString& CodeDos);
