/*
 * Builds the key dialog and filters what enters its field. Printable key presses are caught in
 * eventFilter, filtered one character at a time and inserted by hand; the filter registered with
 * FiltrerSaisies works on whole texts with the same rules. Both use SurKeyPress when it is set and
 * FiltrerCle otherwise, and each change of the text updates the OK button.
 */
#include "F_AjoutEnreg.h"

#include "mdBUTTONS.h"

#include <U_ZUBType.h>
#include <ZubMessageDlg.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TFormAjoutEnreg::TFormAjoutEnreg(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormAjoutEnreg"));
    setWindowTitle(QStringLiteral("Ajouter"));
    setFixedSize(269, 101);
    LabelClePrimaire = new QLabel(this);
    LabelClePrimaire->setObjectName(QStringLiteral("LabelClePrimaire"));
    LabelClePrimaire->setGeometry(10, 10, 249, 17);
    MaskEditClePrimaire = new QLineEdit(this);
    MaskEditClePrimaire->setObjectName(QStringLiteral("MaskEditClePrimaire"));
    MaskEditClePrimaire->setGeometry(10, 30, 249, 21);
    QPalette palette = MaskEditClePrimaire->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 128));
    MaskEditClePrimaire->setPalette(palette);
    MaskEditClePrimaire->installEventFilter(this);
    // SurKeyPress, CharCase and CarDiese are read at each call, so a caller may set them after
    // construction.
    FiltrerSaisies(MaskEditClePrimaire, [this](const QString& Texte) {
        return FiltrerTexte(Texte, SurKeyPress ? SurKeyPress : [this](QChar& Key) { FiltrerCle(Key); }, CharCase);
    });
    BitBtnOK = new TXPBitBtn(QStringLiteral("&OK"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setGeometry(98, 66, 75, 25);
    BitBtnOK->setDefault(true);
    BitBtnOK->SetModalResult(mrOk);
    BitBtnCancel = new TXPBitBtn(QStringLiteral("A&nnuler"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    BitBtnCancel->setGeometry(184, 66, 75, 25);
    BitBtnCancel->SetCancel(true);
    BitBtnCancel->SetModalResult(mrCancel);
    connect(MaskEditClePrimaire, &QLineEdit::textChanged, this,
            [this](const QString& Texte) { BitBtnOK->setEnabled(!Texte.trimmed().isEmpty()); });
    // The field starts empty without emitting textChanged, so the initial state is set by hand.
    BitBtnOK->setEnabled(false);
}

void TFormAjoutEnreg::SetCode(const QString& Valeur)
{
    MaskEditClePrimaire->setText(Valeur);
    BitBtnOK->setEnabled(!Valeur.trimmed().isEmpty());
}

void TFormAjoutEnreg::showEvent(QShowEvent* Evenement)
{
    TFicheMacro::showEvent(Evenement);
    MaskEditClePrimaire->setFocus();
    // With the proposed key selected, the first character typed replaces it.
    MaskEditClePrimaire->selectAll();
}

void TFormAjoutEnreg::FiltrerCle(QChar& Key) const
{
    // Handled before the code filter, which therefore never sees the blank.
    if (Key == u' ') {
        Key = u'_';
        return;
    }
    ZUBChaine::CaracteresCodeAutorise(Key, CarDiese, false);
}

bool TFormAjoutEnreg::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Objet == MaskEditClePrimaire && Evenement->type() == QEvent::KeyPress) {
        const QString texte = static_cast<QKeyEvent*>(Evenement)->text();
        // Backspace, Enter and shortcuts carry no printable character and go on to the normal
        // handling.
        if (texte.size() == 1 && texte[0].isPrint()) {
            const QChar caractere = FiltrerCaractere(
                texte[0], SurKeyPress ? SurKeyPress : [this](QChar& Key) { FiltrerCle(Key); }, CharCase);
            // A null character means the filter refused the key; insert replaces any selection, as
            // ordinary typing would.
            if (!caractere.isNull()) MaskEditClePrimaire->insert(caractere);
            // Consumed even when refused, otherwise the field would insert the unfiltered
            // character itself.
            return true;
        }
    }
    return TFicheMacro::eventFilter(Objet, Evenement);
}
