// The application's guard of user actions: an exception that leaves a click's handler is shown as
// an error and the program goes on; EAbort stays silent; EArretApplication ends the loop with its
// code.
#include "Fenetres.h"

#include <EGestion.h>
#include <Exceptions.h>

#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class GardeActionsTest : public FenetresTest {
protected:
    // A window whose button runs Action when clicked with the mouse (through the event loop).
    void Cliquer(const std::function<void()>& Action)
    {
        QPushButton bouton(QStringLiteral("Valider"));
        QObject::connect(&bouton, &QPushButton::clicked, &bouton, Action);
        bouton.show();
        QTest::mouseClick(&bouton, Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(GardeActionsTest, UneExceptionDUnClicEstAfficheeEtLeProgrammeContinue)
{
    Repondeur.Repondre(QStringLiteral("OK"));
    int clics = 0;
    EXPECT_NO_THROW(Cliquer([&clics] {
        ++clics;
        throw EConvertError(QStringLiteral("'12.5' n'est pas une valeur numérique correcte"));
    }));
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, QStringLiteral("'12.5' n'est pas une valeur numérique correcte"));
    EXPECT_EQ(Repondeur.Messages()[0].Boutons, QStringList{QStringLiteral("OK")});
    // The next click runs as usual: nothing of the first one is left behind.
    Cliquer([&clics] { ++clics; });
    EXPECT_EQ(clics, 2);
    EXPECT_EQ(Repondeur.Messages().size(), 1);
    QFile rapport(Dossier.filePath("rapport.rpt"));
    ASSERT_TRUE(rapport.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(rapport.readAll()).contains(QStringLiteral("n'est pas une valeur")));
}

TEST_F(GardeActionsTest, UnAbandonEstSilencieuxEtUnArretFinitLaBoucleAvecSonCode)
{
    Cliquer([] { throw EAbort(QStringLiteral("Opération abandonnée")); });
    EXPECT_TRUE(Repondeur.Messages().isEmpty());

    // The application's own loop, which leaves nothing of the end behind for the next loops.
    QTimer::singleShot(0, &Application(), [] { throw EArretApplication(3); });
    EXPECT_EQ(QCoreApplication::exec(), 3);
    EXPECT_TRUE(Repondeur.Messages().isEmpty());
}

// A window whose closing validates what was typed, and whose validation refuses.
class FenetreQuiValideEnFermant : public QWidget {
protected:
    void closeEvent(QCloseEvent*) override
    {
        throw EConvertError(QStringLiteral("'12.5' n'est pas une valeur numérique correcte"));
    }
};

TEST_F(GardeActionsTest, UneFermetureQuiEchoueLaisseLaFenetreOuverte)
{
    // Closed anyway, the window would lose what the failed validation was to save.
    Repondeur.Repondre(QStringLiteral("OK"));
    FenetreQuiValideEnFermant fenetre;
    fenetre.show();
    EXPECT_FALSE(fenetre.close());
    EXPECT_TRUE(fenetre.isVisible());
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, QStringLiteral("'12.5' n'est pas une valeur numérique correcte"));
}

// Inside a modal dialog's own loop: an error is shown and the dialog goes on; an end of the
// program leaves the dialog and the application's loop with its code.
TEST_F(GardeActionsTest, DansUnDialogueModal)
{
    Repondeur.Repondre(QStringLiteral("OK"));
    bool suite = false;
    int resultat = -1;
    QTimer::singleShot(0, &Application(), [&] {
        QDialog dialogue;
        QTimer::singleShot(0, &dialogue, [] { throw EConvertError(QStringLiteral("Valeur incorrecte")); });
        QTimer::singleShot(20, &dialogue, [&suite] {
            suite = true;
            throw EArretApplication(4);
        });
        resultat = dialogue.exec();
    });
    EXPECT_EQ(QCoreApplication::exec(), 4);
    EXPECT_TRUE(suite);
    EXPECT_EQ(resultat, QDialog::Rejected);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, QStringLiteral("Valeur incorrecte"));
}

} // namespace
