#pragma once
// Qt's own texts (the file chooser, the standard buttons of dialogs, the help of a command line) in
// French, as the program's own texts are, whatever the system's language.

#include <QByteArray>

#include <optional>

class QCoreApplication;
class QTranslator;

// Installs Qt's French translations of every module (Debian package qt6-translations-l10n, in Qt's
// translations folder) on the application, which owns them. Null when they are not installed: the
// reason is logged and Qt's texts stay in English. The few texts the catalogue lacks (the file
// chooser's types: "Dossier", "Fichier") come with it. When the system's locale is not a French one,
// French becomes the default locale too: the names of file types, sizes and dates that Qt's
// windows show follow it.
QTranslator* InstallerTraductionsQt(QCoreApplication& Application);

// Qt's system locale (the one Qt's file chooser writes sizes and dates with) French while the
// application object is built in its scope, when the system's is not a French one; at the end of
// the scope the environment and the C library's locale are the system's again, so that files, child
// programs and libraries see the machine as it is. Qt keeps the French system locale for the run.
class TLocaleSystemeFrancaise {
public:
    TLocaleSystemeFrancaise();
    ~TLocaleSystemeFrancaise();
    TLocaleSystemeFrancaise(const TLocaleSystemeFrancaise&) = delete;
    TLocaleSystemeFrancaise& operator=(const TLocaleSystemeFrancaise&) = delete;

private:
    bool FForcee = false;
    std::optional<QByteArray> FLcAll;
};
