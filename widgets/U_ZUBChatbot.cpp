/*
 * Starts and ends one external chatbot process, and places on a window the button that asks for
 * it. A click goes from TZUBChatbot through a wait window to the single THoteChatbot, which owns
 * the process and does nothing while it is running. Both sides read the shared settings of
 * ReglagesChatbot: the button when it is built, the host at each launch. The settings must
 * therefore be filled before a window creates its TZUBChatbot.
 */
#include "U_ZUBChatbot.h"

#include "U_Theme.h"

#include <TAttente.h>
#include <U_ZUBLog.h>
#include <ZubMessageDlg.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>
#include <QWidget>

#include <signal.h>
#include <sys/prctl.h>

TReglagesChatbot& ReglagesChatbot()
{
    // Built at the first call and returned by reference, so a change made by one caller is seen by
    // the others.
    static TReglagesChatbot reglages;
    return reglages;
}

QString ProgrammeChatbot()
{
    return QDir(ReglagesChatbot().RepertoireApplicationChatbot).filePath(QStringLiteral("ChatBot/ZUBChatBot"));
}

bool ProgrammeChatbotPresent()
{
    const QFileInfo programme(ProgrammeChatbot());
    return programme.isFile() && programme.isExecutable();
}

bool ChatbotPropose()
{
    const TReglagesChatbot& r = ReglagesChatbot();
    if (!r.ChatbotActif)
        return false;
    // With no application folder the marker file is not looked for, and ChatbotActif alone
    // decides.
    return r.RepertoireApplicationChatbot.isEmpty()
        || QFile::exists(QDir(r.RepertoireApplicationChatbot).filePath(QStringLiteral("ChatBot/chatbot.zub")));
}

THoteChatbot& THoteChatbot::Instance()
{
    static THoteChatbot hote;
    return hote;
}

THoteChatbot::~THoteChatbot()
{
    Fermer();
}

bool THoteChatbot::EnCours() const
{
    // A process still starting counts as running, so a second request during the start launches
    // nothing.
    return FProcessus && FProcessus->state() != QProcess::NotRunning;
}

qint64 THoteChatbot::IdProcessus() const
{
    return EnCours() ? FProcessus->processId() : 0;
}

void THoteChatbot::Ouvrir()
{
    if (EnCours())
        return;
    // Each new attempt clears the error of the previous one; a call that finds the process running
    // leaves it as it was.
    FEstEnErreur = false;
    if (!ProgrammeChatbotPresent()) {
        ZUBLog::Signaler(QStringLiteral("Chatbot introuvable : %1").arg(ProgrammeChatbot()));
        FEstEnErreur = true;
        ZubMessageDlg::Afficher(QStringLiteral("Impossible d'ouvrir le Chatbot. Veuillez réessayer ultérieurement."),
                                mtWarning, {mbOK});
        return;
    }
    // The initialiser of a static runs once, so repeated launches do not connect Fermer to
    // aboutToQuit again.
    static const bool arretBranche = [this] {
        // Ended before the application's objects go.
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, this, &THoteChatbot::Fermer);
        return true;
    }();
    (void)arretBranche;
    // Only a process that has ended, or null, can reach this point, because EnCours was tested
    // first.
    delete FProcessus;
    // The modifier runs in the child between fork and exec. The death signal applies to the
    // process that asks for it, so the call cannot be made from the parent, and the setting
    // survives the exec.
    FProcessus = new QProcess;
    // The chatbot ends with the program that started it, even when that one is killed.
    FProcessus->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    const QString programme = ProgrammeChatbot();
    // Counted before the start, so a launch that fails is included; a missing program returned
    // earlier and is not.
    ++FNbLancements;
    // Quotes hold an argument together: "a b" c gives two arguments, not three.
    FProcessus->start(programme, QProcess::splitCommand(ReglagesChatbot().ParametresChatbot));
    // Blocks until the process has started or failed. After a failure FProcessus stays allocated
    // but not running, and the next Ouvrir replaces it.
    if (!FProcessus->waitForStarted()) {
        ZUBLog::Signaler(QStringLiteral("Chatbot non lancé (%1) : %2").arg(programme, FProcessus->errorString()));
        FEstEnErreur = true;
        ZubMessageDlg::Afficher(QStringLiteral("Impossible d'ouvrir le Chatbot. Veuillez réessayer ultérieurement."),
                                mtWarning, {mbOK});
    }
}

void THoteChatbot::Fermer()
{
    if (!FProcessus)
        return;
    if (FProcessus->state() != QProcess::NotRunning) {
        // A QProcess should not be destroyed while its program runs, so the program is killed and
        // waited for before the delete.
        FProcessus->kill();
        FProcessus->waitForFinished();
    }
    delete FProcessus;
    // Null makes a second call harmless: Fermer runs at aboutToQuit and again from the destructor.
    FProcessus = nullptr;
}

TZUBChatbot::TZUBChatbot(QWidget* Fenetre) : QObject(Fenetre), FFenetre(Fenetre)
{
    const TReglagesChatbot& r = ReglagesChatbot();
    // value(0) gives an empty string even on an empty list, where indexing would not be valid.
    const bool comptabilite = r.ChatbotActif && !r.ProprietesCollabChatbot.value(0).isEmpty();
    FTitre = comptabilite ? QStringLiteral("Chatbot de la comptabilité") : QStringLiteral("Chatbot de ZUB Groupe");
    FTexte = comptabilite ? QStringLiteral("Ouverture du Chatbot de la comptabilité...") : QStringLiteral("Ouverture du Chatbot...");
    // The title and text are already set here, so AfficherChatBot works for a window that gets no
    // button.
    if (!comptabilite || !ChatbotPropose() || !Fenetre)
        return;
    FBouton = new QToolButton(Fenetre);
    FBouton->setObjectName(QStringLiteral("BoutonChatbot"));
    FBouton->setAutoRaise(true);
    FBouton->setFixedSize(20, 30);
    FBouton->setToolTip(QStringLiteral("Demande d'assistance"));
    const QIcon icone = IconeTheme(QStringLiteral("Commun\\Aide"));
    if (icone.isNull())
        FBouton->setText(QStringLiteral("?"));
    else
        FBouton->setIcon(icone);
    connect(FBouton, &QToolButton::clicked, this, &TZUBChatbot::AfficherChatBot);
    // The button is in no layout, so the window's resize and show events are watched to put it
    // back in its corner.
    Fenetre->installEventFilter(this);
    PlacerBouton();
}

void TZUBChatbot::PlacerBouton()
{
    if (FBouton && FFenetre) {
        // In a window 800 wide the 20 pixel button lands at x = 770, leaving 10 pixels on its
        // right.
        FBouton->move(FFenetre->width() - FBouton->width() - 10, 0);
        FBouton->raise();
    }
}

bool TZUBChatbot::eventFilter(QObject* Objet, QEvent* Evenement)
{
    if (Objet == FFenetre && (Evenement->type() == QEvent::Resize || Evenement->type() == QEvent::Show))
        PlacerBouton();
    // The event is only observed; the base class lets it go on to the window.
    return QObject::eventFilter(Objet, Evenement);
}

void TZUBChatbot::AfficherChatBot()
{
    THoteChatbot& hote = THoteChatbot::Instance();
    if (hote.EnCours())
        return;
    TAttente attente;
    attente.SetTitre(FTitre);
    attente.SetTexte(FTexte);
    // The reference to hote stays valid because the host is a static object, not a local one.
    attente.SurTraitement = [&hote](TAttente*) { hote.Ouvrir(); };
    attente.Executer();
}

void TZUBChatbot::ViderProprietesCollab()
{
    TReglagesChatbot& r = ReglagesChatbot();
    // An emptied first entry means windows built from now on get no button; buttons already made
    // stay.
    r.ProprietesCollabChatbot = QStringList(7, QString());
    r.ProprieteCollabChatbot = false;
}
