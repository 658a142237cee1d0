#pragma once
// Work sent to the dossier's web copy in the background (the replay of a new line order after a
// validation): each task runs on a thread and a connection of its own, so that it never shares
// the main thread's connection to the copy; the data module waits for every task before it
// closes the copy. A task's failure goes to the error report and is kept for AttendreTout.
//
// Lancer and AttendreTout: main thread.

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TZUBDataBase;

class TTachesCopieWeb {
public:
    TTachesCopieWeb() = default;
    ~TTachesCopieWeb();
    TTachesCopieWeb(const TTachesCopieWeb&) = delete;
    TTachesCopieWeb& operator=(const TTachesCopieWeb&) = delete;

    // Opens here a connection of its own to the copy Copie is open on, then runs Travail on it on
    // a new thread. Libelle names the task in the error report. A connection that cannot be opened
    // is a failure of the task, reported the same way.
    void Lancer(const TZUBDataBase& Copie, const QString& Libelle, std::function<void(TZUBDataBase&)> Travail);
    // Waits for every task started; the failures met since the last call, already reported.
    QStringList AttendreTout();

private:
    void Echouer(const QString& Libelle, const QString& Message);

    std::vector<std::thread> FTaches;
    std::mutex FVerrou;
    QStringList FEchecs;
};
