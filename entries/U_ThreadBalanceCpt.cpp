/*
 * Passes balance movements from the owner's thread to a worker through a single slot, guarded by
 * one mutex and one condition variable that signals both ways. Resume fills the slot and clears
 * the parked flag; Execute empties it, applies the movement outside that mutex, keeps whatever was
 * thrown and parks again. Errors therefore surface only through PrendreEchecs, not from Resume.
 */
#include "U_ThreadBalanceCpt.h"

#include "D_BDDCompta.h"
#include "U_ZUBTable.h"

#include <optional>

TThreadBalanceCpt::TThreadBalanceCpt(TZUBTable& TableBALANCEBrute, TZUBTable& TableCOMPTE)
    : FTableBALANCEBrute(TableBALANCEBrute), FTableCOMPTE(TableCOMPTE)
{
}

TThreadBalanceCpt::~TThreadBalanceCpt()
{
    if (!FThread.joinable())
        return;
    {
        // The end flag is set under the mutex, so the worker cannot miss it between testing its
        // condition and falling asleep.
        std::unique_lock verrou(SCThreadSuspendu);
        FReveil.wait(verrou, [this] { return FThreadSuspendu; });
        FTerminer = true;
    }
    FReveil.notify_all();
    FThread.join();
}

void TThreadBalanceCpt::Resume(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr,
                               bool IgnorerSynchroMySQL, bool IgnorerRazVisasNp1, bool RazVisasRevCptCode)
{
    {
        std::unique_lock verrou(SCThreadSuspendu);
        FReveil.wait(verrou, [this] { return FThreadSuspendu; });
        FMouvement = {CptCode, Debit, Credit, DateEcr, IgnorerSynchroMySQL, IgnorerRazVisasNp1, RazVisasRevCptCode};
        // Set before waking: the next hand-over waits until this movement is applied.
        FThreadSuspendu = false;
        FMouvementEnAttente = true;
    }
    // The slot is already full here, so a thread that starts now finds its movement without
    // needing the notification.
    if (!FThread.joinable())
        FThread = std::thread([this] { Execute(); });
    FReveil.notify_all();
}

bool TThreadBalanceCpt::ThreadSuspendu() const
{
    std::lock_guard verrou(SCThreadSuspendu);
    return FThreadSuspendu;
}

void TThreadBalanceCpt::AttendreSuspension()
{
    std::unique_lock verrou(SCThreadSuspendu);
    FReveil.wait(verrou, [this] { return FThreadSuspendu; });
}

std::vector<TEchecBalance> TThreadBalanceCpt::PrendreEchecs()
{
    std::unique_lock verrou(SCThreadSuspendu);
    FReveil.wait(verrou, [this] { return FThreadSuspendu; });
    std::vector<TEchecBalance> echecs;
    // The swap empties the list, so each failure is handed back once.
    echecs.swap(FEchecs);
    return echecs;
}

void TThreadBalanceCpt::Execute()
{
    for (;;) {
        TMouvementBalance mouvement;
        {
            std::unique_lock verrou(SCThreadSuspendu);
            FReveil.wait(verrou, [this] { return FMouvementEnAttente || FTerminer; });
            // A waiting movement goes before the end flag: the thread returns only with an empty
            // slot.
            if (!FMouvementEnAttente)
                return;
            mouvement = FMouvement;
            FMouvementEnAttente = false;
        }
        std::optional<TEchecBalance> echec;
        try {
            Appliquer(mouvement);
        } catch (...) {
            // An exception leaving the thread's function would end the whole program, so it is
            // kept as data.
            echec = TEchecBalance{mouvement, std::current_exception()};
        }
        {
            std::lock_guard verrou(SCThreadSuspendu);
            if (echec)
                FEchecs.push_back(std::move(*echec));
            // Set in the same locked section as the failure, so whoever sees the thread parked
            // also sees that failure.
            FThreadSuspendu = true;
        }
        FReveil.notify_all();
    }
}

void TThreadBalanceCpt::Appliquer(const TMouvementBalance& Mouvement)
{
    std::lock_guard mouvement(SCThreadBalanceSuspendu);
    FTableBALANCEBrute.Lock();
    // Unlocks on every way out, including when MAJBalance throws. Destruction runs backwards:
    // account table, balance table, then the mutex.
    struct TDeverrouiller {
        TZUBTable& Table;
        ~TDeverrouiller() { Table.Unlock(); }
    } balance{FTableBALANCEBrute};
    FTableCOMPTE.Lock();
    TDeverrouiller compte{FTableCOMPTE};
    // The owner activated the account before the hand-over.
    DataModuleBDDCompta().MAJBalance(Mouvement.CptCode, Mouvement.Debit, Mouvement.Credit, Mouvement.DateEcr,
                                     Mouvement.IgnorerSynchroMySQL, Mouvement.IgnorerRazVisasNp1, false,
                                     Mouvement.RazVisasRevCptCode);
}
