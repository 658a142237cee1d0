#pragma once
// A failure of the system on a file told in French, whatever the system's language: the system's
// own text ("No space left on device") says nothing to a user of a French program.
#include <QString>

// The operation on a file that failed: a right refused is the right to read for a read, the right
// to write for a write or a creation.
enum class TAccesFichier { Lecture, Ecriture };

// What errno Erreur means for a file and, where there is one, what to do, said once: a full disk or
// a quota reached, an input/output error, a file or folder that cannot be read or written (as Acces
// says), exhausted memory... A sentence around it adds no advice of its own for the same cause.
// Acces has no default: a read failure that forgot it would ask for the right to write.
QString CauseErreurSysteme(int Erreur, TAccesFichier Acces);

// The errno a file device's failure left on this thread, an input/output error when it left none
// (errno set to 0 before the call).
int ErreurSystemeOuES();
