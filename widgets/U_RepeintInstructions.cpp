#include "U_RepeintInstructions.h"

#include "F_Attente.h"

#include <TAttente.h>
#include <U_ZUBLog.h>

#include <QApplication>
#include <QWidget>

TRepeintInstructions::TRepeintInstructions(TFormAttente& Fenetre)
    : FFenetre(Fenetre), FObservation([this] { Repeindre(); })
{
}

TRepeintInstructions::~TRepeintInstructions()
{
    if (!FObservation.Echec().isEmpty()) ZUBLog::Signaler(FObservation.Echec());
}

void TRepeintInstructions::Repeindre()
{
    // The first long statement repaints at once, as TAttente::RafraichirParIntervalles does.
    if ((FDernierRepeint.isValid() && !FDernierRepeint.hasExpired(TAttente::IntervalleRafraichissement)) || !FFenetre.isVisible())
        return;
    FDernierRepeint.start();
    FFenetre.Appliquer();
    // Painted directly, never through the event loop: a queued call, a deferred deletion or a hide
    // handled here could free or reset the very statement SQLite is running.
    for (QWidget* fenetre : QApplication::topLevelWidgets())
        if (fenetre->isVisible() && !fenetre->isMinimized()) fenetre->repaint();
}
