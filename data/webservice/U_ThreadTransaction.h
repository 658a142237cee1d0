#pragma once
// The sender thread of a connected web-service engine: it drains the engine's write queue one
// request at a time and goes idle when the queue is empty, until the engine wakes it. The thread
// starts idle and ends when Terminer is called and the queue is empty; the destructor waits for it.

#include <thread>

class TZUBMoteurWebService;

class TThreadTransaction {
public:
    explicit TThreadTransaction(TZUBMoteurWebService& Moteur);
    ~TThreadTransaction();
    TThreadTransaction(const TThreadTransaction&) = delete;
    TThreadTransaction& operator=(const TThreadTransaction&) = delete;

    TZUBMoteurWebService& Moteur() const { return FMoteur; }
    // Asks the thread to end once the queue is empty, and waits for it.
    void Terminer();

private:
    void Execute();

    TZUBMoteurWebService& FMoteur;
    std::thread FFil;
};
