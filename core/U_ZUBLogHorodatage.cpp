#include "U_ZUBLog.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "LigneJournal.h"
#include "U_ZUBSysteme.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

constexpr int NombreArchives = 7;

void AjouterLigne(const QString& Fichier, const QString& Ligne)
{
    QString erreur;
    if (!AjouterLigneJournal(Fichier, Ligne, false, erreur))
        throw EInOutError(QStringLiteral("%1 : %2").arg(Fichier, erreur));
}

QString FormatDateEtHeure()
{
    const TFormatSettings& reglages = FormatSettings();
    return reglages.ShortDateFormat + u' ' + reglages.LongTimeFormat;
}

// The local form of a stored path; an unmapped drive has none.
QString Local(const QString& Chemin)
{
    const QString local = CheminWindows::VersLocal(Chemin);
    if (local.isEmpty()) throw EInOutError(QStringLiteral("Chemin inaccessible : %1").arg(Chemin));
    return local;
}

} // namespace

TZUBLogHorodatage::TZUBLogHorodatage(const QString& FichierLog, THorloge Horloge)
    : FFichierLogHorodatage(FichierLog), FHorloge(Horloge ? std::move(Horloge) : THorloge([] { return Now(); }))
{
    if (FichierLog.isEmpty()) throw Exception(QStringLiteral("Veuillez indiquer le chemin et nom du fichier Log !"));
    Ecrire(QString());
    Ecrire(QStringLiteral("Activation des logs du programme ") + ZUBSysteme::ObtenirNomExecutable());
    Ecrire(QString());
}

QString TZUBLogHorodatage::FichierArchive(int n) const
{
    return FFichierLogHorodatage + QStringLiteral("_J-%1.zub").arg(n);
}

void TZUBLogHorodatage::Ecrire(const QString& Texte)
{
    try {
        const QString fichier = Local(FFichierLogHorodatage);
        const TDateTime maintenant = FHorloge();
        try {
            VerifierArchivage(fichier, maintenant);
        } catch (const std::exception&) {
            ZUBLog::Signaler(QStringLiteral("Erreur lors de la gestion de l'archivage des logs du programme")
                             + ZUBSysteme::ObtenirNomExecutable());
            FDateFichierLogHorodatage = 0;
        }
        AjouterLigne(fichier, FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss "), maintenant) + u' ' + Texte);
    } catch (const std::exception&) {
        // The line is lost; the run goes on.
        ++FLignesPerdues;
        ZUBLog::Signaler(QStringLiteral("Erreur lors de l'écriture des logs du programme ")
                         + ZUBSysteme::ObtenirNomExecutable());
    }
}

void TZUBLogHorodatage::VerifierArchivage(const QString& Fichier, TDateTime Maintenant)
{
    // Only a regular file has a first date to read: a pipe would block the reading for good (its
    // lines are then refused by their writing).
    if (!QFileInfo(Fichier).isFile()) return;
    if (FDateFichierLogHorodatage == 0) FDateFichierLogHorodatage = LireDateFichier(Fichier);
    if (std::floor(double(Maintenant)) == std::floor(double(FDateFichierLogHorodatage))) return;
    Archiver(Fichier, Maintenant);
}

// The date of the first line that begins with a date, else the file's
// creation time.
TDateTime TZUBLogHorodatage::LireDateFichier(const QString& Fichier) const
{
    const QFileInfo infos(Fichier);
    QDateTime creation = infos.birthTime();
    if (!creation.isValid()) creation = infos.lastModified();
    TDateTime date = QDateTimeToDateTime(creation);

    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("%1 : %2").arg(Fichier, fichier.errorString()));
    while (!fichier.atEnd()) {
        const QString ligne = CodePage::DecoderAnsi(fichier.readLine());
        TDateTime dateLigne;
        if (TryStrToDate(ligne.left(10), dateLigne)) return dateLigne;
    }
    return date;
}

void TZUBLogHorodatage::Archiver(const QString& Fichier, TDateTime Maintenant)
{
    const QString format = FormatDateEtHeure();
    AjouterLigne(Fichier, QStringLiteral("Date du fichier : ") + FormatDateTime(format, FDateFichierLogHorodatage));
    AjouterLigne(Fichier, QStringLiteral("Date actuelle : ") + FormatDateTime(format, Maintenant));
    AjouterLigne(Fichier, QStringLiteral("Changement de fichier LOG"));

    // Renames never replace a file: a gap in the chain stays a gap.
    for (int n = NombreArchives; n >= 1; --n) {
        const QString archive = Local(FichierArchive(n));
        if (!QFileInfo::exists(archive)) continue;
        if (n == NombreArchives)
            QFile::remove(archive);
        else
            CheminWindows::RenommerSansEcraser(archive, Local(FichierArchive(n + 1)));
    }
    CheminWindows::RenommerSansEcraser(Fichier, Local(FichierArchive(1)));
    FDateFichierLogHorodatage = 0;
}
