#pragma once
// Deletion, reversal and locks of stored entries, and the default display of entry-check results.
//
// An entry is deleted only when no lock forbids it: the definitive-edition date, an account under
// supervision, a journal locked up to a date, a block set by a collaborator, or a validation. A
// validated entry, or one on a locked journal, may instead be reversed by a new entry with the
// amounts swapped (reference "EXT-" + the entry's). A deletion undoes the entry's lettering,
// removes its analytic rows and due dates, reverses its balances, logs every line into
// ECRITURE_SUPPRIMEE, clears the references other rows hold to it and mirrors the deletion into
// the dossier's web copy. It is all or nothing: everything runs in one transaction block of the
// dossier database, so a failure leaves the dossier as it was and the header is never deleted
// without its lines.
//
// Main thread only: dialogs are shown.

#include "TDateTime.h"
#include "U_EcrituresCompte.h"
#include "U_GenEcr.h"

#include <QString>

#include <functional>

class QObject;
struct TCopieDiffereeWeb;

// Progress of a deletion: (number of lines, line number from 1).
using TProgressionSuppression = std::function<void(int Total, int Courant)>;

// Operation of JournalBloque.
enum TOperationJournal { ojSaisie = 0, ojModification = 1, ojSuppression = 2 };

// The whole road: locks, the offer to reverse, then the deletion. A negative EcrCode gives eeOk.
// CopieDifferee given (a caller whose own transaction of the dossier holds the deletion): the
// deletion's share of the copy is not sent but added there as statements, and a reversal's new
// entry as an entry to copy, for the caller to send after its commit (U_CopieDiffereeWeb); the
// reversal's own writes to the copy go into the copy's transaction the caller holds, if any.
// Inside a transaction or block of the dossier a caller holds, the storage's loss of it
// (TZUBDALTransactionPerdue) is raised to that caller, never answered as eeFichier.
TErreurEcriture SupprimerOuExtournerEcriture(int EcrCode, bool Forcer, bool Interactif,
                                             const TProgressionSuppression& Progression, bool MajBalance,
                                             bool ProposerExtourne, bool RazControlesRevision,
                                             bool IgnorerRazVisasNp1, TCopieDiffereeWeb* CopieDifferee = nullptr);
// The deletion of the lines and of what hangs on them, in one transaction block; true when it
// failed, the dossier then being left as it was and the cause in MessageErreur (when given) and in
// the error report. The loss of a caller's transaction is raised, as above.
bool SupprimerEcriture(int EcrCode, bool Delettrer, bool MajBalance, const TProgressionSuppression& Progression,
                       bool IgnorerRazVisasNp1, QString* MessageErreur = nullptr);
// The copy's entry EcrCode, which the dossier no longer holds, removed in one transaction of the
// copy with its lines, due dates, analytic rows, the portal's deletions of it waiting, and the
// movements of its lines in the copy's balance. Returns the failure, empty when the copy followed
// (or is not published); a copy that cannot be read raises.
QString RetirerEcritureDeLaCopie(int EcrCode);
// A new entry with debits and credits swapped; DateExtourne 0 means the entry's own date. Its
// code.
int ExtournerEcriture(int EcrCode, TDateTime DateExtourne);

// Locked for DateEcr when the journal's JNL_DATE_BLOQ is on or after it; a missing journal raises
// EGestion.
bool JournalBloque(const QString& JnlCode, TOperationJournal Operation, bool Avertir, TDateTime DateEcr);
TDateTime DateBlocageJournal(const QString& JnlCode);
bool EcritureBloquee(int EcrCode, bool Avertir);
bool EcritureValidee(int EcrCode, bool Avertir);
bool EcritureSurCompteSupervise(int EcrCode, bool Avertir);
// The same for the lines of an entry of month Mois of year Annee, given by their accounts.
bool ComptesSupervises(const QStringList& Comptes, int Annee, int Mois, bool Avertir);

// The default error method of the generators: the code's message in a dialog; for the codes that
// are questions, Yes sets Erreur to eeOk.
void AfficherErreurEcriture(TErreurEcriture& Erreur, QObject* FormAppel = nullptr);
// "DATESERIAL(y, m, d)".
QString DateSerialSQL(TDateTime D);

// The web copy's balance is left alone unless the copy is live, holds the entry and no change of
// it waits to be replayed.
bool IgnorerSynchroBalanceMySQL(int EcrCode);
// A change of the entry waits in the web copy's replay table.
bool SynchroCCOREnAttente(int EcrCode);
bool EcritureExisteDansCopieMySQL(int EcrCode);
// What the web copy knows of an entry of the dossier: its code there (0 when absent), whether it
// is there, and whether its deletion there waits to be replayed. All empty when the dossier is
// not published.
struct TPresenceCopie {
    int EcrCodeMySQL = 0;
    bool Existe = false;
    bool Supprimee = false;
};
TPresenceCopie PresenceDansCopie(int EcrCode);
