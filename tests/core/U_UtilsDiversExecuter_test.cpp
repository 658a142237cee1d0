/*
 * Tests the registry that creates TExecuter command objects from a class name. A class is
 * registered under a text, CreerExecuter returns a new owned object or null, and the caller sets
 * the parameters before Executer runs.
 */
#include <U_UtilsDiversExecuter.h>

#include <gtest/gtest.h>

namespace {

class TEtapeTest : public TExecuter {
public:
    TEtapeTest() { ++Creations; }
    ~TEtapeTest() override { ++Liberations; }
    void Executer() override
    {
        Recu = Param();
        Objet = ParamObject();
        if (Param() == "echec") throw EAbort(QStringLiteral("échec"));
    }
    // Static, because Lancer destroys the object before the test can look at it.
    static inline int Creations = 0;
    static inline int Liberations = 0;
    static inline QString Recu;
    static inline void* Objet = nullptr;
};

// Without an override, running it reaches the base Executer, which raises EAbstractError.
class TEtapeSansTravail : public TExecuter {
};

// As the users of command objects do: find by name, create, set, run, free.
bool Lancer(const QString& Nom, const QString& Param, void* Objet = nullptr)
{
    std::unique_ptr<TExecuter> etape = CreerExecuter(Nom);
    if (!etape) return false;
    etape->SetParam(Param);
    etape->SetParamObject(Objet);
    etape->Executer();
    return true;
}

TEST(Executer, EnregistrementCreationParNom)
{
    EnregistrerClasseExecuter<TEtapeTest>("TEtapeTest");
    EnregistrerClasseExecuter<TEtapeSansTravail>("TEtapeSansTravail");
    EXPECT_TRUE(ClasseExecuterExiste("TEtapeTest"));
    EXPECT_FALSE(ClasseExecuterExiste("tetapetest"));

    int objet = 0;
    // Counters outlive a test run, so they restart from zero here.
    TEtapeTest::Creations = TEtapeTest::Liberations = 0;
    EXPECT_TRUE(Lancer("TEtapeTest", "C:\\base.mdb", &objet));
    EXPECT_EQ(TEtapeTest::Recu, "C:\\base.mdb");
    EXPECT_EQ(TEtapeTest::Objet, &objet);
    EXPECT_THROW(Lancer("TEtapeTest", "echec"), EAbort);
    EXPECT_EQ(TEtapeTest::Creations, 2);
    // The second object was freed although its Executer threw: the unique_ptr in Lancer releases
    // it during unwinding.
    EXPECT_EQ(TEtapeTest::Liberations, 2);

    EXPECT_FALSE(Lancer("TEtapeAbsente", ""));
    EXPECT_THROW(Lancer("TEtapeSansTravail", ""), EAbstractError);

    std::unique_ptr<TExecuter> neuve = CreerExecuter("TEtapeSansTravail");
    ASSERT_TRUE(neuve);
    EXPECT_EQ(neuve->Param(), "");
    EXPECT_EQ(neuve->ParamObject(), nullptr);

    RetirerClasseExecuter("TEtapeTest");
    EXPECT_FALSE(ClasseExecuterExiste("TEtapeTest"));
    RetirerClasseExecuter("TEtapeSansTravail");
}

} // namespace
