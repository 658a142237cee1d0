#pragma once
// The table and index statements of the Jet dialect in SQLite's (see
// JetTraduction.h for the forms).

#include "JetJetons.h"

namespace JetTraductionDDL {

// The SQLite declaration of a Jet column type ("TEXT(20)", "COUNTER" ...);
// empty for a type Jet does not have.
QString TypeSQLite(const QString& TypeJet, const QString& Taille);

bool Traduire(JetJetons::Jetons& Jetons, QString& Erreur);

} // namespace JetTraductionDDL
