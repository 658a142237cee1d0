// Suspension and restoration of the handlers of a dataset and its fields.
#include "TMemDataSet.h"

// Takes the handlers off the dataset and its fields, and gives them back later from the saved
// copy. Field handlers are saved under the field's name and not its address, so restoring looks
// each field up again and passes over one that is gone.
TSavedFieldEvents TMemDataSet::SaveFieldEvents(int fieldMask)
{
    TSavedFieldEvents saved;
    for (const auto& field : FFields) {
        TFieldEvents& e = field->Events;
        if (!e.Any())
            continue;
        // Copied before Clear removes the handlers selected by the mask.
        saved.emplace_back(field->FieldName(), e);
        e.Clear(fieldMask);
    }
    return saved;
}

void TMemDataSet::RestoreFieldEvents(const TSavedFieldEvents& saved)
{
    for (const auto& [name, events] : saved)
        if (TField* field = FindField(name))
            field->Events.RestoreMissing(events);
}

TSavedEvents TMemDataSet::SuspendEvents(int fieldMask)
{
    TSavedEvents saved;
    saved.Suspended = true;
    saved.DataSet = FEvents;
    FEvents = TDataSetEvents{};
    saved.Fields = SaveFieldEvents(fieldMask);
    return saved;
}

void TMemDataSet::RestoreEvents(const TSavedEvents& saved)
{
    if (!saved.Suspended)
        return;
    FEvents.RestoreMissing(saved.DataSet);
    RestoreFieldEvents(saved.Fields);
}
