// The windows of the firm opening on the offscreen platform: the firm and collaborator choice with
// its password tries, and the portal log-in's key filter and cancel.
#include "../communs/CabinetTest.h"
#include "F_AccesEntreprise.h"
#include "F_OuvrirCabinet.h"
#include "U_FenetresEnvironnementQt.h"
#include "VoiesDeSaisie.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Reuses an existing qApp because Qt allows one application object per process, and keeps it in a
// static pointer for later calls.
QApplication& Application()
{
    // QApplication refers to argc and argv as long as it lives, so they must outlast this call.
    static int argc = 1;
    static char nom[] = "tests_environment_widgets";
    static char* argv[] = {nom, nullptr};
    // Other test files of this program may have made it first.
    static QApplication* application = qApp ? qApp : new QApplication(argc, argv);
    return *application;
}

// Runs Action once the modal loop that comes next has started.
void PendantAffichage(std::function<void()> Action)
{
    // The application is the timer's context object, so the action runs in its thread. Locals
    // captured by reference stay valid because the test is still blocked in its modal call when
    // the action runs.
    QTimer::singleShot(0, &Application(), std::move(Action));
}

// Gives null when no modal window is open or when it is of another type, so callers assert on the
// result before using it.
template <class TFenetre>
TFenetre* FenetreActive()
{
    return qobject_cast<TFenetre*>(QApplication::activeModalWidget());
}

} // namespace

TEST(FenetresEnvironnement, ChoixDuCabinetEtDuCollaborateur)
{
    Application();
    TCabinetTest t;
    // The firm is made first, as the parameter needs its configuration file's path; the commons
    // are initialised after that.
    t.Creer(DescriptionTest(QString()));
    ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + t.Cabinet.FichierConfiguration});
    DataModuleBDDCommun().InitialiserCommun();
    InstallerFenetresEnvironnementQt();
    // Queued ahead for the message that the wrong password brings up inside the modal window.
    t.Scenario->Repondre(mrOk);
    QStringList collaborateurs;
    PendantAffichage([&] {
        auto* fenetre = FenetreActive<TFenetreOuvrirCabinet>();
        ASSERT_NE(fenetre, nullptr);
        EXPECT_EQ(fenetre->ComboBoxCabinet->currentText(), QStringLiteral("1 Cabinet de démonstration"));
        for (int i = 0; i < fenetre->ComboBoxCollaborateur->count(); ++i)
            collaborateurs << fenetre->ComboBoxCollaborateur->itemText(i);
        // Entry 1 is "JEAN DUPONT Jean"; entry 0 is the administrator.
        fenetre->ComboBoxCollaborateur->setCurrentIndex(1);
        fenetre->EditMDP->setText(QStringLiteral("faux"));
        // The message is answered by the scenario before click() returns, so the next lines
        // already see the result: the window is still open and the password field is emptied.
        fenetre->BitBtnOk->click();
        EXPECT_TRUE(fenetre->isVisible());
        EXPECT_TRUE(fenetre->EditMDP->text().isEmpty());
        // The right password holds spaces, double quotes and a backslash, characters that a
        // careless quoting on the way to the comparison would alter.
        fenetre->EditMDP->setText(QStringLiteral("mot \"de\" pa\\sse"));
        // Accepted this time, which ends the modal loop and lets SelectionnerCabinet return.
        fenetre->BitBtnOk->click();
    });
    TInfosConnexionCabinet infos;
    ASSERT_TRUE(ZUBCabinet::SelectionnerCabinet(infos));
    EXPECT_EQ(collaborateurs, (QStringList{"ADMIN Administrateur", "JEAN DUPONT Jean"}));
    EXPECT_EQ(infos.CodeCollaborateur, QStringLiteral("JEAN"));
    // The refusal is still the last message, so the second try raised none.
    EXPECT_EQ(t.Scenario->Dialogues().last().Message, QStringLiteral("Mot de passe incorrect !"));
}

// The password given by /MDPC= stands in the window, whose first row is at its top; OK alone opens.
TEST(FenetresEnvironnement, LeMotDePasseDeLaLigneDeCommandeEstPropose)
{
    Application();
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    // The whole parameter is one list item, so its spaces and quotes are not split as a shell
    // would do.
    ZUBParametre::Initialiser({QStringLiteral("/FICHIERCONFIG=") + t.Cabinet.FichierConfiguration,
                               QStringLiteral("/MDPC=mot \"de\" pa\\sse")});
    DataModuleBDDCommun().InitialiserCommun();
    InstallerFenetresEnvironnementQt();
    PendantAffichage([&] {
        auto* fenetre = FenetreActive<TFenetreOuvrirCabinet>();
        ASSERT_NE(fenetre, nullptr);
        EXPECT_EQ(fenetre->EditMDP->text(), QStringLiteral("mot \"de\" pa\\sse"));
        // geometry() is relative to the parent widget, so the limit of 30 pixels does not depend
        // on where the window stands on the screen.
        EXPECT_LT(fenetre->ComboBoxCabinet->geometry().top(), 30);
        // Choosing the collaborator must leave the proposed password in place, since nothing is
        // typed before OK.
        fenetre->ComboBoxCollaborateur->setCurrentIndex(1);
        fenetre->BitBtnOk->click();
    });
    TInfosConnexionCabinet infos;
    ASSERT_TRUE(ZUBCabinet::SelectionnerCabinet(infos));
    EXPECT_EQ(infos.CodeCollaborateur, QStringLiteral("JEAN"));
    // No answer was queued in this test: the opening has to succeed without a message.
    EXPECT_TRUE(t.Scenario->Dialogues().isEmpty());
    // The parameters are set through a static call and outlive the test, so the password is
    // removed for the tests that follow.
    ZUBParametre::Initialiser(QStringList());
}

TEST(FenetresEnvironnement, ConnexionAuPortail)
{
    Application();
    TCabinetTest t;
    ZUBParametre::Initialiser(QStringList());
    InstallerFenetresEnvironnementQt();
    PendantAffichage([] {
        auto* fenetre = FenetreActive<TFenetreAccesEntreprise>();
        ASSERT_NE(fenetre, nullptr);
        EXPECT_EQ(fenetre->windowTitle(), QStringLiteral("Login"));
        for (const QString& touche : {QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("b")}) {
            // The key code is 0, so the character reaches the field through the event's text
            // alone.
            QKeyEvent appui(QEvent::KeyPress, 0, Qt::NoModifier, touche);
            QApplication::sendEvent(fenetre->EditLogin, &appui);
        }
        // The space is dropped and the letters are put in capitals: "a", " ", "b" leave "AB".
        EXPECT_EQ(fenetre->EditLogin->text(), QStringLiteral("AB"));
        // Pasted, as typed.
        QApplication::clipboard()->setText(QStringLiteral("c d"));
        // Ctrl+V comes with a control character as its text; the key filter has to let it through
        // for the paste to happen.
        QKeyEvent coller(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        QApplication::sendEvent(fenetre->EditLogin, &coller);
        // "c d" is appended to "AB" after the same treatment, giving "ABCD".
        EXPECT_EQ(fenetre->EditLogin->text(), QStringLiteral("ABCD"));
        EXPECT_EQ(fenetre->EditMDP->echoMode(), QLineEdit::Password);
        // Dropped or composed, as typed.
        for (QLineEdit* zone : {fenetre->EditLogin, fenetre->EditMDP})
            EXPECT_EQ(VoieHorsFiltre(zone, QStringLiteral("é b/c")).toStdString(), "") << zone->objectName().toStdString();
        // Closes the window so that ShowModal returns, with mrCancel as its result.
        fenetre->BitBtnAnnuler->click();
    });
    TFormAccesEntreprise fiche;
    EXPECT_EQ(fiche.ShowModal(), mrCancel);
}
