#pragma once
// Work sent to the dossier's web copy in the background (the replay of a new line order after a
// validation): one worker thread per opening of the copy runs the tasks one after the other, in
// the order they were given, on one connection of its own that it opens, uses and frees itself,
// so that the main thread's connection is never shared and no database leaves the process's list
// from another thread behind the main thread's back. The data module waits for the worker before
// it closes the copy and receives its failures; each failure also goes to the error report. A
// task that fails drops the connection: the next task opens a new one.
//
// Lancer and AttendreTout: main thread.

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
    // worker of another copy is waited for first). Libelle names the task in its failure. A
    // connection that cannot be opened is a failure of the task.
    void Lancer(const TZUBDataBase& Copie, const QString& Libelle, std::function<void(TZUBDataBase&)> Travail);
    // Waits until every task queued has run and the worker has freed its connection; the failures
    // met since the last call, in the order of their tasks.
    QStringList AttendreTout();
    // How many connections the workers have opened on copies since this object was made: the
    // replays of one opening share one, a failed task costs one more.
    int ConnexionsOuvertes() const { return FConnexionsOuvertes.load(); }

private:
    struct TTache {
        QString Libelle;
        std::function<void(TZUBDataBase&)> Travail;
    };
    void Arreter();
    void Travailler(TAccesCopieWeb Acces);
    void Executer(const TAccesCopieWeb& Acces, std::unique_ptr<TZUBDataBase>& Base, const TTache& Tache);
    void Echouer(const QString& Libelle, const QString& Message);

    std::thread FOuvrier;
    std::optional<TAccesCopieWeb> FAcces;
    std::mutex FVerrou;
    std::condition_variable FSignal;
    std::deque<TTache> FFile;
    bool FFin = false;
    QStringList FEchecs;
    std::atomic<int> FConnexionsOuvertes{0};
};
