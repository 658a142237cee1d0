// The exchange service as the library makes it.
#include "UqaZeq.h"

std::unique_ptr<TLiaisonZEQ> TBibliothequeUqaClient::CreerLiaisonZEQ()
{
    return nullptr;
}

std::unique_ptr<TLiaisonZEQ> TLiaisonZEQ::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerLiaisonZEQ();
}
