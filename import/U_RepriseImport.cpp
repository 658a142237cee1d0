#include "U_RepriseImport.h"

#include "CheminWindows.h"
#include "ErreurSysteme.h"
#include "FichierOrdinaire.h"
#include "LectureEntiere.h"
#include "U_ConseilsImport.h"
#include "U_ZUBLog.h"
#include "Sha256Api.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString NomEtat = QStringLiteral("IMPORT.ETAT");
const QString NomVerrou = QStringLiteral("IMPORT.LCK");
constexpr int LongueurEmpreinteDossier = 16;

QString TexteDate(const QDateTime& Moment)
{
    return Moment.isValid() ? Moment.toString(QStringLiteral("dd/MM/yyyy à HH:mm")) : QStringLiteral("(date inconnue)");
}

QString Liste(const QStringList& Dossiers)
{
    QStringList noms;
    for (const QString& dossier : Dossiers) noms << u'"' + dossier + u'"';
    return noms.isEmpty() ? QStringLiteral("aucun") : noms.join(QStringLiteral(", "));
}

// The name of a run's folder: "IMPORT_<firm>_" and the first hexadecimal digits of the digest.
bool NomDeDossierDExecution(const QString& Nom, const QString& CodeCabinet)
{
    const QString prefixe = QStringLiteral("IMPORT_%1_").arg(CodeCabinet);
    if (!Nom.startsWith(prefixe) || Nom.size() != prefixe.size() + LongueurEmpreinteDossier) return false;
    return std::all_of(Nom.cbegin() + prefixe.size(), Nom.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
}

bool FichierMisDeCote(TExecutionEnAttente& Execution);

// Opens Chemin for reading without waiting: its descriptor; -1 with Erreur 0 when no file has that
// name; -1 with Erreur the system's cause otherwise. Only a name that holds nothing is no file: an
// open that says "not there" while the name is there (a share that answers wrongly, a link to
// nothing) is tried once more, then is an error, never a file that is not there.
int OuvrirEnLecture(const QString& Chemin, int& Erreur)
{
    const QByteArray nom = QFile::encodeName(Chemin);
    for (int essai = 0;; ++essai) {
        const int descripteur = ::open(nom.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        Erreur = descripteur >= 0 ? 0 : errno;
        if (descripteur >= 0 || (Erreur != ENOENT && Erreur != ENOTDIR)) return descripteur;
        struct stat etat {};
        if (::lstat(nom.constData(), &etat) != 0) {
            Erreur = errno == ENOENT || errno == ENOTDIR ? 0 : errno;
            return -1;
        }
        if (essai > 0) return -1;
    }
}

// Whether a live run holds the folder's lock file: only a lock this process could take, or a lock
// file that is not there, tells a run that is over. One that cannot be opened or tried (a share
// gone, an input/output error, a colleague's file without the right to read it) tells nothing:
// Illisible then says why, and the run is taken neither for alive nor for stopped. The lock is
// tried shared: only its run (or a run removing or abandoning it) holds it exclusively, so that a
// check of another run at the same instant is never taken for the run alive.
bool VerrouTenu(const QString& Repertoire, QString& Illisible)
{
    const QString fichier = QDir(Repertoire).filePath(NomVerrou);
    const auto illisible = [&](int Erreur) {
        Illisible = QStringLiteral("son verrou \"%1\" ne peut pas être lu : %2")
                        .arg(fichier, CauseErreurSysteme(Erreur, TAccesFichier::Lecture));
        return false;
    };
    int erreur = 0;
    const int descripteur = OuvrirEnLecture(fichier, erreur);
    if (descripteur < 0) return erreur == 0 ? false : illisible(erreur);
    const bool pris = ::flock(descripteur, LOCK_SH | LOCK_NB) == 0;
    erreur = pris ? 0 : errno;
    ::close(descripteur);
    if (pris || erreur == EWOULDBLOCK) return !pris;
    return illisible(erreur);
}

// The names in the firm's import folder; none when the folder was never made. A folder that cannot
// be read stops the run: taken for empty, it would hide the stopped runs that guard their dossiers.
QStringList NomsDuDossier(const QString& Repertoire)
{
    const auto echec = [&](int Erreur) {
        return EInOutError(QStringLiteral("Le dossier des exécutions de l'import \"%1\" ne peut pas être lu : %2")
                               .arg(Repertoire, CauseErreurSysteme(Erreur, TAccesFichier::Lecture)));
    };
    DIR* dossier = ::opendir(QFile::encodeName(Repertoire).constData());
    if (!dossier) {
        if (errno == ENOENT) return {};
        throw echec(errno);
    }
    const auto fermer = qScopeGuard([dossier] { ::closedir(dossier); });
    QStringList noms;
    for (;;) {
        errno = 0;
        const dirent* entree = ::readdir(dossier);
        if (!entree) break;
        noms << QFile::decodeName(entree->d_name);
    }
    if (errno != 0) throw echec(errno);
    noms.sort();
    return noms;
}

// The whole record Chemin; nothing when no file has that name. Only a record that is not there is
// no record, and only a record read to its end is the record: one that cannot be opened, or whose
// read fails after a part of it (which QFile would hand back as the whole), may be a stopped run's,
// whose dossiers a run taking it for none, or for a run that wrote nothing, would import a second
// time and whose abandon would then remove them.
std::optional<QByteArray> ContenuEtat(const QString& Chemin)
{
    const auto illisible = [&](int Erreur) {
        return EInOutError(QStringLiteral("L'état de l'import \"%1\" ne peut pas être lu : %2")
                               .arg(Chemin, CauseErreurSysteme(Erreur, TAccesFichier::Lecture)));
    };
    int erreur = 0;
    const int descripteur = OuvrirEnLecture(Chemin, erreur);
    if (descripteur < 0) {
        if (erreur == 0) return std::nullopt;
        throw illisible(erreur);
    }
    const auto fermer = qScopeGuard([descripteur] { ::close(descripteur); });
    // Read to the size the system gives: a read that ends before it is no end of the record.
    struct stat etat {};
    if (::fstat(descripteur, &etat) != 0) throw illisible(errno);
    QByteArray contenu;
    if (const QString cause = LireJusquATaille(descripteur, etat.st_size, contenu); !cause.isEmpty())
        throw EInOutError(QStringLiteral("L'état de l'import \"%1\" ne peut pas être lu : %2").arg(Chemin, cause));
    return contenu;
}

// The record in the folder, when there is one.
std::optional<TExecutionEnAttente> LireExecution(const QString& Repertoire)
{
    const QString chemin = QDir(Repertoire).filePath(NomEtat);
    const std::optional<QByteArray> contenu = ContenuEtat(chemin);
    if (!contenu) return std::nullopt;
    const QStringList lignes = QString::fromUtf8(*contenu).split(u'\n', Qt::SkipEmptyParts);
    if (lignes.isEmpty() || !lignes.first().startsWith(QStringLiteral("EMPREINTE;"))) return std::nullopt;
    TExecutionEnAttente e;
    e.Repertoire = Repertoire;
    for (const QString& ligne : lignes) {
        // Codes may end with blanks: the lines are read as written.
        const qsizetype separateur = ligne.indexOf(u';');
        const QString cle = ligne.left(separateur);
        const QString valeur = separateur < 0 ? QString() : ligne.mid(separateur + 1);
        if (cle == u"EMPREINTE")
            e.Empreinte = valeur;
        else if (cle == u"FICHIER")
            e.Fichier = valeur;
        else if (cle == u"NUMERO")
            e.Numero = valeur.toInt();
        else if (cle == u"DATE")
            e.Debut = QDateTime::fromString(valeur, Qt::ISODate);
        else if (cle == u"FIN")
            e.Termine = true;
        else if (cle == u"EFFACEMENT")
            e.EffacementMouvements = true;
        else if (cle == u"INTEGRE") {
            if (!e.Integres.contains(valeur)) e.Integres << valeur;
            e.Commences.removeAll(valeur);
            e.Reperes.remove(valeur);
            e.Laisses.removeAll(valeur);
        } else if (cle == u"LAISSE") {
            if (!e.Integres.contains(valeur) && !e.Commences.contains(valeur) && !e.Laisses.contains(valeur))
                e.Laisses << valeur;
        } else if (cle == u"DEBUT") {
            const QStringList champs = ligne.split(u';');
            // The first marks of a dossier hold: what a later attempt began from already
            // included the earlier attempts' rows.
            const auto reperes = champs.size() == 7 ? TReperesDossier::Lire(QStringList(champs.mid(2)).join(u';')) : std::nullopt;
            if (reperes && !e.Reperes.contains(champs[1]) && !e.Integres.contains(champs[1])) {
                e.Reperes.insert(champs[1], *reperes);
                e.Commences << champs[1];
                e.Laisses.removeAll(champs[1]);
            }
        }
    }
    // A record kept by an earlier version has no date: its file was last written at the stop.
    if (!e.Debut.isValid()) e.Debut = QFileInfo(chemin).lastModified();
    e.Vivante = VerrouTenu(Repertoire, e.VerrouIllisible);
    if (!e.Termine && !e.Vivante && e.VerrouIllisible.isEmpty()) e.Termine = FichierMisDeCote(e);
    return e;
}

// The SHA-256 of the opened file's content, in hexadecimal; nothing when a read fails.
std::optional<QString> EmpreinteLue(QFile& Fichier)
{
    const std::optional<QByteArray> empreinte = Sha256Lecture(Fichier);
    if (!empreinte) return std::nullopt;
    return QString::fromLatin1(empreinte->toHex());
}

// Whether the file a stopped run was started with is still there as it was, and is another file
// than Fichier, the resolved path of this run's file (a byte-identical copy of it under another name).
// Only a file that is not there is gone: one that cannot be opened or read raises EInOutError,
// since the copy resumed in its place would leave it looking unfinished.
bool FichierDOrigineIntact(const TExecutionEnAttente& Execution, const QString& Fichier)
{
    const QString local = CheminWindows::VersLocal(Execution.Fichier);
    QFile origine;
    QString cause;
    int erreur = 0;
    if (!OuvrirFichierOrdinaire(origine, local, QIODevice::ReadOnly, cause, &erreur)) {
        // Nothing of that name, or no regular file in its place: not there as it was.
        if (erreur == 0 || erreur == ENOENT || erreur == ENOTDIR) return false;
        throw EInOutError(QStringLiteral("Le fichier \"%1\" de l'exécution interrompue ne peut pas être lu : %2").arg(local, cause));
    }
    struct stat ouvert{};
    struct stat celuiCi{};
    errno = 0;
    if (::fstat(origine.handle(), &ouvert) != 0 || ::stat(QFile::encodeName(Fichier).constData(), &celuiCi) != 0)
        throw EInOutError(QStringLiteral("Le fichier \"%1\" ne peut pas être comparé au fichier \"%2\" : %3")
                              .arg(local, Fichier, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture)));
    if (ouvert.st_dev == celuiCi.st_dev && ouvert.st_ino == celuiCi.st_ino) return false;
    const std::optional<QString> empreinte = EmpreinteLue(origine);
    if (!empreinte)
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2")
                              .arg(local, CauseErreurSysteme(EIO, TAccesFichier::Lecture)));
    return *empreinte == Execution.Empreinte;
}

// A run stopped between setting its file aside and recording its end had finished: the file is no
// longer under its name but under one it is set aside under, every dossier integrated or refused for
// good (no dossier begun nor left for a rerun). Its record then waits for nothing, and no refusal
// sends anyone to a file that is not there any more. Only a name that holds nothing is no file: one
// that cannot be read leaves the run unfinished, the cause in Execution.FinIllisible.
bool FichierMisDeCote(TExecutionEnAttente& Execution)
{
    if (!Execution.Commences.isEmpty() || !Execution.Laisses.isEmpty() || Execution.Integres.isEmpty()) return false;
    const QString fichier = CheminWindows::VersLocal(Execution.Fichier);
    if (fichier.isEmpty()) return false;
    QString illisible;
    // Whether Chemin holds the run's content; nothing when no file has that name.
    const auto memeContenu = [&](const QString& Chemin) -> std::optional<bool> {
        QFile lu;
        QString cause;
        int erreur = 0;
        if (!OuvrirFichierOrdinaire(lu, Chemin, QIODevice::ReadOnly, cause, &erreur)) {
            if (erreur == ENOENT || erreur == ENOTDIR) return std::nullopt;
            if (erreur == 0) return false;
        } else if (const std::optional<QString> empreinte = EmpreinteLue(lu))
            return *empreinte == Execution.Empreinte;
        else
            cause = CauseErreurSysteme(EIO, TAccesFichier::Lecture);
        if (illisible.isEmpty()) illisible = QStringLiteral("le fichier \"%1\" ne peut pas être lu : %2").arg(Chemin, cause);
        return false;
    };
    // Still under its name, or perhaps: not set aside.
    if (memeContenu(fichier).value_or(false) || !illisible.isEmpty()) {
        Execution.FinIllisible = illisible;
        return false;
    }
    // Up to the first free name; one that cannot be read ends the search too (a folder that
    // cannot be read would have every name fail).
    for (int rang = 1;; ++rang) {
        const std::optional<bool> meme = memeContenu(NomSauvegarde(fichier, rang));
        if (meme.value_or(false)) return true;
        if (!meme || !illisible.isEmpty()) break;
    }
    Execution.FinIllisible = illisible;
    return false;
}

// Why a run's folder could not be made in Repertoire: a folder is made there, or in its nearest
// folder that exists while it does not (the run makes the missing ones), and removed at once. Its
// name is unique (two windows trying at once) and hidden, and matches no run's folder: one left
// by a program killed in between is taken by no run for its own. 0 when it could be made.
int ErreurCreationDossier(const QString& Repertoire)
{
    QString existant = QFileInfo(Repertoire).absoluteFilePath();
    for (;;) {
        const QByteArray chemin = QFile::encodeName(existant);
        struct stat etat {};
        if (::stat(chemin.constData(), &etat) == 0) {
            if (!S_ISDIR(etat.st_mode)) return ENOTDIR;
            break;
        }
        if (errno != ENOENT) return errno;
        // A link to nothing holds its name: the run could make no folder there.
        if (::lstat(chemin.constData(), &etat) == 0) return EEXIST;
        const QString parent = QFileInfo(existant).path();
        if (parent == existant) return ENOENT;
        existant = parent;
    }
    QByteArray essai = QFile::encodeName(QDir(existant).filePath(QStringLiteral(".import-essai-XXXXXX")));
    if (!::mkdtemp(essai.data())) return errno;
    if (::rmdir(essai.constData()) != 0) {
        const int erreur = errno;
        ZUBLog::Signaler(QStringLiteral("Le dossier d'essai \"%1\" n'a pas pu être retiré : %2")
                             .arg(QFile::decodeName(essai), CauseErreurSysteme(erreur, TAccesFichier::Ecriture)));
    }
    return 0;
}

QString RefusCreationDossier(const QString& Repertoire, int Erreur)
{
    // A link to nothing on the way holds its name: what it leads to is what is missing.
    for (QString chemin = QFileInfo(Repertoire).absoluteFilePath();;) {
        const QFileInfo element(chemin);
        if (element.isSymLink() && !element.exists())
            return QStringLiteral("Impossible de créer le dossier \"%1\" : \"%2\" est un lien symbolique vers \"%3\", qui "
                                  "n'existe pas (recréez ce dossier ou corrigez le lien)")
                .arg(Repertoire, chemin, element.symLinkTarget());
        const QString parent = element.path();
        if (parent == chemin) break;
        chemin = parent;
    }
    return QStringLiteral("Impossible de créer le dossier \"%1\" : %2")
               .arg(Repertoire, CauseErreurSysteme(Erreur, TAccesFichier::Ecriture));
}

bool MemeNomDeFichier(const QString& A, const QString& B)
{
    return ZUBBddJetFichiers::NomFichier(A).compare(ZUBBddJetFichiers::NomFichier(B), Qt::CaseInsensitive) == 0;
}

// Appends Texte to the file and forces it to disk before returning. A line that fails is taken
// back (the file cut to its former size): a rerun reads the record as it was before it.
void AjouterDurablement(const QString& Fichier, const QByteArray& Texte)
{
    const QByteArray chemin = QFile::encodeName(Fichier);
    const int descripteur = ::open(chemin.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const off_t avant = descripteur >= 0 ? ::lseek(descripteur, 0, SEEK_END) : -1;
    bool ecrit = avant >= 0;
    qsizetype fait = 0;
    while (ecrit && fait < Texte.size()) {
        const ssize_t n = ::write(descripteur, Texte.constData() + fait, size_t(Texte.size() - fait));
        if (n < 0 && errno == EINTR) continue;
        ecrit = n > 0;
        fait += n > 0 ? n : 0;
    }
    ecrit = ecrit && ::fsync(descripteur) == 0;
    int erreur = ecrit ? 0 : errno;
    if (descripteur >= 0 && ::close(descripteur) != 0 && ecrit) {
        ecrit = false;
        erreur = errno;
    }
    if (ecrit) return;
    if (avant >= 0 && ::truncate(chemin.constData(), avant) != 0)
        ZUBLog::Signaler(QStringLiteral("L'état de l'import \"%1\" n'a pas pu être ramené à sa taille d'avant la ligne "
                                        "refusée.")
                             .arg(Fichier));
    throw EInOutError(QStringLiteral("Impossible d'écrire l'état de l'import \"%1\" : %2")
                          .arg(Fichier, CauseErreurSysteme(erreur, TAccesFichier::Ecriture)));
}

} // namespace

QString NomSauvegarde(const QString& Fichier, int Rang)
{
    const QString nom = ZUBBddJetFichiers::ChangerExtension(Fichier, QStringLiteral(".SAV"));
    return Rang <= 1 ? nom : nom.chopped(4) + QStringLiteral("_%1.SAV").arg(Rang);
}

QString TExecutionEnAttente::Description() const
{
    const QString laisses =
        Laisses.isEmpty() ? QString() : QStringLiteral(" Dossiers laissés pour une reprise : %1.").arg(Liste(Laisses));
    // A run that was cutting no dossier was not stopped: it ended and left dossiers for its rerun.
    const QString execution =
        Commences.isEmpty()
            ? QStringLiteral("Une exécution de l'import du fichier \"%1\", commencée le %2, n'a pas intégré tous ses dossiers et "
                             "attend d'être reprise. Dossiers intégrés : %3.%4")
                  .arg(Fichier, TexteDate(Debut), Liste(Integres), laisses)
            : QStringLiteral("Une exécution interrompue de l'import du fichier \"%1\", commencée le %2, attend d'être reprise. "
                             "Dossiers intégrés : %3. Dossier en cours lors de l'arrêt : %4.%5")
                  .arg(Fichier, TexteDate(Debut), Liste(Integres), Liste(Commences), laisses);
    // The cause carries its own advice (the disk, the right to read): the sentence does not repeat it.
    const QString fin = FinIllisible.isEmpty()
                            ? QString()
                            : QStringLiteral(" Elle n'a pas pu être dite terminée : %1. Elle reste en attente : rendez ce "
                                             "fichier lisible si elle l'a mis de côté.")
                                  .arg(FinIllisible);
    return execution + fin + u' ' + ConseilsImport::PourContinuer(EffacementMouvements, Fichier);
}

QString TExecutionEnAttente::TexteDebut() const
{
    return TexteDate(Debut);
}

QString TExecutionEnAttente::TexteDossiers(const QStringList& Dossiers)
{
    return Liste(Dossiers);
}

ERepriseEnAttente::ERepriseEnAttente(const QString& Raison, const TExecutionEnAttente& Execution)
    : Exception(Raison + u' ' + Execution.Description()), FRaison(Raison), FExecution(Execution)
{
}

bool TExecutionEnAttente::PrendreVerrou(ZUBBddJetFichiers::TVerrou& Verrou) const
{
    const QString fichier = QDir(Repertoire).filePath(NomVerrou);
    if (Verrou.PrendreFichierVerrou(fichier)) return true;
    if (!Verrou.ErreurOuverture().isEmpty())
        throw EInOutError(QStringLiteral("Le verrou de l'exécution de l'import du fichier \"%1\" (\"%2\") ne peut pas être pris : %3")
                              .arg(Fichier, fichier, Verrou.ErreurOuverture()));
    return false;
}

bool TExecutionEnAttente::Supprimer(ZUBBddJetFichiers::TVerrou& Verrou) const
{
    // Held until the folder is gone: no run of its file takes it over meanwhile.
    if (!Verrou.Pris()) return false;
    const bool supprime = QDir(Repertoire).removeRecursively();
    Verrou.Liberer();
    return supprime;
}

QString TExecutionEnAttente::VerrouIllisibleDit(const QString& Raison) const
{
    // The lock's cause carries its own advice: the sentence does not repeat it.
    return QStringLiteral("%1 : l'exécution de l'import du fichier \"%2\", commencée le %3, ne peut pas être dite en cours ni "
                          "arrêtée, %4. Rien n'a été importé ni modifié : relancez ce fichier une fois ce verrou lisible.")
        .arg(Raison, Fichier, TexteDate(Debut), VerrouIllisible);
}

std::vector<TExecutionEnAttente> TRepriseImport::EnAttente(const QString& RepEtats, const QString& CodeCabinet)
{
    std::vector<TExecutionEnAttente> executions;
    const QDir temporaire(RepEtats);
    for (const QString& nom : NomsDuDossier(RepEtats)) {
        if (!NomDeDossierDExecution(nom, CodeCabinet)) continue;
        if (auto execution = LireExecution(temporaire.filePath(nom))) executions.push_back(std::move(*execution));
    }
    std::stable_sort(executions.begin(), executions.end(),
                     [](const TExecutionEnAttente& a, const TExecutionEnAttente& b) { return a.Debut < b.Debut; });
    return executions;
}

std::vector<TExecutionEnAttente> TRepriseImport::EnAttenteDuFichier(const QString& RepEtats, const QString& CodeCabinet,
                                                                   const QString& FichierEntrees)
{
    const QString fichier = FichierResolu(FichierEntrees);
    std::vector<TExecutionEnAttente> executions;
    for (TExecutionEnAttente& execution : EnAttente(RepEtats, CodeCabinet))
        if (!execution.Termine && MemeNomDeFichier(execution.Fichier, fichier)) executions.push_back(std::move(execution));
    return executions;
}

std::optional<TExecutionEnAttente> TRepriseImport::RepriseDuFichier(const QString& RepEtats, const QString& CodeCabinet,
                                                                   const QString& FichierEntrees)
{
    std::vector<TExecutionEnAttente> executions = EnAttente(RepEtats, CodeCabinet);
    // The file is read only when some run waits.
    if (std::none_of(executions.cbegin(), executions.cend(), [](const TExecutionEnAttente& e) { return !e.Termine; }))
        return std::nullopt;
    const QString empreinte = Empreinte(FichierEntrees);
    for (TExecutionEnAttente& execution : executions)
        if (!execution.Termine && execution.Empreinte == empreinte) return std::move(execution);
    return std::nullopt;
}

QString TRepriseImport::RefusRepertoires(const QString& RepEtats, const QString& RepTemporaire)
{
    if (const int erreur = ErreurCreationDossier(RepEtats); erreur != 0) return RefusCreationDossier(RepEtats, erreur);
    // A drive or share with no local folder: the run's folder there has no local form either.
    const QString temporaire = CheminWindows::VersLocal(RepTemporaire);
    if (temporaire.isEmpty() && !RepTemporaire.trimmed().isEmpty()) return RefusCreationDossier(RepTemporaire, ENOENT);
    if (const int erreur = ErreurCreationDossier(temporaire); erreur != 0) return RefusCreationDossier(temporaire, erreur);
    return QString();
}

QString TRepriseImport::FichierResolu(const QString& FichierEntrees)
{
    const QFileInfo fichier(CheminWindows::VersLocal(FichierEntrees));
    const QString resolu = fichier.canonicalFilePath();
    return resolu.isEmpty() ? fichier.absoluteFilePath() : resolu;
}

QString TRepriseImport::Empreinte(const QString& FichierLocal)
{
    // Without waiting: a pipe or a device in the file's place is refused, never read without end.
    QFile fichier;
    QString cause;
    if (!OuvrirFichierOrdinaire(fichier, FichierLocal, QIODevice::ReadOnly, cause))
        throw EInOutError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(FichierLocal, cause));
    const std::optional<QString> empreinte = EmpreinteLue(fichier);
    if (!empreinte)
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2")
                              .arg(FichierLocal, CauseErreurSysteme(EIO, TAccesFichier::Lecture)));
    return *empreinte;
}

QString TRepriseImport::EmpreinteRelue()
{
    // The file opened, named as the run resolved it (a file opened from its descriptor keeps no name).
    const QString& nom = FFichier;
    errno = 0;
    if (!FEntrees.seek(0))
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2")
                              .arg(nom, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture)));
    errno = 0;
    const std::optional<QString> empreinte = EmpreinteLue(FEntrees);
    if (!empreinte)
        throw EInOutError(QStringLiteral("Erreur de lecture du fichier \"%1\" : %2")
                              .arg(nom, CauseErreurSysteme(ErreurSystemeOuES(), TAccesFichier::Lecture)));
    return *empreinte;
}

TRepriseImport::TRepriseImport(const QString& RepEtats, const QString& RepTemporaire, const QString& CodeCabinet,
                               const QString& FichierEntrees, bool EffacementMouvements)
    : FRepEtats(RepEtats), FCodeCabinet(CodeCabinet)
{
    // Opened once, without waiting (a pipe swapped in would block the run) and judged regular on
    // what was opened: the digest and the split read this one descriptor.
    const QString local = CheminWindows::VersLocal(FichierEntrees);
    QString cause;
    if (!OuvrirFichierOrdinaire(FEntrees, local, QIODevice::ReadOnly, cause))
        throw EInOutError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\" : %2").arg(local, cause));
    FFichier = FichierResolu(FichierEntrees);
    const QString empreinte = EmpreinteRelue();
    FEmpreinte = empreinte;
    VerifierAutresExecutions(CodeCabinet, empreinte);
    const QString nom = QStringLiteral("IMPORT_%1_%2").arg(CodeCabinet, empreinte.left(LongueurEmpreinteDossier));
    FRepertoire = CheminWindows::Joindre(RepTemporaire, nom);
    FLocalTravail = CheminWindows::VersLocal(FRepertoire);
    FLocal = QDir(RepEtats).filePath(nom);
    for (const QString& repertoire : {FLocal, FLocalTravail}) {
        errno = 0;
        if (!QDir().mkpath(repertoire)) throw EInOutError(RefusCreationDossier(repertoire, ErreurSystemeOuES()));
    }
    const QDir dossier(FLocal);
    if (!FVerrou.PrendreFichierVerrou(dossier.filePath(NomVerrou)) && !FVerrou.ErreurOuverture().isEmpty())
        throw EInOutError(QStringLiteral("Le verrou de l'import \"%1\" ne peut pas être créé : %2")
                              .arg(dossier.filePath(NomVerrou), FVerrou.ErreurOuverture()));
    if (!FVerrou.Pris())
        throw EFichierEnCoursImport(
            QStringLiteral("Le fichier \"%1\" est en cours d'importation par un autre programme").arg(FichierEntrees));
    LireEtat(empreinte, FichierEntrees);
    // The interface files of an earlier run are written again from the entries file.
    SupprimerFichiersInterface();
    if (!FReprise) {
        QFile::remove(dossier.filePath(NomEtat));
        FNumero = qint32(QRandomGenerator::system()->bounded(1, std::numeric_limits<qint32>::max()));
        FDebut = QDateTime::currentDateTime();
        FEffacement = EffacementMouvements;
        // One write: a record read after a stop holds the run's options whole, never its file
        // without the deletion it was asked.
        QStringList entete{QStringLiteral("EMPREINTE;") + empreinte, QStringLiteral("FICHIER;") + FFichier,
                           QStringLiteral("NUMERO;") + QString::number(FNumero), QStringLiteral("DATE;") + FDebut.toString(Qt::ISODate)};
        if (FEffacement) entete << QStringLiteral("EFFACEMENT");
        Ajouter(entete.join(u'\n'));
    }
}

// Before the run makes its folder: a stopped run of a file of the same name and another content
// holds it back; one that never wrote into a dossier goes. Records kept too long are reported; a
// finished run's (stopped once its file was set aside) waits for nothing.
void TRepriseImport::VerifierAutresExecutions(const QString& CodeCabinet, const QString& Empreinte)
{
    const QDateTime limite = QDateTime::currentDateTime().addDays(-JoursConservation);
    for (const TExecutionEnAttente& execution : EnAttente(FRepEtats, CodeCabinet)) {
        if (execution.Empreinte != Empreinte && MemeNomDeFichier(execution.Fichier, FFichier) && !execution.Termine) {
            if (!execution.VerrouIllisible.isEmpty())
                throw EInOutError(execution.VerrouIllisibleDit(
                    QStringLiteral("Le fichier \"%1\" n'a pas été importé").arg(FFichier)));
            if (execution.Vivante)
                throw EFichierEnCoursImport(
                    QStringLiteral("Le fichier \"%1\" est en cours d'importation par un autre programme").arg(execution.Fichier));
            if (execution.AEcrit())
                throw ERepriseEnAttente(QStringLiteral("Le fichier \"%1\" a changé depuis l'arrêt d'une exécution de son "
                                                       "import : il n'a pas été importé et aucun dossier n'a été modifié.")
                                            .arg(FFichier),
                                        execution);
            // Removed only once its lock, taken here, proves the run over.
            ZUBBddJetFichiers::TVerrou verrou;
            if (!execution.PrendreVerrou(verrou))
                throw EFichierEnCoursImport(
                    QStringLiteral("Le fichier \"%1\" est en cours d'importation par un autre programme").arg(execution.Fichier));
            if (!execution.Supprimer(verrou))
                ZUBLog::Signaler(QStringLiteral("Le dossier \"%1\" n'a pas pu être supprimé.").arg(execution.Repertoire));
            continue;
        }
        if (execution.Debut < limite && !execution.Vivante && execution.VerrouIllisible.isEmpty() && !execution.Termine)
            FAvertissements << QStringLiteral("*** L'exécution interrompue de l'import du fichier \"%1\", commencée le %2, "
                                              "attend depuis plus de %3 jours dans \"%4\" : relancez ce fichier tel qu'il "
                                              "était ou abandonnez-la avec le paramètre /ABANDONNER_REPRISE. ***")
                                   .arg(execution.Fichier, TexteDate(execution.Debut), QString::number(JoursConservation),
                                        execution.Repertoire);
    }
}

void TRepriseImport::VerifierDossiersEnAttente(const QStringList& Dossiers) const
{
    for (const TExecutionEnAttente& execution : EnAttente(FRepEtats, FCodeCabinet)) {
        const QStringList communs = DossiersGardes(execution, Dossiers);
        if (communs.isEmpty()) continue;
        // Perhaps stopped: its dossiers stay guarded, as a stopped run's are.
        if (!execution.VerrouIllisible.isEmpty())
            throw EInOutError(execution.VerrouIllisibleDit(
                QStringLiteral("Le fichier contient des dossiers qu'une exécution non terminée de l'import d'un autre fichier a "
                               "intégrés, commencés ou laissés pour une reprise (%1)")
                    .arg(communs.join(QStringLiteral(", ")))));
        throw ERepriseEnAttente(QStringLiteral("Le fichier contient des dossiers qu'une exécution non terminée de l'import d'un "
                                               "autre fichier a intégrés, commencés ou laissés pour une reprise (%1) : il n'a "
                                               "pas été importé et aucun dossier n'a été modifié.")
                                    .arg(communs.join(QStringLiteral(", "))),
                                execution);
    }
}

void TRepriseImport::VerifierDossierAuVerrou(const QString& Dossier) const
{
    for (const TExecutionEnAttente& execution : EnAttente(FRepEtats, FCodeCabinet)) {
        if (execution.Empreinte == FEmpreinte || execution.Termine) continue;
        // Begun and not integrated, whether its run is alive or not: what it wrote there is that
        // run's, which its rerun or its abandon removes, and no other run's lines.
        const bool commence = execution.Commences.contains(Dossier, Qt::CaseInsensitive);
        if (!commence && DossiersGardes(execution, {Dossier}).isEmpty()) continue;
        // Perhaps stopped: guarded as a stopped run's dossier is.
        if (!execution.VerrouIllisible.isEmpty())
            throw EInOutError(QStringLiteral("l'exécution de l'import du fichier \"%1\", commencée le %2, qui l'a intégré, commencé "
                                             "ou laissé pour une reprise, ne peut pas être dite en cours ni arrêtée, %3 ; il n'a "
                                             "pas été modifié. Relancez ce fichier une fois ce verrou lisible.")
                                  .arg(execution.Fichier, TexteDate(execution.Debut), execution.VerrouIllisible));
        if (execution.Vivante)
            throw EFichierEnCoursImport(
                QStringLiteral("l'exécution de l'import du fichier \"%1\", commencée le %2 et en cours dans un autre programme, "
                               "l'a commencé sans l'intégrer : il n'a pas été modifié. Relancez ce fichier une fois cette "
                               "exécution terminée, et reprise ou abandonnée si elle laisse ce dossier.")
                    .arg(execution.Fichier, TexteDate(execution.Debut)));
        throw ERepriseEnAttente(QStringLiteral("une exécution non terminée de l'import d'un autre fichier l'a intégré, commencé "
                                               "ou laissé pour une reprise : il n'a pas été modifié."),
                                execution);
    }
}

// The dossiers among Dossiers a stopped run of another content guards: those it integrated, was
// cutting or left for its rerun. A run alive, finished, or that wrote into no dossier (its
// dossiers are as they were) guards none. A dossier it only left, which this run (resumed) began,
// is not guarded from this run: the other run wrote nothing there, most likely left it because
// this one had begun it, and this run alone can bring it to an end; each run would otherwise
// wait for the other.
QStringList TRepriseImport::DossiersGardes(const TExecutionEnAttente& Execution, const QStringList& Dossiers) const
{
    if (Execution.Empreinte == FEmpreinte || Execution.Vivante || Execution.Termine || !Execution.AEcrit()) return {};
    const auto commenceIci = [this](const QString& Dossier) {
        for (auto it = FReperes.cbegin(); it != FReperes.cend(); ++it)
            if (it.key().compare(Dossier, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    QStringList communs;
    for (const QString& dossier : Execution.Integres + Execution.Commences)
        if (Dossiers.contains(dossier, Qt::CaseInsensitive)) communs << u'"' + dossier + u'"';
    for (const QString& dossier : Execution.Laisses)
        if (Dossiers.contains(dossier, Qt::CaseInsensitive) && !commenceIci(dossier)) communs << u'"' + dossier + u'"';
    return communs;
}

TRepriseImport::~TRepriseImport() = default;

void TRepriseImport::LireEtat(const QString& Empreinte, const QString& FichierEntrees)
{
    const auto execution = LireExecution(FLocal);
    // A record of another content (a digest that only begins alike) is not this file's.
    if (!execution || execution->Empreinte != Empreinte) return;
    // A run stopped once its file was set aside had finished: this run is a new one.
    if (execution->Termine) return;
    if (FichierDOrigineIntact(*execution, FFichier))
        throw ERepriseEnAttente(QStringLiteral("Le fichier \"%1\" a le même contenu que le fichier \"%2\" : il n'a pas été "
                                               "importé et aucun dossier n'a été modifié.")
                                    .arg(FichierEntrees, execution->Fichier),
                                *execution);
    FReprise = true;
    FNumero = execution->Numero;
    FDebut = execution->Debut;
    FEffacement = execution->EffacementMouvements;
    FIntegres = QSet<QString>(execution->Integres.cbegin(), execution->Integres.cend());
    FReperes = execution->Reperes;
}

void TRepriseImport::SupprimerFichiersInterface()
{
    const QDir dossier(FLocalTravail);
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

void TRepriseImport::LaisserDossier(const QString& Dossier)
{
    if (!FReperes.contains(Dossier) && !FIntegres.contains(Dossier)) Ajouter(QStringLiteral("LAISSE;") + Dossier);
}

void TRepriseImport::Achever()
{
    Ajouter(QStringLiteral("FIN"));
}

void TRepriseImport::Terminer()
{
    QDir dossier(FLocal);
    QFile::remove(dossier.filePath(NomEtat));
    FVerrou.SupprimerEtLiberer();
    dossier.rmdir(FLocal);
    QDir().rmdir(FLocalTravail);
}
