// The progress windows: the counted loop (steps, cancel, failing step, a step past the maximum)
// and the two-bar window polling a synchronisation to its end or to a failure.
#include "Fenetres.h"

#include <Exceptions.h>
#include <U_DoubleBarreProgression.h>
#include <U_FeuilleProgression.h>
#include <mdBUTTONS.h>

#include <QFrame>
#include <QProgressBar>

namespace {

// Runs two progress windows through the callback each one is given: the counted loop calls
// SurIncrementationValeur, the two-bar window calls SurTraitement. Each test sets up the window
// and its callback, calls Executer(), then checks what the callback recorded and the state left
// behind. The callbacks write to locals by reference, so those locals must outlive Executer(). An
// exception thrown in a callback is expected back as a message, so its answer is given to
// Repondeur before the run.
class ProgressionTest : public FenetresTest {
protected:
    // GoogleTest builds a new fixture for each test, so no maximum, value or cancelled state
    // carries over.
    TFeuilleProgression Feuille;
};

TEST_F(ProgressionTest, MaximumNulRienNestMontre)
{
    int appels = 0;
    // No maximum is set, so there is no step to run; the empty run must not count as cancelled
    // either.
    Feuille.SurIncrementationValeur = [&](TFeuilleProgression*) { ++appels; };
    Feuille.Executer();
    EXPECT_EQ(appels, 0);
    EXPECT_FALSE(Feuille.Annuler());
}

TEST_F(ProgressionTest, ChaqueValeurJusquAuMaximum)
{
    QList<int> valeurs;
    bool visible = false;
    Feuille.SetValeurMaxi(5);
    Feuille.SetTexte("Génération");
    Feuille.SurIncrementationValeur = [&](TFeuilleProgression* Sender) {
        valeurs << Sender->Valeur();
        // Overwritten at each step, so the final check sees the fifth step's state: window shown,
        // cancel panel hidden because SetBoutonAnnuler was not called.
        visible = Sender->Form()->isVisible() && !Sender->Form()->PanelAnnuler->isVisible();
    };
    Feuille.Executer();
    EXPECT_EQ(valeurs, (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(visible);
    // The form is gone once the loop ends, which is why its visibility is read inside the
    // callback.
    EXPECT_EQ(Feuille.Form(), nullptr);
}

TEST_F(ProgressionTest, AnnulerPendantLaTroisiemeEtape)
{
    QList<int> valeurs;
    Feuille.SetValeurMaxi(10);
    Feuille.SetBoutonAnnuler(true);
    Feuille.SurIncrementationValeur = [&](TFeuilleProgression* Sender) {
        valeurs << Sender->Valeur();
        // The value is recorded before the click is arranged, so 3 stays in the list and step 4
        // must not start.
        if (Sender->Valeur() == 3) PendantAffichage([Sender] { Sender->Form()->BitBtnAnnuler->click(); });
    };
    Feuille.Executer();
    EXPECT_EQ(valeurs, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(Feuille.Annuler());
}

TEST_F(ProgressionTest, EtapeEnEchecMontreeMemeAbandonSilencieux)
{
    Feuille.SetValeurMaxi(5);
    Feuille.SurIncrementationValeur = [](TFeuilleProgression* Sender) {
        // EAbort conventionally ends work silently; here its text must still be shown, and the
        // value stays on the failing step.
        if (Sender->Valeur() == 2) throw EAbort("Etape abandonnée");
    };
    Repondeur.Repondre("OK");
    Feuille.Executer();
    EXPECT_EQ(Feuille.Valeur(), 2);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Etape abandonnée");
}

TEST_F(ProgressionTest, UneEtapeQuiDepasseLeMaximumArreteLaBoucle)
{
    QList<int> valeurs;
    Feuille.SetValeurMaxi(5);
    Feuille.SurIncrementationValeur = [&](TFeuilleProgression* Sender) {
        valeurs << Sender->Valeur();
        // Jumps from 4 to 6 without meeting 5, so a loop ending only on equality would run on. The
        // value is left at 6, not brought back to 5.
        if (Sender->Valeur() == 4) Sender->SetValeur(6);
    };
    Feuille.Executer();
    EXPECT_EQ(valeurs, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(Feuille.Valeur(), 6);
}

// A background synchronisation of entries as the import polls it.
struct TSynchroFactice {
    int Courantes = 0, Historiques = 0;
    int TotalCourantes = 120, TotalHistoriques = 40;
    // Poll number that fails, counted from 1; -1 matches no poll.
    int EchecALaLecture = -1;
    int Lectures = 0;
    // One poll: the threads moved on; raises when the synchronisation reports a failure.
    void Lire()
    {
        // Throws before the counters move, so they keep the previous poll's figures.
        if (++Lectures == EchecALaLecture) throw Exception("Synchronisation interrompue : base verrouillée");
        // The cap lets Finie() test equality: 50, 100, then 120 instead of 150.
        Courantes = qMin(TotalCourantes, Courantes + 50);
        Historiques = qMin(TotalHistoriques, Historiques + 25);
    }
    bool Finie() const { return Courantes == TotalCourantes && Historiques == TotalHistoriques; }
};

// The returned callback keeps a reference, so Synchro must live until Executer() returns.
TTraitementDoubleBarre Sondage(TSynchroFactice& Synchro)
{
    return [&Synchro](TFormDoubleBarreProgression* Sender) {
        // Maximums come before positions because QProgressBar ignores a value outside its range.
        Sender->SetMaxBarreHaut(Synchro.TotalCourantes);
        Sender->SetMaxBarreBas(Synchro.TotalHistoriques);
        while (!Synchro.Finie()) {
            AttendreMacro(500);
            Synchro.Lire();
            Sender->SetPositionBarreHaut(Synchro.Courantes);
            Sender->SetPositionBarreBas(Synchro.Historiques);
        }
    };
}

TEST_F(ProgressionTest, DeuxBarresJusquALaFinDeLaSynchronisation)
{
    TSynchroFactice synchro;
    TDoubleBarreProgression fenetre;
    fenetre.SetTitre("Synchronisation des écritures");
    fenetre.SetIntituleHaut("Ecritures");
    fenetre.SetIntituleBas("Historique");
    fenetre.SurTraitement = Sondage(synchro);
    fenetre.Executer();
    // Polls give 50/25, 100/40 and 120/40; the third completes both totals.
    EXPECT_EQ(synchro.Lectures, 3);
    EXPECT_EQ(fenetre.Form()->ProgressBarreHaut->value(), 120);
    EXPECT_EQ(fenetre.Form()->ProgressBarreHaut->maximum(), 120);
    EXPECT_EQ(fenetre.Form()->ProgressBarreBas->value(), 40);
    EXPECT_FALSE(fenetre.Form()->isVisible());
    EXPECT_TRUE(Repondeur.Messages().isEmpty());
}

TEST_F(ProgressionTest, DeuxBarresEchecSignaleUneFois)
{
    TSynchroFactice synchro;
    synchro.EchecALaLecture = 2;
    TDoubleBarreProgression fenetre;
    fenetre.SurTraitement = Sondage(synchro);
    Repondeur.Repondre("OK");
    fenetre.Executer();
    EXPECT_EQ(synchro.Lectures, 2);
    // Only the first poll reached the bars, since the second threw before updating them.
    EXPECT_EQ(fenetre.Form()->PositionBarreHaut(), 50);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Synchronisation interrompue : base verrouillée");
    EXPECT_FALSE(fenetre.Form()->isVisible());
}

} // namespace
