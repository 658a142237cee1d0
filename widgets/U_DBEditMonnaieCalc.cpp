/*
 * Edits an amount held in a dataset field. Each printable key passes through FiltrerToucheMonnaie,
 * which swallows it, rewrites the whole text or lets a character through to TDBEdit. Pastes,
 * drops, input method commits and middle clicks all reach Coller, which is given keyPressEvent so
 * that the same rules apply. Without the focus, the field's formatted value is painted in place of
 * the edit's text. F12 lays a calculator over the edit, and its result returns through SurValider.
 */
#include "U_DBEditMonnaieCalc.h"

#include "U_EditMonnaie.h"

#include <FormatSettings.h>
#include <TDataSource.h>
#include <TField.h>
#include <TMemDataSet.h>
#include <U_CouleursQt.h>
#include <U_SaisieMonnaie.h>
#include <U_ZUBBdd.h>
#include <U_ZUBFormater.h>
#include <U_ZUBType.h>
#include <U_ZUBUtilsTheme.h>
#include <ZubMessageDlg.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int LongueurMontantCalc = 15;

// The calculator edit laid over its parent; it hides itself when it loses the focus.
class TIncrust : public TEditMonnaieCalc {
public:
    using TEditMonnaieCalc::TEditMonnaieCalc;

protected:
    void focusOutEvent(QFocusEvent* Evenement) override
    {
        TEditMonnaieCalc::focusOutEvent(Evenement);
        hide();
    }
};

} // namespace

TDBEditMonnaie::TDBEditMonnaie(QWidget* Parent) : TDBEdit(Parent)
{
    setMaxLength(LongueurMontantCalc);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TDBEditMonnaie::keyPressEvent(QKeyEvent* Evenement)
{
    // Arrows, Backspace, F12 and shortcuts carry no single printable character, so they skip the
    // amount rules.
    const QString texte = Evenement->text();
    if (texte.size() != 1 || !texte[0].isPrint()) {
        TDBEdit::keyPressEvent(Evenement);
        return;
    }
    TEtatSaisieMonnaie etat;
    etat.Texte = text();
    // The cursor may stand at either end of a selection, so its start is used: "23" selected in
    // "1234" gives 1 and a length of 2, whichever way it was dragged.
    etat.Curseur = hasSelectedText() ? selectionStart() : cursorPosition();
    etat.LongueurSelection = static_cast<int>(selectedText().size());
    etat.LectureSeule = isReadOnly();
    etat.QuatreDecimales = QuatreDecimales;
    const TResultatTouche r = FiltrerToucheMonnaie(texte[0], etat, FormatSettings().DecimalSeparator);
    if (r.Decision == TDecisionTouche::Consommee) return;
    if (r.Decision == TDecisionTouche::Remplace) {
        // setText does not emit textEdited, so TDBEdit's own write to the field does not run and
        // is done here. It also moves the cursor to the end, hence the repositioning after it.
        setText(r.Texte);
        setCursorPosition(r.Curseur);
        if (TField* champ = Field()) {
            ZUBBdd::EditerEnreg(*DataSource->DataSet());
            champ->SetAsString(r.Texte);
        }
        return;
    }
    // The filter may have changed the character, so a new event carries it to the base, which
    // inserts it and writes the field.
    QKeyEvent change(Evenement->type(), Evenement->key(), Evenement->modifiers(), QString(r.Caractere));
    TDBEdit::keyPressEvent(&change);
}

void TDBEditMonnaie::Coller(const QString& Texte)
{
    // The last callback puts a text back: Saisir writes edit and field together, but does nothing
    // without a field, and setText then changes the edit alone.
    CollerMontant(*this, Texte, QuatreDecimales ? 4 : ZUBFormater::NbDecimalesMonnaie.load(),
                  [this](QKeyEvent* Touche) { keyPressEvent(Touche); },
                  [this](const QString& Avant) { if (!Saisir(Avant)) setText(Avant); });
}

// The amount rules are in the keys, not in a filter of the text: every other road is a paste.
void TDBEditMonnaie::dropEvent(QDropEvent* Evenement)
{
    if (isReadOnly() || !Evenement->mimeData()->hasText()) {
        Evenement->ignore();
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(Evenement->position().toPoint()));
    Coller(Evenement->mimeData()->text());
    Evenement->acceptProposedAction();
}

void TDBEditMonnaie::inputMethodEvent(QInputMethodEvent* Evenement)
{
    const QString engage = Evenement->commitString();
    if (engage.isEmpty() || isReadOnly()) {
        TDBEdit::inputMethodEvent(Evenement);
        return;
    }
    // The base still gets the composition in progress, but not the committed text, which it would
    // insert without the amount rules.
    QInputMethodEvent sansEngage(Evenement->preeditString(), Evenement->attributes());
    TDBEdit::inputMethodEvent(&sansEngage);
    Coller(engage);
    Evenement->accept();
}

void TDBEditMonnaie::mouseReleaseEvent(QMouseEvent* Evenement)
{
    // The base would insert the mouse selection itself on release, so it is not called for this
    // button.
    if (Evenement->button() == Qt::MiddleButton && !isReadOnly() && QApplication::clipboard()->supportsSelection()) {
        if (const QString selection = QApplication::clipboard()->text(QClipboard::Selection); !selection.isEmpty()) Coller(selection);
        Evenement->accept();
        return;
    }
    TDBEdit::mouseReleaseEvent(Evenement);
}

void TDBEditMonnaie::paintEvent(QPaintEvent* Evenement)
{
    const TField* champ = Field();
    if (hasFocus() || !champ) {
        TDBEdit::paintEvent(Evenement);
        return;
    }
    QPainter peintre(this);
    peintre.fillRect(rect(), palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    // An empty field stays blank instead of showing an amount.
    if (champ->Text().isEmpty()) return;
    const Currency montant = champ->AsCurrency();
    peintre.setPen(!isEnabled() ? palette().color(QPalette::Disabled, QPalette::Text)
                                : VersQColor(montant >= Currency() ? ZUBUtilsTheme::ObtenirCouleurMontantPositif()
                                                                   : ZUBUtilsTheme::ObtenirCouleurMontantNegatif()));
    const QString texte = ZUBFormater::Nombre(montant.ToDouble(), QuatreDecimales ? ztc4Decimales : ztcMonnetaire);
    peintre.drawText(rect().adjusted(0, 2, -2, 0), Qt::AlignRight | Qt::AlignVCenter, texte);
}

TDBEditMonnaieCalc::TDBEditMonnaieCalc(QWidget* Parent) : TDBEditMonnaie(Parent), FIncrust(new TIncrust(this))
{
    // A child created before its parent is shown would appear along with it.
    FIncrust->hide();
    connect(FIncrust, &TEditMonnaieCalc::SurValider, this, &TDBEditMonnaieCalc::SurValider);
}

void TDBEditMonnaieCalc::keyPressEvent(QKeyEvent* Evenement)
{
    TDBEditMonnaie::keyPressEvent(Evenement);
    if (Evenement->key() != Qt::Key_F12) return;
    // Sized at each opening, since the edit may have been resized in between.
    FIncrust->setGeometry(0, 0, width(), height());
    FIncrust->show();
    FIncrust->raise();
    FIncrust->SetMontant(ZUBChaine::ConvertirChaineEnCurr(text()));
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(FIncrust, &f12);
    FIncrust->selectAll();
    // The overlay hides on losing the focus, so it must hold it for a click elsewhere to close it.
    FIncrust->setFocus();
}

void TDBEditMonnaieCalc::SurValider(Currency Montant)
{
    // Zero passes even with NegInterdit set; -5 then brings the message and leaves the field
    // unchanged.
    if (Montant >= Currency() || !NegInterdit) {
        if (TField* champ = Field()) {
            ZUBBdd::EditerEnreg(*DataSource->DataSet());
            champ->SetAsCurrency(Montant);
            // Writing the field does not change the edit's text, so it is read back.
            Rafraichir();
        }
    } else {
        ZubMessageDlg::Afficher(QStringLiteral("Montant négatif interdit."), mtInformation, {mbOK});
    }
    FIncrust->hide();
}
