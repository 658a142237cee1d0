#pragma once
// The synthesis panel above a recipient's note: for each review cycle, the cycle's note when the
// recipient receives that cycle's notes, then the account and calculation notes of the exercise
// meant for him (U_SyntheseNotes), under the cycle's heading, each account's line and each note's
// heading. A cycle with neither writes nothing. Main thread, with the dossier open.

#include <QString>

class QTextDocument;
class TAttente;

// Panneau emptied and filled for the recipient and the exercise (0 = N, 10 = N+1, 1..9 = N-k);
// Calcul adds the calculation notes. Attente, when given, shows the cycle being read and the
// progress over the notes.
void RemplirPanneauSynthese(QTextDocument& Panneau, const QString& Destinataire, int Exercice, bool Calcul,
                            TAttente* Attente = nullptr);
