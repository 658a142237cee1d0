// Calculated fields: values that OnCalcFields computes from the other fields of a row.
#include "TMemDataSet.h"

#include "TScopeExit.h"

// Run when a calculated field of a row is read and that row's calculated values are not up to
// date (another row was computed last, or a value changed since): the calculated fields start
// null and the handler assigns them while it reads the row. Without handler the calculated
// fields keep what was assigned to them.
void TMemDataSet::CalculateFields(RowId row)
{
    if (!FEvents.OnCalcFields || FCalculating || row == NoRow || row == FCalcRow)
        return;
    const RowId formerReadRow = FReadRow;
    FCalculating = true;
    FReadRow = row;
    const TScopeExit end([&] {
        FCalculating = false;
        FReadRow = formerReadRow;
    });
    for (const auto& f : FFields)
        if (f->FieldKind == fkCalculated)
            FStore.SetNull(row, f->Index());
    FEvents.OnCalcFields(*this);
    FCalcRow = row;
}

void TMemDataSet::SetCalculatedValue(TField& field, const Variant& value)
{
    if (field.FieldKind != fkCalculated)
        Raise(QStringLiteral("Le champ '%1' n'est pas un champ calculé : il ne peut pas être modifié pendant le calcul des champs")
                  .arg(field.FieldName()));
    EncodeValue(FReadRow, field, value);
}
