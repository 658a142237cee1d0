// The account-balance thread: the movements of lines written in a row are all applied, in order;
// one that fails comes back to the generator, which raises it instead of losing it.

#include "DossierEcritures.h"

#include "EGestion.h"
#include "U_ThreadBalanceCpt.h"

namespace {

template <class Contexte>
class ThreadBalance : public DossierEcritures<Contexte> {};

TYPED_TEST_SUITE(ThreadBalance, Moteurs);

TYPED_TEST(ThreadBalance, LesMouvementsSontTousAppliques)
{
    this->Ouvrir();
    {
        auto g = this->NouveauGenerateur();
        g->SetBalanceThreadSecondaire(true);
        ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0),
                  eeOk);
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(this->Ligne(*g, 1, "606100", "1.10", "0"), eeOk);
            ASSERT_EQ(this->Ligne(*g, 1, "512000", "0", "1.10"), eeOk);
        }
        ASSERT_EQ(g->Valider(true), eeOk);
        EXPECT_NE(g->ThreadBalanceCpt(), nullptr);
    }
    EXPECT_EQ(this->Solde(QStringLiteral("606100"), QStringLiteral("BAL_DEB_N")), Mt("11"));
    this->VerifierCoherence();
}

// A loaded entry changed by a generator whose thread is running: the change holds the
// connection for its whole transaction, so its movements cannot be handed to the thread (which
// would wait for the change while the change waits for it); they are applied in the change.
TYPED_TEST(ThreadBalance, EcritureChargeeModifiee)
{
    this->Ouvrir();
    auto g = this->NouveauGenerateur();
    g->SetBalanceThreadSecondaire(true);
    ASSERT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "606100", "1.10", "0"), eeOk);
    ASSERT_EQ(this->Ligne(*g, 1, "512000", "0", "1.10"), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    const int ecriture = g->Ecriture().ECR_CODE;
    ASSERT_NE(g->ThreadBalanceCpt(), nullptr);
    g->ChargerEcriture(ecriture, false);
    TLigneEcriture charge = g->LLignes(0);
    charge.LE_DEB_ORG = Mt("5");
    ASSERT_EQ(g->ModifierEnregLigne(0, charge), eeOk);
    TLigneEcriture banque = g->LLignes(1);
    banque.LE_CRE_ORG = Mt("5");
    ASSERT_EQ(g->ModifierEnregLigne(1, banque), eeOk);
    ASSERT_EQ(g->Valider(true), eeOk);
    g.reset();
    EXPECT_EQ(this->Solde(QStringLiteral("606100"), QStringLiteral("BAL_DEB_N")), Mt("5"));
    EXPECT_EQ(this->Solde(QStringLiteral("512000"), QStringLiteral("BAL_CRE_N")), Mt("5"));
    this->VerifierCoherence();
}

// Two hand-overs in a row: the second waits for the first, both are applied.
TYPED_TEST(ThreadBalance, DeuxMouvementsDeSuite)
{
    this->Ouvrir();
    TThreadBalanceCpt thread(DataModuleBDDCompta().TableBALANCEBrute(), DataModuleBDDCompta().TableCOMPTE());
    thread.Resume(QStringLiteral("606100"), Mt("5"), Currency(), EncodeDate(2024, 3, 1), true, false, true);
    thread.Resume(QStringLiteral("606100"), Mt("7"), Currency(), EncodeDate(2024, 3, 1), true, false, true);
    EXPECT_TRUE(thread.PrendreEchecs().empty());
    EXPECT_EQ(this->Solde(QStringLiteral("606100"), QStringLiteral("BAL_DEB_N")), Mt("12"));
}

} // namespace
