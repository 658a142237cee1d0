#pragma once
// A stop the system asks of the process with SIGTERM (a logout, a shutdown, a service manager),
// taken as a request while a guard lives: the handler only sets a flag, read between the steps of
// a treatment (TAttente::AnnulationDemandee), so that the treatment ends where it stands cleanly
// and leaves its work resumable. The first guard installs the handler (and lets through a SIGTERM
// the process was started with blocked, which then arrives at once), the last puts back the one in
// force before it. A second SIGTERM is the same request as the first: the treatment still ends
// where it stands and says so. While a TSuspension lives (a window waiting for its user, which
// reads no request), SIGTERM ends the process as the system's default does; a guard made inside it
// takes the signal again for its own life. Main thread.

class TArretSysteme {
public:
    TArretSysteme();
    ~TArretSysteme();
    TArretSysteme(const TArretSysteme&) = delete;
    TArretSysteme& operator=(const TArretSysteme&) = delete;

    // SIGTERM came since the first of the guards that live was made, and is taken as a request now
    // (no suspension above the innermost guard).
    static bool Demande();
    // The process's work is over: from now until it ends SIGTERM is ignored, in every thread and
    // whatever the guards that end put back, so that the process ends with its own exit code rather
    // than by the signal.
    static void IgnorerJusquALaFin();

    class TSuspension {
    public:
        TSuspension();
        ~TSuspension();
        TSuspension(const TSuspension&) = delete;
        TSuspension& operator=(const TSuspension&) = delete;
        // A request had come when the suspension took effect: read once the default is in force,
        // so that a SIGTERM is either this request or the default's end, never lost in between.
        bool DemandeAvant() const { return FDemandeAvant; }

    private:
        bool FDemandeAvant = false;
    };
};
