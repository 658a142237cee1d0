// The payroll services as the library makes them, and the copy of a store's document.
#include "UqaPaie.h"

std::unique_ptr<ZUBPaie> TBibliothequeUqaClient::CreerPaie()
{
    return nullptr;
}

std::unique_ptr<UqaZUBPaie> TBibliothequeUqaClient::CreerUqaZUBPaie()
{
    return nullptr;
}

std::unique_ptr<ZUBPaie> ZUBPaie::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerPaie();
}

std::unique_ptr<UqaZUBPaie> UqaZUBPaie::Instancier(TBibliothequeUqaClient& Bibliotheque)
{
    return Bibliotheque.CreerUqaZUBPaie();
}

