/*
 * Checks the countdown, the try counter and the closing question of the server error window. Most
 * tests step the window by hand or let ShowModal run against a scripted interface, whose queued
 * answers are used in order by the window and by its confirmation box alike. Answers must
 * therefore be queued before the call that uses them. The last test swaps in the interface without
 * a display and counts its waits.
 */
#include "F_ErreurServeur.h"

#include "InterfaceSansEcran.h"
#include "InterfaceScenario.h"

#include <gtest/gtest.h>

namespace {

class ErreurServeurTest : public ::testing::Test {
protected:
    // The raw pointer is kept for scripting while garde takes ownership of the same object, so
    // scenario must stay declared before garde. The window comes last and is destroyed first,
    // while the interface is still installed.
    ErreurServeurTest()
        : scenario(new TInterfaceScenario)
        , garde(std::unique_ptr<IInterfaceUtilisateur>(scenario))
    {
        scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    }

    TInterfaceScenario* scenario;
    TGardeInterfaceUtilisateur garde;
    TFormErreurServeur fenetre;
};

TEST_F(ErreurServeurTest, CountdownRetriesByItself)
{
    // Tries are counted from 1, and building the window does not start its timer: that waits for
    // Afficher.
    EXPECT_EQ(fenetre.NbEssai(), 1);
    EXPECT_EQ(fenetre.MaxEssais(), 5);
    EXPECT_FALSE(fenetre.TimerActif());
    fenetre.Afficher();
    EXPECT_EQ(fenetre.Caption(), "Problème de connexion (1/5)");
    EXPECT_EQ(fenetre.CaptionReessayer(), "Réessayer [30]");
    // These 29 ticks take the button from 30 to 1 without asking for a retry. The 30th tick,
    // below, returns true and stops the timer.
    for (int i = 1; i < 30; ++i)
        EXPECT_FALSE(fenetre.SecondeEcoulee()) << i;
    EXPECT_EQ(fenetre.CaptionReessayer(), "Réessayer [1]");
    EXPECT_TRUE(fenetre.SecondeEcoulee());
    EXPECT_FALSE(fenetre.TimerActif());
    // The retried post failed again: try 2 of 5; a closing after a retry needs no confirmation.
    EXPECT_TRUE(fenetre.DemandeFermeture());
    fenetre.Afficher();
    EXPECT_EQ(fenetre.Caption(), "Problème de connexion (2/5)");
    fenetre.Reinitialiser();
    fenetre.Afficher();
    EXPECT_EQ(fenetre.Caption(), "Problème de connexion (1/5)");
    EXPECT_TRUE(scenario->Dialogues().isEmpty());
}

TEST_F(ErreurServeurTest, ClosingAsksForAConfirmation)
{
    fenetre.Afficher();
    for (int i = 0; i < 10; ++i)
        fenetre.SecondeEcoulee();
    // The first closing request takes No, the second Yes. Ten ticks have passed, so a refused
    // closing must leave 30 - 10 = 20 seconds.
    scenario->Repondre(mrNo).Repondre(mrYes);
    EXPECT_FALSE(fenetre.DemandeFermeture());
    // No: the countdown goes on from where it stopped.
    EXPECT_TRUE(fenetre.TimerActif());
    EXPECT_EQ(fenetre.TempsRestant(), 20);
    EXPECT_TRUE(fenetre.DemandeFermeture());
    ASSERT_EQ(scenario->Dialogues().size(), 2);
    EXPECT_EQ(scenario->Dialogues()[0].Message, "Etes-vous sûr de vouloir fermer l'application ?");
    EXPECT_EQ(scenario->Dialogues()[0].Type, mtConfirmation);
}

TEST_F(ErreurServeurTest, ModalOutcomes)
{
    scenario->Repondre(mrRetry);
    EXPECT_EQ(fenetre.ShowModal(), TIssueErreurServeur::Reessayer);
    EXPECT_EQ(fenetre.NbEssai(), 2);
    // Left alone, the countdown retries by itself.
    scenario->Repondre(mrNone);
    EXPECT_EQ(fenetre.ShowModal(), TIssueErreurServeur::Reessayer);
    EXPECT_EQ(fenetre.NbEssai(), 3);
    // The window and its confirmation take turns on one queue: close, No, back to the window,
    // close, Yes. The refused closing does not open a new countdown, so three ShowModal calls
    // leave three captions.
    scenario->Repondre(mrClose).Repondre(mrNo).Repondre(mrClose).Repondre(mrYes);
    EXPECT_EQ(fenetre.ShowModal(), TIssueErreurServeur::FermerApplication);
    EXPECT_EQ(scenario->ComptesARebours(),
              (QStringList{"Problème de connexion (1/5)", "Problème de connexion (2/5)", "Problème de connexion (3/5)"}));
    ASSERT_EQ(scenario->Dialogues().size(), 2);
    EXPECT_EQ(scenario->Dialogues()[1].Message, "Etes-vous sûr de vouloir fermer l'application ?");
}

// Without a display nobody answers: the window waits its 30 seconds, then the engine tries again.
TEST(ErreurServeurSansEcran, CountsDownThenRetries)
{
    auto sansEcran = std::make_unique<TInterfaceSansEcran>();
    int secondes = 0;
    // Replacing the one-second wait with a counter lets the whole countdown run without real
    // waiting.
    sansEcran->AttendreSeconde = [&secondes] { ++secondes; };
    TGardeInterfaceUtilisateur garde(std::move(sansEcran));
    TFormErreurServeur fenetre;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(fenetre.ShowModal(), TIssueErreurServeur::Reessayer);
    const std::string erreur = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(secondes, 30);
    EXPECT_EQ(fenetre.NbEssai(), 2);
    // With no display, the caption must still reach the user through the standard error stream.
    EXPECT_NE(erreur.find("Problème de connexion (1/5)"), std::string::npos) << erreur;
}

} // namespace
