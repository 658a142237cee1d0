#include "U_ZUBChemin.h"

#include "CheminWindows.h"
#include "Exceptions.h"
#include "SysUtils.h"
#include "U_ZUBFichier.h"
#include "U_ZUBLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString NomSonde = QStringLiteral("_ZUB_TEST_.tmp");

const QRegularExpression& expressionIPv4()
{
    static const QRegularExpression expression(QStringLiteral(
        "\\b(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\."
        "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\b"));
    return expression;
}

// The host name of an address by reverse look-up; empty when none.
QString nomHote(const QString& adresse)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    if (inet_pton(AF_INET, adresse.toLatin1().constData(), &sa.sin_addr) != 1)
        return QString();
    char hote[NI_MAXHOST] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, hote, sizeof hote, nullptr, 0, NI_NAMEREQD)
        != 0)
        return QString();
    return QString::fromLocal8Bit(hote);
}

// Opened alone: another process holding a lock on the file makes it
// inaccessible, as a file opened without sharing would be.
bool ouvrirSansPartage(const QString& fichier, bool ecriture)
{
    const int fd = open(QFile::encodeName(fichier).constData(), (ecriture ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool seul = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return seul;
}

// A file can be created in the folder; the probe leaves nothing behind.
bool sonderDossier(const QString& dossier)
{
    const QByteArray local = QFile::encodeName(dossier);
    int fd = open(local.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    const QByteArray sonde = QFile::encodeName(QDir(dossier).filePath(NomSonde));
    fd = open(sonde.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    unlink(sonde.constData());
    return true;
}

// A run's private folder is "melix-<process id>-<random>" in the temporary folder, holding the
// lock file below, on which the run keeps an exclusive flock until it ends.
const QString PrefixePrive = QStringLiteral("melix-");
const QString NomVerrouPrive = QStringLiteral(".verrou");
// How long a private folder without its lock is taken for one being made.
constexpr time_t DelaiSansVerrouSecondes = 600;

// The folder of a run that ended without removing it (killed by a signal, machine stopped): the
// process of its name is gone and nobody holds its lock. A folder of another user, or a link, is
// never one of ours.
bool DossierPriveAbandonne(const QString& Chemin, pid_t Processus)
{
    struct stat etat {};
    if (lstat(QFile::encodeName(Chemin).constData(), &etat) != 0 || !S_ISDIR(etat.st_mode) || etat.st_uid != getuid())
        return false;
    if (Processus == getpid() || !(kill(Processus, 0) != 0 && errno == ESRCH))
        return false;
    // A process of another process namespace sharing the folder (a container) holds its lock.
    const int fd = open(QFile::encodeName(QDir(Chemin).filePath(NomVerrouPrive)).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // No lock: a run killed before making it, or one of another namespace about to make it, whose
    // folder is new; only a folder left unchanged for a while is the former.
    if (fd < 0)
        return errno == ENOENT && time(nullptr) - etat.st_mtime > DelaiSansVerrouSecondes;
    const bool libre = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return libre;
}

// Removes from Temporaire the private folders of this user's runs that ended without removing
// theirs, with the client documents left in them.
void RetirerDossiersPrivesAbandonnes(const QString& Temporaire)
{
    static const QRegularExpression nom(QStringLiteral("^melix-(\\d+)-[^/]+$"));
    const QStringList entrees = QDir(Temporaire).entryList({PrefixePrive + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entree : entrees) {
        const QRegularExpressionMatch m = nom.match(entree);
        const QString chemin = QDir(Temporaire).filePath(entree);
        if (m.hasMatch() && DossierPriveAbandonne(chemin, static_cast<pid_t>(m.captured(1).toLongLong()))
            && !QDir(chemin).removeRecursively())
            ZUBLog::Signaler(QStringLiteral("Dossier temporaire abandonné impossible à supprimer : %1").arg(chemin));
    }
}

// The run's private folder: made with mode 700 once the folders abandoned by earlier runs are
// gone, its lock held until the end, then removed with its content.
class TDossierPriveDuProcessus {
public:
    TDossierPriveDuProcessus()
    {
        const QString temporaire = QDir::tempPath();
        RetirerDossiersPrivesAbandonnes(temporaire);
        FDossier.emplace(QDir(temporaire).filePath(PrefixePrive + QString::number(getpid()) + QStringLiteral("-XXXXXX")));
        if (!FDossier->isValid()) {
            FErreur = FDossier->errorString();
            return;
        }
        // Locked under another name, then given its own: a start that finds the lock finds it held.
        const QByteArray verrou = QFile::encodeName(FDossier->filePath(NomVerrouPrive));
        const QByteArray naissant = verrou + ".0";
        FVerrou = open(naissant.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (FVerrou < 0 || flock(FVerrou, LOCK_EX) != 0 || rename(naissant.constData(), verrou.constData()) != 0)
            FErreur = QString::fromLocal8Bit(strerror(errno));
    }
    ~TDossierPriveDuProcessus()
    {
        FDossier.reset();
        if (FVerrou >= 0)
            close(FVerrou);
    }
    TDossierPriveDuProcessus(const TDossierPriveDuProcessus&) = delete;
    TDossierPriveDuProcessus& operator=(const TDossierPriveDuProcessus&) = delete;

    bool Valide() const { return FErreur.isEmpty(); }
    const QString& Erreur() const { return FErreur; }
    QString Chemin() const { return FDossier && FDossier->isValid() ? FDossier->path() : QString(); }

private:
    std::optional<QTemporaryDir> FDossier;
    int FVerrou = -1;
    QString FErreur;
};

} // namespace

QString ZUBChemin::ConvertirEnUNC(const QString& FichierOuRepertoire, bool IgnorerErreur)
{
    const QString unc = CheminWindows::VersUNC(FichierOuRepertoire);
    if (!unc.isEmpty())
        return unc;
    if (IgnorerErreur)
        return FichierOuRepertoire;
    throw EOSError(QStringLiteral("Echec de conversion de \"%1\" en UNC").arg(FichierOuRepertoire));
}

QString ZUBChemin::GetCheminTemp()
{
    return QDir::tempPath();
}

QString ZUBChemin::GetCheminTempPrive()
{
    // Made again when it went while the run goes on (a cleaner of the temporary folder): the
    // files the run writes next need a place. Engines print from worker threads too.
    static std::mutex garde;
    static std::unique_ptr<TDossierPriveDuProcessus> dossier;
    const std::lock_guard<std::mutex> verrou(garde);
    if (!dossier || !QFileInfo(dossier->Chemin()).isDir())
        dossier = std::make_unique<TDossierPriveDuProcessus>();
    if (!dossier->Valide()) {
        const QString erreur = dossier->Erreur();
        dossier.reset();
        throw EOSError(QStringLiteral("Impossible de créer le dossier temporaire privé : %1").arg(erreur));
    }
    return dossier->Chemin();
}

namespace {

// Dossier made for this user alone (mode 700), or found made: true. False when what holds the name
// is not a folder of this user (another user made it first, or a link stands there). EOSError when
// it cannot be made or protected.
bool DossierDeLUtilisateur(const QString& Dossier)
{
    const QByteArray nom = QFile::encodeName(Dossier);
    if (mkdir(nom.constData(), 0700) != 0 && errno != EEXIST)
        throw EOSError(QStringLiteral("Impossible de créer le dossier temporaire \"%1\" : %2").arg(Dossier, QString::fromLocal8Bit(strerror(errno))));
    struct stat etat {};
    // Checked as it is, never through a link: a name another user took first is not ours.
    if (lstat(nom.constData(), &etat) != 0 || !S_ISDIR(etat.st_mode) || etat.st_uid != getuid()) return false;
    if ((etat.st_mode & 0077) != 0 && chmod(nom.constData(), 0700) != 0)
        throw EOSError(QStringLiteral("Impossible de protéger le dossier temporaire \"%1\" : %2").arg(Dossier, QString::fromLocal8Bit(strerror(errno))));
    return true;
}

} // namespace

QString ZUBChemin::GetCheminTempUtilisateur()
{
    // The temporary folder is everyone's: another user may take the name first. The same name
    // numbered then, the first that is this user's or can be made, found again at every start.
    const QString dossier = QDir(QDir::tempPath()).filePath(QStringLiteral("melix-utilisateur-%1").arg(getuid()));
    for (int numero = 1; numero <= NombreEssaisTempUtilisateur; ++numero) {
        const QString essai = numero == 1 ? dossier : QStringLiteral("%1-%2").arg(dossier, QString::number(numero));
        if (DossierDeLUtilisateur(essai)) return essai;
    }
    throw EOSError(QStringLiteral("Les dossiers temporaires \"%1\" à \"%1-%2\" sont tous à d'autres utilisateurs : supprimez-en "
                                  "un ou donnez un autre dossier temporaire (TMPDIR).")
                       .arg(dossier, QString::number(NombreEssaisTempUtilisateur)));
}

std::unique_ptr<QTemporaryDir> ZUBChemin::CreerDossierTempPrive(const QString& Prefixe)
{
    auto dossier = std::make_unique<QTemporaryDir>(QDir(GetCheminTempPrive()).filePath(Prefixe + QStringLiteral("-XXXXXX")));
    if (!dossier->isValid())
        throw EOSError(QStringLiteral("Impossible de créer le dossier temporaire privé : %1").arg(dossier->errorString()));
    return dossier;
}

QString ZUBChemin::EcrireFichierSansRemplacer(const QString& Dossier, const QString& Nom, const QByteArray& Contenu,
                                              QString& Erreur)
{
    // A name from a server keeps its last part only, so that it cannot leave the folder.
    const QFileInfo nom(QString(Nom).replace(u'\\', u'/'));
    const QString base = nom.completeBaseName();
    const QString suffixe = nom.suffix().isEmpty() ? QString() : u'.' + nom.suffix();
    if (nom.fileName().isEmpty() || nom.fileName() == u"." || nom.fileName() == u"..") {
        Erreur = QStringLiteral("Nom de fichier refusé : \"%1\"").arg(Nom);
        return {};
    }
    for (int numero = 0; numero < 10000; ++numero) {
        const QString chemin = QDir(Dossier).filePath(numero == 0 ? nom.fileName()
                                                                  : QStringLiteral("%1 (%2)%3").arg(base, QString::number(numero), suffixe));
        QFile fichier(chemin);
        // NewOnly fails on a name taken meanwhile by another process, which a check before the
        // write could not see.
        if (!fichier.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (fichier.exists())
                continue;
            Erreur = fichier.errorString();
            return {};
        }
        if (fichier.write(Contenu) != Contenu.size() || !fichier.flush()) {
            Erreur = fichier.errorString();
            fichier.close();
            fichier.remove();
            return {};
        }
        return chemin;
    }
    Erreur = QStringLiteral("Aucun nom libre pour \"%1\"").arg(Nom);
    return {};
}

QString ZUBChemin::ConvertirCheminIPVersHote(const QString& Chemin)
{
    const QRegularExpressionMatch premiere = expressionIPv4().match(Chemin);
    if (!premiere.hasMatch())
        return Chemin;
    const QString adresse = premiere.captured(0);
    const QString hote = nomHote(adresse);
    if (hote.isEmpty())
        throw Exception(QStringLiteral("Impossible de récupérer le nom d'hôte de l'adresse : ") + adresse);
    QString resultat = Chemin;
    resultat.replace(expressionIPv4(), hote);
    if (resultat == Chemin)
        throw Exception(QStringLiteral("Impossible d'effectuer la conversion de l'adresse ") + adresse
                        + QStringLiteral(" avec le nom d'hôte ") + hote);
    return resultat;
}

QString ZUBChemin::CheminBureau()
{
    const QString bureau = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(bureau).isDir() ? bureau : QString();
}

bool ZUBChemin::CheminEstAccessible(const QString& Chemin, bool Ecriture)
{
    const QString chemin = Trim(Chemin);
    const qsizetype separateur =
        std::max(chemin.lastIndexOf(QLatin1Char('\\')), chemin.lastIndexOf(QLatin1Char('/')));
    const QString dossier = chemin.left(separateur + 1);
    const QString nom = ZUBFichier::SupprimerCaracteresInterdit(chemin.mid(separateur + 1));
    const QString dossierLocal = dossier.isEmpty() ? QStringLiteral(".") : CheminWindows::VersLocal(dossier);
    if (dossierLocal.isEmpty() || !QFileInfo(dossierLocal).isDir())
        return false;
    if (!nom.isEmpty()) {
        const QString fichier = CheminWindows::VersLocal(CheminWindows::Joindre(dossier, nom));
        if (QFileInfo(fichier).isFile())
            return ouvrirSansPartage(fichier, Ecriture);
    }
    return sonderDossier(dossierLocal);
}

bool ZUBChemin::CheminEstRelatif(const QString& Chemin)
{
    if (Chemin.startsWith(QLatin1Char('.')))
        return true;
    return Chemin.size() >= 2 && Chemin[0] == QLatin1Char('\\') && Chemin[1] != QLatin1Char('\\');
}
