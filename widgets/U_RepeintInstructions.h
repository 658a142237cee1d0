#pragma once
// While it lives, a long database statement run by the wait window's treatment (a dossier's
// upgrade step, a balance rebuilt in one query) keeps the program's windows painted: once every
// TAttente::IntervalleRafraichissement ms at most, from inside the statement, the wait window takes
// its owner's values, is put back above the window it blocks (a window manager that keeps nothing
// above may have raised that one), and every visible window of the program is painted at once. No event is
// handled there (no input, timer, queued call, deletion or close): the code they start must not run
// in the middle of a statement; they wait for its end. Every database statement of the thread is
// refused meanwhile
// (JetVeille.h), whatever code reaches one. A repaint that fails is not tried again during the
// treatment and goes to the error report; the treatment goes on.
//
// Main thread.

#include <JetVeille.h>

#include <QElapsedTimer>

class TFormAttente;

class TRepeintInstructions {
public:
    explicit TRepeintInstructions(TFormAttente& Fenetre);
    ~TRepeintInstructions();
    TRepeintInstructions(const TRepeintInstructions&) = delete;
    TRepeintInstructions& operator=(const TRepeintInstructions&) = delete;

private:
    void Repeindre();

    TFormAttente& FFenetre;
    QElapsedTimer FDernierRepeint;
    TObservationInstructions FObservation;
};
