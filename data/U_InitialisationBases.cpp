// The process-wide database initialisation the upgrade engine and the reports reach.
#include "U_InitialisationBases.h"

#include "U_ZUBDAL.h"

namespace {

std::unique_ptr<TInitialisationBases>& Installee()
{
    static std::unique_ptr<TInitialisationBases> installee;
    return installee;
}

} // namespace

TInitialisationBases& InitialisationBases()
{
    if (!Installee())
        throw TZUBDALException(QStringLiteral("L'initialisation des bases de données n'est pas installée !"));
    return *Installee();
}

bool InitialisationBasesInstallee()
{
    return Installee() != nullptr;
}

std::unique_ptr<TInitialisationBases> DefinirInitialisationBases(std::unique_ptr<TInitialisationBases> Initialisation)
{
    // After the swap the parameter holds the former object, whose ownership goes back to the
    // caller. A caller can thus install its own for a while and put the former one back by passing
    // it in again.
    Installee().swap(Initialisation);
    return Initialisation;
}
