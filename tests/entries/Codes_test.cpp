// The small rules of the entries engine that need no dossier: lettering codes, piece numbers, VAT
// account predicates, entry origins and the default display of check results.

#include "EGestion.h"
#include "InterfaceScenario.h"
#include "U_GenEcr.h"
#include "U_GenEcrListes.h"
#include "U_GenEcrSuppression.h"
#include "U_Lettrage.h"
#include "U_Appli.h"
#include "U_ModulesDonnees.h"
#include "U_TVA.h"

#include <gtest/gtest.h>

namespace {

struct Paire {
    const char* Entree;
    const char* Attendu;
};

TEST(Lettrage, SuiteDesCodes)
{
    const Paire cas[] = {{"", "A"}, {"ZZZZ", "A"}, {"AB", "AC"}, {"Z", "AA"}, {"ZZ", "AAA"}, {"ZZZ", "AAAA"},
                         {"AZ", "BA"}, {"azz", "BAA"}, {"BZZZ", "CAAA"}, {"A", "B"}};
    for (const Paire& c : cas)
        EXPECT_EQ(LettrageSuivant(QString::fromLatin1(c.Entree)), QString::fromLatin1(c.Attendu)) << c.Entree;
    EXPECT_THROW(LettrageSuivant(QStringLiteral("ABCDE")), EGestion);
}

TEST(Piece, NumeroSuivant)
{
    const Paire cas[] = {{"FAC12", "FAC13"}, {"FAC", "FAC"}, {" 12", " 12"}, {"A0099", "A0100"}, {"X9", "X10"},
                         {"123456789", "123456790"}, {"199999999", "1100000000"}, {"", ""}};
    for (const Paire& c : cas)
        EXPECT_EQ(IncrementerNumeroPiece(QString::fromLatin1(c.Entree)), QString::fromLatin1(c.Attendu)) << c.Entree;
}

TEST(TVA, ComptesParRacine)
{
    EXPECT_EQ(TypeTVACompte(QStringLiteral("2154"), true), 2);
    EXPECT_EQ(TypeTVACompte(QStringLiteral("2154"), false), 0);
    EXPECT_EQ(TypeTVACompte(QStringLiteral("706000"), false), 1);
    EXPECT_EQ(TypeTVACompte(QStringLiteral("4456"), true), 0);
    EXPECT_TRUE(EstCompteVenteEncaissement(QStringLiteral("7096100")));
    EXPECT_TRUE(EstCompteVenteEncaissement(QStringLiteral("445890")));
    EXPECT_FALSE(EstCompteVenteEncaissement(QStringLiteral("707000")));
    EXPECT_TRUE(EstCompteAchatEncaissement(QStringLiteral("622600")));
    EXPECT_FALSE(EstCompteAchatEncaissement(QStringLiteral("607000")));
    EXPECT_TRUE(EstCompteAcompteClient(QStringLiteral("419100")));
    EXPECT_TRUE(EstCompteAcompteFournisseur(QStringLiteral("409100")));
    EXPECT_FALSE(EstCompteAcompteFournisseur(QStringLiteral("401000")));
}

TEST(TVA, CasesDesDeclarations)
{
    ASSERT_EQ(ChampsCA3().size(), 25u);
    ASSERT_EQ(ChampsCA12().size(), 39u);
    EXPECT_EQ(ChampsCA3()[0].Libelle, QStringLiteral("  A1 - Ventes, prestations de services"));
    EXPECT_EQ(ChampsCA12()[38].Code, QStringLiteral("I6"));
    EXPECT_EQ(ModificationsRefCa3().size(), 17u);
}

TEST(Statut, OrdinalHorsBornes)
{
    EXPECT_EQ(StatutEcriture(7), tesRobot);
    EXPECT_EQ(StatutEcriture(8), tesDefaut);
    EXPECT_EQ(StatutEcriture(9), tesDefaut);
    EXPECT_EQ(StatutEcriture(-1), tesDefaut);
}

class AffichageErreurTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto scenario = std::make_unique<TInterfaceScenario>();
        scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        Scenario = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
};

TEST_F(AffichageErreurTest, UneQuestionAccepteeDevientOk)
{
    Scenario->Repondre(mrYes).Repondre(mrNo).Repondre(mrOk);
    TErreurEcriture oui = eeSupN;
    AfficherErreurEcriture(oui);
    EXPECT_EQ(oui, eeOk);
    TErreurEcriture non = eeJnlACptC;
    AfficherErreurEcriture(non);
    EXPECT_EQ(non, eeJnlACptC);
    TErreurEcriture avertissement = eeDebDifCre;
    AfficherErreurEcriture(avertissement);
    EXPECT_EQ(avertissement, eeDebDifCre);
    ASSERT_EQ(Scenario->Dialogues().size(), 3);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, QStringLiteral("Passage d'écriture en N+1 ! Etes-vous sûr ?"));
    EXPECT_EQ(Scenario->Dialogues()[2].Type, mtWarning);
}

TEST_F(AffichageErreurTest, CodesSansMessage)
{
    for (TErreurEcriture code : {eeOk, eeEcritureInexistante, eeEcritureVerrouillee, eeCptInterdit}) {
        TErreurEcriture e = code;
        AfficherErreurEcriture(e);
        EXPECT_EQ(e, code);
    }
    EXPECT_TRUE(Scenario->Dialogues().isEmpty());
}

} // namespace

namespace {

class TCommunRegime : public TModuleCommun {
public:
    explicit TCommunRegime(const QString& Regime) : FRegime(Regime) {}
    Variant ChampDossier(const QString& Champ) const override
    {
        return Champ == QStringLiteral("DOS_REG") ? Variant(FRegime) : Variant();
    }

private:
    QString FRegime;
};

TEST(TVA, DeclarationSelonRegime)
{
    const std::pair<const char*, int> cas[] = {{"AST", 2}, {"ADT", 2}, {" ST ", 1}, {"ST", 1}, {"RN", 0}, {"", 0}};
    for (const auto& [regime, attendu] : cas) {
        DefinirModuleCommun(std::make_unique<TCommunRegime>(QString::fromLatin1(regime)));
        EXPECT_EQ(TypeDeclarationTVADossier(), attendu) << regime;
    }
    DefinirModuleCommun(nullptr);
}

} // namespace

namespace {

// The VAT roots of the review application: only when it is open; the inversion list keeps the
// roots of class 6.
TEST(TVA, RacinesDeRevision)
{
    QString racines;
    DefinirAppliEnCours({aCompta});
    RacinesComptesInversion6(QStringLiteral("607\r\n7097\r\n6037"), nullptr, nullptr, racines);
    EXPECT_EQ(racines, QString());
    DefinirAppliEnCours({aCompta, aORI});
    RacinesComptesInversion6(QStringLiteral("607\r\n7097\r\n6037"), nullptr, nullptr, racines);
    EXPECT_EQ(racines, QStringLiteral("607;6037"));
    RacinesComptesTTC(QStringLiteral("60\r\n61"), nullptr, nullptr, racines);
    EXPECT_EQ(racines, QStringLiteral("60;61"));
    DefinirAppliEnCours({});
}

} // namespace
