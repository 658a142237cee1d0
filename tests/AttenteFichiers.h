#pragma once
// Waits in the tests on the events themselves rather than on a clock: a change in a folder (the
// kernel's inotify notices) and the end of a process that is not a child (its pidfd).

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include <cerrno>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

// Whether Condition holds by Limite, looked at again each time something happens in one of
// Dossiers or in their folders named as SousDossiers (wildcards), there or made meanwhile (a file
// or folder created, opened, written, closed, moved in).
inline bool AttendreDansDossiers(const QStringList& Dossiers, const std::function<bool()>& Condition,
                                 QDeadlineTimer Limite = QDeadlineTimer(60000), const QStringList& SousDossiers = {})
{
    const int avis = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (avis < 0) return false;
    constexpr uint32_t Changements = IN_CREATE | IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB;
    QHash<int, QString> suivis;
    const auto suivre = [&](const QString& Dossier) {
        const int w = ::inotify_add_watch(avis, QFile::encodeName(Dossier).constData(), Changements);
        if (w >= 0) suivis.insert(w, Dossier);
    };
    for (const QString& dossier : Dossiers) {
        suivre(dossier);
        if (SousDossiers.isEmpty()) continue;
        for (const QString& sous : QDir(dossier).entryList(SousDossiers, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            suivre(QDir(dossier).filePath(sous));
    }
    // Watched before the first look: a change in between is told by a notice.
    bool tenue = Condition();
    while (!tenue && !Limite.hasExpired()) {
        pollfd attente{avis, POLLIN, 0};
        if (::poll(&attente, 1, static_cast<int>(Limite.remainingTime())) <= 0) continue;
        alignas(inotify_event) char tampon[8192];
        const ssize_t lus = ::read(avis, tampon, sizeof tampon);
        for (ssize_t i = 0; i < lus;) {
            const auto* e = reinterpret_cast<const inotify_event*>(tampon + i);
            if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO)) && e->len > 0 && Dossiers.contains(suivis.value(e->wd))
                && QDir::match(SousDossiers, QFile::decodeName(e->name)))
                suivre(QDir(suivis.value(e->wd)).filePath(QFile::decodeName(e->name)));
            i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
        tenue = Condition();
    }
    ::close(avis);
    // A last look at the limit: a notice lost (a watch refused, a queue overflowed) costs the time
    // left, not a wrong answer.
    return tenue || Condition();
}

// Whether the process Pid (not necessarily a child) has ended by Limite: gone, or a zombie its
// parent has not reaped.
inline bool AttendreFinProcessus(pid_t Pid, QDeadlineTimer Limite = QDeadlineTimer(60000))
{
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0));
    // No such process: it has ended and been reaped. Any other refusal (a kernel without pidfd, a
    // sandbox forbidding it) says nothing of the process.
    if (fd < 0) return errno == ESRCH;
    pollfd attente{fd, POLLIN, 0};
    int pret = 0;
    while ((pret = ::poll(&attente, 1, static_cast<int>(Limite.remainingTime()))) < 0 && errno == EINTR) {
    }
    ::close(fd);
    return pret > 0;
}
