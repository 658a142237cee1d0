#pragma once
// "Notes concernant l'écriture": the subject and the note of the task left for the client about
// one portal entry, one bank statement (or a general one); on an existing task about an entry,
// whether the client said it was seen; on a statement, whether the note is mailed to the client.
// The rules are those of TNoteEcriture.

#include "U_FicheMacro.h"
#include "U_NoteEcriture.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class TXPBitBtn;

class TFormNoteEcr : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormNoteEcr(QWidget* Parent = nullptr);

    using TSurValiderTache = std::function<void()>;

    // Prepares the task of EcrCode (0: a general note) under the caption Titre; shown, true when
    // saved with "&OK"; not shown, saved at once and false.
    bool AfficherFeuille(const QString& Titre, int EcrCode, bool Afficher = true)
    {
        return AfficherFeuille(Titre, EcrCode, 0, nullptr, Afficher);
    }
    // The same for the statement BqeCode when not 0; SurValiderTache is called at the start of
    // each saving.
    bool AfficherFeuille(const QString& Titre, int EcrCode, int BqeCode, TSurValiderTache SurValiderTache, bool Afficher);

    QComboBox* ComboBoxSujet = nullptr;
    QPlainTextEdit* MemoNote = nullptr;
    QCheckBox* CheckBoxTermine = nullptr;
    QCheckBox* CheckBoxMail = nullptr;
    TXPBitBtn* BitBtnOK = nullptr;
    TXPBitBtn* BitBtnAnnuler = nullptr;

private:
    void Enregistrer();

    TNoteEcriture FNote;
    TSurValiderTache FSurValiderTache;
};
