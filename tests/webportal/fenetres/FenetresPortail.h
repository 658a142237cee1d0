#pragma once
// The application of the portal's window tests and their pictures (MELIX_CAPTURES names the
// folder when scripts/screenshots runs them).
#include "../../widgets/captures/Capture.h"

#include "U_Theme.h"

#include <QApplication>

inline QApplication& Application()
{
    static int argc = 1;
    static char nom[] = "tests_webportal_fenetres";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = [] {
        auto* app = new QApplication(argc, argv);
        // The desktop theme's icons, as the program shows them.
        ActiverIconesTheme(false);
        return app;
    }();
    return *application;
}

inline void Capturer(QWidget& Fenetre, const char* Nom)
{
    const QString dossier = qEnvironmentVariable("MELIX_CAPTURES");
    if (!dossier.isEmpty()) EnregistrerCapture(Fenetre, dossier, QString::fromLatin1(Nom));
}
