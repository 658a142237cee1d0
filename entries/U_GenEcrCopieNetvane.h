#pragma once
// The copy of a loaded entry into the dossier's web copy (CopierDansNetvane), where both entry
// generators agree: its preconditions, the copy's balance of a copied line, and the task telling
// that the entry's deletion on the web was refused.

#include "U_GenEcr.h"

// Raises EGestion "Copie d'écriture impossible. …" when the entry cannot be copied: the dossier
// is not published, the entry is not loaded, the copy holds it already (DejaPresente: the
// generator's own answer), or the copy lacks its journal.
void ControlerCopieDansNetvane(const TEcriture& Ecriture, bool DejaPresente);
// The pivot debit and credit the dossier holds for its line LeCode: what the copy's line and
// balance carry, whatever the entry's currency.
std::pair<Currency, Currency> PivotsLigneDossier(int LeCode);
// The line's pivot Debit and Credit at Date on the copy's balance, when the dossier takes the web
// accounting's figures.
void MAJBalanceCopieLigne(const TLigneEcriture& Ligne, TDateTime Date, Currency Debit, Currency Credit);
// The copy's inserts of the due dates and analytic rows the dossier holds for its line LeCode,
// each under the copy's line whose LE_CODE_MDB is the SQL expression LigneCopie (that line is
// written in the copy before them).
QStringList AnnexesLigneWeb(int LeCode, const QString& LigneCopie);
// The refused deletion's task, written in the dossier under EcrCode and then in the copy under the
// key the dossier gave it, naming there the copy's entry EcrCodeCopie.
void EnregistrerRefusSuppressionWeb(int EcrCode, int EcrCodeCopie, bool Lettree);
// The same written in the dossier only; the copy's insert is returned, its entry given by the SQL
// expression CodeCopie, for a caller that sends it later.
QString EnregistrerRefusSuppression(int EcrCode, const QString& CodeCopie, bool Lettree);
