/*
 * Keeps one process-wide set of applications, empty until first set, and returns copies of it.
 */
#include "U_Appli.h"

namespace {

TAppli& Courantes()
{
    static TAppli applis;
    return applis;
}

} // namespace

TAppli AppliEnCours()
{
    return Courantes();
}

void DefinirAppliEnCours(TAppli Applis)
{
    Courantes() = Applis;
}
