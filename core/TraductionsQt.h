#pragma once
// Qt's own texts (the file chooser, the standard buttons of dialogs, the help of a command line) in
// French, as the program's own texts are, whatever the system's language.

class QCoreApplication;
class QTranslator;

// Installs Qt's French translations of every module (Debian package qt6-translations-l10n, in Qt's
// translations folder) on the application, which owns them. Null when they are not installed: the
// reason is logged and Qt's texts stay in English. When the system's locale is not a French one,
// French becomes the default locale too: the names of file types, sizes and dates that Qt's
// windows show follow it.
QTranslator* InstallerTraductionsQt(QCoreApplication& Application);
