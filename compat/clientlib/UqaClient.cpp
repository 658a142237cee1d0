// The process-wide client-platform library: installed, named by the environment, or absent.
#include "UqaClient.h"

#include "UqaClientFactice.h"

#include <QtGlobal>

namespace {

// The library when it is not installed on this computer: no wrapper can be made.
class TBibliothequeAbsente : public TBibliothequeUqaClient {
public:
    std::unique_ptr<TIConnexion> CreerConnexion() override { return nullptr; }
};

std::unique_ptr<TBibliothequeUqaClient> BibliothequeDeLEnvironnement()
{
    const QString scenario = qEnvironmentVariable("MELIX_UQACLIENT");
    if (scenario.isEmpty())
        return std::make_unique<TBibliothequeAbsente>();
    return TBibliothequeUqaClientFactice::ChargerScenario(scenario);
}

std::unique_ptr<TBibliothequeUqaClient>& Installee()
{
    static std::unique_ptr<TBibliothequeUqaClient> bibliotheque;
    return bibliotheque;
}

} // namespace

TDialogueUqaClient::~TDialogueUqaClient() = default;
TBibliothequeUqaClient::~TBibliothequeUqaClient() = default;

std::unique_ptr<TIConnexion> TIConnexion::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerConnexion();
}

TBibliothequeUqaClient& BibliothequeUqaClient()
{
    if (!Installee())
        Installee() = BibliothequeDeLEnvironnement();
    return *Installee();
}

void DefinirBibliothequeUqaClient(std::unique_ptr<TBibliothequeUqaClient> Bibliotheque)
{
    Installee() = std::move(Bibliotheque);
}
