// The SQL tools as the library makes them.
#include "UqaOutilsSql.h"

std::unique_ptr<ZUBOutilsSql> TBibliothequeUqaClient::CreerOutilsSql()
{
    return nullptr;
}

std::unique_ptr<ZUBOutilsSql> ZUBOutilsSql::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerOutilsSql();
}
