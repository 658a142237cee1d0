/*
 * Shows a warning whose texts and decisions come from an IFenetreCompteARebours, while the dialog
 * itself supplies only the widgets and a one-second timer. Executer starts the timer and blocks in
 * exec(); each tick passes through Seconde to the logic, and the captions are then read again. The
 * dialog ends accepted by the retry button or by the countdown, and rejected only when the logic
 * agrees.
 */
#include "F_CompteARebours.h"

#include "mdBUTTONS.h"

#include <FenetreCompteARebours.h>

#include <QApplication>
#include <QLabel>
#include <QStyle>

// Logique is kept by reference and called on every tick and click, so it must outlive the dialog.
// The widgets are children of the dialog, which deletes them.
TFormCompteARebours::TFormCompteARebours(IFenetreCompteARebours& Logique, QWidget* Parent)
    : QDialog(Parent), FLogique(Logique)
{
    setObjectName(QStringLiteral("FormErreurServeur"));
    setFixedSize(313, 105);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(8, 16, 49, 49);
    Image->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    LabelPatientez = new QLabel(FLogique.TexteConseil(), this);
    LabelPatientez->setObjectName(QStringLiteral("LabelPatientez"));
    LabelPatientez->setGeometry(72, 32, 236, 17);
    XPBitBtnReessayer = new TXPBitBtn(FLogique.CaptionReessayer(), this);
    XPBitBtnReessayer->setObjectName(QStringLiteral("XPBitBtnReessayer"));
    XPBitBtnReessayer->setGeometry(72, 72, 80, 25);
    XPBitBtnAnnuler = new TXPBitBtn(QStringLiteral("Annuler"), this);
    XPBitBtnAnnuler->setObjectName(QStringLiteral("XPBitBtnAnnuler"));
    XPBitBtnAnnuler->setGeometry(160, 72, 80, 25);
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

// The captions are refreshed before the first tick, otherwise the title would stay unset for a
// second. True means a retry by button or an action decided by the countdown; false means the user
// gave up.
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
    // The logic moves on first and the captions are read after it, so the window shows the state
    // that follows this second.
    const bool action = FLogique.SecondeEcoulee();
    Actualiser();
    if (action) {
        Timer.stop();
        accept();
    }
}

// Qt sends the Escape key and the closing of the window here as well as the cancel button, so none
// of them gets round the logic's consent.
void TFormCompteARebours::reject()
{
    // The logic pauses its countdown while it asks; a No lets it go on.
    if (FLogique.DemandeFermeture()) {
        Timer.stop();
        QDialog::reject();
    }
}
