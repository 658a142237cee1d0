/*
 * Runs a modal countdown window for a logic object that supplies the texts and takes the
 * decisions. Executer reads the texts, starts the one-second timer and blocks in exec; each tick
 * goes through Seconde to the logic, after which the texts are read again. The window ends
 * accepted, by the action button or by a tick that did the action, or rejected once the logic
 * agrees to close. The logic is held by reference and must outlive the window.
 */
#include "F_CompteARebours.h"

#include "mdBUTTONS.h"

#include <FenetreCompteARebours.h>

#include <QApplication>
#include <QLabel>
#include <QStyle>

TFormCompteARebours::TFormCompteARebours(IFenetreCompteARebours& Logique, QWidget* Parent)
    : QDialog(Parent), FLogique(Logique)
{
    setObjectName(QStringLiteral("FormErreurServeur"));
    setFixedSize(313, 105);
    QFont police(QStringLiteral("MS Sans Serif"));
    police.setPointSize(8);
    setFont(police);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(8, 16, 49, 49);
    Image->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    LabelPatientez = new QLabel(FLogique.TexteConseil(), this);
    LabelPatientez->setObjectName(QStringLiteral("LabelPatientez"));
    // The advice wraps where this system's font is wider than the one the window was drawn for.
    LabelPatientez->setGeometry(72, 22, 233, 36);
    LabelPatientez->setWordWrap(true);
    XPBitBtnReessayer = new TXPBitBtn(FLogique.CaptionReessayer(), this);
    XPBitBtnReessayer->setObjectName(QStringLiteral("XPBitBtnReessayer"));
    XPBitBtnReessayer->setGeometry(72, 72, 80, 25);
    XPBitBtnAnnuler = new TXPBitBtn(QStringLiteral("Annuler"), this);
    XPBitBtnAnnuler->setObjectName(QStringLiteral("XPBitBtnAnnuler"));
    XPBitBtnAnnuler->setGeometry(160, 72, 80, 25);
    // "Réessayer [30]" fits whatever the font.
    const int largeur = qMax(80, XPBitBtnReessayer->fontMetrics().horizontalAdvance(QStringLiteral("Réessayer [30]")) + 12);
    // At the minimum width of 80, Annuler lands at 72 + 80 + 8 = 160, its place above; a wider
    // font pushes it right.
    XPBitBtnReessayer->setGeometry(72, 72, largeur, 25);
    XPBitBtnAnnuler->move(72 + largeur + 8, 72);
    XPBitBtnAnnuler->SetCancel(true);
    setTabOrder(XPBitBtnReessayer, XPBitBtnAnnuler);
    Timer.setInterval(1000);
    connect(&Timer, &QTimer::timeout, this, &TFormCompteARebours::Seconde);
    connect(XPBitBtnReessayer, &QPushButton::clicked, this, [this] {
        FLogique.Reessayer();
        Timer.stop();
        accept();
    });
    connect(XPBitBtnAnnuler, &QPushButton::clicked, this, &TFormCompteARebours::reject);
}

bool TFormCompteARebours::Executer()
{
    Actualiser();
    Timer.start();
    const bool action = exec() == Accepted;
    Timer.stop();
    return action;
}

void TFormCompteARebours::Actualiser()
{
    setWindowTitle(FLogique.Caption());
    XPBitBtnReessayer->setText(FLogique.CaptionReessayer());
}

void TFormCompteARebours::Seconde()
{
    // The logic counts first, so that the texts read next show the new number.
    const bool action = FLogique.SecondeEcoulee();
    Actualiser();
    if (action) {
        Timer.stop();
        accept();
    }
}

// Annuler, Escape and the title bar's close all come here, so none of them skips the question.
void TFormCompteARebours::reject()
{
    // The logic pauses its countdown while it asks; a No lets it go on.
    if (FLogique.DemandeFermeture()) {
        Timer.stop();
        QDialog::reject();
    }
}
