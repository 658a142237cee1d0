// The tele-declaration deposit service as the program reads it: kinds sent by their ordinals, the
// firm-only account, the declarations of a deposit, reports as bare file names, the recipient's
// two texts, and a refusal with its two texts.
#include "UqaClientFactice.h"

#include <gtest/gtest.h>

namespace {

// Checks the tele-declaration service against answers prepared in SetUp. Deposits take theirs from
// a queue, while list answers are found by the exact text of the call, such as
// "RecupererDeclarationsID(G1, true)". The tests obtain the service from the installed library,
// call it, then compare the results and the journal that the shared platform kept.
class WSASPOne : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        Plateforme = bibliotheque->PlateformePartagee();
        // Taken in order, one per deposit: {G1} for the first and {G2} for the second.
        Plateforme->ReponsesDepot = {QStringLiteral("{G1}"), QStringLiteral("{G2}")};
        Plateforme->Listes.insert(QStringLiteral("RecupererDeclarationsID(G1, true)"), {QStringLiteral("DECL1"), QStringLiteral("DECL2")});
        // One path with backslashes, one with slashes and one without a folder: each must come
        // back as the bare file name.
        Plateforme->Listes.insert(QStringLiteral("RecupererCR(DECL1, true, false)"),
                                  {QStringLiteral("C:\\Reception\\ASPOne\\cr-acs.xml"), QStringLiteral("/var/recu/cr-ars.xml"),
                                   QStringLiteral("sansdossier.xml")});
        // Position matters: the first text becomes Destinataire, the second Infent.
        Plateforme->Listes.insert(QStringLiteral("RecupererIdentifiantDestinataire(DECL1)"), {QStringLiteral("DGFIP"), QStringLiteral("INFENT42")});
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
    }
    void TearDown() override { DefinirBibliothequeUqaClient(nullptr); }

    std::shared_ptr<TPlateformeFactice> Plateforme;
};

} // namespace

TEST_F(WSASPOne, DepotDeclarationsComptesRendusEtDestinataire)
{
    std::unique_ptr<TZUBWSASPOne> service = InstancierDialogueUqaClient<TZUBWSASPOne>();
    ASSERT_TRUE(service);
    service->ParametrerIdentifiants(QStringLiteral("CAB1"), QStringLiteral("mdp"));
    // The kind is sent as its position in the enumeration, DSN as 8 and WEB_TVA as 16 in the
    // journal below. A value inserted ahead of them would change what the platform receives.
    EXPECT_EQ(service->DeposerDocument(QStringLiteral("envoi"), TTeleProcedureWSAspOne::DSN, QStringLiteral("/d/dsn.txt"), true),
              QStringLiteral("{G1}"));
    EXPECT_EQ(service->DeposerDocument(QStringLiteral("envoi"), TTeleProcedureWSAspOne::WEB_TVA, QStringLiteral("/d/tva.txt"), false),
              QStringLiteral("{G2}"));
    EXPECT_EQ(service->RecupererDeclarationsID(QStringLiteral("G1"), true), (QStringList{QStringLiteral("DECL1"), QStringLiteral("DECL2")}));
    EXPECT_EQ(service->RecupererCR(QStringLiteral("DECL1"), true, false),
              (QStringList{QStringLiteral("cr-acs.xml"), QStringLiteral("cr-ars.xml"), QStringLiteral("sansdossier.xml")}));
    const TWSASPOneIdentDest destinataire = service->RecupererIdentifiantDestinataire(QStringLiteral("DECL1"));
    EXPECT_EQ(destinataire.Destinataire, QStringLiteral("DGFIP"));
    EXPECT_EQ(destinataire.Infent, QStringLiteral("INFENT42"));
    // No answer was prepared for DECL2: both texts are empty and nothing is raised.
    const TWSASPOneIdentDest inconnu = service->RecupererIdentifiantDestinataire(QStringLiteral("DECL2"));
    EXPECT_TRUE(inconnu.Destinataire.isEmpty() && inconnu.Infent.isEmpty());
    // Only the first six lines are compared, which leaves out the request for DECL2.
    EXPECT_EQ(Plateforme->Journal.mid(0, 6),
              (QStringList{QStringLiteral("TZUBWSASPOne.ParametrerIdentifiants(CAB1, mdp)"),
                           QStringLiteral("TZUBWSASPOne.DeposerDocument(envoi, 8, /d/dsn.txt, true)"),
                           QStringLiteral("TZUBWSASPOne.DeposerDocument(envoi, 16, /d/tva.txt, false)"),
                           QStringLiteral("TZUBWSASPOne.RecupererDeclarationsID(G1, true)"),
                           QStringLiteral("TZUBWSASPOne.RecupererCR(DECL1, true, false)"),
                           QStringLiteral("TZUBWSASPOne.RecupererIdentifiantDestinataire(DECL1)")}));
}

TEST_F(WSASPOne, UnRefusDonneUneListeVideEtSesDeuxTextes)
{
    std::unique_ptr<TZUBWSASPOne> service = InstancierDialogueUqaClient<TZUBWSASPOne>();
    ASSERT_TRUE(service);
    // SetUp prepared a list for this very call, so the empty result shows that a planted refusal
    // takes precedence over it.
    Plateforme->Echecs.insert(QStringLiteral("RecupererDeclarationsID"),
                              {QStringLiteral("Dépôt inconnu"), QStringLiteral("Dépôt inconnu : G1 n'existe pas sur le portail")});
    EXPECT_TRUE(service->RecupererDeclarationsID(QStringLiteral("G1"), true).isEmpty());
    EXPECT_EQ(service->GetMessageErreur(), QStringLiteral("Dépôt inconnu"));
    EXPECT_EQ(service->GetMessageErreurComplet(), QStringLiteral("Dépôt inconnu : G1 n'existe pas sur le portail"));
    // Empty as well, but because nothing is known of DECL9. Only the error texts tell this from a
    // refusal, and they must be read before the next call clears them.
    EXPECT_TRUE(service->RecupererCR(QStringLiteral("DECL9"), false, false).isEmpty());
    EXPECT_TRUE(service->GetMessageErreur().isEmpty()) << "the next call clears the failure";
}
