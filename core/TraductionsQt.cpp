#include "TraductionsQt.h"

#include <U_ZUBLog.h>

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <memory>

namespace {

const char* const VariableLocale = "LC_ALL";

// The locale Qt's system locale follows for numbers, sizes and dates, as the C library reads it.
QLocale LocaleEnvironnement()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QString valeur = qEnvironmentVariable(variable);
        if (!valeur.isEmpty()) return QLocale(valeur);
    }
    return QLocale::c();
}

// Texts of Qt that its French catalogue lacks: the types of the file chooser's "Type" column.
class TTextesQtManquants : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* Contexte, const char* Source, const char* Precision, int Nombre) const override
    {
        Q_UNUSED(Precision);
        Q_UNUSED(Nombre);
        static const QHash<QByteArray, QString> types = {
            {"Drive", QStringLiteral("Lecteur")},     {"File", QStringLiteral("Fichier")},
            {"File Folder", QStringLiteral("Dossier")}, {"Folder", QStringLiteral("Dossier")},
            {"Shortcut", QStringLiteral("Raccourci")}, {"Alias", QStringLiteral("Alias")},
            {"Unknown", QStringLiteral("Inconnu")}};
        if (qstrcmp(Contexte, "QAbstractFileIconProvider") != 0) return QString();
        return types.value(QByteArray(Source));
    }
};

} // namespace

TLocaleSystemeFrancaise::TLocaleSystemeFrancaise()
{
    if (LocaleEnvironnement().language() == QLocale::French) return;
    if (qEnvironmentVariableIsSet(VariableLocale)) FLcAll = qgetenv(VariableLocale);
    FForcee = qputenv(VariableLocale, QByteArrayLiteral("fr_FR.UTF-8"));
}

TLocaleSystemeFrancaise::~TLocaleSystemeFrancaise()
{
    if (!FForcee) return;
    // Qt reads the system locale once, at its first use: it is read now, under the French name.
    (void)QLocale::system();
    if (FLcAll)
        qputenv(VariableLocale, *FLcAll);
    else
        qunsetenv(VariableLocale);
    // The application object gave the C library the French name, which the machine may not have.
    std::setlocale(LC_ALL, "");
}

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
    // Owned by the catalogue: removing the catalogue removes them too.
    Application.installTranslator(new TTextesQtManquants(traduction.get()));
    return traduction.release();
}
