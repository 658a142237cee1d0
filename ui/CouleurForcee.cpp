/*
 * Holds one colour number in an atomic shared by all callers.
 */
#include "CouleurForcee.h"

#include <atomic>

namespace {
std::atomic<int> Couleur{0};
} // namespace

void DefinirCouleurForcee(int Valeur)
{
    Couleur = Valeur;
}

int CouleurForcee()
{
    return Couleur;
}
