// Suspension and restoration of the handlers of a dataset and its fields.
#include "TMemDataSet.h"

// The mask concerns the fields alone; the dataset's own handlers are all taken away whatever its
// value.
TSavedEvents TMemDataSet::SuspendEvents(int fieldMask)
{
    TSavedEvents saved;
    saved.Suspended = true;
    saved.DataSet = FEvents;
    FEvents = TDataSetEvents{};
    for (const auto& field : FFields) {
        TFieldEvents& e = field->Events;
        if (!e.Any())
            continue;
        // All four handlers are saved before the mask clears some: with mask 3, OnChange and
        // OnGetText go while the other two stay active.
        saved.Fields.emplace_back(field->FieldName(), e);
        if (fieldMask & feOnChange)
            e.OnChange = nullptr;
        if (fieldMask & feOnGetText)
            e.OnGetText = nullptr;
        if (fieldMask & feOnSetText)
            e.OnSetText = nullptr;
        if (fieldMask & feOnValidate)
            e.OnValidate = nullptr;
    }
    return saved;
}

void TMemDataSet::RestoreEvents(const TSavedEvents& saved)
{
    // A default-built TSavedEvents restores nothing.
    if (!saved.Suspended)
        return;
    FEvents.RestoreMissing(saved.DataSet);
    for (const auto& [name, events] : saved.Fields) {
        // Looked up by name, so a field removed since the suspension is skipped.
        TField* field = FindField(name);
        if (!field)
            continue;
        TFieldEvents& e = field->Events;
        // A handler the mask spared, or one set meanwhile, is not empty and stays.
        if (!e.OnChange)
            e.OnChange = events.OnChange;
        if (!e.OnGetText)
            e.OnGetText = events.OnGetText;
        if (!e.OnSetText)
            e.OnSetText = events.OnSetText;
        if (!e.OnValidate)
            e.OnValidate = events.OnValidate;
    }
}
