#include "U_AideEnLigne.h"

namespace {

std::unique_ptr<TAideEnLigne>& Instance()
{
    static std::unique_ptr<TAideEnLigne> instance;
    return instance;
}

} // namespace

TAideEnLigne* AideEnLigne()
{
    return Instance().get();
}

std::unique_ptr<TAideEnLigne> DefinirAideEnLigne(std::unique_ptr<TAideEnLigne> Aide)
{
    Instance().swap(Aide);
    return Aide;
}
