#pragma once
// The stop of a program for want of memory, told by lines made ready beforehand: writing them needs
// no memory (system calls on bytes encoded in advance), so they reach the log and the error output
// even when nothing else can be written any more — a library that cannot allocate may end the
// process on the spot. A reserve of address space, kept meanwhile, is freed once they are written,
// for what follows them (the messages shown, the program's shutdown).

#include <QString>
#include <QStringList>

#include <functional>

namespace ArretMemoire {

// Makes ready LignesLog for the timestamped log FichierLog (none when it is empty), each written as
// the log writes its lines (date and time, code page 1252, CR LF), and LigneErreur for the error
// output; takes the reserve.
void Preparer(const QString& FichierLog, const QStringList& LignesLog, const QString& LigneErreur);
// Writes the lines made ready, once, and frees the reserve. False when none were made ready (the
// caller tells the stop its own way); true afterwards, whether this call wrote them or an earlier
// one did.
bool Signaler() noexcept;
// Forgets the lines and frees the reserve (end of the program).
void Oublier();
// Runs Programme, a tool's whole work, and returns its code; memory exhausted anywhere in it, its
// end and the destructors after it included (std::bad_alloc, or std::system_error ENOMEM or EAGAIN
// from a thread or a lock), is said on the error output in French (the lines made ready by
// Preparer, else a message of its own) and ends the process at once with CodeEchec, rather than
// the process aborting on an exception nothing caught or crashing on objects left half made.
int ExecuterOutil(const std::function<int()>& Programme, int CodeEchec);

} // namespace ArretMemoire
