/*
 * Clears and gives back the event handlers of a dataset and its fields, one member at a time
 * through RestoreIfMissing. The saved set is only read, so it stays whole after a restore.
 */
#include "TDataSetEvents.h"

void TDataSetEvents::RestoreMissing(const TDataSetEvents& s)
{
    RestoreIfMissing(BeforeOpen, s.BeforeOpen);
    RestoreIfMissing(AfterOpen, s.AfterOpen);
    RestoreIfMissing(BeforeClose, s.BeforeClose);
    RestoreIfMissing(AfterClose, s.AfterClose);
    RestoreIfMissing(BeforeInsert, s.BeforeInsert);
    RestoreIfMissing(AfterInsert, s.AfterInsert);
    RestoreIfMissing(OnNewRecord, s.OnNewRecord);
    RestoreIfMissing(BeforeEdit, s.BeforeEdit);
    RestoreIfMissing(AfterEdit, s.AfterEdit);
    RestoreIfMissing(BeforePost, s.BeforePost);
    RestoreIfMissing(AfterPost, s.AfterPost);
    RestoreIfMissing(BeforeCancel, s.BeforeCancel);
    RestoreIfMissing(AfterCancel, s.AfterCancel);
    RestoreIfMissing(BeforeDelete, s.BeforeDelete);
    RestoreIfMissing(AfterDelete, s.AfterDelete);
    RestoreIfMissing(BeforeScroll, s.BeforeScroll);
    RestoreIfMissing(AfterScroll, s.AfterScroll);
    RestoreIfMissing(BeforeRefresh, s.BeforeRefresh);
    RestoreIfMissing(AfterRefresh, s.AfterRefresh);
    RestoreIfMissing(OnCalcFields, s.OnCalcFields);
    RestoreIfMissing(OnFilterRecord, s.OnFilterRecord);
}

// Each bit is tested on its own, so masks combine: 9 (feOnChange 1 + feOnValidate 8) clears
// OnChange and OnValidate and keeps the two text handlers, and 0 clears nothing.
void TFieldEvents::Clear(int mask)
{
    if (mask & feOnChange)
        OnChange = nullptr;
    if (mask & feOnGetText)
        OnGetText = nullptr;
    if (mask & feOnSetText)
        OnSetText = nullptr;
    if (mask & feOnValidate)
        OnValidate = nullptr;
}

// Takes no mask: a handler that Clear left in place is not empty and so stays as it is.
void TFieldEvents::RestoreMissing(const TFieldEvents& saved)
{
    RestoreIfMissing(OnChange, saved.OnChange);
    RestoreIfMissing(OnGetText, saved.OnGetText);
    RestoreIfMissing(OnSetText, saved.OnSetText);
    RestoreIfMissing(OnValidate, saved.OnValidate);
}
