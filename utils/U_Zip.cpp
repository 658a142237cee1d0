/*
 * Writes zip archives with libzip and gzip files with zlib, and recognises a zip file by its first
 * bytes. The archiving methods check the target with CibleArchive, work out a stored name for each
 * file and hand the pairs to EcrireArchive, which registers them and lets zip_close do the actual
 * reading, compressing and writing. Progress, cancellation and handler exceptions pass through one
 * TSuivi shared by the two library callbacks and EcrireArchive. Zip failures mostly end in
 * Echouer, which separates the detail from the message raised. The gzip method uses none of this
 * and streams its source block by block.
 */
#include "U_Zip.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "RechercheRepertoire.h"
#include "SysUtils.h"
#include "TStringList.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"
#include "U_Zip_Interne.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <zlib.h>

#include <algorithm>
#include <exception>

namespace {

const QString MessageCreation = QStringLiteral("Création de l'archive zip impossible !");
const QString MessageCompression = QStringLiteral("Compression du fichier impossible !");

// Level on the 0-9 scale that every archive written here uses.
constexpr zip_uint32_t NiveauCompression = 5;

// The settings of one archive being written.
struct TReglagesArchive {
    // An empty password or comment means the matching library call is skipped, not made with an
    // empty value.
    QByteArray MotDePasse;      // ANSI bytes, as the archives of the suite expect; empty: no encryption
    QByteArray Commentaire;     // UTF-8: the library takes no other 8-bit comment
    bool Compresser5 = true;    // false: the library's default method and level
};

// The handlers attached to one archive being written, and the entries it
// holds in order, so that the library's overall progress tells which file
// is being written.
struct TSuivi {
    ZUBZip::TProgressionGlobale Globale;
    ZUBZip::TProgressionFichier Fichier;
    QStringList Noms;
    // Set by a handler's request or by its exception; SurAnnulation reads it to make zip_close
    // give up.
    bool Annule = false;
    std::exception_ptr Erreur;
};

// Called by zip_close with the overall fraction done, from 0 to 1. Once cancellation is set the
// handlers are not called again, even if the library reports further progress before it stops.
void SurProgression(zip_t*, double Fraction, void* Etat)
{
    auto* suivi = static_cast<TSuivi*>(Etat);
    if (suivi->Annule)
        return;
    try {
        bool annuler = false;
        if (suivi->Globale)
            suivi->Globale(Fraction * 100.0, annuler);
        if (suivi->Fichier && !suivi->Noms.isEmpty() && !annuler) {
            const double position = Fraction * suivi->Noms.size();
            // Each file counts for an equal share, whatever its size. With 4 names, a fraction of
            // 0.6 gives position 2.4: the third file at 40 %. At 1.0 the position is 4, which
            // would be past the end; the cap keeps index 3 and the file shows 100 %.
            const int index = std::min(static_cast<int>(position), static_cast<int>(suivi->Noms.size()) - 1);
            suivi->Fichier(suivi->Noms[index], std::min(100.0, (position - index) * 100.0), annuler);
        }
        suivi->Annule = annuler;
    } catch (...) {
        // Nothing may cross the library's frames: kept and raised once the
        // archive has been discarded.
        suivi->Erreur = std::current_exception();
        // The exception is turned into a cancellation, the one way to make zip_close stop from
        // inside a callback.
        suivi->Annule = true;
    }
}

int SurAnnulation(zip_t*, void* Etat)
{
    return static_cast<TSuivi*>(Etat)->Annule ? 1 : 0;
}

// The detail goes only to ZUBLog::Signaler; the exception carries the general message alone, so
// callers cannot learn the cause from it.
[[noreturn]] void Echouer(const QString& Message, const QString& Detail)
{
    ZUBLog::Signaler(Message + QStringLiteral(" ") + Detail);
    throw Exception(Message);
}

// The path below the root of its drive or share ("C:\a\b" gives "a/b",
// "\\serveur\partage\a" gives "a", "/tmp/a" gives "tmp/a"), never leading up.
QString SansRacine(const QString& Fichier)
{
    // Separators are unified first, since the two patterns and the split below know only "/".
    QString chemin = QString(Fichier).replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression partage(QStringLiteral("^//[^/]+/[^/]+"));
    static const QRegularExpression lecteur(QStringLiteral("^[A-Za-z]:"));
    chemin.remove(partage);
    chemin.remove(lecteur);
    QStringList parties;
    for (const QString& partie : chemin.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // A ".." removes the part before it, or is dropped when none is left: "C:\a\..\..\b" gives
        // "b". An entry name therefore never climbs out of the folder the archive is extracted to.
        if (partie == QLatin1String("..")) {
            if (!parties.isEmpty())
                parties.removeLast();
        } else if (partie != QLatin1String(".")) {
            parties.append(partie);
        }
    }
    return parties.join(QLatin1Char('/'));
}

QString NomStocke(const QString& Fichier, const QString& Local, const QString& CheminRelatif, bool AvecChemin)
{
    if (!AvecChemin)
        return QFileInfo(Local).fileName();
    if (!CheminRelatif.isEmpty()) {
        const QString base = QDir::cleanPath(ZipInterne::CheminLocal(CheminRelatif));
        // The closing "/" makes the match stop at a whole folder name: with the base "/data/in",
        // "/data/in/s/a.txt" is stored as "s/a.txt", while "/data/input/a.txt" does not match and
        // falls through to SansRacine.
        const QString prefixe = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
        if (!base.isEmpty() && Local.startsWith(prefixe))
            return Local.mid(prefixe.size());
    }
    // QFileInfo takes "C:\a" for a relative path on this system, so EstAbsolu has the last word. A
    // truly relative name is stored from its local form, an absolute one from the path as it was
    // given.
    return SansRacine(QFileInfo(Fichier).isRelative() && !CheminWindows::EstAbsolu(Fichier) ? Local : Fichier);
}

// The files a line of the list names: the file itself, or every plain file of
// its folder matching its wildcards.
QStringList FichiersDuMasque(const QString& Masque)
{
    QString dossier;
    QString motif;
    RechercheRepertoire::Separer(Masque, dossier, motif);
    // A name without wildcards is answered even when no such file exists; ArchiverFichiers checks
    // it later and reports it. An empty answer can thus come only from a mask.
    if (!motif.contains(QLatin1Char('*')) && !motif.contains(QLatin1Char('?')))
        return {Masque};
    TStringList trouves;
    ZUBFichier::Chercher(dossier, motif, trouves);
    QStringList fichiers;
    for (int i = 0; i < trouves.Count(); ++i)
        fichiers.append(trouves[i]);
    return fichiers;
}

bool EstExclu(const QString& Fichier, const QString& Local, const TStringList* Exclusions)
{
    if (!Exclusions)
        return false;
    for (int i = 0; i < Exclusions->Count(); ++i) {
        const QString masque = (*Exclusions)[i].trimmed();
        if (masque.isEmpty())
            continue;
        // A mask with a separator is compared with the whole path, in both the given and the local
        // form, so either style of writing matches. A mask without one, such as "*.tmp", looks at
        // the file name alone and applies in every folder.
        const bool avecDossier = masque.contains(QLatin1Char('\\')) || masque.contains(QLatin1Char('/'));
        if (avecDossier ? RechercheRepertoire::Correspond(Fichier, masque) ||
                              RechercheRepertoire::Correspond(Local, masque)
                        : RechercheRepertoire::Correspond(QFileInfo(Local).fileName(), masque))
            return true;
    }
    return false;
}

// Adds one file; false with Erreur set when it cannot be read.
bool AjouterFichier(zip_t* Archive, const QString& Local, const QString& Nom, const TReglagesArchive& Reglages,
                    QString& Erreur)
{
    QFile fichier(Local);
    // The file is opened only to prove that it can be read, so that the failure names it now. The
    // library opens it again by itself during zip_close, so the file must stay in place until
    // then.
    if (Local.isEmpty() || !QFileInfo(Local).isFile() || !fichier.open(QIODevice::ReadOnly)) {
        Erreur = Local.isEmpty() ? QStringLiteral("chemin sans forme locale") : fichier.errorString();
        return false;
    }
    fichier.close();
    zip_source_t* source = zip_source_file(Archive, QFile::encodeName(Local).constData(), 0, -1);
    // ZIP_FL_OVERWRITE lets a file replace an earlier entry of the same stored name, where the
    // call would otherwise fail. This can happen when names are stored without their folders.
    const zip_int64_t index = source ? zip_file_add(Archive, Nom.toUtf8().constData(), source,
                                                    ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS)
                                     : -1;
    if (index < 0) {
        // The archive owns the source only once zip_file_add has succeeded; after a failure it
        // must be freed here.
        if (source)
            zip_source_free(source);
        Erreur = QString::fromUtf8(zip_strerror(Archive));
        return false;
    }
    // Compression and encryption are set on the entry just added. When either is refused the entry
    // remains in the archive, so the caller has to abandon the whole archive, as EcrireArchive
    // does.
    const bool reglee =
        (!Reglages.Compresser5 || zip_set_file_compression(Archive, index, ZIP_CM_DEFLATE, NiveauCompression) == 0) &&
        (Reglages.MotDePasse.isEmpty() ||
         zip_file_set_encryption(Archive, index, ZIP_EM_TRAD_PKWARE, Reglages.MotDePasse.constData()) == 0);
    if (!reglee)
        Erreur = QString::fromUtf8(zip_strerror(Archive));
    return reglee;
}

// The file of an archive without entries: its end record alone, with the comment.
void EcrireArchiveVide(const QString& Local, const QByteArray& Commentaire)
{
    // Four signature bytes, sixteen zero bytes for the counts, size and offset, then the comment
    // length, low byte first: 300 is written as 2C 01. The length holds 16 bits, which is why
    // ArchiverFichiers refuses longer comments beforehand.
    QByteArray fin("PK\x05\x06", 4);
    fin.append(16, '\0');
    const quint16 taille = static_cast<quint16>(Commentaire.size());
    fin.append(static_cast<char>(taille & 0xFF));
    fin.append(static_cast<char>(taille >> 8));
    fin.append(Commentaire);
    // QSaveFile replaces the target only on commit, so a failed write leaves an earlier archive as
    // it was.
    QSaveFile fichier(Local);
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(fin) != fin.size() || !fichier.commit())
        Echouer(MessageCreation, Local + QStringLiteral(" : ") + fichier.errorString());
}

// Writes the archive Local from the listed files (stored name, local path).
void EcrireArchive(const QString& Local, const QList<QPair<QString, QString>>& Fichiers,
                   const TReglagesArchive& Reglages, TSuivi& Suivi)
{
    // libzip does not write an archive without entries: closing one removes the file instead. The
    // empty case is therefore written by hand.
    if (Fichiers.isEmpty())
        return EcrireArchiveVide(Local, Reglages.Commentaire);
    int erreur = 0;
    ZipInterne::TArchive archive(zip_open(QFile::encodeName(Local).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erreur));
    if (!archive)
        Echouer(MessageCreation, Local);
    if (!Reglages.Commentaire.isEmpty() &&
        zip_set_archive_comment(archive.get(), Reglages.Commentaire.constData(),
                                static_cast<zip_uint16_t>(Reglages.Commentaire.size())) != 0)
        Echouer(MessageCreation, QString::fromUtf8(zip_strerror(archive.get())));
    for (const auto& [nom, local] : Fichiers) {
        QString cause;
        if (!AjouterFichier(archive.get(), local, nom, Reglages, cause))
            Echouer(MessageCompression, local + QStringLiteral(" : ") + cause);
        // Names are appended in the order the entries are added, which SurProgression relies on to
        // find the file being written.
        Suivi.Noms.append(nom);
    }
    // The callbacks are set just before zip_close, where the work takes place; 0.01 asks for a
    // report at each further hundredth. They keep the address of Suivi, which belongs to the
    // caller and outlives the archive.
    zip_register_progress_callback_with_state(archive.get(), 0.01, SurProgression, nullptr, &Suivi);
    zip_register_cancel_callback_with_state(archive.get(), SurAnnulation, nullptr, &Suivi);
    if (zip_close(archive.get()) == 0) {
        // A successful zip_close has already freed the archive, so ownership is given up to avoid
        // freeing it twice. After a failure the archive still exists and is ours to drop.
        archive.release();
        return;
    }
    // The code and the text are copied before the reset, because they belong to the archive.
    const int code = zip_error_code_zip(zip_get_error(archive.get()));
    const QString cause = QString::fromUtf8(zip_strerror(archive.get()));
    archive.reset();
    // This comes before the cancellation test: a handler's exception also ends as
    // ZIP_ER_CANCELLED, and would otherwise be reported as a plain abandonment.
    if (Suivi.Erreur)
        std::rethrow_exception(Suivi.Erreur);
    if (code == ZIP_ER_CANCELLED)
        throw EAbort(QStringLiteral("Opération abandonnée"));
    // Source files are read only during zip_close, so a file that became unreadable after
    // AjouterFichier shows up here, as a compression failure rather than a creation one.
    Echouer(code == ZIP_ER_READ || code == ZIP_ER_OPEN ? MessageCompression : MessageCreation,
            Local + QStringLiteral(" : ") + cause);
}

// The local form of the archive to write, in a folder that exists.
QString CibleArchive(const QString& FichierZip)
{
    const QString local = ZipInterne::CheminLocal(FichierZip);
    // Also refuses a target that is itself a folder. Missing folders are not created.
    if (local.isEmpty() || !QFileInfo(QFileInfo(local).absolutePath()).isDir() || QFileInfo(local).isDir())
        Echouer(MessageCreation, FichierZip);
    return local;
}

} // namespace

QString ZUBZip::GetZipExtension()
{
    return QStringLiteral(".zip");
}

QString ZUBZip::AjouterExtensionZip(const QString& NomFichier)
{
    return NomFichier + GetZipExtension();
}

bool ZUBZip::EstFichierZip(const QString& Fichier)
{
    QFile fichier(ZipInterne::CheminLocal(Fichier));
    if (!fichier.open(QIODevice::ReadOnly))
        throw EInOutError(Format(QStringLiteral("Impossible d'ouvrir le fichier \"%s\" : %s"),
                                 {Fichier, fichier.errorString()}));
    // Only the first two bytes are compared, so true does not prove a complete archive. A file
    // shorter than that gives false; one that cannot be opened raises.
    return fichier.read(2) == "PK";
}

bool ZUBZip::ArchiverFichiers(const QString& FichierZip, const TStringList& ListeFichiersArch,
                              const QString& MotDePasse, const QString& Commentaire, const QString& CheminRelatif,
                              bool ArchiverRepertoire, const TStringList* FichiersAExclure,
                              const TProgressionGlobale& ProgressionGlobale,
                              const TProgressionFichier& ProgressionFichier, const TEchecFichier& EchecFichier)
{
    const QString cible = CibleArchive(FichierZip);
    TReglagesArchive reglages{CodePage::EncoderAnsi(MotDePasse), Commentaire.toUtf8(), true};
    // The format keeps at most 65535 bytes of comment: a longer one is refused, not cut.
    if (reglages.Commentaire.size() > 0xFFFF)
        Echouer(MessageCreation, FichierZip + QStringLiteral(" : commentaire de plus de 65535 octets"));
    QList<QPair<QString, QString>> fichiers;
    // A file that cannot be added stops the work unless the handler leaves it out.
    const auto echec = [&](const QString& fichier, const QString& cause) {
        // Without a handler, or when it leaves ignorer false, the first failure raises. With it
        // set to true the file is skipped and the loop goes on.
        bool ignorer = false;
        if (EchecFichier)
            EchecFichier(fichier, cause, ignorer);
        if (!ignorer)
            Echouer(MessageCompression, fichier + QStringLiteral(" : ") + cause);
    };
    for (int i = 0; i < ListeFichiersArch.Count(); ++i) {
        const QString masque = ListeFichiersArch[i];
        const QStringList trouves = FichiersDuMasque(masque);
        if (trouves.isEmpty())
            echec(masque, QStringLiteral("aucun fichier ne correspond"));
        for (const QString& fichier : trouves) {
            const QString local = ZipInterne::CheminLocal(fichier);
            // Exclusion is tested before readability, so an excluded file that is missing or
            // locked is not reported as a failure.
            if (EstExclu(fichier, local, FichiersAExclure))
                continue;
            if (local.isEmpty() || !QFileInfo(local).isFile() || !QFileInfo(local).isReadable())
                echec(fichier, QStringLiteral("fichier introuvable ou illisible"));
            else
                fichiers.append({NomStocke(fichier, local, CheminRelatif, ArchiverRepertoire), local});
        }
    }
    TSuivi suivi{ProgressionGlobale, ProgressionFichier, {}, false, nullptr};
    // The list is complete before the archive is opened: a refused file stops the work before
    // anything is written. When every file was excluded or ignored, the result is an empty
    // archive. Failures arrive as exceptions, so the answer is true whenever there is one.
    EcrireArchive(cible, fichiers, reglages, suivi);
    return true;
}

bool ZUBZip::ArchiverFichier(const QString& FichierZip, const QString& FichierAArchiver, const QString& MotDePasse,
                             const QString& Commentaire, const QString& CheminRelatif, bool ArchiverRepertoire)
{
    TStringList liste;
    liste.Add(FichierAArchiver);
    return ArchiverFichiers(FichierZip, liste, MotDePasse, Commentaire, CheminRelatif, ArchiverRepertoire);
}

void ZUBZip::CompresserFichier(const QString& NomFichierSource, const QString& SourceEnregistrement,
                               const QString& Extension)
{
    // The extension is added to the full source name: "a.txt" with ".zip" gives "a.txt.zip".
    const QString cible = CibleArchive(NomFichierSource + Extension);
    const QString local = ZipInterne::CheminLocal(NomFichierSource);
    if (local.isEmpty() || !QFileInfo(local).isFile())
        Echouer(MessageCompression, NomFichierSource);
    TSuivi suivi;
    // SourceEnregistrement serves as the base folder the stored name is taken from; the false
    // leaves the library's own compression settings in place.
    EcrireArchive(cible, {{NomStocke(NomFichierSource, local, SourceEnregistrement, true), local}},
                  TReglagesArchive{{}, {}, false}, suivi);
}

void ZUBZip::CompresserFichierGZIP(const QString& NomFichierSource, const QString& NomFichierDest)
{
    constexpr qint64 TailleBloc = 1024 * 1024;
    QFile source(ZipInterne::CheminLocal(NomFichierSource));
    if (!source.open(QIODevice::ReadOnly))
        throw EFOpenError(Format(QStringLiteral("Impossible d'ouvrir le fichier \"%s\" : %s"),
                                 {NomFichierSource, source.errorString()}));
    // The destination takes its final name only at commit; an exception before that discards what
    // was written and keeps any earlier file.
    QSaveFile dest(ZipInterne::CheminLocal(NomFichierDest));
    if (!dest.open(QIODevice::WriteOnly))
        throw EFCreateError(Format(QStringLiteral("Impossible de créer le fichier \"%s\" : %s"),
                                   {NomFichierDest, dest.errorString()}));
    z_stream flux{};
    // 15 + 16: a gzip header and trailer around the deflate stream.
    if (deflateInit2(&flux, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EInOutError(QStringLiteral("Initialisation de la compression gzip impossible"));
    // Frees the zlib state on every way out, including the exceptions raised in the loop.
    std::unique_ptr<z_stream, int (*)(z_stream*)> garde(&flux, deflateEnd);
    QByteArray sortie(TailleBloc, Qt::Uninitialized);
    bool fin = false;
    while (!fin) {
        const QByteArray bloc = source.read(TailleBloc);
        // Tested before the end of the file, since a failed read also gives an empty block and
        // would otherwise close a truncated file as if it were complete.
        if (source.error() != QFileDevice::NoError)
            throw EInOutError(Format(QStringLiteral("Lecture du fichier \"%s\" impossible : %s"),
                                     {NomFichierSource, source.errorString()}));
        // A source of 2.5 MiB is read as blocks of 1, 1 and 0.5 MiB, and only the last is sent
        // with Z_FINISH. An empty source goes through once with no input, which still writes the
        // gzip header and trailer.
        fin = source.atEnd() || bloc.isEmpty();
        flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bloc.constData()));
        flux.avail_in = static_cast<uInt>(bloc.size());
        // A completely filled output buffer means zlib may hold more, so the same input is
        // continued with a fresh buffer. Space left over means the block is used up and the next
        // one can be read.
        do {
            flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
            flux.avail_out = static_cast<uInt>(sortie.size());
            deflate(&flux, fin ? Z_FINISH : Z_NO_FLUSH);
            const qint64 produit = sortie.size() - flux.avail_out;
            if (dest.write(sortie.constData(), produit) != produit)
                throw EInOutError(Format(QStringLiteral("Écriture du fichier \"%s\" impossible : %s"),
                                         {NomFichierDest, dest.errorString()}));
        } while (flux.avail_out == 0);
    }
    if (!dest.commit())
        throw EInOutError(Format(QStringLiteral("Écriture du fichier \"%s\" impossible : %s"),
                                 {NomFichierDest, dest.errorString()}));
}
