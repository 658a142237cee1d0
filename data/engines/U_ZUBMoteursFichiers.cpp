/*
 * Registers with the engine factory one creator each for Jet and SQLite; each call of a creator
 * builds a new engine.
 */
#include "U_ZUBMoteursFichiers.h"

#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurSQLite.h"

void EnregistrerMoteursFichiers()
{
    TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::Jet, [] { return std::make_unique<TZUBMoteurJet>(); });
    TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::SQLite, [] { return std::make_unique<TZUBMoteurSQLite>(); });
}
