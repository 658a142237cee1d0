/*
 * Pins the toolbar in place, without border or background.
 */
#include "mdCONTROLS.h"

TXPToolBar::TXPToolBar(QWidget* Parent) : QToolBar(Parent)
{
    setMovable(false);
    setFloatable(false);
    setAttribute(Qt::WA_TranslucentBackground);
    // The QToolBar selector keeps these rules off child buttons.
    setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));
}
