/*
 * Runs a long treatment behind a modal window with two progress bars. TDoubleBarreProgression owns
 * the window and forwards to it; Executer hands over the treatment and opens the dialog, whose
 * showing queues Activer, which calls the treatment and then queues the closing. The treatment
 * runs on the interface's own thread, so each setter processes pending events to let the window
 * repaint. An exception derived from std::exception is kept as text and shown when the window
 * closes, not passed on to Executer's caller.
 */
#include "U_DoubleBarreProgression.h"

#include <Exceptions.h>
#include <EGestion.h>
#include <ZubMessageDlg.h>

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

QProgressBar* Barre(const QString& Nom, int Haut, QWidget* Parent)
{
    auto* barre = new QProgressBar(Parent);
    barre->setObjectName(Nom);
    barre->setGeometry(8, Haut, 449, 16);
    barre->setTextVisible(false);
    barre->setRange(0, 0);
    barre->setValue(0);
    return barre;
}

// Keeps the value within the range: position 12 with a maximum of 10 shows 10. With no maximum the
// range becomes 0 to 1 and the value 0.
void Regler(QProgressBar* Barre, int Maximum, int Position)
{
    // A maximum of 0 would make the bar busy: it shows empty instead.
    Barre->setRange(0, qMax(1, Maximum));
    Barre->setValue(Maximum > 0 ? qBound(0, Position, Maximum) : 0);
}

} // namespace

TFormDoubleBarreProgression::TFormDoubleBarreProgression(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FormDoubleBarreProgression"));
    setWindowTitle(QStringLiteral("Fenêtre de double barre de progression"));
    // Asks for a title bar without a close button, in line with reject() doing nothing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(484, 140);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 484, 140);
    GroupBoxProgession = new QGroupBox(panel);
    GroupBoxProgession->setObjectName(QStringLiteral("GroupBoxProgession"));
    GroupBoxProgession->setGeometry(8, 8, 465, 121);
    LabelHaut = new QLabel(GroupBoxProgession);
    LabelHaut->setObjectName(QStringLiteral("LabelHaut"));
    LabelHaut->setGeometry(8, 16, 449, 17);
    ProgressBarreHaut = Barre(QStringLiteral("ProgressBarreHaut"), 40, GroupBoxProgession);
    LabelBas = new QLabel(GroupBoxProgession);
    LabelBas->setObjectName(QStringLiteral("LabelBas"));
    LabelBas->setGeometry(8, 64, 449, 17);
    ProgressBarreBas = Barre(QStringLiteral("ProgressBarreBas"), 88, GroupBoxProgession);
    // Barre leaves the range at 0 to 0, which Qt draws as a busy bar; this call makes it an empty
    // one.
    Regler(ProgressBarreHaut, 0, 0);
    Regler(ProgressBarreBas, 0, 0);
}

// Delivers every pending event, not just repaints, so timers and user input can run in the middle
// of the treatment. Code called from there must cope with that, as Activer does with FEnCours.
void TFormDoubleBarreProgression::Rafraichir()
{
    QApplication::processEvents();
}

void TFormDoubleBarreProgression::SetTitre(const QString& Valeur)
{
    FTitre = Valeur;
    setWindowTitle(Valeur);
    Rafraichir();
}

void TFormDoubleBarreProgression::SetIntituleHaut(const QString& Valeur)
{
    FIntituleHaut = Valeur;
    LabelHaut->setText(Valeur);
    Rafraichir();
}

void TFormDoubleBarreProgression::SetIntituleBas(const QString& Valeur)
{
    FIntituleBas = Valeur;
    LabelBas->setText(Valeur);
    Rafraichir();
}

// The position is stored as given and bounded only for display, so the maximum and the position
// may be set in either order: position 12 shows as 10 under a maximum of 10, then as 12 once the
// maximum is 20.
void TFormDoubleBarreProgression::SetMaxBarreHaut(int Valeur)
{
    FMaxBarreHaut = Valeur;
    Regler(ProgressBarreHaut, FMaxBarreHaut, FPositionBarreHaut);
    Rafraichir();
}

void TFormDoubleBarreProgression::SetMaxBarreBas(int Valeur)
{
    FMaxBarreBas = Valeur;
    Regler(ProgressBarreBas, FMaxBarreBas, FPositionBarreBas);
    Rafraichir();
}

void TFormDoubleBarreProgression::SetPositionBarreHaut(int Valeur)
{
    FPositionBarreHaut = Valeur;
    Regler(ProgressBarreHaut, FMaxBarreHaut, FPositionBarreHaut);
    Rafraichir();
}

void TFormDoubleBarreProgression::SetPositionBarreBas(int Valeur)
{
    FPositionBarreBas = Valeur;
    Regler(ProgressBarreBas, FMaxBarreBas, FPositionBarreBas);
    Rafraichir();
}

void TFormDoubleBarreProgression::SetSurTraitement(TTraitementDoubleBarre Traitement)
{
    FSurTraitement = std::move(Traitement);
}

void TFormDoubleBarreProgression::showEvent(QShowEvent* Evenement)
{
    QDialog::showEvent(Evenement);
    // Only a modal showing starts the treatment; a window shown through SetVisible alone just
    // displays what its caller sets. The zero timer lets the showing finish and the event loop
    // take over first.
    if (isModal()) QTimer::singleShot(0, this, [this] { Activer(); });
}

void TFormDoubleBarreProgression::Activer()
{
    // The treatment runs once per showing, even if the window is activated
    // again while it runs.
    if (!FSurTraitement || FEnCours) return;
    FEnCours = true;
    // Clears what an earlier run left, so that an old error is not shown again when the same
    // window is reused.
    FErreur.clear();
    FErreurSignalee = false;
    try {
        FSurTraitement(this);
    } catch (const std::exception& e) {
        FErreur = MessageException(e);
    }
    FEnCours = false;
    // The result is Accepted even after an error; the closing waits for the event loop, once this
    // method has returned.
    QTimer::singleShot(0, this, [this] { done(Accepted); });
}

// Escape and a close request both reach a QDialog through reject, so leaving it empty blocks them;
// done() remains the way out.
void TFormDoubleBarreProgression::reject()
{
    // The user cannot close the window.
}

void TFormDoubleBarreProgression::done(int Resultat)
{
    if (!FErreur.isEmpty() && !FErreurSignalee) {
        // Set before the message is shown, because the message may process events and a second
        // call to done() must not show it again.
        FErreurSignalee = true;
        ZubMessageDlg::Afficher(FErreur, mtError, {mbOK});
    }
    QDialog::done(Resultat);
}

// The window has no parent, so this object alone has to delete it.
TDoubleBarreProgression::TDoubleBarreProgression() : FForm(new TFormDoubleBarreProgression)
{
}

TDoubleBarreProgression::~TDoubleBarreProgression()
{
    delete FForm;
}

// The treatment is copied to the window here, so SurTraitement must be assigned before the call.
// exec() returns only once the window has closed.
void TDoubleBarreProgression::Executer()
{
    FForm->SetSurTraitement(SurTraitement);
    FForm->exec();
}

void TDoubleBarreProgression::SetTitre(const QString& Valeur)
{
    FForm->SetTitre(Valeur);
}

void TDoubleBarreProgression::SetIntituleHaut(const QString& Valeur)
{
    FForm->SetIntituleHaut(Valeur);
}

void TDoubleBarreProgression::SetIntituleBas(const QString& Valeur)
{
    FForm->SetIntituleBas(Valeur);
}

void TDoubleBarreProgression::SetMaxBarreHaut(int Valeur)
{
    FForm->SetMaxBarreHaut(Valeur);
}

void TDoubleBarreProgression::SetMaxBarreBas(int Valeur)
{
    FForm->SetMaxBarreBas(Valeur);
}

void TDoubleBarreProgression::SetPositionBarreHaut(int Valeur)
{
    FForm->SetPositionBarreHaut(Valeur);
}

void TDoubleBarreProgression::SetPositionBarreBas(int Valeur)
{
    FForm->SetPositionBarreBas(Valeur);
}

void TDoubleBarreProgression::SetVisible(bool Valeur)
{
    FForm->setVisible(Valeur);
}
