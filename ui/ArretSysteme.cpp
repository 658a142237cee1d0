#include "ArretSysteme.h"

#include "Exceptions.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <signal.h>

namespace {

// A signal handler reaches the program through a static flag only.
volatile std::sig_atomic_t ArretRecu = 0;
// The guards (true) and suspensions (false) that live, the innermost last: it decides.
std::vector<bool> Pile;
struct sigaction Precedente;
// The process's work is over (IgnorerJusquALaFin).
bool FinAtteinte = false;

extern "C" void SurSigterm(int)
{
    ArretRecu = 1;
}

// Puts in force what the innermost guard or suspension asks; false when the system refuses (only
// an invalid signal number does).
bool Appliquer()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    if (Pile.back()) {
        action.sa_handler = SurSigterm;
        // A write or a read the signal interrupts goes on: the run stops between two of its steps.
        action.sa_flags = SA_RESTART;
    } else {
        action.sa_handler = SIG_DFL;
    }
    if (sigaction(SIGTERM, &action, nullptr) != 0) return false;
    if (!Pile.back()) return true;
    // A SIGTERM the process was started with blocked (sent before it could take it) arrives now.
    sigset_t terme;
    sigemptyset(&terme);
    sigaddset(&terme, SIGTERM);
    return sigprocmask(SIG_UNBLOCK, &terme, nullptr) == 0;
}

// What was in force before the first guard, or, once the work is over, SIGTERM ignored. Only an
// invalid signal number fails here.
void RemettreAvant()
{
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof ignore);
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, FinAtteinte ? &ignore : &Precedente, nullptr);
}

void Empiler(bool Garde)
{
    if (Pile.empty()) {
        ArretRecu = 0;
        if (sigaction(SIGTERM, nullptr, &Precedente) != 0)
            throw Exception(QStringLiteral("Le signal d'arrêt du système (SIGTERM) n'a pas pu être lu : %1")
                                .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    Pile.push_back(Garde);
    // Once the work is over, TERM stays ignored whatever guard comes after: the process ends with
    // its own code.
    if (FinAtteinte) return;
    if (Appliquer()) return;
    const int erreur = errno;
    Pile.pop_back();
    if (Pile.empty())
        RemettreAvant();
    else
        Appliquer();
    throw Exception(QStringLiteral("Le signal d'arrêt du système (SIGTERM) n'a pas pu être intercepté : %1")
                        .arg(QString::fromLocal8Bit(std::strerror(erreur))));
}

void Depiler()
{
    Pile.pop_back();
    // Only an invalid signal number fails here.
    if (Pile.empty() || FinAtteinte)
        RemettreAvant();
    else
        Appliquer();
}

} // namespace

TArretSysteme::TArretSysteme()
{
    Empiler(true);
}

TArretSysteme::~TArretSysteme()
{
    Depiler();
}

bool TArretSysteme::Demande()
{
    return !Pile.empty() && Pile.back() && ArretRecu != 0;
}

void TArretSysteme::IgnorerJusquALaFin()
{
    FinAtteinte = true;
    RemettreAvant();
}

TArretSysteme::TSuspension::TSuspension()
{
    Empiler(false);
    FDemandeAvant = ArretRecu != 0;
}

TArretSysteme::TSuspension::~TSuspension()
{
    Depiler();
}
