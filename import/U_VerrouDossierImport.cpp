/*
 * Takes and gives back the import lock of one dossier, by a route chosen from the engine of the
 * commons' database. Prendre asks a MySQL server for a named lock, or retries a lock file until a
 * deadline, and returns an object whose TPrive records what was taken. The destructor reads that
 * record to release by the same route. The server lock belongs to the commons' connection, so the
 * destructor must find the same connection that Prendre used.
 */
#include "U_VerrouDossierImport.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "U_ZUBBdd.h"
#include "U_ZUBBddJet_Fichiers.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBQuery.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int AttenteDefautSecondes = 120;
constexpr unsigned long PauseEssaisMs = 200;

TZUBDataBase& BaseCommun() { return DataModuleBDDCommun().DatabaseC_COMMUN; }

// A null engine counts as no server: Prendre then goes to the file route, where FichierVerrou
// finds no path and nothing is locked.
bool SurServeur(TZUBDataBase& Base) { return Base.Moteur() && Base.Moteur()->NomMoteur() == QStringLiteral("MySQL"); }

} // namespace

// Hex digits only, so the name needs no quoting.
QString TVerrouDossierImport::NomVerrouServeur(const QString& CodeCabinet, const QString& CodeDossier)
{
    // The separator keeps the two codes apart: without it "A1" with "2" and "A" with "12" would
    // give the same key, so the same lock.
    const QByteArray cle = (CodeCabinet + u'\x1f' + CodeDossier).toUtf8();
    // 13 characters of prefix and 40 of digest make 53, whatever the length of the codes.
    return QStringLiteral("melix_import_")
        + QString::fromLatin1(QCryptographicHash::hash(cle, QCryptographicHash::Sha256).toHex().left(40));
}

QString TVerrouDossierImport::FichierVerrou(const QString& CodeCabinet, const QString& CodeDossier)
{
    const auto* moteur = dynamic_cast<const TZUBMoteurFichier*>(BaseCommun().Moteur());
    const QString commun = moteur ? ZUBBddJetFichiers::Local(moteur->Source()) : QString();
    if (commun.isEmpty())
        return QString();
    QString nom = QStringLiteral("IMPORT_%1_%2.LCK").arg(CodeCabinet, CodeDossier);
    // A slash left in a code would be read as a folder: firm "A/B" with dossier "1" gives
    // IMPORT_A_B_1.LCK.
    nom.replace(u'/', u'_').replace(u'\\', u'_');
    return QFileInfo(commun).dir().filePath(nom);
}

QString TVerrouDossierImport::RefusRepertoireVerrous()
{
    // QTemporaryFile puts characters of its own in place of XXXXXX, so the trial never touches the
    // lock file of a dossier.
    const QString essai = FichierVerrou(QStringLiteral("ESSAI"), QStringLiteral("XXXXXX"));
    if (essai.isEmpty())
        return QString();
    QTemporaryFile fichier(essai);
    // Opening creates the file, which proves the right to write there; it is deleted when the
    // object goes out of scope.
    if (fichier.open())
        return QString();
    const QString repertoire = QFileInfo(essai).absolutePath();
    return QStringLiteral("Le répertoire des communs du cabinet \"%1\" n'est pas accessible en écriture (%2) : l'import y "
                          "pose le verrou de chaque dossier qu'il importe, aucun dossier ne peut donc être importé. Donnez à "
                          "l'utilisateur qui lance l'import le droit d'écrire dans ce répertoire (ou lancez l'import sous un "
                          "utilisateur qui l'a), puis relancez l'import.")
        .arg(repertoire, fichier.errorString());
}

namespace {

// The server's answer to a lock request: 1 taken, 0 kept by another all the wait long; NULL (an
// error of the server) raises.
int ReponseVerrouServeur(TZUBDataBase& Base, const QString& Requete, const QString& CodeDossier)
{
    const auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    if (requete->Eof() || requete->Fields(0).IsNull())
        throw EGestion(QStringLiteral("Le verrou d'import du dossier \"%1\" n'a pas pu être posé : le serveur a répondu "
                                      "par une erreur.").arg(CodeDossier));
    return requete->Fields(0).AsInteger();
}

// A lock file that cannot be made (a folder not writable, missing) is no other program's doing:
// said at once with the system's reason, rather than after the whole wait.
void VerifierFichierVerrou(const QString& Fichier, const QString& CodeDossier)
{
    // Without O_EXCL or O_TRUNC, a file already there opens as it is and counts as a success;
    // whether it is locked is not looked at here.
    const int descripteur = ::open(QFile::encodeName(Fichier).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descripteur >= 0) {
        ::close(descripteur);
        return;
    }
    throw EGestion(QStringLiteral("Le verrou d'import du dossier \"%1\" ne peut pas être créé (\"%2\") : %3")
                       .arg(CodeDossier, Fichier, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

struct TVerrouDossierImport::TPrive {
    // Also tells the destructor which route to release: empty means the file route, or no lock at
    // all.
    QString NomServeur; // the server lock held, or empty
    ZUBBddJetFichiers::TVerrou Fichier;
};

TVerrouDossierImport::TVerrouDossierImport(std::unique_ptr<TPrive> Prive) : D(std::move(Prive)) {}

int TVerrouDossierImport::AttenteParDefaut()
{
    bool ok = false;
    // Zero is accepted and means a single try without waiting; unset, not a number or negative
    // (-5) gives the default.
    const int valeur = qEnvironmentVariableIntValue("MELIX_ATTENTE_VERROU_DOSSIER", &ok);
    return ok && valeur >= 0 ? valeur : AttenteDefautSecondes;
}

std::unique_ptr<TVerrouDossierImport> TVerrouDossierImport::Prendre(const QString& CodeCabinet, const QString& CodeDossier,
                                                                    int AttenteSecondes, const std::function<bool()>& Arreter)
{
    auto prive = std::make_unique<TPrive>();
    TZUBDataBase& commun = BaseCommun();
    if (SurServeur(commun)) {
        const QString nom = NomVerrouServeur(CodeCabinet, CodeDossier);
        // The server waits without a word to the program: with a stop to heed, a second at a time.
        for (int reste = AttenteSecondes;;) {
            // With a stop to heed, a wait of 3 makes three requests of 1 second; without one, a
            // single request of 3.
            const int tranche = Arreter ? std::min(reste, 1) : reste;
            if (ReponseVerrouServeur(commun, QStringLiteral("SELECT GET_LOCK('%1', %2)").arg(nom, QString::number(tranche)),
                                     CodeDossier)
                == 1)
                break;
            reste -= tranche;
            // Tested after the request, so a wait of 0 still gets one try. Once the time is used
            // up, Arreter is not asked again.
            if (reste <= 0 || (Arreter && Arreter())) return nullptr;
        }
        // Recorded only once the lock is held: a refused wait leaves no name to release.
        prive->NomServeur = nom;
        return std::unique_ptr<TVerrouDossierImport>(new TVerrouDossierImport(std::move(prive)));
    }
    const QString fichier = FichierVerrou(CodeCabinet, CodeDossier);
    if (!fichier.isEmpty()) {
        VerifierFichierVerrou(fichier, CodeDossier);
        // Widened before the product, which would overflow an int beyond 2,147,483 seconds.
        QDeadlineTimer limite(qint64(AttenteSecondes) * 1000);
        while (!prive->Fichier.PrendreFichierVerrou(fichier)) {
            // A file that cannot be created will not be created by waiting.
            if (!prive->Fichier.ErreurOuverture().isEmpty())
                throw EGestion(QStringLiteral("Le verrou d'import du dossier \"%1\" ne peut pas être créé (%2) : %3")
                                   .arg(CodeDossier, QDir::toNativeSeparators(fichier), prive->Fichier.ErreurOuverture()));
            // Reached only after a failed try, so a wait of 0 still gets one. The pause below has
            // Arreter asked about five times a second.
            if (limite.hasExpired() || (Arreter && Arreter()))
                return nullptr;
            QThread::msleep(PauseEssaisMs);
        }
    }
    // Also reached with nothing locked when the commons have no file: the caller still gets an
    // object, since null means refused or stopped.
    return std::unique_ptr<TVerrouDossierImport>(new TVerrouDossierImport(std::move(prive)));
}

TVerrouDossierImport::~TVerrouDossierImport()
{
    if (D->NomServeur.isEmpty()) {
        D->Fichier.SupprimerEtLiberer();
        return;
    }
    // The lock dies with the connection anyway; a connection lost here has let it go already.
    try {
        // An exception leaving a destructor would end the program, so a failed release is only
        // reported.
        ZUBBdd::CreerRequete(BaseCommun(), QStringLiteral("SELECT RELEASE_LOCK('%1')").arg(D->NomServeur), true);
    } catch (const std::exception& e) {
        ZUBLog::Signaler(QStringLiteral("Import : verrou du dossier : %1").arg(QString::fromUtf8(e.what())));
    }
}
