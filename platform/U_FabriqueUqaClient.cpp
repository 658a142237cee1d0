/*
 * Makes the client-platform wrappers through one creation function registered with their library.
 * InstallerFabriqueUqaClient hands over a function that calls Creer for each request; Creer checks
 * the access mode, builds the wrapper, attaches its reporting and possibly its trace file, then
 * turns a failure into a null wrapper or a raised error. The marks shared by these calls belong to
 * the installed function, so a new installation starts with fresh ones.
 */
#include "U_FabriqueUqaClient.h"

#include "EGestion.h"
#include "Registre.h"
#include "U_ModulesDonnees.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBException.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "U_ZUBRegistre.h"
#include "UqaClient.h"

#include <QDir>

#include <memory>

namespace {

// The marks of one process: the trace file started, the connection error already raised.
struct TMarquesFabrique {
    bool FichierTraceInitialise = false;
    bool LiaisonDejaSignalee = false;
};

// A refused trace file throws, and the wrapper, owned inside Creer's try block, is destroyed with
// the failure.
void AffecterTrace(TDialogueUqaClient& Dialogue, const char* Classe, TMarquesFabrique& Marques)
{
    if (!ZUBLog::EstActive())
        return;
    if (!Dialogue.DefinirFichierTrace(FichierTraceUqaClient(), !Marques.FichierTraceInitialise))
        throw EZUBException(QLatin1String(Classe) + QStringLiteral(".Create()"),
                            QStringLiteral("Echec d'affectation du fichier de traces auprès de la librairie"));
    // Set only after a successful assignment, so a failure leaves the next wrapper to start the
    // file afresh.
    Marques.FichierTraceInitialise = true;
}

// The workstation is configured for the platform: its environment's registry section names the
// platform's server and base, or the command line does.
bool PosteRelieAUqaClient()
{
    const QString config = ZUBParametre::Lire(QStringLiteral("/CONFIG"), u':');
    const QString sousCle = QStringLiteral("Repertoires") + config;
    const QString cle = CleRegistreGlobal() + u'\\' + sousCle;
    RegCle lecture;
    // Opening the key separates a missing section, which raises, from a section without platform
    // values, which merely reads as not configured. Creer calls this from its catch block, so this
    // error then replaces the original one.
    if (lecture.Ouvrir(HKEY_CURRENT_USER, cle) != ERROR_SUCCESS)
        throw EGestion(QStringLiteral("Impossible de lire la clé de registre \"%1\" ! ").arg(cle));
    const QString serveur = ZUBRegistre::Lire(HKEY_CURRENT_USER, cle, QStringLiteral("DocvaneServeur"));
    const QString base = serveur.isEmpty() ? QString() : ZUBRegistre::Lire(HKEY_CURRENT_USER, cle, QStringLiteral("DocvaneBase"));
    // Server and base must come from the same source: a server in the registry with only a base on
    // the command line does not count.
    return (!serveur.isEmpty() && !base.isEmpty())
           || (ZUBParametre::Existe(QStringLiteral("/SERVER=")) && ZUBParametre::Existe(QStringLiteral("/BASE=")));
}

std::unique_ptr<TDialogueUqaClient> Creer(const TDemandeDialogueUqaClient& Demande, TMarquesFabrique& Marques)
{
    // Outside the try block, so this refusal reaches the caller instead of becoming a null
    // wrapper.
    if (ModuleCommun().ModeAccesClient())
        throw EGestion(QStringLiteral("Erreur : l'appel à la DLL COM est impossible dans l'utilisation de Bizvane Web !"));
    const QString cabinet = VarToStr(ModuleCommun().ChampCabinet(QStringLiteral("CAB_UQA_CLIENT")));
    // Chooses only the wording of the failure message below; an empty cabinet field counts as
    // using the platform.
    const bool messageUqaClient = cabinet.isEmpty() || CabinetAvecUqaClient();
    ZUBLog::Ecrire(QStringLiteral("Dialogue avec UQAClient \"%1\"").arg(QLatin1String(Demande.Classe)));
    try {
        std::unique_ptr<TDialogueUqaClient> dialogue = Demande.Creer();
        // Attached before the trace file is assigned, so lines signalled during that step are
        // reported too.
        if (dialogue)
            dialogue->DefinirSignalement([](const QString& Ligne) { ZUBLog::Signaler(Ligne); });
        if (dialogue && Demande.TraceALaCreation)
            AffecterTrace(*dialogue, Demande.Classe, Marques);
        return dialogue;
    } catch (const std::exception& e) {
        const QString message = MessageException(e);
        // The message text alone decides whether a failure may be raised; without this mark it is
        // reported and the caller gets null.
        if (!message.contains(QStringLiteral("(sandbox)"))) {
            // An ordinary failure is an absent platform for the caller; the reason is kept.
            ZUBLog::Signaler((messageUqaClient ? QStringLiteral("Configuration incorrecte : impossible de dialoguer avec "
                                                                 "UQAClient !\r\nVérifiez que UQAClient est bien à jour puis "
                                                                 "redémarrez l'application.\r\n%1")
                                               : QStringLiteral("Configuration incorrecte : impossible de dialoguer avec la "
                                                                 "GED !\r\nVérifiez que la GED est bien à jour puis redémarrez "
                                                                 "l'application.\r\n%1"))
                                 .arg(message));
            return nullptr;
        }
        // Once the mark is set, the registry is not read again and later failures give null.
        if (Marques.LiaisonDejaSignalee || !PosteRelieAUqaClient()) {
            ZUBLog::Signaler(QStringLiteral("Dialogue avec UQAClient \"%1\" : %2").arg(QLatin1String(Demande.Classe), message));
            return nullptr;
        }
        Marques.LiaisonDejaSignalee = true;
        throw EGestion(QStringLiteral("Erreur lors de communication avec UQAClient, la liaison ne peut pas être établie !\n")
                       + message);
    }
}

} // namespace

QString FichierTraceUqaClient()
{
    // shared fixed name: the platform library's trace, kept after the run for whoever reads it.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("ZUBUqaClientCOM.rpt"));
}

void InstallerFabriqueUqaClient()
{
    // The installed function can be copied, and the shared pointer makes its copies use the same
    // marks.
    auto marques = std::make_shared<TMarquesFabrique>();
    DefinirCreationDialogueUqaClient([marques](const TDemandeDialogueUqaClient& Demande) { return Creer(Demande, *marques); });
}

void DesinstallerFabriqueUqaClient()
{
    DefinirCreationDialogueUqaClient(nullptr);
}
