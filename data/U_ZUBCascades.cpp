/*
 * Writes the current row of a table dataset through the engine of its database alone, without
 * carrying anything to dependent rows.
 */
#include "U_ZUBCascades.h"

#include "SysUtils.h"
#include "TStringList.h"
#include "U_ZUBDataBase.h"

TZUBDAL& MoteurDe(TZUBDataBase& Base)
{
    if (!Base.Moteur())
        throw TZUBDALException(Format(QStringLiteral("Aucun moteur d'assigné pour la base de données \"%s\" !"), {Base.DatabaseName()}));
    return *Base.Moteur();
}

void SupprimerParMoteur(TZUBDataBase& Base, TZUBDataSet& Table)
{
    MoteurDe(Base).Supprimer(Table);
}

void ModifierParMoteur(TZUBDataBase& Base, TZUBDataSet& Table, const TStringList& ChampsModifies,
                       const TStringList& ChampsClePrimaireModifies, const TValeursChamps& ValeurChamps)
{
    // The engine takes the field names as one text but the key changes as a list: NOM and VILLE
    // become "NOM,VILLE".
    MoteurDe(Base).Modifier(Table, ChampsModifies.ToStringList().join(u','), ChampsClePrimaireModifies.ToStringList(),
                            ValeurChamps);
}
