// The process-wide client-platform library: the one installed, or absent.
#include "UqaClient.h"

#include "UqaBoxvane.h"

#include <stdexcept>

namespace {

// The library when it is not installed on this computer: no wrapper can be made.
class TBibliothequeAbsente : public TBibliothequeUqaClient {
public:
    // The other makers need no override: those defined below already answer nullptr.
    std::unique_ptr<TIConnexion> CreerConnexion() override { return nullptr; }
};

// Held inside a function so that it is built on first use, whatever the order in which the
// program's static objects start. The reference lets DefinirBibliothequeUqaClient replace the
// pointer itself.
std::unique_ptr<TBibliothequeUqaClient>& Installee()
{
    static std::unique_ptr<TBibliothequeUqaClient> bibliotheque;
    return bibliotheque;
}

// Empty until a maker is installed, which CreerDialogueDemande tests before calling it.
TCreationDialogueUqaClient& CreationInstallee()
{
    static TCreationDialogueUqaClient creation;
    return creation;
}

} // namespace

TDialogueUqaClient::~TDialogueUqaClient() = default;

// Accepting without tracing lets callers treat false as a real refusal by a wrapper that does
// trace.
bool TDialogueUqaClient::DefinirFichierTrace(const QString&, bool)
{
    return true;
}

void DefinirCreationDialogueUqaClient(TCreationDialogueUqaClient Creation)
{
    CreationInstallee() = std::move(Creation);
}

// An installed maker receives the whole request, not a finished wrapper, so it can act on the
// class name and the trace flag around the call to Creer. Installing an empty function brings back
// the direct call.
std::unique_ptr<TDialogueUqaClient> CreerDialogueDemande(const TDemandeDialogueUqaClient& Demande)
{
    return CreationInstallee() ? CreationInstallee()(Demande) : Demande.Creer();
}

// A wrapper of a library that does not offer the schema calls refuses them.
bool TIConnexionBase::MajNecessaire(const QString&, const QString&)
{
    return false;
}

bool TIConnexionBase::MettreAJourBaseSQL(const QString&, const QString&, const QString&)
{
    return false;
}

bool TIConnexionBase::CreerBaseDeDonneesSQL(const QString&, const QString&, const QString&)
{
    return false;
}

bool TIConnexionBase::Connecter(const QString& Utilisateur, const QString& MotDePasse, const QString& Adresse,
                                const QString& NomBase)
{
    const bool connecte = Connect(Utilisateur, MotDePasse, Adresse, NomBase);
    // Asked after Connect because the answer concerns the connection just attempted. The flag is
    // renewed at each call, even when Connect failed, so it does not linger from an earlier
    // nomadic connection; the result returned remains Connect's own.
    BaseUqaClientNomade = isConnexionNomade();
    if (BaseUqaClientNomade)
        Signaler(QStringLiteral("TIConnexionBaseBase:UqaClientNomade=OUI"));
    return connecte;
}

bool TIConnexionBase::ConnectMaintenanceAvecIHM(const QString&, const QString&)
{
    return false;
}

QString TIConnexionBase::GetServeur() const
{
    return QString();
}

bool TIConnexionBase::CreerUtilisateur(const QString&, const QString&)
{
    return false;
}

// With no return value, an exception is the only way to tell the caller that Compte was not
// filled.
void TIConnexionBase::GetCompteZUBSys(const QString&, TZUBConnexionSysteme&)
{
    throw std::runtime_error("Compte système indisponible");
}
TBibliothequeUqaClient::~TBibliothequeUqaClient() = default;

// Like the other optional makers, it answers nullptr so that a library overrides only what it
// offers; CreerConnexion alone must be written by each library among the makers shown here.
std::unique_ptr<TZUBProduction> TBibliothequeUqaClient::CreerProduction()
{
    return nullptr;
}

std::unique_ptr<TZUBERPBase> TBibliothequeUqaClient::CreerERP()
{
    return nullptr;
}

// InstancierDialogueUqaClient knows only T::Instancier; each of these static members links its
// class to the matching virtual maker of the library.
std::unique_ptr<TZUBERPBase> TZUBERPBase::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerERP();
}

QString TZUBERPBase::CrypterChaineConnexion(const QString&, const QString&, const QString&, const QString&, const QString&)
{
    return QString();
}

// Raises before touching Enreg, which keeps what the caller had put in it.
void TIConnexionBase::GetDossier(const QString&, TypeIDossier&)
{
    throw std::runtime_error("Dossier inconnu de la plateforme");
}

void TIConnexionBase::RecupererEnvironnementParDossier(const QString&, TZUBEnvironnement&)
{
    throw std::runtime_error("Environnement inconnu de la plateforme");
}

bool TIConnexionBase::MySqlAccessible()
{
    return false;
}

// Separate from the four-argument Connecter: it neither calls Connect nor renews
// BaseUqaClientNomade. A wrapper able to reuse the session's credentials overrides it.
bool TIConnexionBase::Connecter()
{
    return false;
}

bool TIConnexionBase::ConnectAvecIHM(const QString&, const QString&, const QString&, const QString&)
{
    return false;
}

QString TIConnexionBase::GetDatabase() const
{
    return QString();
}

std::unique_ptr<TCollaborateurUqa> TIConnexionBase::GetCollab()
{
    return nullptr;
}

QString TIConnexionBase::RecupererPhotoCollaborateur()
{
    return QString();
}

void TIConnexionBase::RecupererEnvironnementParSociete(const QString&, TZUBEnvironnement&)
{
    throw std::runtime_error("Environnement inconnu de la plateforme");
}

std::unique_ptr<TZUBProduction> TZUBProduction::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerProduction();
}

std::unique_ptr<TDossierClient> TBibliothequeUqaClient::CreerDossierClient()
{
    return nullptr;
}

std::unique_ptr<TDossierClient> TDossierClient::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerDossierClient();
}

std::unique_ptr<TZUBWSASPOne> TBibliothequeUqaClient::CreerWSASPOne()
{
    return nullptr;
}

std::unique_ptr<TZUBWSASPOne> TZUBWSASPOne::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerWSASPOne();
}

QList<TZUBSociete> TIConnexionBase::ListeCabinetsAutorises()
{
    return {};
}


TObjetUqa::~TObjetUqa() = default;

std::unique_ptr<TIConnexion> TIConnexion::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerConnexion();
}

// Never yields a null library: the absent one is made on the first request, or on the next one
// after nullptr was installed. The reference holds only until another library is installed.
TBibliothequeUqaClient& BibliothequeUqaClient()
{
    if (!Installee())
        Installee() = std::make_unique<TBibliothequeAbsente>();
    return *Installee();
}

void DefinirBibliothequeUqaClient(std::unique_ptr<TBibliothequeUqaClient> Bibliotheque)
{
    // The move destroys the library installed before, so references obtained from
    // BibliothequeUqaClient must not be kept across this call.
    Installee() = std::move(Bibliotheque);
}

// Defined where UqaBoxvane.h is included: UqaClient.h only declares ZUBBoxvane, and a unique_ptr
// needs the complete class to be able to destroy it.
std::unique_ptr<ZUBBoxvane> TBibliothequeUqaClient::CreerBoxvane()
{
    return nullptr;
}

std::unique_ptr<ZUBBoxvane> ZUBBoxvane::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerBoxvane();
}
