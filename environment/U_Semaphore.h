#pragma once
// Named semaphores between the programs working on one dossier: a semaphore is a row of the
// SEMAPHORE table (SE_CODE the name, SE_VAL the holder) of the open dossier's accounting database
// DB_D_COMPTA, taken by an insert that fails while another row carries the name, and released by
// deleting the row. The balance update of the accounting data takes "MAJBALANCE" with the
// collaborator code as holder.
//
// Rows left by programs that ended without releasing are purged when a dossier opens: those of
// the opening collaborator, and those whose holder is no collaborator of a connected user (a row
// of UTILISATEUR seen within the presence window, which records the collaborator it belongs to).
//
// One process-wide instance; its statements run on the caller's thread.

#include <QString>

class TSemaphore {
public:
    // The single instance.
    static TSemaphore& Instance();
    TSemaphore(const TSemaphore&) = delete;
    TSemaphore& operator=(const TSemaphore&) = delete;

    // At most Occurences inserts, Delai ms apart; each failure is reported in the error report.
    // False when none succeeded (and at once for Occurences <= 0). A failure of the storage
    // (TZUBDALTransactionPerdue) is raised at once, never taken for a name already held.
    bool ActiverSemaphore(const QString& Nom, const QString& Valeur, int Delai, int Occurences);
    // Releases the semaphore Nom held by Valeur (another holder's row stays).
    void DesactiverSemaphore(const QString& Nom, const QString& Valeur);
    void ModifierSemaphore(const QString& Nom, const QString& Valeur);
    // The holder of Nom, empty when the semaphore is free.
    QString ValeurSemaphore(const QString& Nom);
    // Deletes the semaphores held by the logged-in collaborator.
    void SupprimerSemaphoreCollaborateur();
    // Deletes the semaphores whose holder is the collaborator of no connected user. Nothing is
    // deleted when the connected users cannot be read or one of them records no collaborator.
    void SupprimerSemaphoreCollDeconnecter();

private:
    TSemaphore() = default;
};
