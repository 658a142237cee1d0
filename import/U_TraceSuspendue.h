#pragma once
// The trace of the error report switched off for a scope (calls that would flood it line by
// line), and put back as it was, also when the scope is left by an exception.

#include "U_ZUBLog.h"

class TTraceSuspendue {
public:
    TTraceSuspendue() : FActive(ZUBLog::EstActive()) { ZUBLog::DefinirSiActive(false); }
    ~TTraceSuspendue() { ZUBLog::DefinirSiActive(FActive); }
    TTraceSuspendue(const TTraceSuspendue&) = delete;
    TTraceSuspendue& operator=(const TTraceSuspendue&) = delete;
    // The trace was on when the scope began.
    bool Active() const { return FActive; }

private:
    bool FActive;
};
