/*
 * Applies the choice of interface at startup: CreerApplication asks the rule, then builds the
 * matching application object and installs its interface.
 */
#include "ChoixInterface.h"

#include "InterfaceQt.h"
#include "TraductionsQt.h"
#include "U_ApplicationZUB.h"

#include <InterfaceSansEcran.h>
#include <U_ZUBParametre.h>

#include <QApplication>

bool InterfaceSansEcranRequise(const QProcessEnvironment& Environnement, bool Auto)
{
    if (Auto) return true;
    const QString plateforme = Environnement.value(QStringLiteral("QT_QPA_PLATFORM"));
    // Compared by prefix, because Qt accepts options after the platform's name, as in
    // "offscreen:...".
    if (plateforme.startsWith(u"offscreen") || plateforme.startsWith(u"minimal")) return true;
    // A variable set to nothing counts as absent; either display is enough for windows.
    return Environnement.value(QStringLiteral("DISPLAY")).isEmpty()
        && Environnement.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

bool InterfaceSansEcranRequise()
{
    return InterfaceSansEcranRequise(QProcessEnvironment::systemEnvironment(),
                                     ZUBParametre::Existe(QStringLiteral("/AUTO")));
}

std::unique_ptr<QCoreApplication> CreerApplication(int& argc, char** argv)
{
    if (InterfaceSansEcranRequise()) {
        DefinirInterfaceUtilisateur(std::make_unique<TInterfaceSansEcran>());
        return std::make_unique<QCoreApplication>(argc, argv);
    }
    std::unique_ptr<TApplicationZUB> application;
    {
        // Lives only while the application is constructed; the inner block ends it before the
        // translations are installed.
        const TLocaleSystemeFrancaise locale;
        application = std::make_unique<TApplicationZUB>(argc, argv);
    }
    InstallerTraductionsQt(*application);
    DefinirInterfaceUtilisateur(std::make_unique<TInterfaceQt>());
    return application;
}
