#pragma once
// "Notes concernant l'écriture": the subject and the note of the task left for the client about
// one portal entry (or a general one), and, on an existing task about an entry, whether the
// client said it was seen. The rules are those of TNoteEcriture.

#include "U_FicheMacro.h"
#include "U_NoteEcriture.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class TXPBitBtn;

class TFormNoteEcr : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormNoteEcr(QWidget* Parent = nullptr);

    // Prepares the task of EcrCode (0: a general note) under the caption Titre; shown, true when
    // saved with "&OK"; not shown, saved at once and false.
    bool AfficherFeuille(const QString& Titre, int EcrCode, bool Afficher = true);

    QComboBox* ComboBoxSujet = nullptr;
    QPlainTextEdit* MemoNote = nullptr;
    QCheckBox* CheckBoxTermine = nullptr;
    TXPBitBtn* BitBtnOK = nullptr;
    TXPBitBtn* BitBtnAnnuler = nullptr;

private:
    void Enregistrer();

    TNoteEcriture FNote;
};
