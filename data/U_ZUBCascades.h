#pragma once
// What a table dataset needs of its database's relation trees. The trees (data/relations) are
// built above the table datasets (data/tables) and use them; the table dataset reaches them only
// through this interface, which the database holds once the trees are attached.
//
// A database without trees, and a table the trees do not register, is written by the engine
// alone: SupprimerParMoteur and ModifierParMoteur.

#include "U_ZUBDAL.h"

class TStringList;
class TZUBDataBase;
class TZUBDataSet;

class TCascadesBase {
public:
    virtual ~TCascadesBase() = default;
    // Deletes the current record of the table dataset and the rows depending on it.
    virtual void SuppressionCascade(TZUBDataSet& Table) = 0;
    // Writes the changed fields of the current record and carries its key changes to the
    // dependents. ChampsModifies: names of the changed fields; ChampsClePrimaireModifies:
    // "FIELD=former value" for each changed key field; ValeurChamps: the new values by field
    // position. The entries handled by the trees are taken out of both lists.
    virtual void ModificationCascade(TZUBDataSet& Table, TStringList& ChampsModifies,
                                     TStringList& ChampsClePrimaireModifies, const TValeursChamps& ValeurChamps) = 0;
};

// The engine of the database; raises when it has none.
TZUBDAL& MoteurDe(TZUBDataBase& Base);
void SupprimerParMoteur(TZUBDataBase& Base, TZUBDataSet& Table);
void ModifierParMoteur(TZUBDataBase& Base, TZUBDataSet& Table, const TStringList& ChampsModifies,
                       const TStringList& ChampsClePrimaireModifies, const TValeursChamps& ValeurChamps);
