/*
 * Caches field pointers per dataset and fields stamp, refilling them when either differs.
 */
#include "TNamedFields.h"

#include "TMemDataSet.h"

void TNamedFields::Resolve(const TMemDataSet& DataSet)
{
    if (FDataSet == &DataSet && FStamp != 0 && FStamp == DataSet.FieldsStamp())
        return;
    // Forgotten first, so that a lookup that throws leaves no half-filled list passing for a
    // resolved one.
    FDataSet = nullptr;
    FFields.clear();
    FFields.reserve(static_cast<std::size_t>(FNames.size()));
    for (const QString& name : FNames)
        FFields.push_back(&DataSet.FieldByName(name));
    FDataSet = &DataSet;
    FStamp = DataSet.FieldsStamp();
}
