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
