#pragma once
// The application object of the windowed programs. An exception that leaves a user action (a
// click, a menu, a key, a timer: any event a window handles) stops there: its message is written
// to the error report and shown as an error with the single button OK, and the program goes on.
// Without it the exception would cross Qt's frames, which cannot be unwound safely, and the
// program would die while closing. A window whose closing failed stays open. EAbort is silent, as everywhere; EArretApplication ends the
// message loops with its exit code. The icons the windows name come from the light Breeze theme
// until a theme of the program is applied; Qt's file chooser fits its columns to their French texts.

#include <QApplication>

#include <exception>

class TApplicationZUB : public QApplication {
    Q_OBJECT

public:
    TApplicationZUB(int& argc, char** argv);

    bool notify(QObject* Destinataire, QEvent* Evenement) override;

    // What the guard does with an exception that left an event's handler: shown, silent or the end
    // of the message loops.
    static void TraiterException(const std::exception& E);
};
