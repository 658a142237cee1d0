#pragma once
// The one application of the portal's window tests, with the desktop theme's icons as the program
// shows them.

#include "U_Theme.h"

#include <QApplication>

inline QApplication& Application()
{
    static int argc = 1;
    static char nom[] = "tests_webportal_fenetres";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = [] {
        auto* app = new QApplication(argc, argv);
        ActiverIconesTheme(false);
        return app;
    }();
    return *application;
}
