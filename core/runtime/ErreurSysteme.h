#pragma once
// A failure of the system on a file told in French, whatever the system's language: the system's
// own text ("No space left on device") says nothing to a user of a French program.
#include <QString>

// What errno Erreur means for a file and, where there is one, what to do: a full disk or a quota
// reached, an input/output error, a file or folder that cannot be written, exhausted memory...
QString CauseErreurSysteme(int Erreur);

// The errno a file device's failure left on this thread, an input/output error when it left none
// (errno set to 0 before the call).
int ErreurSystemeOuES();
