#pragma once
// Work run in a child process whose address space may grow by a given budget only
// (setrlimit(RLIMIT_AS)): a reading or a print that would take more fails there, without taking
// the memory of the machine running the tests.

#include <QFile>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>

// The process's address space now, in bytes (VmSize of /proc/self/status); 0 when unreadable.
inline quint64 EspaceAdresses()
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& ligne : statut.readAll().split('\n'))
        if (ligne.startsWith("VmSize:"))
            return ligne.mid(7).trimmed().split(' ').first().toULongLong() * 1024;
    return 0;
}

// Runs Travail in a forked child allowed Budget bytes of address space beyond what it holds at
// its start; answers the child's exit code: Travail's result (0 for success), 98 when it raised,
// 99 when the limit could not be set, -1 when it was killed (a signal, an allocation refused where
// nothing catches it).
inline int SousLimiteMemoire(quint64 Budget, const std::function<int()>& Travail)
{
    const pid_t enfant = fork();
    if (enfant == 0) {
        const quint64 actuel = EspaceAdresses();
        const rlimit limite{actuel + Budget, actuel + Budget};
        if (actuel == 0 || setrlimit(RLIMIT_AS, &limite) != 0)
            _exit(99);
        int code = 98;
        try {
            code = Travail();
        } catch (const std::exception&) {
        }
        _exit(code);
    }
    int statut = 0;
    if (enfant < 0 || waitpid(enfant, &statut, 0) != enfant)
        return -1;
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}
