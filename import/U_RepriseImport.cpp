#include "U_RepriseImport.h"

#include "CheminWindows.h"
#include "Sha256Api.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString NomEtat = QStringLiteral("IMPORT.ETAT");
const QString NomVerrou = QStringLiteral("IMPORT.LCK");
constexpr int LongueurEmpreinteDossier = 16;

// Appends Texte to the file and forces it to disk before returning.
void AjouterDurablement(const QString& Fichier, const QByteArray& Texte)
{
    const int descripteur = ::open(QFile::encodeName(Fichier).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    bool ecrit = descripteur >= 0;
    qsizetype fait = 0;
    while (ecrit && fait < Texte.size()) {
        const ssize_t n = ::write(descripteur, Texte.constData() + fait, size_t(Texte.size() - fait));
        ecrit = n > 0;
        fait += n > 0 ? n : 0;
    }
    ecrit = ecrit && ::fsync(descripteur) == 0;
    if (descripteur >= 0 && ::close(descripteur) != 0)
        ecrit = false;
    if (!ecrit)
        throw EInOutError(QStringLiteral("Impossible d'écrire l'état de l'import \"%1\"").arg(Fichier));
}

} // namespace

QString TRepriseImport::Empreinte(const QString& FichierLocal)
{
    QFile fichier(FichierLocal);
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(FichierLocal, fichier.errorString()));
    const std::optional<QByteArray> empreinte = Sha256Lecture(fichier);
    if (!empreinte)
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2").arg(FichierLocal, fichier.errorString()));
    return QString::fromLatin1(empreinte->toHex());
}

TRepriseImport::TRepriseImport(const QString& RepTemporaire, const QString& CodeCabinet, const QString& FichierEntrees)
{
    const QString empreinte = Empreinte(CheminWindows::VersLocal(FichierEntrees));
    FRepertoire = CheminWindows::Joindre(RepTemporaire, QStringLiteral("IMPORT_%1_%2").arg(CodeCabinet, empreinte.left(LongueurEmpreinteDossier)));
    FLocal = CheminWindows::VersLocal(FRepertoire);
    if (!QDir().mkpath(FLocal))
        throw EInOutError(QStringLiteral("Impossible de créer le dossier \"%1\"").arg(FLocal));
    const QDir dossier(FLocal);
    if (!FVerrou.PrendreFichierVerrou(dossier.filePath(NomVerrou)))
        throw EFichierEnCoursImport(
            QStringLiteral("Le fichier \"%1\" est en cours d'importation par un autre programme").arg(FichierEntrees));
    LireEtat(empreinte);
    // The interface files of an earlier run are written again from the entries file.
    SupprimerFichiersInterface();
    if (!FReprise) {
        QFile::remove(dossier.filePath(NomEtat));
        Ajouter(QStringLiteral("EMPREINTE;") + empreinte);
        Ajouter(QStringLiteral("FICHIER;") + FichierEntrees);
    }
}

TRepriseImport::~TRepriseImport() = default;

void TRepriseImport::LireEtat(const QString& Empreinte)
{
    QFile etat(QDir(FLocal).filePath(NomEtat));
    if (!etat.open(QIODevice::ReadOnly))
        return;
    const QStringList lignes = QString::fromUtf8(etat.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // A record of another content (a digest that only begins alike) is not this file's.
    if (lignes.isEmpty() || lignes.first() != QStringLiteral("EMPREINTE;") + Empreinte)
        return;
    FReprise = true;
    for (const QString& ligne : lignes) {
        // Codes may end with blanks: the lines are read as written.
        const QStringList champs = ligne.split(u';');
        if (champs.size() >= 2 && champs[0] == u"INTEGRE") {
            FIntegres.insert(champs[1]);
            FReperes.remove(champs[1]);
        } else if (champs.size() == 7 && champs[0] == u"DEBUT") {
            // The first marks of a dossier hold: what a later attempt began from already
            // included the earlier attempts' rows.
            if (const auto reperes = TReperesDossier::Lire(QStringList(champs.mid(2)).join(u';')); reperes && !FReperes.contains(champs[1]))
                FReperes.insert(champs[1], *reperes);
        }
    }
}

void TRepriseImport::SupprimerFichiersInterface()
{
    const QDir dossier(FLocal);
    for (const QString& nom : dossier.entryList(QDir::Files))
        if (nom.endsWith(QStringLiteral("IN")))
            QFile::remove(dossier.filePath(nom));
}

void TRepriseImport::Ajouter(const QString& Ligne)
{
    AjouterDurablement(QDir(FLocal).filePath(NomEtat), (Ligne + u'\n').toUtf8());
}

std::optional<TReperesDossier> TRepriseImport::Reperes(const QString& Dossier) const
{
    const auto trouve = FReperes.constFind(Dossier);
    if (trouve == FReperes.cend())
        return std::nullopt;
    return *trouve;
}

void TRepriseImport::DebutDossier(const QString& Dossier, const TReperesDossier& Reperes)
{
    Ajouter(QStringLiteral("DEBUT;%1;%2").arg(Dossier, Reperes.Texte()));
    FReperes.insert(Dossier, Reperes);
}

void TRepriseImport::FinDossier(const QString& Dossier)
{
    Ajouter(QStringLiteral("INTEGRE;") + Dossier);
    FReperes.remove(Dossier);
    FIntegres.insert(Dossier);
}

void TRepriseImport::Terminer()
{
    QDir dossier(FLocal);
    QFile::remove(dossier.filePath(NomEtat));
    FVerrou.SupprimerEtLiberer();
    dossier.rmdir(FLocal);
}
