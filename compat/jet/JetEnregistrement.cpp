/*
 * Chains the three registrations on one connection, stopping at the first that SQLite refuses.
 */
#include "JetEnregistrement.h"

#include "JetFonctions.h"
#include "JetMonnaie.h"
#include "JetTexte.h"

namespace JetEnregistrement {

bool Enregistrer(sqlite3* Base)
{
    return JetTexte::Enregistrer(Base) && JetMonnaie::Enregistrer(Base) && JetFonctions::Enregistrer(Base);
}

} // namespace JetEnregistrement
