/*
 * Window for editing the note attached to an entry, with a subject, a "seen by the client" box and
 * an optional e-mail. AfficherFeuille loads FNote and copies it into the widgets; Enregistrer
 * copies them back, stores the note, then sends the mail. The mail choice takes another path: it
 * goes into FNote as soon as the box is clicked.
 */
#include "F_NoteEcr.h"

#include "U_ZUBMail.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFormNoteEcr::TFormNoteEcr(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormNoteEcr"));
    setWindowTitle(QStringLiteral("Notes concernant l'écriture"));
    auto* fond = new QVBoxLayout(this);
    fond->addWidget(new QLabel(QStringLiteral("Sujet :"), this));
    ComboBoxSujet = new QComboBox(this);
    ComboBoxSujet->setObjectName(QStringLiteral("ComboBoxSujet"));
    ComboBoxSujet->setEditable(true);
    ComboBoxSujet->addItems(TNoteEcriture::Sujets());
    // Limits the subject to 64 characters, whether typed or loaded from the note.
    ComboBoxSujet->lineEdit()->setMaxLength(64);
    fond->addWidget(ComboBoxSujet);
    fond->addWidget(new QLabel(QStringLiteral("Note :"), this));
    MemoNote = new QPlainTextEdit(this);
    MemoNote->setObjectName(QStringLiteral("MemoNote"));
    fond->addWidget(MemoNote, 1);
    CheckBoxTermine = new QCheckBox(QStringLiteral("Le client a indiqué qu'il avait constaté et éventuellement corrigé"), this);
    CheckBoxTermine->setObjectName(QStringLiteral("CheckBoxTermine"));
    fond->addWidget(CheckBoxTermine);
    CheckBoxMail = new QCheckBox(QStringLiteral("Envoi par e-mail au client"), this);
    CheckBoxMail->setObjectName(QStringLiteral("CheckBoxMail"));
    fond->addWidget(CheckBoxMail);
    // Uses clicked rather than toggled, so that AfficherFeuille setting the box does not write
    // back into FNote.
    connect(CheckBoxMail, &QCheckBox::clicked, this, [this](bool Coche) { FNote.SetMail(Coche); });
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    BitBtnOK = new TXPBitBtn(QStringLiteral("&OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setDefault(true);
    BitBtnAnnuler = new TXPBitBtn(QStringLiteral("&Annuler"), this);
    BitBtnAnnuler->setObjectName(QStringLiteral("BitBtnAnnuler"));
    BitBtnAnnuler->SetModalResult(mrCancel);
    boutons->addWidget(BitBtnOK);
    boutons->addWidget(BitBtnAnnuler);
    fond->addLayout(boutons);
    resize(520, 360);
    connect(BitBtnOK, &QPushButton::clicked, this, [this] {
        Enregistrer();
        SetModalResult(mrOk);
    });
}

// With Afficher false the note is loaded and saved at once without opening the window, and the
// result is false although it was saved. True means only that the person confirmed with OK.
bool TFormNoteEcr::AfficherFeuille(const QString& Titre, int EcrCode, int BqeCode, TSurValiderTache SurValiderTache, bool Afficher)
{
    setWindowTitle(Titre);
    FSurValiderTache = std::move(SurValiderTache);
    FNote.Preparer(EcrCode, BqeCode, Afficher);
    CheckBoxTermine->setVisible(FNote.ConstateVisible());
    CheckBoxTermine->setChecked(FNote.Termine());
    CheckBoxMail->setVisible(FNote.MailVisible());
    CheckBoxMail->setEnabled(FNote.MailPossible());
    CheckBoxMail->setChecked(FNote.Mail());
    ComboBoxSujet->setEditText(FNote.Sujet());
    MemoNote->setPlainText(FNote.Note());
    if (!Afficher) {
        Enregistrer();
        return false;
    }
    return exec() == mrOk;
}

// The task callback, which may be empty, runs before anything is stored.
void TFormNoteEcr::Enregistrer()
{
    if (FSurValiderTache)
        FSurValiderTache();
    // Asks FNote, not the widget, whose visibility would be false when the window is never opened.
    // Answering yes clears the tick before saving, so the note is stored as not yet seen.
    if (FNote.ConstateVisible() && CheckBoxTermine->isChecked()
        && ZubMessageDlg::Afficher(QStringLiteral("Voulez-vous que le client soit informé à nouveau de votre remarque ?"), mtWarning,
                                   {mbYes, mbNo})
               == mrYes)
        CheckBoxTermine->setChecked(false);
    FNote.Enregistrer(ComboBoxSujet->currentText(), MemoNote->toPlainText(), CheckBoxTermine->isChecked());
    // An empty address means no mail. A failed mail only gives a warning, as the note is already
    // stored.
    const QString adresse = FNote.AdresseMail();
    if (!adresse.isEmpty() && !TZUBMail::EnvoyerMAPI(adresse, ComboBoxSujet->currentText(), MemoNote->toPlainText(), {}))
        ZubMessageDlg::Afficher(QStringLiteral("La note n'a pas pu être remise à la messagerie."), mtWarning, {mbOK});
}
