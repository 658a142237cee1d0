#include <TZUBCreerFiches.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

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
