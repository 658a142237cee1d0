#pragma once
// The review cycles' notes, one rich text per cycle and exercise in the dossier's NOTES_CYCLE, and
// the cycle's validation and supervision marks (CYCLE_VAL_SURV) that a changed note withdraws.
// Exercise numbers as the note windows show them: 0 = N, 10 = N+1, 1 to 9 = N-1 to N-9. Only N
// and N+1 are ever written. Main thread, with the dossier open.

#include <QString>

class TZUBTable;

// "NOTE_CYCLE_N", "NOTE_CYCLE_NP1", "NOTE_CYCLE_N1" ... "NOTE_CYCLE_N9".
QString ChampNoteCycle(int Exercice);

// The note of the cycle for the exercise (its CR LF pairs reduced to CR), empty when there is none.
// For N and N+1 the cycle's row is left being edited, appended when missing, for the save.
QString ChargerNoteCycle(int Exercice, const QString& Cycle, TZUBTable& TableNotes);

// Stores the note (empty for an empty editor) of N or N+1 and withdraws the cycle's marks of that
// exercise: a collaborator holding "RSUP" loses the supervision mark only, another loses both;
// a row left without any mark is deleted. Any other exercise writes nothing.
void EnregistrerNoteCycle(int Exercice, const QString& Cycle, const QString& Note, bool FonctionRSUP,
                          TZUBTable& TableNotes, TZUBTable& TableValSurv);
