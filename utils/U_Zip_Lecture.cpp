// Reading archives: extraction, first name, password test, gzip entries.

#include "U_Zip.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "RechercheRepertoire.h"
#include "SysUtils.h"
#include "U_ZUBFichier.h"
#include "U_Zip_Interne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

using namespace ZipInterne;

namespace {

// The path below the target folder where an entry goes, or empty when its
// name is absolute or leads out of the folder.
QString CheminCible(const QString& Nom, bool AvecArborescence)
{
    static const QRegularExpression lecteur(QStringLiteral("^[A-Za-z]:"));
    if (Nom.startsWith(QLatin1Char('/')) || lecteur.match(Nom).hasMatch())
        return {};
    QStringList parties = Nom.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parties.removeAll(QStringLiteral("."));
    if (parties.isEmpty() || parties.contains(QStringLiteral("..")))
        return {};
    return AvecArborescence ? parties.join(QLatin1Char('/')) : parties.last();
}

// Refuses the whole archive, before anything is written, when one of its
// names would lead outside the target folder.
void VerifierNoms(zip_t* Archive, const QString& FichierZip, bool AvecArborescence)
{
    const zip_int64_t nombre = zip_get_num_entries(Archive, 0);
    for (zip_int64_t i = 0; i < nombre; ++i) {
        const QString nom = NomEntree(Archive, i);
        if (CheminCible(nom, AvecArborescence).isEmpty())
            throw Exception(Format(QStringLiteral("L'archive \"%s\" contient le nom \"%s\", qui sort du répertoire "
                                                  "de décompression : rien n'a été extrait !"),
                                   {FichierZip, nom}));
    }
}

// Whether the folder Chemin, or its nearest existing ancestor, really lies in
// Racine once links are resolved.
bool DansRacine(const QString& Chemin, const QString& Racine)
{
    QString existant = Chemin;
    while (!QFileInfo::exists(existant) && existant != QFileInfo(existant).absolutePath())
        existant = QFileInfo(existant).absolutePath();
    const QString reel = QFileInfo(existant).canonicalFilePath();
    return reel == Racine || reel.startsWith(Racine + QLatin1Char('/'));
}

[[noreturn]] void EchecExtraction(const QString& Nom, const QString& Cause)
{
    throw Exception(Format(QStringLiteral("Extraction du fichier \"%s\" impossible : %s"), {Nom, Cause}));
}

// An entry whose stored data cannot be read back: the archive is damaged.
struct EArchiveEndommagee {};

// The errors of libzip that come from the archive's content rather than from the system: an
// offset past the end of the file reads as an invalid argument or a failed seek.
bool ErreurDeContenu(int Code)
{
    switch (Code) {
    case ZIP_ER_CRC: case ZIP_ER_ZLIB: case ZIP_ER_INCONS: case ZIP_ER_COMPNOTSUPP: case ZIP_ER_EOF:
    case ZIP_ER_READ: case ZIP_ER_SEEK: case ZIP_ER_NOZIP: case ZIP_ER_INVAL: case ZIP_ER_COMPRESSED_DATA: case ZIP_ER_ENCRNOTSUPP:
        return true;
    default:
        return false;
    }
}

// Writes one entry to Cible through a temporary file, so that an existing
// file is replaced only by a complete, verified copy.
void ExtraireEntree(zip_t* Archive, zip_uint64_t Index, const QString& Nom, const QString& Racine,
                    const QString& Cible)
{
    const QFileInfo info(Cible);
    // A folder reached through a link placed beforehand must not carry the
    // file, nor a folder created for it, outside the target folder.
    if (!DansRacine(info.absolutePath(), Racine))
        EchecExtraction(Nom, QStringLiteral("le répertoire de destination sort du répertoire de décompression"));
    if (!QDir().mkpath(info.absolutePath()))
        EchecExtraction(Nom, QStringLiteral("création du répertoire impossible"));
    if (info.isSymLink() && !QFile::remove(Cible))
        EchecExtraction(Nom, QStringLiteral("un lien existant ne peut être remplacé"));
    zip_file_t* entree = zip_fopen_index(Archive, Index, 0);
    if (!entree) {
        if (ErreurDeContenu(zip_error_code_zip(zip_get_error(Archive))))
            throw EArchiveEndommagee();
        EchecExtraction(Nom, QString::fromUtf8(zip_strerror(Archive)));
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> garde(entree, zip_fclose);
    // libzip reads an entry's data past the size the archive declares for it: that size, which
    // the expansion check trusts, is held to here.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(Archive, Index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw EArchiveEndommagee();
    QSaveFile sortie(Cible);
    if (!sortie.open(QIODevice::WriteOnly))
        EchecExtraction(Nom, sortie.errorString());
    char tampon[65536];
    zip_int64_t lus = 0;
    zip_uint64_t total = 0;
    while ((lus = zip_fread(entree, tampon, sizeof tampon)) > 0) {
        total += static_cast<zip_uint64_t>(lus);
        if (total > stat.size)
            throw EArchiveEndommagee();
        if (sortie.write(tampon, lus) != lus)
            EchecExtraction(Nom, sortie.errorString());
    }
    if (lus < 0) {
        if (ErreurDeContenu(zip_error_code_zip(zip_file_get_error(entree))))
            throw EArchiveEndommagee();
        EchecExtraction(Nom, QString::fromUtf8(zip_file_strerror(entree)));
    }
    if (!sortie.commit())
        EchecExtraction(Nom, sortie.errorString());
}

// The target folder, created when missing; empty when it cannot be.
QString PreparerRepertoire(const QString& CheminDecompression)
{
    const QString local = CheminLocal(CheminDecompression);
    if (local.isEmpty() || !QDir().mkpath(local))
        return {};
    return QFileInfo(local).canonicalFilePath();
}

} // namespace

bool ZUBZip::ExtraireArchive(const QString& FichierZip, const QString& CheminDecompression,
                             const QString& MotDePasse, bool AvecArborescence)
{
    if (!ZUBFichier::Existe(FichierZip)) {
        Avertir(Format(QStringLiteral("Le fichier de compression \"%s\" n'existe pas !"), {FichierZip}));
        return false;
    }
    const QString racine = PreparerRepertoire(CheminDecompression);
    if (racine.isEmpty()) {
        Avertir(Format(QStringLiteral("Impossible de créer le répertoire de décompression \"%s\" !"),
                       {CheminDecompression}));
        return false;
    }
    TArchive archive;
    if (OuvrirLecture(FichierZip, archive) != TOuverture::Ouverte) {
        AvertirPasUneArchive(FichierZip);
        return false;
    }
    const QByteArray motDePasse = CodePage::EncoderAnsi(MotDePasse);
    const zip_int64_t premier = PremierFichier(archive.get());
    if (!MotDePasse.isEmpty() && premier >= 0 && !LireEntierement(archive.get(), premier, motDePasse)) {
        Avertir(QStringLiteral("Mot de passe de l'archive incorrect !"));
        return false;
    }
    if (!MotDePasse.isEmpty())
        zip_set_default_password(archive.get(), motDePasse.constData());
    VerifierNoms(archive.get(), FichierZip, AvecArborescence);
    const zip_int64_t nombre = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < nombre; ++i) {
        const QString nom = NomEntree(archive.get(), i);
        const QString cible = racine + QLatin1Char('/') + CheminCible(nom, AvecArborescence);
        if (!EstDossier(nom)) {
            // A damaged entry is told as an archive that is none; the file it would replace stays.
            try {
                ExtraireEntree(archive.get(), i, nom, racine, cible);
            } catch (const EArchiveEndommagee&) {
                AvertirPasUneArchive(FichierZip);
                return false;
            }
        } else if (AvecArborescence && (!DansRacine(cible, racine) || !QDir().mkpath(cible))) {
            EchecExtraction(nom, QStringLiteral("création du répertoire impossible"));
        }
    }
    return true;
}

void ZUBZip::VerifierExpansion(const QString& FichierZip)
{
    constexpr zip_uint64_t TotalMax = 256u << 20, EntreeSurveillee = 1u << 20, RapportMax = 200;
    TArchive archive;
    if (OuvrirLecture(FichierZip, archive) != TOuverture::Ouverte)
        return;
    zip_uint64_t total = 0;
    const zip_int64_t nombre = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < nombre; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            continue;
        const zip_uint64_t compresse = std::max<zip_uint64_t>((stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : stat.size, 1);
        if (stat.size >= EntreeSurveillee && stat.size / compresse > RapportMax)
            throw Exception(Format(QStringLiteral("L'archive \"%s\" est refusée : son fichier \"%s\" se décompresse %s fois "
                                                  "(au plus %s fois)"),
                                   {FichierZip, NomEntree(archive.get(), i), QString::number(stat.size / compresse), QString::number(RapportMax)}));
        total += std::min(stat.size, TotalMax + 1);
        if (total > TotalMax)
            throw Exception(Format(QStringLiteral("L'archive \"%s\" est refusée : ses fichiers dépassent %s Mo une fois décompressés"),
                                   {FichierZip, QString::number(TotalMax >> 20)}));
    }
}

bool ZUBZip::ExtraireArchiveEnMemoire(const QString&, QBuffer&, const QString&)
{
    Avertir(QStringLiteral("Code non pris en charge !"));
    return false;
}

QString ZUBZip::RetournerNomFichierDansZip(const QString& FichierZip)
{
    const QString local = CheminLocal(FichierZip);
    if (local.isEmpty() || !QFileInfo(local).isFile() || QFileInfo(local).size() == 0)
        return {};
    TArchive archive;
    if (OuvrirLecture(FichierZip, archive) != TOuverture::Ouverte) {
        AvertirPasUneArchive(FichierZip);
        return {};
    }
    const zip_int64_t premier = PremierFichier(archive.get());
    return premier < 0 ? QString() : NomEntree(archive.get(), premier).section(QLatin1Char('/'), -1);
}

bool ZUBZip::TesterMotDePasseZip(const QString& FichierZip, const QString& MotDePasse)
{
    TArchive archive;
    if (OuvrirLecture(FichierZip, archive) != TOuverture::Ouverte)
        return false;
    const zip_int64_t premier = PremierFichier(archive.get());
    return premier < 0 || LireEntierement(archive.get(), premier, CodePage::EncoderAnsi(MotDePasse));
}

bool ZUBZip::VerifierPresenceGZ(const QString& FichierZip)
{
    TArchive archive;
    switch (OuvrirLecture(FichierZip, archive)) {
    case TOuverture::Absente:
        return false;
    case TOuverture::PasUneArchive:
        AvertirPasUneArchive(FichierZip);
        return false;
    case TOuverture::Ouverte:
        break;
    }
    const zip_int64_t nombre = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < nombre; ++i) {
        const QString nom = NomEntree(archive.get(), i);
        if (!EstDossier(nom) && RechercheRepertoire::Correspond(nom, QStringLiteral("*.gz*")))
            return true;
    }
    return false;
}
