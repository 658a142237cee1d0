#pragma once
// The life of a synchronisation run as other processes see it, and the removal of what a run
// left behind when its process ended in the middle (killed, crashed, machine stopped).
//
// A run commits its rows step by step, tagged with its identifier, and frees the tags only in its
// closing block; a run that dies before leaves tagged rows (entries without their lines, lines
// without their due dates) that nothing else would ever remove. While a run lives it holds a lock
// that dies with its process: on files an exclusive flock on a marker beside the dossier file
// ("<file>.<run>.SYN"), on the server a named lock of its connection (a database without a file
// of its own, behind the web service, has neither: its runs are never taken for dead). Before a run writes, the
// tags of runs that hold no such lock are looked for and their rows removed as a failed run's are.
// Balances are applied only in the closing block, together with the tags' reset, so a dead run
// never moved a balance.
//
// Main thread.

#include <QString>

#include <memory>

class TZUBDataBase;

// The lock of run Run on the database, held from construction to destruction.
class TVieRun {
public:
    TVieRun(TZUBDataBase& Base, quint32 Run);
    ~TVieRun();
    TVieRun(const TVieRun&) = delete;
    TVieRun& operator=(const TVieRun&) = delete;

private:
    struct TPrive;
    std::unique_ptr<TPrive> D;
};

// Whether a process holds the lock of run Run on the database.
bool RunVivant(TZUBDataBase& Base, quint32 Run);

// The kinds of rows a run may have written; a statement on a kind the run never wrote is not sent.
struct TContenuRun {
    bool Ecritures = true;
    bool Analytique = true;
    bool RepartTVA = true;
    bool Histo = true;
    bool HistoAnalytique = true;
};

// What a run inserted is deleted (entries, lines and what hangs on them: due dates, analytic rows,
// VAT splits, history) and its tags on rows it updated are reset. Each statement in a block of its
// own; the first failure is raised once all were tried.
void CompenserRun(TZUBDataBase& Base, quint32 Run, const TContenuRun& Contenu = {});

// Removes the rows of every run tagged in the dossier whose process no longer holds its lock;
// returns how many runs were removed.
int RetirerRunsInterrompus(TZUBDataBase& Base);
