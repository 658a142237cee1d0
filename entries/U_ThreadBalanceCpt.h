#pragma once
// The account-balance thread: with the generator's BalanceThreadSecondaire on, the balance
// movement of each written line is applied on this thread, one movement at a time, while the
// generator goes on. The thread is handed a movement, applies it (MAJBalance of the accounting
// data module, with the balance and account tables locked), parks and waits for the next one.
//
// A movement that fails is never lost: the thread records it with its error and parks; the owner
// takes the failures back (PrendreEchecs) before its next hand-over, at the end of an entry and when it frees
// the thread, and applies it directly or raises. A hand-over waits only for the movement being
// applied.
//
// The owner holds SCThreadBalanceSuspendu while it uses the dossier database itself, since both
// threads share one connection.

#include "Currency.h"
#include "TDateTime.h"

#include <QString>

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class TZUBTable;

struct TMouvementBalance {
    QString CptCode;
    Currency Debit;
    Currency Credit;
    TDateTime DateEcr;
    bool IgnorerSynchroMySQL = false;
    bool IgnorerRazVisasNp1 = false;
    bool RazVisasRevCptCode = true;
};

// A movement the thread could not apply, with what it raised.
struct TEchecBalance {
    TMouvementBalance Mouvement;
    std::exception_ptr Erreur;
};

class TThreadBalanceCpt {
public:
    // Created parked, not started; the tables are those MAJBalance writes (locked during a move).
    TThreadBalanceCpt(TZUBTable& TableBALANCEBrute, TZUBTable& TableCOMPTE);
    // Waits for the movement being applied, then ends the thread.
    ~TThreadBalanceCpt();
    TThreadBalanceCpt(const TThreadBalanceCpt&) = delete;
    TThreadBalanceCpt& operator=(const TThreadBalanceCpt&) = delete;

    // Waits until the previous movement is applied, then hands this one over (the first hand-over
    // starts the thread).
    void Resume(const QString& CptCode, Currency Debit, Currency Credit, TDateTime DateEcr, bool IgnorerSynchroMySQL,
                bool IgnorerRazVisasNp1, bool RazVisasRevCptCode);
    // The thread is parked: no movement is being applied.
    bool ThreadSuspendu() const;
    // Waits until parked.
    void AttendreSuspension();
    // Waits until parked and takes back the movements that failed, in their order.
    std::vector<TEchecBalance> PrendreEchecs();

    // Held by the thread for the whole of one movement.
    std::recursive_mutex SCThreadBalanceSuspendu;

private:
    void Execute();
    void Appliquer(const TMouvementBalance& Mouvement);

    TZUBTable& FTableBALANCEBrute;
    TZUBTable& FTableCOMPTE;
    mutable std::mutex SCThreadSuspendu;
    std::condition_variable FReveil;
    bool FThreadSuspendu = true;
    bool FMouvementEnAttente = false;
    bool FTerminer = false;
    TMouvementBalance FMouvement;
    std::vector<TEchecBalance> FEchecs;
    std::thread FThread;
};
