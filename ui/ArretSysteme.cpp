#include "ArretSysteme.h"

#include "Exceptions.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <signal.h>

namespace {

// A signal handler reaches the program through a static flag only.
volatile std::sig_atomic_t ArretRecu = 0;
int Gardes = 0;
struct sigaction Precedente;

extern "C" void SurSigterm(int)
{
    ArretRecu = 1;
}

} // namespace

TArretSysteme::TArretSysteme()
{
    if (Gardes > 0) {
        ++Gardes;
        return;
    }
    ArretRecu = 0;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SurSigterm;
    sigemptyset(&action.sa_mask);
    // A write or a read the signal interrupts goes on: the run stops between two of its steps.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    if (sigaction(SIGTERM, &action, &Precedente) != 0)
        throw Exception(QStringLiteral("Le signal d'arrêt du système (SIGTERM) n'a pas pu être intercepté : %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
    ++Gardes;
}

TArretSysteme::~TArretSysteme()
{
    if (--Gardes > 0) return;
    // Only an invalid signal number fails here.
    sigaction(SIGTERM, &Precedente, nullptr);
}

bool TArretSysteme::Demande()
{
    return Gardes > 0 && ArretRecu != 0;
}
