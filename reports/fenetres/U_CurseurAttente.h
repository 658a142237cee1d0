#pragma once
// The wait cursor over the whole program while an object of this class lives: a long step of
// the window (a note read and laid out) shows it is working.

#include <QGuiApplication>

class TCurseurAttente {
public:
    TCurseurAttente() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCurseurAttente() { QGuiApplication::restoreOverrideCursor(); }
    TCurseurAttente(const TCurseurAttente&) = delete;
    TCurseurAttente& operator=(const TCurseurAttente&) = delete;
};
