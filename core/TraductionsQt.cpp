#include "TraductionsQt.h"

#include <U_ZUBLog.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

QTranslator* InstallerTraductionsQt(QCoreApplication& Application)
{
    if (QLocale::system().language() != QLocale::French)
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString dossier = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto traduction = std::make_unique<QTranslator>();
    // "qt" gathers the catalogues of Qt's modules (qtbase and the others installed).
    if (!traduction->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qt"), QStringLiteral("_"), dossier)) {
        ZUBLog::Signaler(QStringLiteral("Traductions françaises de Qt absentes de \"%1\" (paquet qt6-translations-l10n) : "
                                        "les textes propres à Qt restent en anglais").arg(dossier));
        return nullptr;
    }
    traduction->setParent(&Application);
    Application.installTranslator(traduction.get());
    return traduction.release();
}
