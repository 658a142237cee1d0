/*
 * Calls the engine's TraiterTransactionSuivante on a separate thread until it returns false;
 * Terminer sets the engine's end flag, wakes that thread and joins it.
 */
#include "U_ThreadTransaction.h"

#include "U_ZUBMoteurWebService.h"

TThreadTransaction::TThreadTransaction(TZUBMoteurWebService& Moteur)
    : FMoteur(Moteur)
    , FFil([this] { Execute(); })
{
}

TThreadTransaction::~TThreadTransaction()
{
    Terminer();
}

void TThreadTransaction::Terminer()
{
    if (!FFil.joinable())
        return;
    {
        // Set under the queue's lock, so that a sender about to wait cannot miss it.
        std::lock_guard verrou(FMoteur.FSCTransaction);
        FMoteur.FTerminer = true;
    }
    FMoteur.EtatEnvoi.notify_all();
    FFil.join();
}

void TThreadTransaction::Execute()
{
    while (FMoteur.TraiterTransactionSuivante()) {
    }
}
