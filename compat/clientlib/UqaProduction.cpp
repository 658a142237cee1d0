// The production-environments service as the library makes it.
#include "UqaProduction.h"

std::unique_ptr<ZUBProduction> TBibliothequeUqaClient::CreerServiceProduction()
{
    return nullptr;
}

std::unique_ptr<ZUBProduction> ZUBProduction::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerServiceProduction();
}
