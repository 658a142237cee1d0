#include "U_RepeintInstructions.h"

#include "F_Attente.h"

#include <TAttente.h>
#include <U_ZUBLog.h>

#include <QApplication>
#include <QGuiApplication>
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
    // A window manager that keeps nothing above may have raised the blocked window meanwhile: the
    // wait window is put back above it first (a request to the window system, no event handled),
    // so that what is painted next is what the user sees and a click on « Annuler » reaches it.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) FFenetre.RamenerDevant();
    // Painted directly, never through the event loop: a queued call, a deferred deletion or a hide
    // handled here could free or reset the very statement SQLite is running.
    for (QWidget* fenetre : QApplication::topLevelWidgets())
        if (fenetre->isVisible() && !fenetre->isMinimized()) fenetre->repaint();
}
