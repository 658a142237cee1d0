#pragma once
// The copy of a loaded entry into the dossier's web copy (CopierDansNetvane), where both entry
// generators agree: its preconditions, the copy's balance of a copied line, and the task telling
// that the entry's deletion on the web was refused.

#include "U_GenEcr.h"

// Raises EGestion "Copie d'écriture impossible. …" when the entry cannot be copied: the dossier
// is not published, the entry is not loaded, the copy holds it already (DejaPresente: the
// generator's own answer), or the copy lacks its journal.
void ControlerCopieDansNetvane(const TEcriture& Ecriture, bool DejaPresente);
// The line's debit and credit at Date on the copy's balance, when the dossier takes the web
// accounting's figures.
void MAJBalanceCopieLigne(const TLigneEcriture& Ligne, TDateTime Date);
// The refused deletion's task, written in the dossier and then in the copy under the key the
// dossier gave it, naming the entry by EcrCode.
void EnregistrerRefusSuppressionWeb(int EcrCode, bool Lettree);
