#pragma once
// A failure of a dossier's opening that whoever watched the opening has told the user already (the
// import's wait for a dossier another program holds, given up: said in the wait window, then in the
// run's report). While a scope lives on the thread, the opening keeps such a failure's cause for its
// caller (TDataModuleBDDCompta::CauseEchecOuverture) without an error box of its own, which would
// tell it a second time; any other failure of the opening keeps its box.

#include <functional>

class TEchecOuvertureDit {
public:
    // Dit answers, once the opening has failed, whether that failure was told already.
    explicit TEchecOuvertureDit(std::function<bool()> Dit);
    ~TEchecOuvertureDit();
    TEchecOuvertureDit(const TEchecOuvertureDit&) = delete;
    TEchecOuvertureDit& operator=(const TEchecOuvertureDit&) = delete;

private:
    std::function<bool()> FDit;
    TEchecOuvertureDit* FPrecedent;

    friend bool EchecOuvertureDejaDit();
};

// Whether the innermost scope of this thread says the failure just met was told already.
bool EchecOuvertureDejaDit();
