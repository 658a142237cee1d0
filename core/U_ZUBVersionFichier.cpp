/*
 * Finds the version of the running program or of another file and formats it for display. The
 * running program's version is parsed from the application version text on each call, so that text
 * must be set before these methods are used. ObtenirDepuisFichier recognises the program's own
 * file and sends it to Obtenir; for other files it reads the version stored in the file. The
 * ObtenirChaine methods pass the result to FormaterEnreg, or give a fixed text when there is no
 * version.
 */
#include "U_ZUBVersionFichier.h"

#include "U_ZUBException.h"
#include "CheminWindows.h"
#include "U_InfosVersionFichier.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Alpha and Enreg mean something only when Presente is true.
struct VersionProgramme {
    bool Presente = false;
    bool Alpha = false;
    TZUBEnregVersionFichier Enreg;
};

// "24.0.0.36" or "24.0.0.36-alpha"; any other text is no version.
VersionProgramme lireVersionProgramme()
{
    // One to four numbers of at most five digits, which toUInt cannot overflow. A suffix needs at
    // least one character after its "-".
    static const QRegularExpression forme(
        QStringLiteral("^(\\d{1,5})(?:\\.(\\d{1,5}))?(?:\\.(\\d{1,5}))?(?:\\.(\\d{1,5}))?(-.+)?$"));
    VersionProgramme version;
    const QRegularExpressionMatch m = forme.match(QCoreApplication::applicationVersion().trimmed());
    if (!m.hasMatch())
        return version;
    std::uint16_t parties[4] = {};
    for (int i = 0; i < 4; ++i) {
        // A missing part is captured as an empty text and converts to 0, so "24.1" gives 24.1.0.0.
        const uint nombre = m.captured(i + 1).toUInt();
        // Five digits can still exceed 16 bits: 70000 matches the pattern but would be cut to
        // 4464, so the whole version is refused.
        if (nombre > 0xFFFF)
            return version;
        parties[i] = static_cast<std::uint16_t>(nombre);
    }
    version.Presente = true;
    // Whatever the label says, its presence makes the version alpha: "24.0-beta" counts too.
    version.Alpha = m.hasCaptured(5);
    version.Enreg = {parties[0], parties[1], parties[2], parties[3]};
    return version;
}

QString deuxChiffres(std::uint16_t n)
{
    // Pads without cutting: 5 gives "05", 123 stays "123".
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

} // namespace

bool ZUBVersionFichier::EstProgrammeEnCours(const QString& CheminLocal)
{
    const QFileInfo fichier(CheminLocal);
    // On Linux, /proc/self/exe links to the running executable. Canonical paths resolve links on
    // both sides. Existence is tested first because a missing file has an empty canonical path.
    return fichier.exists() && fichier.canonicalFilePath() == QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

TZUBEnregVersionFichier ZUBVersionFichier::ObtenirNouvEnreg()
{
    return TZUBEnregVersionFichier{};
}

bool ZUBVersionFichier::ObtenirDepuisFichier(const QString& Fichier, TZUBEnregVersionFichier& EnregVer)
{
    // Reset before any return, so a failure leaves zeros and not the caller's old values.
    EnregVer = ObtenirNouvEnreg();
    // The running program is recognised by its file, whatever name it is given by; any other
    // file carries the version its format holds, if any.
    const QFileInfo fichier(CheminWindows::VersLocal(Fichier));
    if (!fichier.exists())
        return false;
    // The program's own file answers with the application version text, without its file format
    // being read.
    if (EstProgrammeEnCours(fichier.filePath()))
        return Obtenir(EnregVer);
    TInfosVersionFichier infos;
    // Information can be read and still hold no fixed version, which counts as no version.
    if (!LireInfosVersionFichier(fichier.filePath(), infos) || !infos.VersionFixe)
        return false;
    EnregVer = infos.Fixe;
    return true;
}

bool ZUBVersionFichier::Obtenir(TZUBEnregVersionFichier& EnregVer)
{
    EnregVer = ObtenirNouvEnreg();
    const VersionProgramme version = lireVersionProgramme();
    if (version.Presente)
        EnregVer = version.Enreg;
    return version.Presente;
}

QString ZUBVersionFichier::FormaterEnreg(const TZUBEnregVersionFichier& Version, TZUBFormatVersionFichier FormatVer)
{
    const QString majeure = QString::number(Version.Majeure);
    const QString construction = QString::number(Version.NumConstr);
    switch (FormatVer) {
    case zubfvfMajMin:
        // The one format that leaves the minor number unpadded: 24.5 here, 24.05.00 in the next.
        return majeure + QLatin1Char('.') + QString::number(Version.Mineure);
    case zubfvfMajMinSsVer:
        return majeure + QLatin1Char('.') + deuxChiffres(Version.Mineure) + QLatin1Char('.')
               + deuxChiffres(Version.SousVersion);
    case zubfvfMajMinSsVerConstr:
        return majeure + QLatin1Char('.') + deuxChiffres(Version.Mineure) + QLatin1Char('.')
               + deuxChiffres(Version.SousVersion) + QLatin1Char('.') + construction;
    case zubfvfMajMinEtConstr:
        return majeure + QLatin1Char('.') + deuxChiffres(Version.Mineure) + QStringLiteral(" Construction ")
               + construction;
    case zubfvfMajMinSsVerEtConstr:
        return majeure + QLatin1Char('.') + deuxChiffres(Version.Mineure) + QLatin1Char('.')
               + deuxChiffres(Version.SousVersion) + QStringLiteral(" Construction ") + construction;
    }
    // Reached only by a value outside the enumeration, such as a converted integer, since each
    // enumerator returns above.
    throw EZUBException(QStringLiteral("ZUBVersionFichierFormaterEnreg()"),
                        QStringLiteral("Le formatage demandé est invalide"), 1);
}

QString ZUBVersionFichier::ObtenirChaineDepuisFichier(const QString& Fichier, TZUBFormatVersionFichier FormatVer)
{
    TZUBEnregVersionFichier version;
    if (!ObtenirDepuisFichier(Fichier, version))
        return QStringLiteral("<Pas de version>");
    return FormaterEnreg(version, FormatVer);
}

QString ZUBVersionFichier::ObtenirChaine(TZUBFormatVersionFichier FormatVer)
{
    TZUBEnregVersionFichier version;
    if (!Obtenir(version))
        return QStringLiteral("<Pas de version>");
    return FormaterEnreg(version, FormatVer);
}

bool ZUBVersionFichier::EstVersionAlpha()
{
    const VersionProgramme version = lireVersionProgramme();
    // An absent or unreadable version is not alpha.
    return version.Presente && version.Alpha;
}
