// The wait window on screen: its treatment runs once after it is shown, a failure is shown once
// and the silent abort raised, wait windows nest, and dialogs opened by the treatment are answered.
#include "Fenetres.h"

#include <EGestion.h>
#include <Exceptions.h>
#include <F_Attente.h>
#include <JetConnexion.h>
#include <TAttente.h>
#include <ZubMessageDlg.h>

#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <thread>

namespace {

// The times a window is raised.
class TCompteurElevations : public QObject {
public:
    int Elevations = 0;
    bool eventFilter(QObject*, QEvent* Evenement) override
    {
        if (Evenement->type() == QEvent::ZOrderChange) ++Elevations;
        return false;
    }
};

// Handles events until Condition holds, 10 s at most.
void AttendreAuPlus10s(const std::function<bool()>& Condition)
{
    QEventLoop boucle;
    QTimer verification;
    QObject::connect(&verification, &QTimer::timeout, &boucle, [&] {
        if (Condition()) boucle.quit();
    });
    verification.start(10);
    QTimer::singleShot(10000, &boucle, &QEventLoop::quit);
    boucle.exec();
}

class AttenteFenetreTest : public FenetresTest {
protected:
    TAttente Attente{"AttenteImportation"};
};

TEST_F(AttenteFenetreTest, TraitementUneFoisFenetreAffichee)
{
    int appels = 0;
    bool visible = false;
    bool barreAvant = true;
    bool barreApres = false;
    QString texte;
    Attente.SurTraitement = [&](TAttente* Sender) {
        ++appels;
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        visible = fenetre->isVisible();
        barreAvant = fenetre->AdvProgressBar->isVisible();
        Sender->SetValeurMax(10);
        Sender->SetPosition(4);
        Sender->SetTexte("Dossier 4");
        barreApres = fenetre->AdvProgressBar->isVisible();
        texte = fenetre->LabelAttente->text();
        // A question answered: the treatment goes on and is not started again.
        Repondeur.Repondre("Oui");
        EXPECT_EQ(ZubMessageDlg::Afficher("Continuer ?", mtConfirmation, mbYesNo), mrYes);
    };
    Attente.Executer();
    EXPECT_EQ(appels, 1);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(barreAvant);
    EXPECT_TRUE(barreApres);
    EXPECT_EQ(texte, "Dossier 4");
    EXPECT_EQ(Interface->FenetreAttente(Attente), nullptr);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Boutons, (QStringList{"Oui", "Non"}));
}

// A cancellable wait window shows its heading and "Annuler"; a click, taken while the treatment
// refreshes the window, is a request the treatment reads; the next run starts without it.
TEST_F(AttenteFenetreTest, EnteteEtAnnulationDemandeeParLeBouton)
{
    Attente.SetAnnulable(true);
    bool demandeAvant = true, demandeApres = false, boutonVisible = false;
    QString entete;
    int hauteur = 0;
    Attente.SurTraitement = [&](TAttente* Sender) {
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        Sender->SetEntete(QStringLiteral("Dossier \"DUPONT\" (1/2)"));
        entete = fenetre->LabelEntete->isVisible() ? fenetre->LabelEntete->text() : QString();
        boutonVisible = fenetre->BoutonAnnuler->isVisible();
        hauteur = fenetre->height();
        demandeAvant = Sender->AnnulationDemandee();
        fenetre->BoutonAnnuler->click();
        Sender->SetTexte(QStringLiteral("Ligne 1 sur 2"));
        demandeApres = Sender->AnnulationDemandee();
        EXPECT_FALSE(fenetre->BoutonAnnuler->isEnabled());
    };
    Attente.Executer();
    EXPECT_EQ(entete, QStringLiteral("Dossier \"DUPONT\" (1/2)"));
    EXPECT_TRUE(boutonVisible);
    EXPECT_GT(hauteur, 65);
    EXPECT_FALSE(demandeAvant);
    EXPECT_TRUE(demandeApres);
    Attente.SurTraitement = [&](TAttente* Sender) { demandeAvant = Sender->AnnulationDemandee(); };
    Attente.Executer();
    EXPECT_FALSE(demandeAvant);
}

// A cancel, by "Annuler" or by the window's own close button, asks the owner's question first: "Non"
// leaves the treatment going, "Oui" cancels it. A window whose treatment cannot be cancelled
// ignores its closing and stays.
TEST_F(AttenteFenetreTest, FermerOuAnnulerPoseLaQuestionDuProprietaire)
{
    Attente.SetAnnulable(true);
    Attente.QuestionArret = QStringLiteral("Arrêter l'import ?");
    QList<bool> demandes;
    bool visibleApresFermeture = false;
    Attente.SurTraitement = [&](TAttente* Sender) {
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        Repondeur.Repondre("Non").Repondre("Oui");
        fenetre->close();
        Sender->Rafraichir();
        demandes << Sender->AnnulationDemandee();
        visibleApresFermeture = fenetre->isVisible();
        fenetre->close();
        demandes << Sender->AnnulationDemandee();
        // Asked once: a second close while the stop is on its way asks nothing.
        fenetre->BoutonAnnuler->click();
    };
    Attente.Executer();
    EXPECT_EQ(demandes, (QList<bool>{false, true}));
    EXPECT_TRUE(visibleApresFermeture);
    ASSERT_EQ(Repondeur.Messages().size(), 2);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, QStringLiteral("Arrêter l'import ?"));

    Attente.SetAnnulable(false);
    Attente.SurTraitement = [&](TAttente* Sender) {
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        fenetre->close();
        visibleApresFermeture = fenetre->isVisible();
        demandes << Sender->AnnulationDemandee();
    };
    Attente.Executer();
    EXPECT_TRUE(visibleApresFermeture);
    EXPECT_EQ(demandes.last(), false);
    EXPECT_EQ(Repondeur.Messages().size(), 2);
}

// A text longer than the window's width is shown whole over as many lines as it needs, the bar
// and "Annuler" below it; the window is the window above the one it blocks (its transient parent).
TEST_F(AttenteFenetreTest, TexteLongEntierEtFenetreAuDessusDeCelleQuElleBloque)
{
    QDialog principale;
    principale.setWindowTitle(QStringLiteral("Principale"));
    principale.show();
    Attente.SetAnnulable(true);
    const QString phrase = QStringLiteral("Le dossier \"DUPONT\" est en cours d'importation par un autre programme : l'import "
                                          "attend la fin de celui-ci (120 s au plus).");
    int hauteurUneLigne = 0, hauteurApres = 0;
    QRect etiquette, barre;
    int necessaire = 0;
    QWindow* parent = nullptr;
    Attente.SurTraitement = [&](TAttente* Sender) {
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        hauteurUneLigne = fenetre->height();
        Sender->SetTexte(phrase);
        etiquette = fenetre->LabelAttente->geometry();
        necessaire = fenetre->LabelAttente->heightForWidth(fenetre->LabelAttente->width());
        barre = fenetre->AdvProgressBar->geometry();
        hauteurApres = fenetre->height();
        parent = fenetre->windowHandle() ? fenetre->windowHandle()->transientParent() : nullptr;
    };
    Attente.Executer();
    EXPECT_GE(etiquette.height(), necessaire);
    EXPECT_GT(etiquette.height(), 17);
    EXPECT_GE(barre.top(), etiquette.bottom());
    EXPECT_GT(hauteurApres, hauteurUneLigne);
    EXPECT_EQ(parent, principale.windowHandle());
}

// A wait started from a modal dialog (the mail sent from a report's preview over its list) is
// attached to that dialog, not to the window the program's focus was left on: a click on the
// preview would otherwise bring it above the wait window for the whole wait (a window manager that
// keeps dialogs above their parent keeps it above the preview; the program brings it back above
// under one that does not).
TEST_F(AttenteFenetreTest, AttacheeALaModaleDontElleEstPartie)
{
    QDialog controles;
    controles.setWindowTitle(QStringLiteral("Contrôles"));
    controles.resize(700, 500);
    controles.show();
    QDialog apercu(&controles);
    apercu.setWindowTitle(QStringLiteral("Aperçu"));
    apercu.resize(500, 350);
    apercu.setModal(true);
    apercu.show();
    controles.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &apercu);
    TCompteurElevations compteur;
    QWindow* parent = nullptr;
    Attente.SurTraitement = [&](TAttente*) {
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        parent = fenetre->windowHandle() ? fenetre->windowHandle()->transientParent() : nullptr;
        // A click on the preview brings it forward, as a window manager does: the wait window
        // comes back above it, not once the wait is over.
        fenetre->installEventFilter(&compteur);
        apercu.raise();
        apercu.activateWindow();
        // A bound for a wait window left behind: the test fails rather than hangs.
        AttendreAuPlus10s([&] { return compteur.Elevations >= 1; });
        fenetre->removeEventFilter(&compteur);
    };
    Attente.Executer();
    EXPECT_EQ(parent, apercu.windowHandle());
    EXPECT_GE(compteur.Elevations, 1);
}

// Under a window manager that ignores the transient parent, the blocked window may come forward
// without the program hearing of it: while the program is in use, the wait window raises itself
// again on its own, with no other window activated or raised meanwhile.
TEST_F(AttenteFenetreTest, SeRemetAuDessusDElleMeme)
{
    QDialog principale;
    principale.show();
    principale.activateWindow();
    QCoreApplication::processEvents();
    TCompteurElevations compteur;
    bool actif = false;
    Attente.SurTraitement = [&](TAttente*) {
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        fenetre->activateWindow();
        QCoreApplication::processEvents();
        actif = QGuiApplication::applicationState() == Qt::ApplicationActive;
        fenetre->installEventFilter(&compteur);
        // A bound for a wait window that never raises itself: the test fails rather than hangs.
        AttendreAuPlus10s([&] { return compteur.Elevations >= 2; });
        fenetre->removeEventFilter(&compteur);
    };
    Attente.Executer();
    ASSERT_TRUE(actif);
    EXPECT_GE(compteur.Elevations, 2);
}

// A question shown during the wait (the password asked again, and an error over it) keeps the
// front at each beat, and the wait window stays where it is: raised, it would cover the password
// dialog the user comes back to once the error is read.
TEST_F(AttenteFenetreTest, UneQuestionPoseePendantLAttenteResteDevant)
{
    QDialog principale;
    principale.show();
    principale.activateWindow();
    QCoreApplication::processEvents();
    TCompteurElevations attente, erreur;
    bool actif = false;
    Attente.SurTraitement = [&](TAttente*) {
        TFormAttente* fenetre = Interface->FenetreAttente(Attente);
        ASSERT_NE(fenetre, nullptr);
        QDialog motDePasse(fenetre);
        motDePasse.setModal(true);
        motDePasse.show();
        QDialog message(&motDePasse);
        message.setModal(true);
        message.show();
        message.activateWindow();
        QCoreApplication::processEvents();
        actif = QGuiApplication::applicationState() == Qt::ApplicationActive;
        fenetre->installEventFilter(&attente);
        message.installEventFilter(&erreur);
        // A bound for a question never brought back: the test fails rather than hangs.
        AttendreAuPlus10s([&] { return erreur.Elevations >= 2; });
        fenetre->removeEventFilter(&attente);
        message.removeEventFilter(&erreur);
    };
    Attente.Executer();
    ASSERT_TRUE(actif);
    EXPECT_GE(erreur.Elevations, 2);
    EXPECT_EQ(attente.Elevations, 0);
}

// The paints each window gets while Actif is set; each paint also tries a statement, as a window
// reading its rows from a paint would, and keeps the refusal.
class TPeinturesPendantInstruction : public QObject {
public:
    explicit TPeinturesPendantInstruction(JetConnexion& Base) : FBase(Base) {}
    bool Actif = false;
    QHash<QObject*, int> Peintures;
    QStringList Refus;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override
    {
        if (Actif && Evenement->type() == QEvent::Paint) {
            ++Peintures[Objet];
            if (FBase.Executer(QStringLiteral("DELETE FROM T")) < 0) Refus << FBase.DerniereErreur();
        }
        return false;
    }

private:
    JetConnexion& FBase;
};

// Inside one long statement of the treatment (a dossier's upgrade step, a balance rebuilt in one
// query) the wait window and the window it blocks are painted, and a statement tried from a paint
// is refused: the long one ends whole.
TEST_F(AttenteFenetreTest, RepeinteAuMilieuDUneLongueInstruction)
{
    QTemporaryDir dossier;
    JetConnexion base;
    ASSERT_TRUE(base.Ouvrir(dossier.filePath(QStringLiteral("D_COMPTA.MDB")), true)) << base.DerniereErreur().toStdString();
    ASSERT_GE(base.Executer(QStringLiteral("CREATE TABLE T (A INTEGER)")), 0) << base.DerniereErreur().toStdString();
    QWidget principale;
    principale.resize(400, 300);
    principale.show();
    TPeinturesPendantInstruction peintures(base);
    principale.installEventFilter(&peintures);
    TFormAttente* fenetre = nullptr;
    qint64 lignes = -1;
    bool appelPendantInstruction = false;
    Attente.SurTraitement = [&](TAttente* Sender) {
        fenetre = Interface->FenetreAttente(Attente);
        fenetre->installEventFilter(&peintures);
        Sender->SetTexte(QStringLiteral("Mise à jour du dossier"));
        principale.update();
        // A call queued before the statement (a form's done(), which closes its queries) waits
        // for its end: run inside it, it could free the statement SQLite is running.
        QMetaObject::invokeMethod(&principale, [&] { appelPendantInstruction = peintures.Actif; }, Qt::QueuedConnection);
        peintures.Actif = true;
        // Some hundred thousand SQLite steps: the watcher is called many times, and its first call
        // repaints, however fast the machine.
        lignes = base.Executer(QStringLiteral("INSERT INTO T (A) SELECT X FROM (WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL "
                                              "SELECT X + 1 FROM N WHERE X < 50000) SELECT X FROM N)"));
        peintures.Actif = false;
    };
    Attente.Executer();
    EXPECT_EQ(lignes, 50000) << base.DerniereErreur().toStdString();
    EXPECT_GE(peintures.Peintures.value(fenetre), 1);
    EXPECT_GE(peintures.Peintures.value(&principale), 1);
    EXPECT_FALSE(appelPendantInstruction);
    ASSERT_FALSE(peintures.Refus.isEmpty());
    for (const QString& refus : std::as_const(peintures.Refus))
        EXPECT_TRUE(refus.startsWith(QStringLiteral("Requête refusée sur la base"))) << refus.toStdString();
}

// A picture of the whole screen taken at the wait window's second paint inside a statement: what
// the first turn of the watcher left on the display (scripts/screenshots, MELIX_CAPTURES).
class TPhotoPendantInstruction : public QObject {
public:
    QString Chemin;
    bool Actif = false;
    int Peintures = 0;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override
    {
        if (Actif && !Chemin.isEmpty() && Evenement->type() == QEvent::Paint && ++Peintures == 2) {
            EXPECT_TRUE(static_cast<QWidget*>(Objet)->screen()->grabWindow(0).save(Chemin)) << Chemin.toStdString();
        }
        return false;
    }
};

// A deletion of every line (a dossier emptied) is one step for SQLite when left to itself: the
// watcher must still get its turns. A window manager that keeps nothing above has raised the
// blocked window just before: inside the statement the wait window is put back above it, and both
// are painted, so that the user sees what a click reaches.
TEST_F(AttenteFenetreTest, RameneeDevantEtRepeintePendantUneSuppressionDeToutesLesLignes)
{
    QTemporaryDir dossier;
    JetConnexion base;
    ASSERT_TRUE(base.Ouvrir(dossier.filePath(QStringLiteral("D_COMPTA.MDB")), true)) << base.DerniereErreur().toStdString();
    ASSERT_GE(base.Executer(QStringLiteral("CREATE TABLE T (A INTEGER, B TEXT(20))")), 0) << base.DerniereErreur().toStdString();
    ASSERT_GE(base.Executer(QStringLiteral("CREATE INDEX T_A ON T (A)")), 0) << base.DerniereErreur().toStdString();
    // A picture needs a statement that outlasts two turns of the watcher, whatever the machine.
    TPhotoPendantInstruction photo;
    if (qEnvironmentVariableIsSet("MELIX_CAPTURES"))
        photo.Chemin = QDir(qEnvironmentVariable("MELIX_CAPTURES")).filePath(QStringLiteral("attente-suppression-rameneedevant.png"));
    const int nombre = photo.Chemin.isEmpty() ? 20000 : 400000;
    ASSERT_EQ(base.Executer(QStringLiteral("INSERT INTO T (A, B) SELECT X, 'ligne ' & X FROM (WITH RECURSIVE N(X) AS (SELECT 1 "
                                           "UNION ALL SELECT X + 1 FROM N WHERE X < %1) SELECT X FROM N)")
                                .arg(nombre)),
              nombre)
        << base.DerniereErreur().toStdString();
    Attente.SetAnnulable(true);
    // The main window told from the wait window on the picture: dark, and saying what it is.
    QWidget principale;
    principale.setWindowTitle(QStringLiteral("Fenêtre principale"));
    principale.setStyleSheet(QStringLiteral("background: #1f3a5f; color: white; font-size: 28px"));
    QLabel nomPrincipale(QStringLiteral("Fenêtre principale (élevée avant l'instruction)"), &principale);
    nomPrincipale.move(40, 40);
    principale.setGeometry(0, 0, 900, 700);
    principale.show();
    TPeinturesPendantInstruction peintures(base);
    principale.installEventFilter(&peintures);
    TCompteurElevations elevations;
    TFormAttente* fenetre = nullptr;
    qint64 lignes = -1;
    bool actif = false;
    Attente.SurTraitement = [&](TAttente* Sender) {
        fenetre = Interface->FenetreAttente(Attente);
        fenetre->installEventFilter(&peintures);
        fenetre->installEventFilter(&photo);
        Sender->SetEntete(QStringLiteral("Dossier \"DUPONT\""));
        Sender->SetTexte(QStringLiteral("Suppression des écritures du dossier"));
        fenetre->activateWindow();
        QCoreApplication::processEvents();
        actif = QGuiApplication::applicationState() == Qt::ApplicationActive;
        principale.raise();
        fenetre->installEventFilter(&elevations);
        peintures.Actif = true;
        photo.Actif = true;
        lignes = base.Executer(QStringLiteral("DELETE FROM T"));
        peintures.Actif = false;
        photo.Actif = false;
        fenetre->removeEventFilter(&elevations);
    };
    Attente.Executer();
    ASSERT_TRUE(actif);
    EXPECT_EQ(lignes, nombre) << base.DerniereErreur().toStdString();
    EXPECT_GE(elevations.Elevations, 1);
    EXPECT_GE(peintures.Peintures.value(fenetre), 1);
    EXPECT_GE(peintures.Peintures.value(&principale), 1);
    // Outside a wait, the deletion is SQLite's own, whole.
    ASSERT_EQ(base.Executer(QStringLiteral("INSERT INTO T (A) VALUES (1)")), 1);
    EXPECT_EQ(base.Executer(QStringLiteral("DELETE FROM T")), 1);
}

// A window whose paint fails inside a long statement: no message box there (its loop would handle
// every event in the middle of the statement); the statement ends whole.
class TPeintureEnEchec : public QObject {
public:
    bool Actif = false;
    int Echecs = 0;
    bool eventFilter(QObject*, QEvent* Evenement) override
    {
        if (Actif && Evenement->type() == QEvent::Paint) {
            ++Echecs;
            throw EGestion(QStringLiteral("peinture impossible"));
        }
        return false;
    }
};

TEST_F(AttenteFenetreTest, UnePeintureEnEchecPendantUneInstructionNeMontreRien)
{
    QTemporaryDir dossier;
    JetConnexion base;
    ASSERT_TRUE(base.Ouvrir(dossier.filePath(QStringLiteral("D_COMPTA.MDB")), true)) << base.DerniereErreur().toStdString();
    ASSERT_GE(base.Executer(QStringLiteral("CREATE TABLE T (A INTEGER)")), 0) << base.DerniereErreur().toStdString();
    QWidget principale;
    principale.resize(400, 300);
    principale.show();
    TPeintureEnEchec echec;
    principale.installEventFilter(&echec);
    qint64 lignes = -1;
    Attente.SurTraitement = [&](TAttente* Sender) {
        ASSERT_NE(Interface->FenetreAttente(Attente), nullptr);
        Sender->SetTexte(QStringLiteral("Mise à jour du dossier"));
        echec.Actif = true;
        lignes = base.Executer(QStringLiteral("INSERT INTO T (A) SELECT X FROM (WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL "
                                              "SELECT X + 1 FROM N WHERE X < 50000) SELECT X FROM N)"));
        echec.Actif = false;
    };
    Attente.Executer();
    EXPECT_EQ(lignes, 50000) << base.DerniereErreur().toStdString();
    EXPECT_GE(echec.Echecs, 1);
    EXPECT_TRUE(Repondeur.Messages().isEmpty());
}

TEST_F(AttenteFenetreTest, EchecMontreUneFoisPuisAbandonSilencieux)
{
    Attente.SurTraitement = [](TAttente*) { throw EConvertError("'x' n'est pas un nombre"); };
    Repondeur.Repondre("OK");
    EXPECT_THROW(Attente.Executer(), EAbort);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "'x' n'est pas un nombre");
    EXPECT_EQ(Repondeur.Messages()[0].Titre, "Erreur");

    // The treatment's own abort: no message.
    Attente.SurTraitement = [](TAttente*) { throw EAbort("abandon"); };
    EXPECT_THROW(Attente.Executer(), EAbort);
    EXPECT_EQ(Repondeur.Messages().size(), 1);
}

// A wait component run inside another's treatment (a dossier's documents synchronised while it is
// imported) shows in the window already there: one window, the inner caption and text over the
// outer heading and "Annuler", which still asks the outer treatment; the outer texts come back.
TEST_F(AttenteFenetreTest, FenetresImbriquees)
{
    TAttente interne("Interne");
    interne.SetTitre("Patientez");
    interne.SetTexte("Synchronisation");
    interne.SetAnnulable(true);
    Attente.SetAnnulable(true);
    Attente.SetTitre("Interface en cours...");
    Attente.SetEntete("Dossier \"DUPONT\" (1/2)");
    TFormAttente* dedans = nullptr;
    TFormAttente* dehors = nullptr;
    QString titre, texte, entete;
    bool annulationExterne = false;
    bool annulationInterne = true;
    interne.SurTraitement = [&](TAttente*) {
        dehors = Interface->FenetreAttente(Attente);
        dedans = Interface->FenetreAttente(interne);
        titre = dedans ? dedans->windowTitle() : QString();
        texte = dedans ? dedans->LabelAttente->text() : QString();
        entete = dedans ? dedans->LabelEntete->text() : QString();
        if (dedans) dedans->BoutonAnnuler->click();
        annulationExterne = Attente.AnnulationDemandee();
        annulationInterne = interne.AnnulationDemandee();
    };
    QString titreApres;
    Attente.SurTraitement = [&](TAttente*) {
        interne.Executer();
        titreApres = Interface->FenetreAttente(Attente)->windowTitle();
    };
    Attente.Executer();
    ASSERT_NE(dehors, nullptr);
    EXPECT_EQ(dedans, dehors);
    EXPECT_EQ(titre, "Patientez");
    EXPECT_EQ(texte, "Synchronisation");
    EXPECT_EQ(entete, "Dossier \"DUPONT\" (1/2)");
    EXPECT_TRUE(annulationExterne);
    EXPECT_FALSE(annulationInterne);
    EXPECT_EQ(titreApres, "Interface en cours...");
    EXPECT_EQ(Interface->FenetreAttente(interne), nullptr);
    Attente.SetEntete(QString());
    Attente.SetAnnulable(false);

    // The same component inside itself: shown once, the caller gets the silent abort.
    Attente.SurTraitement = [this](TAttente*) { Attente.Executer(); };
    Repondeur.Repondre("OK");
    EXPECT_THROW(Attente.Executer(), EAbort);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "TAttente.Executer() : AttenteImportation s'appelle lui-même");
}

TEST_F(AttenteFenetreTest, HorsDuFilPrincipalSansFenetre)
{
    TAttente* emetteur = &Attente;
    Attente.SurTraitement = [&](TAttente* Sender) {
        emetteur = Sender;
        Attente.SetTexte("stocké");
    };
    std::thread([&] { Attente.Executer(); }).join();
    EXPECT_EQ(emetteur, nullptr);
    EXPECT_EQ(Attente.Texte(), "stocké");
    EXPECT_TRUE(Repondeur.Messages().isEmpty());
}

} // namespace
