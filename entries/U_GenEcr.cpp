#include "U_GenEcr.h"

TEcrStatut StatutEcriture(int Valeur)
{
    return Valeur >= tesDefaut && Valeur <= tesRobot ? static_cast<TEcrStatut>(Valeur) : tesDefaut;
}
