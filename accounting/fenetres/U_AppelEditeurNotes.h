#pragma once
// Opens the note editor on the notes of the open dossier, one window per note, kept and reused:
// - a recipient's note of one exercise, with the synthesis of the notes meant for him above it
//   when he receives one, started from his template file when it is new, stored when its window
//   closes (N and N+1 only);
// - a review cycle's note: its exercise list (N, N+1, then the past exercises the dossier has),
//   the note of the exercise chosen loaded, saved to N or N+1 (the cycle's marks withdrawn) when
//   the user agrees; past exercises shown read only.
// The Outils menu offers the dynamic-field picker and the recipient's template. Answers the codes
// of a printed note: a dynamic field of the dossier, or the table of balance accounts of a
// "BALANCE;low:high" code. Main thread.

#include "F_EditeurRTFEtendu.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTextCursor;

// The exercise number of the list's item: 0 for N, 10 for N+1, k - 1 for item k >= 2; and back.
int ExerciceDeItem(int Item);
int ItemDeExercice(int Exercice);
// "N (01/01/2024 - 31/12/2024)", "N+1 (...)", then "N-1 (...)" and so on while the dossier has
// that exercise (at most N-9).
QStringList ListeExercicesNote();

// A printed note's code answered: a dynamic field's value, or for a balance code its table
// inserted at Position and an empty answer ("#REF" for a malformed one).
QString TraiterCommentaireNote(QTextCursor& Position, int Ligne, const QString& Code);

// "FormEditeurRTFEtendu" + code + "_SEPW_" + exercise, every blank turned into "_ESPW_"; and
// back: false when Nom is not a recipient note's window name.
QString NomFenetreDestinataire(const QString& Code, int Exercice);
bool LireNomFenetreDestinataire(const QString& Nom, QString& Code, int& Exercice);

// The recipient's template inserted at the top of the note, when the user agrees.
class TOutilsEditeurRTFGR : public TOutilsEditeurRTF {
public:
    QString FichierModele;
    QByteArray TexteModele;
    void Executer(TFormEditeurRTFEtendu& Sender) override;
};

// "[CODE]" of the dynamic field chosen in the picker typed at the caret.
class TOutilSelectionChampDyna : public TOutilsEditeurRTF {
public:
    TOutilSelectionChampDyna();
    void Executer(TFormEditeurRTFEtendu& Sender) override;
};

class TAppelEditeurDestNote {
public:
    TAppelEditeurDestNote();
    ~TAppelEditeurDestNote();
    TAppelEditeurDestNote(const TAppelEditeurDestNote&) = delete;
    TAppelEditeurDestNote& operator=(const TAppelEditeurDestNote&) = delete;

    // The window of the recipient's note of the exercise (0 = N, 10 = N+1, 1..9 = N-k), shown
    // unless the user declined to go on without its missing template. A non-empty Texte replaces
    // the note; with CopierClipBoard the clipboard is pasted at its end.
    TFormEditeurRTFEtendu& AppelerEditeurRTF(const QString& DnCode, const QString& Texte, int Exercice, bool CopierClipBoard);
    // The window of the cycle's note, shown on the exercise (modal unless Multifenetrable).
    TFormEditeurRTFEtendu& AppelerEditeurRTFNoteCycle(const QString& Cycle, int Exercice, bool Multifenetrable);
    // Closes every visible window.
    void FermetureFiches();
    // Closes them and frees them.
    void LiberationFiches();

private:
    TFormEditeurRTFEtendu* Trouver(const QString& Nom) const;
    TFormEditeurRTFEtendu& Fenetre(const QString& Nom);
    void AmenerAuPremierPlan();
    std::shared_ptr<TOutilSelectionChampDyna> FOutilChamps;
    void PreparerExercice(TFormEditeurRTFEtendu& Fenetre, const QString& Cycle, int Exercice);
    std::vector<std::unique_ptr<TFormEditeurRTFEtendu>> FFiches;
};
