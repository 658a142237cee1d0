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

// Makes ready LignesLog for the timestamped log, each written as the log writes its lines (date and
// time, code page 1252, CR LF), and LigneErreur for the error output; takes the reserve. The log's
// lines go through the descriptor DefinirLog gave, the log as it was opened and judged, never by its
// name, which may have been given to another file since. FichierLog (none when empty) is only a
// log not made yet: without a descriptor, the lines make it under that name (never appended to a
// file that is there, which nobody judged). The log DefinirLog gave is kept.
void Preparer(const QString& FichierLog, const QStringList& LignesLog, const QString& LigneErreur);
// The log the lines made ready go to: Descripteur, the log opened and judged, is duplicated (the
// log's owner may close its own); -1: no log at all, the name of Preparer forgotten too. False when
// it could not be duplicated (no descriptor left): there is then no log either.
bool DefinirLog(int Descripteur);
// Writes the lines made ready, once, and frees the reserve. False when none were made ready (the
// caller tells the stop its own way); true afterwards, whether this call wrote them or an earlier
// one did.
bool Signaler() noexcept;
// Forgets the lines and the log, and frees the reserve (end of the program).
void Oublier();
// Runs Programme, a tool's whole work, and returns its code; memory exhausted anywhere in it, its
// end and the destructors after it included (std::bad_alloc, or std::system_error ENOMEM or EAGAIN
// from a thread or a lock), is said on the error output in French (the lines made ready by
// Preparer, else a message of its own) and ends the process at once with CodeEchec, rather than
// the process aborting on an exception nothing caught or crashing on objects left half made.
int ExecuterOutil(const std::function<int()>& Programme, int CodeEchec);

} // namespace ArretMemoire
