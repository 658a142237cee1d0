#pragma once
// Work sent to the dossier's web copy in the background (the replay of a new line order after a
// validation): one worker thread per opening of the copy runs the tasks one after the other, in
// the order they were given, on one connection of its own that it opens, uses and frees itself,
// so that the main thread's connection is never shared and no database leaves the process's list
// from another thread behind the main thread's back. The data module waits for the worker before
// it closes the copy and receives its failures; each failure also goes to the error report. A
// task that fails drops the connection: the next task opens a new one.
//
// A task may belong to an entry: a change of that entry the main thread is about to write to the
// copy first takes over its tasks still queued (Devancer), so that a replay queued earlier never
// lands over what the change writes.
//
// Lancer, Devancer, LancerIci and AttendreTout: main thread.

#include "U_DossierWeb.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class TZUBDataBase;

class TTachesCopieWeb {
public:
    TTachesCopieWeb() = default;
    ~TTachesCopieWeb();
    TTachesCopieWeb(const TTachesCopieWeb&) = delete;
    TTachesCopieWeb& operator=(const TTachesCopieWeb&) = delete;

    // Queues Travail for the worker of the copy Copie is open on (started when none runs; the
    // worker of another copy is waited for first). Libelle names the task in its failure; EcrCode
    // is the dossier's entry it belongs to (0: none). A connection that cannot be opened is a
    // failure of the task.
    void Lancer(const TZUBDataBase& Copie, const QString& Libelle, std::function<void(TZUBDataBase&)> Travail,
                int EcrCode = 0);
    // Before a write of the entry EcrCode to the copy: waits while the worker runs a task of that
    // entry, then runs the entry's tasks still queued, in their order, on Copie (the caller's
    // connection to the same copy) in this thread. A failure is reported as the worker's are.
    void Devancer(int EcrCode, TZUBDataBase& Copie);
    // Runs Travail at once on Copie in this thread, after the entry's tasks still queued
    // (Devancer), for a caller whose connection holds the copy's transaction: handed to the
    // worker, the task could be picked before Devancer takes it back and then wait for that
    // transaction's locks while the caller waits for it. A failure is reported as the worker's are.
    void LancerIci(TZUBDataBase& Copie, const QString& Libelle, std::function<void(TZUBDataBase&)> Travail,
                   int EcrCode);
    // Waits until every task queued has run and the worker has freed its connection; the failures
    // met since the last call, in the order of their tasks.
    QStringList AttendreTout();
    // How many connections the workers have opened on copies since this object was made: the
    // replays of one opening share one, a failed task costs one more.
    int ConnexionsOuvertes() const { return FConnexionsOuvertes.load(); }

private:
    struct TTache {
        int EcrCode = 0;
        QString Libelle;
        std::function<void(TZUBDataBase&)> Travail;
    };
    void Arreter();
    void Travailler(TAccesCopieWeb Acces);
    void Executer(const TAccesCopieWeb& Acces, std::unique_ptr<TZUBDataBase>& Base, const TTache& Tache);
    void Echouer(const QString& Libelle, const QString& Message);
    // Runs Tache on the caller's connection Copie, its failure reported.
    void ExecuterIci(TZUBDataBase& Copie, const TTache& Tache);

    std::thread FOuvrier;
    std::optional<TAccesCopieWeb> FAcces;
    std::mutex FVerrou;
    std::condition_variable FSignal;
    // Signalled each time the worker ends a task.
    std::condition_variable FTacheFinie;
    std::deque<TTache> FFile;
    // The entry of the task the worker runs; 0 between tasks.
    int FEnCours = 0;
    bool FFin = false;
    QStringList FEchecs;
    std::atomic<int> FConnexionsOuvertes{0};
};
