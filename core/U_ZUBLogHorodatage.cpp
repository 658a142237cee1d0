#include "U_ZUBLog.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "EGestion.h"
#include "ErreurSysteme.h"
#include "Exceptions.h"
#include "FichierOrdinaire.h"
#include "LectureEntiere.h"
#include "TexteMontrable.h"
#include "U_ZUBSysteme.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int NombreArchives = 7;

// A log its judge refused: the constructor raises it, where any other failure loses a line.
class ERefusJournal : public EInOutError {
public:
    using EInOutError::EInOutError;
};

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

bool DateDeLigne(const QByteArray& Ligne, TDateTime& Date)
{
    return TryStrToDate(CodePage::DecoderAnsi(Ligne).left(10), Date);
}

} // namespace

TZUBLogHorodatage::TZUBLogHorodatage(const QString& FichierLog, THorloge Horloge, TJuge Juge)
    : FFichierLogHorodatage(FichierLog), FHorloge(Horloge ? std::move(Horloge) : THorloge([] { return Now(); })),
      FJuge(std::move(Juge))
{
    if (FichierLog.isEmpty()) throw Exception(QStringLiteral("Veuillez indiquer le chemin et nom du fichier Log !"));
    // A log its judge refuses stops the caller before any line; one that cannot be opened loses
    // its lines, each of them told.
    if (FJuge) {
        try {
            Ouvrir(Local(FichierLog));
        } catch (const ERefusJournal& e) {
            throw EInOutError(e.Message());
        } catch (const EInOutError&) {
        }
    }
    Ecrire(QString());
    Ecrire(QStringLiteral("Activation des logs du programme ") + ZUBSysteme::ObtenirNomExecutable());
    Ecrire(QString());
}

TZUBLogHorodatage::~TZUBLogHorodatage() = default;

QString TZUBLogHorodatage::FichierArchive(int n) const
{
    return FFichierLogHorodatage + QStringLiteral("_J-%1.zub").arg(n);
}

// Opened once, without waiting on a pipe, readable when it may be (its first date is read through
// it), then judged before its first line. Unbuffered: each line reaches the system when written,
// and a line the system refuses is not written again with the next one.
void TZUBLogHorodatage::Ouvrir(const QString& Fichier)
{
    auto sortie = std::make_unique<QFile>();
    QString erreur;
    if (!OuvrirFichierOrdinaire(*sortie, Fichier, QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered, erreur)
        && !OuvrirFichierOrdinaire(*sortie, Fichier, QIODevice::Append | QIODevice::Unbuffered, erreur))
        throw EInOutError(erreur);
    if (FJuge)
        if (const QString refus = FJuge(int(sortie->handle())); !refus.isEmpty()) throw ERefusJournal(refus);
    FSortie = std::move(sortie);
}

void TZUBLogHorodatage::EcrireLigne(const QString& Ligne)
{
    // A log removed since it was opened takes the line where nobody will read it: lost.
    struct stat etat {};
    errno = 0;
    const int regard = ::fstat(int(FSortie->handle()), &etat) == 0 ? 0 : ErreurSystemeOuES();
    if (regard == 0 && etat.st_nlink == 0) throw EInOutError(QStringLiteral("le fichier log a été supprimé pendant l'import"));
    // What a user or a file gave shows its control and invisible characters as codes.
    const QByteArray octets = CodePage::EncoderAnsi(LignesMontrables(Ligne) + QStringLiteral("\r\n"));
    errno = 0;
    if (FSortie->write(octets) != octets.size())
        throw EInOutError(CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Ecriture));
    // A log that could not be looked at may have been removed: its line, written, may be read by
    // nobody, and is counted lost rather than taken for there.
    if (regard != 0)
        throw EInOutError(QStringLiteral("le fichier log n'a pas pu être vérifié (%1) : il a pu être supprimé pendant l'import")
                              .arg(CauseErreurSysteme(regard, TAccesFichier::Lecture)));
}

void TZUBLogHorodatage::Ecrire(const QString& Texte)
{
    try {
        const QString fichier = Local(FFichierLogHorodatage);
        const TDateTime maintenant = FHorloge();
        if (!FSortie) Ouvrir(fichier);
        try {
            VerifierArchivage(fichier, maintenant);
        } catch (const std::exception&) {
            ZUBLog::Signaler(QStringLiteral("Erreur lors de la gestion de l'archivage des logs du programme")
                             + ZUBSysteme::ObtenirNomExecutable());
            FDateFichierLogHorodatage = 0;
        }
        // An archived file is followed by a new one.
        if (!FSortie) Ouvrir(fichier);
        EcrireLigne(FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss "), maintenant) + u' ' + Texte);
    } catch (const std::exception& e) {
        // The line is lost; the run goes on.
        ++FLignesPerdues;
        FCausePerte = MessageException(e);
        ZUBLog::Signaler(QStringLiteral("Erreur lors de l'écriture des logs du programme ") + ZUBSysteme::ObtenirNomExecutable()
                         + QStringLiteral(" : ") + FCausePerte);
    }
}

void TZUBLogHorodatage::VerifierArchivage(const QString& Fichier, TDateTime Maintenant)
{
    // Only a regular file has a first date to read and is archived (a device is not); an empty one
    // (made by its opening) holds nothing to archive.
    struct stat etat {};
    if (::fstat(int(FSortie->handle()), &etat) != 0 || !S_ISREG(etat.st_mode) || etat.st_size == 0) return;
    if (FDateFichierLogHorodatage == 0) FDateFichierLogHorodatage = LireDateFichier();
    if (std::floor(double(Maintenant)) == std::floor(double(FDateFichierLogHorodatage))) return;
    Archiver(Fichier, Maintenant);
}

// The date of the first line that begins with a date, else the file's creation time, read through
// the descriptor written to (a log that may only be appended to is dated by its creation).
TDateTime TZUBLogHorodatage::LireDateFichier() const
{
    QDateTime creation = FSortie->fileTime(QFileDevice::FileBirthTime);
    if (!creation.isValid()) creation = FSortie->fileTime(QFileDevice::FileModificationTime);
    const TDateTime date = QDateTimeToDateTime(creation);

    // A read that gives nothing before the size the log had is no end of it (a network share may).
    struct stat etat {};
    if (::fstat(int(FSortie->handle()), &etat) != 0) throw EInOutError(CauseErreurSysteme(errno, TAccesFichier::Lecture));
    const off_t taille = etat.st_size;
    QByteArray reste;
    char bloc[4096];
    for (off_t position = 0;;) {
        const ssize_t lus = ::pread(int(FSortie->handle()), bloc, sizeof bloc, position);
        if (lus < 0 && errno == EINTR) continue;
        if (lus < 0 && errno != EBADF) throw EInOutError(CauseErreurSysteme(errno, TAccesFichier::Lecture));
        if (lus == 0 && position < taille) throw EInOutError(CauseFinAvantTaille(position, taille));
        if (lus > 0) {
            reste.append(bloc, lus);
            position += lus;
        }
        qsizetype debut = 0;
        TDateTime dateLigne;
        for (qsizetype fin = reste.indexOf('\n'); fin >= 0; debut = fin + 1, fin = reste.indexOf('\n', debut))
            if (DateDeLigne(reste.mid(debut, fin - debut), dateLigne)) return dateLigne;
        reste.remove(0, debut);
        if (lus <= 0) return !reste.isEmpty() && DateDeLigne(reste, dateLigne) ? dateLigne : date;
    }
}

// Whether the log's name is still the file written (nobody renamed or replaced it since).
bool TZUBLogHorodatage::NomEstLeFichierOuvert(const QString& Fichier) const
{
    struct stat ouvert {};
    struct stat nomme {};
    return ::fstat(int(FSortie->handle()), &ouvert) == 0 && ::lstat(QFile::encodeName(Fichier).constData(), &nomme) == 0
           && ouvert.st_dev == nomme.st_dev && ouvert.st_ino == nomme.st_ino;
}

void TZUBLogHorodatage::Archiver(const QString& Fichier, TDateTime Maintenant)
{
    // Under its name now is another file (a log archived by another run, a name swapped): it is
    // not this log's to rename, and the lines go on to the file opened, dated today from now on.
    if (!NomEstLeFichierOuvert(Fichier)) {
        FDateFichierLogHorodatage = Maintenant;
        return;
    }
    const QString format = FormatDateEtHeure();
    EcrireLigne(QStringLiteral("Date du fichier : ") + FormatDateTime(format, FDateFichierLogHorodatage));
    EcrireLigne(QStringLiteral("Date actuelle : ") + FormatDateTime(format, Maintenant));
    EcrireLigne(QStringLiteral("Changement de fichier LOG"));

    // Renames never replace a file: a gap in the chain stays a gap.
    for (int n = NombreArchives; n >= 1; --n) {
        const QString archive = Local(FichierArchive(n));
        if (!QFileInfo::exists(archive)) continue;
        if (n == NombreArchives)
            QFile::remove(archive);
        else
            CheminWindows::RenommerSansEcraser(archive, Local(FichierArchive(n + 1)));
    }
    // The file written from then on is a new one, opened by the next line.
    if (CheminWindows::RenommerSansEcraser(Fichier, Local(FichierArchive(1)))) FSortie.reset();
    FDateFichierLogHorodatage = 0;
}
