/*
 * Forwards engine creation to the Jet unit; the caller owns the result.
 */
#include "U_UtilsDiversJet.h"

#include "U_ZUBBddJet.h"
#include "U_ZUBMoteurDAO.h"

std::unique_ptr<TMoteurDAO> CreerMoteurJet()
{
    return ZUBBddJet::CreerMoteur();
}
