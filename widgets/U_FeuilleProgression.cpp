/*
 * Runs a counted loop inside a modal window's own event loop. Executer builds the window on its
 * stack, pushes the stored title, text and limits into it, then blocks in exec. Showing the window
 * queues Boucle, which steps the value, calls the handler and finally queues the closing that lets
 * exec return. FForm links the two classes and is set only during Executer, so the setters work
 * with or without a window.
 */
#include "U_FeuilleProgression.h"

#include "U_CouleursQt.h"
#include "mdBUTTONS.h"

#include <CouleurForcee.h>
#include <EGestion.h>
#include <Exceptions.h>
#include <TScopeExit.h>
#include <ZubMessageDlg.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TFormProgression::TFormProgression(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormProgression"));
    setWindowTitle(QStringLiteral("Patientez..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(338, 95);
    PanelProgression = new QFrame(this);
    PanelProgression->setObjectName(QStringLiteral("PanelProgression"));
    PanelProgression->setGeometry(0, 0, 338, 55);
    LabelInfos = new QLabel(PanelProgression);
    LabelInfos->setObjectName(QStringLiteral("LabelInfos"));
    LabelInfos->setGeometry(8, 8, 320, 17);
    AdvProgressBar = new QProgressBar(PanelProgression);
    AdvProgressBar->setObjectName(QStringLiteral("AdvProgressBar"));
    AdvProgressBar->setGeometry(9, 29, 320, 18);
    AdvProgressBar->setTextVisible(false);
    PanelAnnuler = new QFrame(this);
    PanelAnnuler->setObjectName(QStringLiteral("PanelAnnuler"));
    PanelAnnuler->setGeometry(0, 55, 338, 40);
    BitBtnAnnuler = new TXPBitBtn(QStringLiteral("&Annuler"), PanelAnnuler);
    BitBtnAnnuler->setObjectName(QStringLiteral("BitBtnAnnuler"));
    BitBtnAnnuler->setGeometry(132, 8, 75, 25);
    BitBtnAnnuler->SetCancel(true);
    BitBtnAnnuler->setCursor(Qt::ArrowCursor);
    if (CouleurForcee() != 0) {
        for (QFrame* panneau : {PanelProgression, PanelAnnuler}) {
            QPalette palette = panneau->palette();
            palette.setColor(QPalette::Window, VersQColor(CouleurForcee()));
            panneau->setPalette(palette);
            panneau->setAutoFillBackground(true);
        }
    }
}

void TFormProgression::showEvent(QShowEvent* Evenement)
{
    QDialog::showEvent(Evenement);
    // The zero timer delays the call until control is back in the event loop; called directly, the
    // whole loop would run inside the show event.
    QTimer::singleShot(0, this, [this] {
        if (SurActivation) SurActivation();
    });
}

void TFormProgression::reject()
{
    // Only the loop closes the window; Escape presses Annuler when it is shown.
    if (BitBtnAnnuler->isVisible()) BitBtnAnnuler->click();
}

void TFeuilleProgression::SetTitre(const QString& Valeur)
{
    FTitre = Valeur;
    if (FForm) FForm->setWindowTitle(Valeur);
}

void TFeuilleProgression::SetTexte(const QString& Valeur)
{
    FTexte = Valeur;
    if (FForm) FForm->LabelInfos->setText(Valeur);
}

void TFeuilleProgression::SetBoutonAnnuler(bool Valeur)
{
    FBoutonAnnuler = Valeur;
    if (FForm) FForm->PanelAnnuler->setVisible(Valeur);
}

void TFeuilleProgression::SetValeurMaxi(int Valeur)
{
    FValeurMaxi = Valeur;
    if (FForm) FForm->AdvProgressBar->setMaximum(qMax(0, Valeur));
    // With the window present, the bar's maximum must be set before this, as SetValeur reads it.
    SetValeur(0);
}

void TFeuilleProgression::SetValeur(int Valeur)
{
    FValeur = Valeur;
    if (FForm && FForm->AdvProgressBar->maximum() > 0) {
        // The bar is capped at its maximum, but FValeur keeps the real value: 15 with a maximum of
        // 10 shows 10 and still ends Boucle.
        FForm->AdvProgressBar->setValue(qMin(Valeur, FForm->AdvProgressBar->maximum()));
        QApplication::processEvents();
    }
}

void TFeuilleProgression::Rafraichir()
{
    if (FForm) FForm->repaint();
}

void TFeuilleProgression::Executer()
{
    FAnnuler = false;
    if (FValeurMaxi <= 0) return;
    FEnCours = false;
    TFormProgression fenetre;
    FForm = &fenetre;
    // Declared after the window, so it runs before the window is destroyed and FForm never
    // dangles, even when an exception passes.
    TScopeExit fin([this] { FForm = nullptr; });
    fenetre.SurActivation = [this] { Boucle(); };
    QObject::connect(fenetre.BitBtnAnnuler, &QPushButton::clicked, [this] { FAnnuler = true; });
    // Each setter is given its own stored value again, this time with FForm set, so that it
    // reaches the controls.
    SetTitre(FTitre);
    SetTexte(FTexte);
    SetValeurMaxi(FValeurMaxi);
    SetBoutonAnnuler(FBoutonAnnuler);
    fenetre.exec();
}

void TFeuilleProgression::Boucle()
{
    // FEnCours stops a second start if the window is shown again while events are processed inside
    // the loop.
    if (FEnCours || FValeurMaxi <= 0 || !FForm) return;
    FEnCours = true;
    TFormProgression* fenetre = FForm;
    fenetre->setCursor(Qt::WaitCursor);
    fenetre->repaint();
    try {
        SetValeur(0);
        // A step handler that moves the value past the maximum ends the loop
        // too.
        do {
            // Counts on from whatever the handler left in FValeur; with a maximum of 3 and an idle
            // handler, the steps are 1, 2 and 3.
            SetValeur(FValeur + 1);
            if (SurIncrementationValeur) SurIncrementationValeur(this);
            // Lets a click made during the handler set FAnnuler before the loop condition reads
            // it.
            if (FBoutonAnnuler) QApplication::processEvents();
        } while (FValeur < FValeurMaxi && !FAnnuler);
    } catch (const std::exception& e) {
        fenetre->unsetCursor();
        AfficherMessage(MessageException(e), mtError, {mbOK});
    }
    fenetre->unsetCursor();
    // Calls done directly because reject only presses the cancel button.
    QTimer::singleShot(0, fenetre, [fenetre] { fenetre->done(QDialog::Accepted); });
}
