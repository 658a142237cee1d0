#include "F_Attente.h"

#include <TAttente.h>

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

TFormAttente::TFormAttente(TAttente& Proprietaire, std::function<void()> Traitement)
    : FProprietaire(Proprietaire), FTraitement(std::move(Traitement))
{
    setObjectName(QStringLiteral("FormAttente"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(329, 65);
    QFont police(QStringLiteral("Segoe UI"));
    police.setPointSize(8);
    setFont(police);
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setGeometry(0, 0, 329, 65);
    LabelAttente = new QLabel(QStringLiteral("Traitement en cours..."), Panel);
    LabelAttente->setObjectName(QStringLiteral("LabelAttente"));
    LabelAttente->setGeometry(8, 20, 311, 17);
    AdvProgressBar = new QProgressBar(Panel);
    AdvProgressBar->setObjectName(QStringLiteral("AdvProgressBar"));
    AdvProgressBar->setGeometry(8, 39, 313, 18);
    AdvProgressBar->setTextVisible(false);
    AdvProgressBar->setValue(0);
}

void TFormAttente::Appliquer()
{
    setWindowTitle(FProprietaire.Titre());
    LabelAttente->setText(FProprietaire.Texte());
    AdvProgressBar->setMaximum(qMax(0, FProprietaire.ValeurMax()));
    AdvProgressBar->setValue(qBound(0, FProprietaire.Position(), qMax(0, FProprietaire.ValeurMax())));
    AdvProgressBar->setVisible(FProprietaire.ValeurMax() > 0);
}

void TFormAttente::Activate()
{
    if (FTraitementEnCours) return;
    FTraitementEnCours = true;
    setCursor(Qt::WaitCursor);
    repaint();
    try {
        FTraitement();
    } catch (...) {
        // Nothing may cross the event loop: the caller raises it again.
        FEchec = std::current_exception();
    }
    unsetCursor();
    QTimer::singleShot(0, this, [this] {
        FFermetureAutorisee = true;
        done(Accepted);
    });
}

void TFormAttente::reject()
{
    // The user cannot close the window: it closes itself.
    if (FFermetureAutorisee) TFicheMacro::reject();
}
