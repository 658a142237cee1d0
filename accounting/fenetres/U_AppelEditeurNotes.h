#pragma once
// Opens the note editor on a review cycle's note of the open dossier: one window per cycle, kept
// and reused; its exercise list (N, N+1, then the past exercises the dossier has), the note of the
// exercise chosen loaded, saved to N or N+1 (the cycle's marks withdrawn) when the user agrees;
// past exercises shown read only. Answers the codes of a printed note: a dynamic field of the
// dossier, or the table of balance accounts of a "BALANCE;low:high" code. Main thread.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTextCursor;
class TFormEditeurRTFEtendu;

// The exercise number of the list's item: 0 for N, 10 for N+1, k - 1 for item k >= 2; and back.
int ExerciceDeItem(int Item);
int ItemDeExercice(int Exercice);
// "N (01/01/2024 - 31/12/2024)", "N+1 (...)", then "N-1 (...)" and so on while the dossier has
// that exercise (at most N-9).
QStringList ListeExercicesNote();

// A printed note's code answered: a dynamic field's value, or for a balance code its table
// inserted at Position and an empty answer ("#REF" for a malformed one).
QString TraiterCommentaireNote(QTextCursor& Position, int Ligne, const QString& Code);

class TAppelEditeurDestNote {
public:
    TAppelEditeurDestNote();
    ~TAppelEditeurDestNote();
    TAppelEditeurDestNote(const TAppelEditeurDestNote&) = delete;
    TAppelEditeurDestNote& operator=(const TAppelEditeurDestNote&) = delete;

    // The window of the cycle's note, shown on the exercise (modal unless Multifenetrable).
    TFormEditeurRTFEtendu& AppelerEditeurRTFNoteCycle(const QString& Cycle, int Exercice, bool Multifenetrable);
    // Closes every visible window.
    void FermetureFiches();
    // Closes them and frees them.
    void LiberationFiches();

private:
    TFormEditeurRTFEtendu* Trouver(const QString& Nom) const;
    void PreparerExercice(TFormEditeurRTFEtendu& Fenetre, const QString& Cycle, int Exercice);
    std::vector<std::unique_ptr<TFormEditeurRTFEtendu>> FFiches;
};
