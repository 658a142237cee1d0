/*
 * Merges a saved set of dataset handlers into the current one, slot by slot, copying a saved
 * handler only where the current slot is empty.
 */
#include "TDataSetEvents.h"

namespace {
// A template because OnFilterRecord has another signature than the notify handlers.
template <typename F>
void GiveBack(F& current, const F& saved)
{
    if (!current)
        current = saved;
}
}

void TDataSetEvents::RestoreMissing(const TDataSetEvents& s)
{
    // Each handler needs its own line: one added to TDataSetEvents but not here would stay empty
    // after a suspension.
    GiveBack(BeforeOpen, s.BeforeOpen);
    GiveBack(AfterOpen, s.AfterOpen);
    GiveBack(BeforeClose, s.BeforeClose);
    GiveBack(AfterClose, s.AfterClose);
    GiveBack(BeforeInsert, s.BeforeInsert);
    GiveBack(AfterInsert, s.AfterInsert);
    GiveBack(OnNewRecord, s.OnNewRecord);
    GiveBack(BeforeEdit, s.BeforeEdit);
    GiveBack(AfterEdit, s.AfterEdit);
    GiveBack(BeforePost, s.BeforePost);
    GiveBack(AfterPost, s.AfterPost);
    GiveBack(BeforeCancel, s.BeforeCancel);
    GiveBack(AfterCancel, s.AfterCancel);
    GiveBack(BeforeDelete, s.BeforeDelete);
    GiveBack(AfterDelete, s.AfterDelete);
    GiveBack(BeforeScroll, s.BeforeScroll);
    GiveBack(AfterScroll, s.AfterScroll);
    GiveBack(BeforeRefresh, s.BeforeRefresh);
    GiveBack(AfterRefresh, s.AfterRefresh);
    GiveBack(OnCalcFields, s.OnCalcFields);
    GiveBack(OnFilterRecord, s.OnFilterRecord);
}
