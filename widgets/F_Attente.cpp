#include "F_Attente.h"

#include "U_UnitesInsecables.h"

#include <TAttente.h>
#include <ZubMessageDlg.h>

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

namespace {

// How often the wait window puts itself back above the window it blocks.
constexpr int IntervalleGarde = 250;

} // namespace

TFormAttente::TFormAttente(TAttente& Proprietaire, std::function<void()> Traitement)
    : FProprietaire(Proprietaire), FTraitement(std::move(Traitement))
{
    setObjectName(QStringLiteral("FormAttente"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont police(QStringLiteral("Segoe UI"));
    police.setPointSize(8);
    setFont(police);
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    LabelEntete = new QLabel(Panel);
    LabelEntete->setObjectName(QStringLiteral("LabelEntete"));
    QFont gras = police;
    gras.setBold(true);
    LabelEntete->setFont(gras);
    LabelAttente = new QLabel(QStringLiteral("Traitement en cours..."), Panel);
    LabelAttente->setObjectName(QStringLiteral("LabelAttente"));
    LabelAttente->setWordWrap(true);
    LabelAttente->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    AdvProgressBar = new QProgressBar(Panel);
    AdvProgressBar->setObjectName(QStringLiteral("AdvProgressBar"));
    AdvProgressBar->setTextVisible(false);
    AdvProgressBar->setValue(0);
    BoutonAnnuler = new QPushButton(QStringLiteral("Annuler"), Panel);
    BoutonAnnuler->setObjectName(QStringLiteral("BoutonAnnuler"));
    // The treatment refreshes the window as it goes: the click reaches it between two steps.
    connect(BoutonAnnuler, &QPushButton::clicked, this, &TFormAttente::DemanderArret);
    Disposer(false, false);
}

// 329 by 65 with the text and the bar alone; taller with the heading line, the button, and a text
// longer than a line (shown whole: a wait says why and for how long at most).
void TFormAttente::Disposer(bool AvecEntete, bool AvecAnnuler)
{
    // A refresh that changes only the bar or leaves everything as it was lays nothing out again.
    const TDisposition disposition{AvecEntete, AvecAnnuler, LabelAttente->text()};
    if (disposition == FDisposition) return;
    FDisposition = disposition;
    const int texte = AvecEntete ? 27 : 20;
    const int hauteurTexte = qMax(17, LabelAttente->heightForWidth(311));
    const int barre = texte + hauteurTexte + 2;
    const int hauteur = AvecAnnuler ? barre + 18 + 8 + 25 + 8 : barre + 26;
    LabelEntete->setGeometry(8, 8, 311, 17);
    LabelEntete->setVisible(AvecEntete);
    LabelAttente->setGeometry(8, texte, 311, hauteurTexte);
    AdvProgressBar->setGeometry(8, barre, 313, 18);
    BoutonAnnuler->setGeometry(329 - 8 - 85, barre + 18 + 8, 85, 25);
    BoutonAnnuler->setVisible(AvecAnnuler);
    if (height() != hauteur || width() != 329) {
        setFixedSize(329, hauteur);
        Panel->setGeometry(0, 0, 329, hauteur);
    }
}

void TFormAttente::Appliquer()
{
    const TAttente& montree = FInvitees.isEmpty() ? FProprietaire : *FInvitees.last();
    const QString entete = montree.Entete().isEmpty() ? FProprietaire.Entete() : montree.Entete();
    LabelEntete->setText(entete);
    setWindowTitle(montree.Titre());
    LabelAttente->setText(UnitesInsecables(montree.Texte()));
    Disposer(!entete.isEmpty(), FProprietaire.Annulable());
    AdvProgressBar->setMaximum(qMax(0, montree.ValeurMax()));
    AdvProgressBar->setValue(qBound(0, montree.Position(), qMax(0, montree.ValeurMax())));
    AdvProgressBar->setVisible(montree.ValeurMax() > 0);
}

void TFormAttente::Accueillir(TAttente& Invitee)
{
    FInvitees.append(&Invitee);
    Appliquer();
}

void TFormAttente::Rendre(TAttente& Invitee)
{
    FInvitees.removeOne(&Invitee);
    Appliquer();
}

void TFormAttente::DemanderArret()
{
    if (!FProprietaire.Annulable() || FProprietaire.AnnulationDemandee()) return;
    if (!FProprietaire.QuestionArret.isEmpty()
        && ZubMessageDlg::Afficher(FProprietaire.QuestionArret, mtConfirmation, mbYesNo, 0, mrNo) != mrYes)
        return;
    FProprietaire.DemanderAnnulation();
    BoutonAnnuler->setEnabled(false);
    BoutonAnnuler->setText(QStringLiteral("Arrêt demandé..."));
}

// The window the wait blocks: the modal dialog the wait was started from (a preview over the list
// that opened it: the program's focus may still be on the list), else the active window, else the
// first shown. Made the wait window's transient parent, so that a window manager keeps the wait
// window above it.
void TFormAttente::Attacher()
{
    QWidget* bloquee = FModaleSousJacente && FModaleSousJacente->isVisible() ? FModaleSousJacente.data() : QApplication::activeWindow();
    if (!bloquee || bloquee == this)
        for (QWidget* fenetre : QApplication::topLevelWidgets())
            if (fenetre != this && fenetre->isVisible() && fenetre->windowType() != Qt::Popup
                && fenetre->windowType() != Qt::ToolTip) {
                bloquee = fenetre;
                break;
            }
    if (!bloquee || bloquee == this) return;
    winId();
    bloquee->winId();
    if (windowHandle() && bloquee->windowHandle()) windowHandle()->setTransientParent(bloquee->windowHandle());
}

void TFormAttente::Executer()
{
    // A dialog that started the wait stays under it: only a question shown since comes above.
    FModaleSousJacente = QApplication::activeModalWidget();
    Attacher();
    // Every other window of the program brought forward (a click on its title bar, the focus back
    // after a question) has the wait window brought back above it: a wait window hidden behind the
    // window it blocks leaves the program looking hung until the treatment ends.
    qApp->installEventFilter(this);
    const auto retirer = qScopeGuard([this] { qApp->removeEventFilter(this); });
    // A window manager may ignore the transient parent, and bring the blocked window forward
    // without any window of the program hearing of it: while the user works in the program, the
    // wait window puts itself back above, at each beat, whatever the window manager does.
    QTimer garde;
    connect(&garde, &QTimer::timeout, this, [this] {
        if (QGuiApplication::applicationState() == Qt::ApplicationActive) RamenerDevant();
    });
    garde.start(IntervalleGarde);
    if (FProprietaire.FermetureTransmise)
        ExecuterSansBloquer();
    else
        exec();
}

bool TFormAttente::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if ((Evenement->type() == QEvent::WindowActivate || Evenement->type() == QEvent::ZOrderChange) && Objet->isWidgetType()
        && Objet != this) {
        auto* fenetre = static_cast<QWidget*>(Objet);
        if (fenetre->isWindow() && isVisible() && fenetre != QApplication::activeModalWidget()
            && fenetre->windowType() != Qt::Popup && fenetre->windowType() != Qt::ToolTip && !FRamenerPrevu) {
            FRamenerPrevu = true;
            QTimer::singleShot(0, this, &TFormAttente::RamenerDevant);
        }
    }
    return TFicheMacro::eventFilter(Objet, Evenement);
}

// Above every other window of the program while it is the window the user is to look at. A
// question shown meanwhile (the stop question, an error, a password, a wait of its own, a message
// over one of these) is brought forward alone: raising the wait window first would put it above
// every window under that question, and hide the dialog the user comes back to once it is
// answered. A list or menu open in a window is left alone.
void TFormAttente::RamenerDevant()
{
    FRamenerPrevu = false;
    if (!isVisible() || QApplication::activePopupWidget()) return;
    QWidget* question = QApplication::activeModalWidget();
    if (question && question != this && question != FModaleSousJacente && question->isVisible())
        question->raise();
    else
        raise();
}

// A window blocked by a modal one never hears of a request to close it: Qt drops the request.
// Disabled, the other windows take no input, as under a modal window, but hear that request.
void TFormAttente::ExecuterSansBloquer()
{
    QList<QPointer<QWidget>> desactivees;
    for (QWidget* fenetre : QApplication::topLevelWidgets())
        if (fenetre != this && fenetre->isVisible() && fenetre->isEnabled()) {
            fenetre->setEnabled(false);
            desactivees << fenetre;
        }
    const auto retablir = qScopeGuard([&] {
        for (const QPointer<QWidget>& fenetre : std::as_const(desactivees))
            if (fenetre) fenetre->setEnabled(true);
    });
    QEventLoop boucle;
    connect(this, &QDialog::finished, &boucle, &QEventLoop::quit);
    setWindowModality(Qt::NonModal);
    show();
    boucle.exec(QEventLoop::DialogExec);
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
    // The window closes itself once its treatment has ended. Before, closing it is asking the
    // treatment to stop, as "Annuler" does, when it can be; otherwise nothing.
    if (FFermetureAutorisee)
        TFicheMacro::reject();
    else if (FTraitementEnCours)
        DemanderArret();
}
