#pragma once
// A stop the system asks of the process with SIGTERM (a logout, a shutdown, a service manager),
// taken as a request while a guard lives: the handler only sets a flag, read between the steps of
// a treatment (TAttente::AnnulationDemandee), so that the treatment ends where it stands cleanly
// and leaves its work resumable. The first guard installs the handler, the last puts back the one
// in force before it. The handler goes back to the default after the first signal: a second
// SIGTERM ends the process at once. Main thread.

class TArretSysteme {
public:
    TArretSysteme();
    ~TArretSysteme();
    TArretSysteme(const TArretSysteme&) = delete;
    TArretSysteme& operator=(const TArretSysteme&) = delete;

    // SIGTERM came since the first of the guards that live was made.
    static bool Demande();
};
