#include "U_RepeintInstructions.h"

#include "F_Attente.h"

#include <TAttente.h>
#include <U_ZUBLog.h>

#include <QApplication>
#include <QCloseEvent>
#include <QScopeGuard>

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
    FFenetre.repaint();
    qApp->installEventFilter(this);
    const auto retirer = qScopeGuard([this] { qApp->removeEventFilter(this); });
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

bool TRepeintInstructions::eventFilter(QObject* Objet, QEvent* Evenement)
{
    switch (Evenement->type()) {
    case QEvent::Timer:
        // A window's own timer delivers its pending repaint; any other comes back at its next beat.
        return !Objet->isWindowType();
    case QEvent::Close:
        Evenement->ignore();
        return true;
    default:
        return false;
    }
}
