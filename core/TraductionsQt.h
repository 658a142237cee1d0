#pragma once
// Qt's own texts in the windows (the file chooser, the standard buttons of dialogs) in French, as
// the program's own texts are, whatever the system's language.

class QCoreApplication;
class QTranslator;

// Installs Qt's French translations (Debian package qt6-translations-l10n, in Qt's translations
// folder) on the application, which owns them. Null when they are not installed: the reason is
// logged and Qt's texts stay in English.
QTranslator* InstallerTraductionsQt(QCoreApplication& Application);
