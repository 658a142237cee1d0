#pragma once
// What a connection does during one long statement (a dossier's upgrade step, a balance rebuilt in
// one query): every few thousand of SQLite's steps it calls the watcher installed on the thread,
// which may repaint the windows. The watcher must never reach a database: while it runs, every
// statement of every connection of the thread is refused (the connection it interrupts is in the
// middle of one, and a second connection to the same file would wait on the first's lock). The
// watcher never stops the statement: SQLite would roll back the caller's whole transaction with
// it. A watcher that raises is called no more while its observation lives, which keeps its message
// for its owner to report.

#include <QString>

#include <functional>

using TVeilleInstruction = std::function<void()>;

// Puts Veille in force on the calling thread while it lives; the previous one comes back after.
class TObservationInstructions {
public:
    explicit TObservationInstructions(TVeilleInstruction Veille);
    ~TObservationInstructions();
    TObservationInstructions(const TObservationInstructions&) = delete;
    TObservationInstructions& operator=(const TObservationInstructions&) = delete;

    // What the watcher raised, in French; empty while it raised nothing.
    const QString& Echec() const { return FEchec; }

private:
    friend void VeillerInstruction() noexcept;
    friend bool VeilleEnVigueur();
    TVeilleInstruction FVeille;
    TObservationInstructions* FPrecedente;
    QString FEchec;
};

// SQLite's steps between two calls of the watcher: a few microseconds of work, so that the
// watcher decides itself how often it does anything.
constexpr int PasVeilleInstruction = 4000;

// Called from the connection's progress handler. Nothing it meets crosses SQLite's C frames below
// it: what the watcher raises is kept by its observation.
void VeillerInstruction() noexcept;
// True while the watcher runs on this thread: no statement may start.
bool DansVeilleInstruction();
// True while a watcher is in force on this thread (a wait window shown): a statement compiled then
// must give the watcher its turns, even where SQLite would do the whole work in one step.
bool VeilleEnVigueur();
// The refusal of a statement asked while the watcher runs; Chemin: the base's file, when known.
QString RefusEnVeille(const QString& Chemin = QString());
