#include "U_EchecOuvertureDit.h"

namespace {

// The innermost scope of each thread: a dossier opens on the thread that asks for it.
thread_local TEchecOuvertureDit* EchecDitEnCours = nullptr;

} // namespace

TEchecOuvertureDit::TEchecOuvertureDit(std::function<bool()> Dit) : FDit(std::move(Dit)), FPrecedent(EchecDitEnCours)
{
    EchecDitEnCours = this;
}

TEchecOuvertureDit::~TEchecOuvertureDit()
{
    EchecDitEnCours = FPrecedent;
}

bool EchecOuvertureDejaDit()
{
    return EchecDitEnCours && EchecDitEnCours->FDit && EchecDitEnCours->FDit();
}
