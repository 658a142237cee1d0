/*
 * Copies the program and report folders of a reference configuration to new places, either by the
 * entries of a manifest file or as whole folders, with the C_Plaq databases added to a whole copy
 * for an Access configuration. Compter goes first: it returns the progress maximum and stores the
 * average step per folder that Copier later hands to the Avancer callback. Copier collects
 * failures as texts and carries on with the next element. Counting and copying choose the manifest
 * or whole mode by the same flags, so the two must change together.
 */
#include "U_CopieRepConfig.h"

#include "CheminWindows.h"
#include "CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

QString LocalCopie(const QString& Chemin)
{
    // Callers treat an empty result as a path that cannot be reached and test it before building a
    // QDir, since an empty QDir path means the current directory.
    return CheminWindows::VersLocal(Chemin.trimmed());
}

// An entry's path inside its folder: "*" dropped, "\" as "/".
QString CheminEntree(const QString& Entree)
{
    // "\Modeles\*" becomes "Modeles/", and "*" alone becomes empty, which is why callers test for
    // that entry separately. Leading slashes go because QDir::filePath would return an absolute
    // path unchanged, outside the folder.
    QString chemin = Entree;
    chemin.remove(u'*').replace(u'\\', u'/');
    while (chemin.startsWith(u'/'))
        chemin.remove(0, 1);
    return chemin;
}

int FichiersAuPremierNiveau(const QString& Dossier)
{
    // Subfolders and their content are not counted, so a folder with 3 files and a subfolder of 50
    // weighs 3.
    return static_cast<int>(QDir(Dossier).entryList(QDir::Files | QDir::Hidden | QDir::System).size());
}

bool CopierElement(const QString& Source, const QString& Destination, QStringList& Echecs)
{
    // The error_code overloads report failures without throwing, so one bad element becomes a line
    // in Echecs and the copy goes on.
    std::error_code erreur;
    const std::filesystem::path source = QFile::encodeName(Source).toStdString();
    const std::filesystem::path destination = QFile::encodeName(Destination).toStdString();
    if (!std::filesystem::exists(source, erreur)) {
        Echecs << QStringLiteral("%1 : introuvable").arg(Source);
        return false;
    }
    if (destination.has_parent_path()) std::filesystem::create_directories(destination.parent_path(), erreur);
    // An error while creating the parent folder is dropped here; if it matters, the copy below
    // fails and reports it with the source's name.
    erreur.clear();
    // A folder is merged into an existing one: files of the same name are overwritten, and files
    // found only in the destination stay.
    std::filesystem::copy(source, destination,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          erreur);
    if (erreur) {
        Echecs << QStringLiteral("%1 : %2").arg(Source, QString::fromLocal8Bit(erreur.message().c_str()));
        return false;
    }
    return true;
}

QStringList PlaquettesAccess(const QString& RepCommuns)
{
    // Used by both the count and the copy, so the number of steps announced and the files copied
    // come from the same filter.
    const QString local = LocalCopie(RepCommuns);
    if (local.isEmpty()) return {};
    return QDir(local).entryList({QStringLiteral("C_Plaq*.mdb")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

} // namespace

QStringList TCopieRepConfig::LireManifeste(const QString& Dossier)
{
    // An unreachable folder, a missing manifest and a blank one all give an empty list; callers
    // cannot tell them apart.
    const QString local = LocalCopie(Dossier);
    QFile fichier(local.isEmpty() ? QString() : QDir(local).filePath(QString::fromLatin1(NomManifeste)));
    if (local.isEmpty() || !fichier.open(QIODevice::ReadOnly)) return {};
    QStringList entrees;
    for (QString ligne : CodePage::DecoderAnsi(fichier.readAll()).split(u'\n')) {
        // Trimming also removes the carriage return that splitting on the line feed leaves behind.
        ligne = ligne.trimmed();
        if (!ligne.isEmpty()) entrees << ligne;
    }
    return entrees;
}

bool TCopieRepConfig::ReferenceUtilisable() const
{
    // Both manifests are required, whatever the copy flags say.
    const auto manifeste = [](const QString& Dossier) {
        const QString local = LocalCopie(Dossier);
        return !local.isEmpty() && QFileInfo::exists(QDir(local).filePath(QString::fromLatin1(NomManifeste)));
    };
    return manifeste(RepProgrammeDefaut) && manifeste(RepEtatsDefaut);
}

int TCopieRepConfig::CompterManifeste(const QString& Dossier, int& Pas) const
{
    // With folders of 10 and 5 files, one file entry and "*", total is 17 and Pas is 15 / 2 = 7.
    // The copy then reports 7 + 7 + 1 + 1 = 16 steps, so progress is an approximation of the
    // total.
    const QString local = LocalCopie(Dossier);
    int fichiers = 0;
    int dossiers = 0;
    int total = 0;
    for (const QString& entree : LireManifeste(Dossier)) {
        const QString chemin = QDir(local).filePath(CheminEntree(entree));
        // "*" must be excluded by name: its cleaned path is empty and resolves to the folder
        // itself, which would pass isDir.
        if (entree != QLatin1String("*") && QFileInfo(chemin).isDir()) {
            const int n = FichiersAuPremierNiveau(chemin);
            fichiers += n;
            total += n;
            ++dossiers;
        } else
            ++total;
    }
    // Without any folder entry there is no average: a folder then counts as one step.
    Pas = dossiers == 0 ? 1 : fichiers / dossiers;
    return total;
}

int TCopieRepConfig::CompterEntier(const QString& Dossier, int& Pas) const
{
    const QString local = LocalCopie(Dossier);
    int fichiers = 0;
    int dossiers = 0;
    int total = 0;
    if (!local.isEmpty() && QFileInfo(local).isDir()) {
        for (const QString& sous : QDir(local).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const int n = FichiersAuPremierNiveau(QDir(local).filePath(sous));
            fichiers += n;
            total += n;
            ++dossiers;
        }
        // Files directly in the folder add to the total but not to the average, since the copy
        // reports them one by one.
        total += FichiersAuPremierNiveau(local);
    }
    Pas = dossiers == 0 ? 1 : fichiers / dossiers;
    // Counted even when the report folder is missing, as CopierEntier copies them in that case
    // too.
    if (EstConfigAccess) total += static_cast<int>(PlaquettesAccess(RepCommunsDefaut).size());
    return total;
}

int TCopieRepConfig::Compter()
{
    // A part that is not copied adds nothing and leaves its step field unchanged.
    int total = 0;
    if (CopierProgrammes) total += CompterManifeste(RepProgrammeDefaut, FPasProgrammes);
    if (CopierEtats)
        total += CopierEtatsPersonnalises ? CompterEntier(RepEtatsDefaut, FPasEtats) : CompterManifeste(RepEtatsDefaut, FPasEtats);
    return total;
}

void TCopieRepConfig::Progresser(int Pas)
{
    if (Avancer) Avancer(Pas);
}

void TCopieRepConfig::CopierParManifeste(const QString& Source, const QString& Destination, int Pas, QStringList& Echecs)
{
    const QString source = LocalCopie(Source);
    const QString destination = LocalCopie(Destination);
    if (source.isEmpty() || destination.isEmpty()) {
        Echecs << QStringLiteral("%1 : chemin inaccessible").arg(source.isEmpty() ? Source : Destination);
        return;
    }
    // Source and destination being the same folder is not a failure: there is nothing to do, and
    // files must not be copied onto themselves.
    if (QDir::cleanPath(source).compare(QDir::cleanPath(destination), Qt::CaseInsensitive) == 0) return;
    const QStringList entrees = LireManifeste(Source);
    if (entrees.isEmpty()) return;
    QDir().mkpath(destination);
    for (const QString& entree : entrees) {
        if (entree == QLatin1String("*")) {
            // "*" stands for the files directly in the folder; subfolders need entries of their
            // own. However many files it covers, it counts as one step, as in CompterManifeste.
            for (const QString& fichier : QDir(source).entryList(QDir::Files | QDir::Hidden | QDir::System))
                CopierElement(QDir(source).filePath(fichier), QDir(destination).filePath(fichier), Echecs);
        } else
            CopierElement(QDir(source).filePath(CheminEntree(entree)), QDir(destination).filePath(CheminEntree(entree)), Echecs);
        // The destination is examined after the copy, so a folder that could not be created
        // advances by 1 instead of Pas.
        Progresser(QFileInfo(QDir(destination).filePath(CheminEntree(entree))).isDir() && entree != QLatin1String("*") ? Pas : 1);
    }
    // Copied even if no entry names it, so that LireManifeste finds the same entries in the
    // destination.
    CopierElement(QDir(source).filePath(QString::fromLatin1(NomManifeste)),
           QDir(destination).filePath(QString::fromLatin1(NomManifeste)), Echecs);
}

void TCopieRepConfig::CopierEntier(const QString& Source, const QString& Destination, int Pas, QStringList& Echecs)
{
    const QString source = LocalCopie(Source);
    const QString destination = LocalCopie(Destination);
    if (source.isEmpty() || destination.isEmpty()) {
        Echecs << QStringLiteral("%1 : chemin inaccessible").arg(source.isEmpty() ? Source : Destination);
        return;
    }
    if (QDir::cleanPath(source).compare(QDir::cleanPath(destination), Qt::CaseInsensitive) == 0) return;
    // A source that is not a folder is passed over without a failure, and the Access files below
    // are still handled.
    if (QFileInfo(source).isDir()) {
        QDir().mkpath(destination);
        for (const QString& sous : QDir(source).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            CopierElement(QDir(source).filePath(sous), QDir(destination).filePath(sous), Echecs);
            Progresser(Pas);
        }
        for (const QString& fichier : QDir(source).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            CopierElement(QDir(source).filePath(fichier), QDir(destination).filePath(fichier), Echecs);
            Progresser(1);
        }
    }
    if (!EstConfigAccess) return;
    const QString communs = LocalCopie(RepCommunsDefaut);
    const QString communsDest = LocalCopie(RepCommunsDest);
    for (const QString& plaquette : PlaquettesAccess(RepCommunsDefaut)) {
        // An unreachable destination gives one failure per file, and progress still advances
        // because Compter has counted them.
        if (communsDest.isEmpty())
            Echecs << QStringLiteral("%1 : chemin inaccessible").arg(RepCommunsDest);
        else
            CopierElement(QDir(communs).filePath(plaquette), QDir(communsDest).filePath(plaquette), Echecs);
        Progresser(1);
    }
}

QStringList TCopieRepConfig::Copier()
{
    // Shared by both copies: failures in the programs do not prevent the reports from being
    // copied.
    QStringList echecs;
    if (CopierProgrammes) {
        if (Etape) Etape(QStringLiteral("Copie du répertoire des programmes"));
        CopierParManifeste(RepProgrammeDefaut, RepProgrammeDest, FPasProgrammes, echecs);
    }
    if (CopierEtats) {
        if (Etape) Etape(QStringLiteral("Copie du répertoire des états"));
        if (CopierEtatsPersonnalises)
            CopierEntier(RepEtatsDefaut, RepEtatsDest, FPasEtats, echecs);
        else
            CopierParManifeste(RepEtatsDefaut, RepEtatsDest, FPasEtats, echecs);
    }
    return echecs;
}

QString TCopieRepConfig::TexteProgression(int Position, int Maximum)
{
    // 16 of 17 gives 94%, and 1 of 8, being 12.5, rounds to 13%. A maximum of zero or less shows
    // 0% instead of dividing by it, and a position beyond the maximum stays at 100%.
    const int pourcent = Maximum <= 0 ? 0 : std::min(100, static_cast<int>(std::lround(100.0 * Position / Maximum)));
    return QString::number(pourcent) + u'%';
}
