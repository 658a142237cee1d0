#pragma once
// While it lives, a long database statement run by the wait window's treatment (a dossier's
// upgrade step, a balance rebuilt in one query) keeps the program's windows painted: once every
// TAttente::IntervalleRafraichissement ms at most, from inside the statement, the wait window takes
// its owner's values and is painted, and the window system's events are handled (exposed and
// resized windows, pending repaints), user input excepted (a click or a key waits for the
// statement's end, as under any treatment). Timers are put off to their next beat and requests to
// close a window dropped, as a modal window drops them: the code they start must not run in the
// middle of a statement. Every database statement of the thread is refused meanwhile
// (JetVeille.h), whatever code reaches one. A repaint that fails is not tried again during the
// treatment and goes to the error report; the treatment goes on.
//
// Main thread.

#include <JetVeille.h>

#include <QElapsedTimer>
#include <QObject>

class TFormAttente;

class TRepeintInstructions : public QObject {
public:
    explicit TRepeintInstructions(TFormAttente& Fenetre);
    ~TRepeintInstructions() override;

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void Repeindre();

    TFormAttente& FFenetre;
    QElapsedTimer FDernierRepeint;
    TObservationInstructions FObservation;
};
