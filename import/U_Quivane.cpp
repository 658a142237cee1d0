/*
 * Copies the held audit values into the datasets' current rows, posting only the entry's.
 */
#include "U_Quivane.h"

#include "TField.h"
#include "TMemDataSet.h"

void TInfosEIC::MAJInfosEICEcriture(TMemDataSet& ECRITURE) const
{
    TField& eic = ECRITURE.FieldByName(QStringLiteral("ECR_EIC"));
    if (eic.AsInteger() == FEcrEIC)
        return;
    ECRITURE.Edit();
    eic.SetAsInteger(FEcrEIC);
    ECRITURE.Post();
}

void TInfosEIC::MAJInfosEICLigneEcriture(TMemDataSet& LIGNE_ECRITURE) const
{
    // No Edit or Post here: the caller must have the row open already.
    LIGNE_ECRITURE.FieldByName(QStringLiteral("LE_INFOS_EIC")).SetAsString(FLEInfosEIC);
}
