/*
 * Checks a wait component that runs a callback inside a window supplied by the installed user
 * interface, here a scripted one that records waits and dialogs. Executer passes the component to
 * the callback; an ordinary error is shown and becomes EAbort, while an exhausted memory is shown
 * and rethrown as it is. Running a component inside itself is refused, but two components may
 * nest. Away from the main thread the callback is called directly, without window or dialog.
 * Answers must be queued before Executer, because the dialogs open during that call.
 */
#include <Exceptions.h>
#include <InterfaceScenario.h>
#include <TAttente.h>
#include <U_ZUBLog.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>

namespace {

// Installs a fresh scripted interface for each test. Garde owns the scenario and Scenario only
// points to it, so the pointer is good as long as Garde lives. Failures reported by the scenario
// are gathered in Echecs and fail the test at the end.
class AttenteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZUBLog::Initialiser();
        auto scenario = std::make_unique<TInterfaceScenario>();
        scenario->SurEchec = [this](const QString& m) { Echecs << m; };
        // Taken before the move, which leaves the local pointer empty.
        Scenario = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }
    void TearDown() override { EXPECT_TRUE(Echecs.isEmpty()) << Echecs.join('\n').toStdString(); }

    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
    QStringList Echecs;
    // The name given here reappears in the message that refuses re-entry.
    TAttente Attente{"AttenteImportation"};
};

TEST_F(AttenteTest, ValeursInitiales)
{
    EXPECT_EQ(Attente.Titre(), "Patientez");
    EXPECT_EQ(Attente.Texte(), "Traitement en cours...");
    EXPECT_EQ(Attente.ValeurMax(), 0);
    EXPECT_EQ(Attente.Position(), 0);
    // No treatment: nothing is shown.
    Attente.Executer();
    EXPECT_EQ(Scenario->NombreAttentes(), 0);
}

TEST_F(AttenteTest, TraitementExecuteUneFoisDansLaFenetre)
{
    int appels = 0;
    TAttente* emetteur = nullptr;
    bool enCours = false;
    // EnCours is sampled inside the callback, as it is true only during the run. The text set
    // through Sender must still be there once the wait is over.
    Attente.SurTraitement = [&](TAttente* Sender) {
        ++appels;
        emetteur = Sender;
        enCours = Attente.EnCours();
        Sender->SetTexte("Dossier 1");
    };
    Attente.Executer();
    EXPECT_EQ(appels, 1);
    EXPECT_EQ(emetteur, &Attente);
    EXPECT_TRUE(enCours);
    EXPECT_FALSE(Attente.EnCours());
    EXPECT_EQ(Attente.Texte(), "Dossier 1");
    EXPECT_EQ(Scenario->NombreAttentes(), 1);
}

TEST_F(AttenteTest, ErreurMontreePuisAbandonSilencieux)
{
    Attente.SurTraitement = [](TAttente*) { throw EConvertError("'x' n'est pas un nombre"); };
    Scenario->Repondre(mrOk);
    // The caller receives EAbort instead of the conversion error: the person has already seen the
    // message, so nothing should show it again.
    EXPECT_THROW(Attente.Executer(), EAbort);
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, "'x' n'est pas un nombre");
    EXPECT_EQ(Scenario->Dialogues()[0].Type, mtError);
    EXPECT_EQ(Scenario->Dialogues()[0].Boutons, (TMsgDlgButtons{mbOK}));
    // The running state is cleared on the error path too; otherwise the next Executer would be
    // refused as a re-entry.
    EXPECT_FALSE(Attente.EnCours());

    // A treatment that aborts itself: no message.
    Attente.SurTraitement = [](TAttente*) { throw EAbort("abandon"); };
    EXPECT_THROW(Attente.Executer(), EAbort);
    // Still the single dialog of the first error.
    EXPECT_EQ(Scenario->Dialogues().size(), 1);
}

TEST_F(AttenteTest, MemoireEpuiseeMontreeEnFrancaisPuisRemonteeTelleQuelle)
{
    // Not an abandoned operation, which its caller would go on after: the program must stop on it.
    Attente.SurTraitement = [](TAttente*) { throw std::bad_alloc(); };
    Scenario->Repondre(mrOk);
    EXPECT_THROW(Attente.Executer(), std::bad_alloc);
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_TRUE(Scenario->Dialogues()[0].Message.startsWith("Mémoire insuffisante")) << Scenario->Dialogues()[0].Message.toStdString();
    EXPECT_FALSE(Attente.EnCours());
}

// A loop of many short steps refreshes the wait at its first step, then once every interval at
// most: the windows repaint and "Annuler" answers without each step paying for the events handled
// (a million lines of a file were a million passes through the events). Outside the wait, nothing.
TEST(AttenteRafraichissement, ParIntervallesAuPlusUneFoisParIntervalle)
{
    // Counts the refreshes that reach the interface, without handling any event.
    class TCompteRafraichissements : public TInterfaceScenario {
    public:
        void RafraichirAttente(TAttente&) override { ++Nombre; }
        int Nombre = 0;
    };
    auto scenario = std::make_unique<TCompteRafraichissements>();
    // Bound before the move. The guard keeps the object alive to the end of the test, so the count
    // can still be read after Executer.
    TCompteRafraichissements& compte = *scenario;
    const TGardeInterfaceUtilisateur garde(std::move(scenario));
    TAttente attente;
    attente.RafraichirParIntervalles();
    EXPECT_EQ(compte.Nombre, 0);
    qint64 duree = 0;
    attente.SurTraitement = [&](TAttente* Sender) {
        QElapsedTimer chrono;
        chrono.start();
        for (int i = 0; i < 200000; ++i)
            Sender->RafraichirParIntervalles();
        duree = chrono.elapsed();
    };
    attente.Executer();
    // The first step refreshes even when the whole loop is shorter than one interval.
    EXPECT_GE(compte.Nombre, 1);
    // One refresh for the first step, plus one for each full interval elapsed. A loop lasting two
    // and a half intervals allows at most 1 + 2 = 3, however many steps it has.
    EXPECT_LE(compte.Nombre, 1 + duree / TAttente::IntervalleRafraichissement) << duree << " ms";
}

TEST_F(AttenteTest, ReentreeRefusee)
{
    // The inner call is refused with an error, which the outer run shows once before it ends in
    // EAbort.
    Attente.SurTraitement = [this](TAttente*) { Attente.Executer(); };
    Scenario->Repondre(mrOk);
    EXPECT_THROW(Attente.Executer(), EAbort);
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, "TAttente.Executer() : AttenteImportation s'appelle lui-même");

    // Two different components nest.
    TAttente interne("Interne");
    int appels = 0;
    interne.SurTraitement = [&](TAttente*) { ++appels; };
    // Attente runs again after its refused re-entry, so that failure left it usable.
    Attente.SurTraitement = [&](TAttente*) { interne.Executer(); };
    Attente.Executer();
    EXPECT_EQ(appels, 1);
}

TEST_F(AttenteTest, HorsDuFilPrincipalAppelDirect)
{
    // Starts as a non-null value, so that the null found at the end proves the callback was given
    // no sender.
    TAttente* emetteur = &Attente;
    Attente.SurTraitement = [&](TAttente* Sender) {
        emetteur = Sender;
        throw EConvertError("brute");
    };
    bool recue = false;
    // The exception is caught inside the thread, since one leaving a thread's function ends the
    // program. Joining at once makes both variables ready to read.
    std::thread([&] {
        try {
            Attente.Executer();
        } catch (const EConvertError&) {
            recue = true;
        }
    }).join();
    EXPECT_TRUE(recue);
    EXPECT_EQ(emetteur, nullptr);
    EXPECT_EQ(Scenario->NombreAttentes(), 0);
}

} // namespace
