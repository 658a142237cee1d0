/*
 * Checks a registry that creates a form for a pointer variable, remembers that variable, and later
 * frees all its forms together in order of creation, setting the variables back to null. Asking
 * again for a variable already filled keeps its form. The variable already points to the form
 * while its constructor runs, so a failed construction has to empty it again. A failed destruction
 * is reported in a dialog and the freeing goes on.
 */
#include <InterfaceScenario.h>
#include <TZUBCreerFiches.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Counts the live objects, so a leak or a double creation shows as a wrong total.
struct TFicheComptee {
    static inline int Vivantes = 0;
    TFicheComptee() { ++Vivantes; }
    ~TFicheComptee() { --Vivantes; }
};

struct TFicheEnEchec {
    TFicheEnEchec() { throw std::runtime_error("constructeur"); }
};

TEST(CreerFiches, UneFicheParVariableLibereesEnsemble)
{
    TZUBCreerFiches registre;
    TFicheComptee* a = nullptr;
    TFicheComptee* b = nullptr;
    registre.CreerFiche(a);
    TFicheComptee* premiere = a;
    // The variable is already filled, so nothing is created: three calls leave two forms.
    registre.CreerFiche(a);
    registre.CreerFiche(b);
    EXPECT_EQ(a, premiere);
    EXPECT_EQ(TFicheComptee::Vivantes, 2);
    EXPECT_EQ(registre.NombreFiches(), 2);

    registre.DetruireFiches();
    EXPECT_EQ(TFicheComptee::Vivantes, 0);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(registre.NombreFiches(), 0);
}

TEST(CreerFiches, ConstructeurEnEchecLaisseLaVariableVide)
{
    TZUBCreerFiches registre;
    TFicheEnEchec* f = nullptr;
    EXPECT_THROW(registre.CreerFiche(f), std::runtime_error);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(registre.NombreFiches(), 0);
}

} // namespace

namespace {

// The second form's freeing fails, as a window whose destruction raises.
struct TFicheNumerotee {
    static inline QList<int> Liberees;
    static inline int Compte = 0;
    // Numbers follow creation from 0 and are never reset, so the expected values hold for the
    // first three objects of the process.
    int Numero = Compte++;
    // Destructors are noexcept by default, and the throw would then end the program instead of
    // reaching the registry.
    ~TFicheNumerotee() noexcept(false)
    {
        if (Numero == 1) throw std::runtime_error("libération");
        Liberees << Numero;
    }
};

// Code run during the construction finds the form in its variable.
struct TFicheQuiSeCherche {
    // Must be set before a form is created, because the constructor dereferences it.
    static inline TFicheQuiSeCherche** Variable = nullptr;
    static inline bool Trouvee = false;
    TFicheQuiSeCherche() { Trouvee = *Variable == this; }
};

TEST(CreerFiches, LibereesDansLOrdreUneErreurSignalee)
{
    TInterfaceScenario* scenario = new TInterfaceScenario;
    scenario->Repondre(mrOk);
    TGardeInterfaceUtilisateur garde{std::unique_ptr<IInterfaceUtilisateur>(scenario)};
    TZUBCreerFiches registre;
    TFicheNumerotee* a = nullptr;
    TFicheNumerotee* b = nullptr;
    TFicheNumerotee* c = nullptr;
    registre.CreerFiche(a);
    registre.CreerFiche(b);
    registre.CreerFiche(c);
    registre.DetruireFiches();
    // Form 1 threw before it was recorded, and form 2 was still freed after it.
    EXPECT_EQ(TFicheNumerotee::Liberees, (QList<int>{0, 2}));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    ASSERT_EQ(scenario->Dialogues().size(), 1);
    // The second form is called n°1: the numbering in the message starts at 0.
    EXPECT_EQ(scenario->Dialogues()[0].Message, "Erreur lors de la libération d'une fiche : \"Fiche n°1\"");
    EXPECT_EQ(registre.NombreFiches(), 0);
}

TEST(CreerFiches, LaVariableTientLaFichePendantSaConstruction)
{
    TZUBCreerFiches registre;
    TFicheQuiSeCherche* f = nullptr;
    TFicheQuiSeCherche::Variable = &f;
    registre.CreerFiche(f);
    EXPECT_TRUE(TFicheQuiSeCherche::Trouvee);
}

} // namespace
