// The accounting-exchange service on the stand-in platform: what the program asks of it, what
// freeing it closes, and a refusal with its two texts.
#include "UqaClientFactice.h"
#include "UqaZeq.h"

#include <gtest/gtest.h>

namespace {

// The tests keep a shared pointer to the platform because the library itself is handed over to a
// global holder. Through it they change the platform's answers in mid-test and read the journal of
// calls once the service object is gone.
class LiaisonZEQ : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        // Taken before the library is moved away below, since the local pointer is null from then
        // on.
        plateforme = bibliotheque->PlateformePartagee();
        // D1 is in both lists and D2 only in the second, so the two checks can disagree: D2 exists
        // as a dossier, yet its service is not active.
        plateforme->Zeq.Configures = {QStringLiteral("D1")};
        plateforme->Zeq.Dossiers = {QStringLiteral("D1"), QStringLiteral("D2")};
        plateforme->Zeq.DateExport = QStringLiteral("20240331");
        plateforme->Zeq.DateDernierExport = QStringLiteral("20240402 10:15");
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
    }
    void TearDown() override { DefinirBibliothequeUqaClient(nullptr); }

    std::shared_ptr<TPlateformeFactice> plateforme;
};

} // namespace

TEST_F(LiaisonZEQ, ExportDUnDossierEtFermetureDesConnexions)
{
    {
        // The inner block ends the object's life before the journal is compared. The
        // disconnection, the removal of pending connections and the final release are journalled
        // only by its destruction.
        std::unique_ptr<TLiaisonZEQ> zeq = InstancierDialogueUqaClient<TLiaisonZEQ>();
        ASSERT_TRUE(zeq);
        ASSERT_TRUE(zeq->Connecter());
        ASSERT_TRUE(zeq->DefinirCodeDossier(QStringLiteral("D1")));
        EXPECT_TRUE(zeq->VerifierZeqActif());
        EXPECT_TRUE(zeq->VerifierDossierDansZeq());
        // Zero means success here; the refusal test expects any other value.
        EXPECT_EQ(zeq->AjouterCompteZeq(QStringLiteral("411DUP"), QStringLiteral("DUPONT")), 0);
        EXPECT_TRUE(zeq->Appliquer());
        EXPECT_EQ(zeq->CreerFichierJSON(QStringLiteral("/tmp/zeq"), QStringLiteral("20240101"), QStringLiteral("20240331"), true), 0);
        EXPECT_EQ(zeq->RecupererExportDate(), QStringLiteral("20240331"));
        EXPECT_EQ(zeq->EnvoyerExportDate(QStringLiteral("20240430")), 0);
        EXPECT_EQ(zeq->RecupererExportDate(), QStringLiteral("20240430"));
        EXPECT_EQ(zeq->RecupererDateDernierExport(), QStringLiteral("20240402 10:15"));
    }
    // The whole list is compared, so an extra, missing or reordered call fails. The account's
    // release comes before "Applique", which shows that adding an account frees its object before
    // returning.
    EXPECT_EQ(plateforme->Journal,
              (QStringList{QStringLiteral("ZUBZeq.Connect"), QStringLiteral("ZUBZeq.SetCodeDossier(D1)"),
                           QStringLiteral("ZUBZeq.isZeqConfigure"), QStringLiteral("ZUBZeq.isZeqDossierExiste"),
                           QStringLiteral("ZUBZeq.AjouteCompteComptable(411DUP, DUPONT)"),
                           QStringLiteral("libéré ZeqCompteComptable"), QStringLiteral("ZUBZeq.Applique"),
                           QStringLiteral("ZUBZeq.EcrituresComptablesExport(/tmp/zeq, 20240101, 20240331, true)"),
                           QStringLiteral("ZUBZeq.getExportDate"), QStringLiteral("ZUBZeq.setExportDate(20240430)"),
                           QStringLiteral("ZUBZeq.getExportDate"), QStringLiteral("ZUBZeq.dateHeureLastExport"),
                           QStringLiteral("ZUBZeq.Deconnect"), QStringLiteral("ZUBZeq.SupprimerConnexionsEnAttente"),
                           QStringLiteral("libéré ZUBZeq")}));
}

TEST_F(LiaisonZEQ, UnDossierSansServiceEtUnRefusAvecSesDeuxTextes)
{
    std::unique_ptr<TLiaisonZEQ> zeq = InstancierDialogueUqaClient<TLiaisonZEQ>();
    ASSERT_TRUE(zeq);
    zeq->DefinirCodeDossier(QStringLiteral("D2"));
    EXPECT_FALSE(zeq->VerifierZeqActif());
    EXPECT_TRUE(zeq->VerifierDossierDansZeq());

    // The key is the bare method name, without the "ZUBZeq." prefix or the arguments seen in the
    // journal. The pair holds the short text, then the full one.
    plateforme->Echecs.insert(QStringLiteral("AjouteCompteComptable"),
                              {QStringLiteral("Compte refusé"), QStringLiteral("Compte refusé : 411DUP existe déjà")});
    EXPECT_NE(zeq->AjouterCompteZeq(QStringLiteral("411DUP"), QStringLiteral("DUPONT")), 0);
    EXPECT_EQ(zeq->GetMessageErreur(), QStringLiteral("Compte refusé"));
    EXPECT_EQ(zeq->GetMessageErreurComplet(), QStringLiteral("Compte refusé : 411DUP existe déjà"));
    // The account object is freed on refusal too.
    EXPECT_EQ(plateforme->Journal.last(), QStringLiteral("libéré ZeqCompteComptable"));
}

TEST_F(LiaisonZEQ, SansBibliothequeAucunService)
{
    auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
    bibliotheque->SetJoignable(false);
    // Replaces the library installed by the fixture. With an unreachable one the factory returns a
    // null pointer, so callers must test the result before using it.
    DefinirBibliothequeUqaClient(std::move(bibliotheque));
    EXPECT_FALSE(InstancierDialogueUqaClient<TLiaisonZEQ>());
}
