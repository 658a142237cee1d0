// Calculated fields, which OnCalcFields computes from the other fields of a row, and lookup
// fields, found in another dataset by the row's key fields.
#include "TMemDataSet.h"

#include "TScopeExit.h"

// Run when a calculated or lookup field of a row is read and that row's values are not up to
// date (another row was computed last, or a value changed since): the lookup fields are found,
// then, when there is a handler, the calculated fields start null and the handler assigns them
// while it reads the row. Without handler the calculated fields keep what was assigned to them.
void TMemDataSet::CalculateFields(RowId row)
{
    if (FCalculating || row == NoRow || row == FCalcRow)
        return;
    const RowId formerReadRow = FReadRow;
    FCalculating = true;
    FReadRow = row;
    const TScopeExit end([&] {
        FCalculating = false;
        FReadRow = formerReadRow;
    });
    for (const auto& f : FFields) {
        if (f->FieldKind == fkLookup)
            EncodeValue(row, *f, LookupFieldValue(*f));
        else if (f->FieldKind == fkCalculated && FEvents.OnCalcFields)
            FStore.SetNull(row, f->Index());
    }
    if (FEvents.OnCalcFields)
        FEvents.OnCalcFields(*this);
    FCalcRow = row;
}

Variant TMemDataSet::LookupFieldValue(const TField& field)
{
    TMemDataSet* source = field.LookupDataSet;
    if (!source || !source->Active())
        return Variant::Null();
    QList<Variant> keys;
    for (const QString& name : SplitFieldNames(field.KeyFields))
        keys.append(FieldByName(name).Value());
    if (keys.isEmpty())
        Raise(QStringLiteral("Le champ de référence '%1' n'a pas de champ clé").arg(field.FieldName()));
    return source->Lookup(field.LookupKeyFields, keys, field.LookupResultField);
}

void TMemDataSet::SetCalculatedValue(TField& field, const Variant& value)
{
    if (field.FieldKind == fkData)
        Raise(QStringLiteral("Le champ '%1' n'est pas un champ calculé : il ne peut pas être modifié pendant le calcul des champs")
                  .arg(field.FieldName()));
    EncodeValue(FReadRow, field, value);
}
