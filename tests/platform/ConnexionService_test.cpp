// The connection's service login, nomadic databases, dossier and firm objects, accounting-automation
// dossiers and the closing of its connections, on the stand-in platform: what is asked of the
// library, in which order, and the failures with both texts.
#include "ScenarioEssai.h"
#include "UqaClientFactice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const char* const ScenarioService = R"json({
  "compteSysteme": { "login": "zubsys", "motDePasse": "s3cret" },
  "collaborateurs": [ { "code": "C1", "nom": "MARTIN", "prenom": "Paul", "motDePasse": "pw" } ],
  "basesNomades": [ "UQA_LOCALE" ],
  "cabinetsAutorises": [ { "code": "CAB1", "nom": "Cabinet Nord" } ],
  "societes": [ { "code": "SOC9", "nom": "Production Est" } ],
  "dossiers": [
    { "code": "D1", "adrid": 11, "nom": "DUPONT", "isAvac": true, "societe": { "code": "CAB1", "nom": "Cabinet Nord" } },
    { "code": "D2", "adrid": 12, "nom": "MARTIN" },
    { "code": "D3", "adrid": 13, "nom": "LEROY", "isAvac": true },
    { "code": "DCAB1", "adrid": 90, "nom": "CABINET NORD", "dossierCabinet": "CAB1" } ],
  "listes": { "getNbDossierJFE": [ "D3", "D1" ] },
  "echecs": { "getCabinetParCodeDossier": { "court": "Indisponible", "complet": "Indisponible : annuaire des cabinets hors ligne" } }
})json";

class ConnexionService : public ::testing::Test {
protected:
    void SetUp() override
    {
        bibliotheque = ChargerScenarioEssai(dossier, ScenarioService);
        connexion = bibliotheque->CreerConnexion();
        connexion->DefinirSignalement([this](const QString& Ligne) { rapport << Ligne; });
    }
    QStringList& Journal() { return bibliotheque->Plateforme().Journal; }

    QTemporaryDir dossier;
    std::unique_ptr<TBibliothequeUqaClientFactice> bibliotheque;
    std::unique_ptr<TIConnexion> connexion;
    QStringList rapport;
};

const QStringList Fermeture{QStringLiteral("TIConnexion.Deconnect"), QStringLiteral("TIConnexion.SupprimerConnexionsEnAttente"),
                            QStringLiteral("TIConnexion.SupprimerConnexionUqaEnAttente"),
                            QStringLiteral("TIConnexion.DeconnectMaintenance"),
                            QStringLiteral("TIConnexion.SupprimerConnexionSystemeEnAttente")};

} // namespace

TEST_F(ConnexionService, UneBaseNomadeEstNoteeEtSignaleeUneFoisPuisOublieeALaConnexionSuivante)
{
    EXPECT_FALSE(connexion->BaseUqaClientNomade);
    EXPECT_TRUE(connexion->Connecter(QStringLiteral("C1"), QStringLiteral("pw"), QStringLiteral("srv"), QStringLiteral("uqa_locale")));
    EXPECT_TRUE(connexion->BaseUqaClientNomade);
    EXPECT_EQ(rapport, QStringList{QStringLiteral("TIConnexionBaseBase:UqaClientNomade=OUI")});

    EXPECT_TRUE(connexion->Connecter(QStringLiteral("C1"), QStringLiteral("pw"), QStringLiteral("srv"), QStringLiteral("uqa")));
    EXPECT_FALSE(connexion->BaseUqaClientNomade);
    // The session's own login goes the same road.
    EXPECT_TRUE(connexion->Connecter());
    EXPECT_FALSE(connexion->BaseUqaClientNomade);
    // A refused login lands nowhere.
    EXPECT_FALSE(connexion->Connecter(QStringLiteral("C1"), QStringLiteral("faux"), QStringLiteral("srv"), QStringLiteral("uqa_locale")));
    EXPECT_FALSE(connexion->BaseUqaClientNomade);
    EXPECT_EQ(rapport.size(), 1);
}

TEST_F(ConnexionService, LeCompteSystemeSeConnecteEtUnRefusDonneSesDeuxTextes)
{
    EXPECT_TRUE(connexion->ConnecterService(QStringLiteral("zubsys"), QStringLiteral("s3cret"), QStringLiteral("srv"), QStringLiteral("uqa")));
    EXPECT_TRUE(connexion->GetMessageErreurComplet().isEmpty());
    EXPECT_FALSE(connexion->ConnecterService(QStringLiteral("C1"), QStringLiteral("pw"), QStringLiteral("srv"), QStringLiteral("uqa")));
    EXPECT_EQ(connexion->GetMessageErreur(), QStringLiteral("Connexion refusée"));
    EXPECT_EQ(connexion->GetMessageErreurComplet(),
              QStringLiteral("Connexion refusée : \"C1\" n'est pas le compte système de la plateforme."));
    connexion->ActiverLog(QStringLiteral("/tmp/connexion.rpt"));
    // Arguments in their order, the password never written.
    EXPECT_EQ(Journal(), (QStringList{QStringLiteral("TIConnexion.ConnectService(zubsys, ***, srv, uqa)"),
                                      QStringLiteral("TIConnexion.ConnectService(C1, ***, srv, uqa)"),
                                      QStringLiteral("TIConnexion.setLog(/tmp/connexion.rpt, true)")}));
}

TEST_F(ConnexionService, DossiersEtCabinetsCommeObjetsDeLaPlateforme)
{
    {
        const std::unique_ptr<Dossier> complet = connexion->RecupererDossierComplet(QStringLiteral("D1"));
        ASSERT_TRUE(complet);
        EXPECT_EQ(complet->Texte(QStringLiteral("nom")), QStringLiteral("DUPONT"));
        EXPECT_FALSE(connexion->RecupererDossierComplet(QStringLiteral("X9")));
        const std::unique_ptr<Dossier> duCabinet = connexion->RecupererDossierCabinet(QStringLiteral("CAB1"));
        ASSERT_TRUE(duCabinet);
        EXPECT_EQ(duCabinet->code(), QStringLiteral("DCAB1"));
    }
    EXPECT_TRUE(connexion->DossierExiste(QStringLiteral("D2")));
    EXPECT_FALSE(connexion->DossierExiste(QStringLiteral("X9")));
    // Both the authorised firms and the production companies are present.
    EXPECT_TRUE(connexion->VerifierPresenceCabinet(QStringLiteral("CAB1")));
    EXPECT_TRUE(connexion->VerifierPresenceCabinet(QStringLiteral("SOC9")));
    EXPECT_FALSE(connexion->VerifierPresenceCabinet(QStringLiteral("cab1")));

    const QList<TypeIDossier> jfe = connexion->ListeDossiersJFE();
    ASSERT_EQ(jfe.size(), 2);
    EXPECT_EQ(jfe.at(0).Code, QStringLiteral("D3"));
    EXPECT_EQ(jfe.at(1).AdrId, 11);
    EXPECT_TRUE(jfe.at(0).NumeroCompte.isEmpty());
    ASSERT_TRUE(jfe.at(1).SocieteDossier);

    EXPECT_EQ(Journal(), (QStringList{QStringLiteral("TIConnexion.getDossier(D1)"), QStringLiteral("TIConnexion.getDossier(X9)"),
                                      QStringLiteral("TIConnexion.RecupererDossierCabinet(CAB1)"),
                                      QStringLiteral("libéré Dossier(DCAB1)"), QStringLiteral("libéré Dossier(D1)"),
                                      QStringLiteral("TIConnexion.isDossierExiste(D2)"),
                                      QStringLiteral("TIConnexion.isDossierExiste(X9)"),
                                      QStringLiteral("TIConnexion.VerifierPresenceCabinet(CAB1)"),
                                      QStringLiteral("TIConnexion.VerifierPresenceCabinet(SOC9)"),
                                      QStringLiteral("TIConnexion.VerifierPresenceCabinet(cab1)"),
                                      QStringLiteral("TIConnexion.getNbDossierJFE"), QStringLiteral("libéré Dossier(D3)"),
                                      QStringLiteral("libéré Dossier(D1)")}));
}

TEST_F(ConnexionService, LesDossiersEnSaisieAutomatisee)
{
    EXPECT_TRUE(connexion->AvacActif(QStringLiteral("D1")));
    EXPECT_FALSE(connexion->AvacActif(QStringLiteral("D2")));
    EXPECT_EQ(connexion->NbDossiersAVAC(), 2);
    EXPECT_EQ(connexion->DossiersAVAC(), (QStringList{QStringLiteral("D1"), QStringLiteral("D3")}));
    connexion->SupprimerAncienParamZUBAVAC();
    EXPECT_EQ(Journal(), (QStringList{QStringLiteral("TIConnexion.IsAvac(D1)"), QStringLiteral("TIConnexion.IsAvac(D2)"),
                                      QStringLiteral("TIConnexion.getNbDossiersAVAC"),
                                      QStringLiteral("TIConnexion.RecupererCodesDossiersAVAC"),
                                      QStringLiteral("TIConnexion.SupprimerAncienParamZUBAVAC")}));
}

TEST_F(ConnexionService, UnEchecRemonteEtLaFermetureFermeToutesLesConnexionsDansLOrdre)
{
    const std::unique_ptr<Societe> cabinet = [&] {
        try {
            return connexion->GetCabinetParCodeDossier(QStringLiteral("D1"));
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Indisponible : annuaire des cabinets hors ligne");
            return std::unique_ptr<Societe>();
        }
    }();
    EXPECT_FALSE(cabinet);
    EXPECT_EQ(connexion->GetMessageErreur(), QStringLiteral("Indisponible"));
    EXPECT_EQ(connexion->GetMessageErreurComplet(), QStringLiteral("Indisponible : annuaire des cabinets hors ligne"));

    connexion.reset();
    EXPECT_EQ(Journal(), QStringList{QStringLiteral("TIConnexion.getCabinetParCodeDossier(D1)")} + Fermeture);
}

TEST_F(ConnexionService, LeCabinetDUnDossier)
{
    bibliotheque->Plateforme().Echecs.clear();
    const std::unique_ptr<Societe> cabinet = connexion->GetCabinetParCodeDossier(QStringLiteral("D1"));
    ASSERT_TRUE(cabinet);
    EXPECT_EQ(cabinet->nom(), QStringLiteral("Cabinet Nord"));
    EXPECT_FALSE(connexion->GetCabinetParCodeDossier(QStringLiteral("D2"))) << "a dossier without firm";
    connexion.reset();
    EXPECT_EQ(Journal().mid(2), Fermeture);
}
