// The connection's dossier lists, firms, parameters and collaborator lists on the stand-in
// platform: what is asked of the library, how the answers are shaped, and the failures.
#include "ScenarioEssai.h"
#include "UqaClientFactice.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

const char* const Scenario = R"json({
  "collaborateurs": [ { "code": "C1", "nom": "MARTIN", "prenom": "Paul" },
                      { "code": "C2", "nom": "DURAND", "prenom": "Léa" } ],
  "cabinetsAutorises": [ { "code": "CAB1", "nom": "Cabinet Nord" }, { "code": "CAB2", "nom": "Cabinet Sud" } ],
  "dossiers": [
    { "code": "D1", "adrid": 11, "nom": "DUPONT", "codeCompta": "101", "codePaie": "P1", "numeroCompte": "411DUP",
      "siret": "12345678900017", "societe": { "code": "CAB1", "nom": "Cabinet Nord" } },
    { "code": "D2", "adrid": 12, "nom": "MARTIN", "numeroCompte": "411MAR", "societe": { "code": "CAB2", "nom": "Cabinet Sud" } } ],
  "listes": {
    "getNbDossiersAutorises": [ "D1", "D2" ],
    "getNbDossiersPortefeuilleProduction(1, CAB1)": [ "D2", "D1" ],
    "getNbDossiersPortefeuilleProductionCollaborateur(CAB1, C1, 2)": [ "D1", "D2" ],
    "CodesDossierAutorisesProduction(2, CAB1)": [ "D1", "X9" ],
    "RecupererListeCollabAvecNiveauCodeProdGI(2, GI1)": [ "C2", "C1" ],
    "RecupererListeSocieteAutorisesCollab(C1)": [ "CAB2", "CAB1" ] },
  "reponses": {
    "getVersionProduit(1)": "7.40",
    "RecupererTerminologie(COLLAB_N1, false)": "Expert", "RecupererTerminologie(COLLAB_N3, false)": "Assistant",
    "getUrlWebvane(-1, D1, true)": "https://portail.example/dossiers/D1" },
  "echecs": { "getNbDossierAutorisesProduction": { "court": "Refusé", "complet": "Refusé : base des dossiers verrouillée" } }
})json";

class ConnexionDossiers : public ::testing::Test {
protected:
    void SetUp() override
    {
        bibliotheque = ChargerScenarioEssai(dossier, Scenario);
        connexion = bibliotheque->CreerConnexion();
    }
    QStringList& Journal() { return bibliotheque->Plateforme().Journal; }

    QTemporaryDir dossier;
    std::unique_ptr<TBibliothequeUqaClientFactice> bibliotheque;
    std::unique_ptr<TIConnexion> connexion;
};

} // namespace

TEST_F(ConnexionDossiers, LePortefeuilleSeLitDansLOrdreEtChaqueDossierEstLibereApresLecture)
{
    const QList<TypeIDossier> dossiers = connexion->PortefeuilleProduction(1, QStringLiteral("CAB1"));
    ASSERT_EQ(dossiers.size(), 2);
    EXPECT_EQ(dossiers.at(0).Code, QStringLiteral("D2"));
    EXPECT_EQ(dossiers.at(1).AdrId, 11);
    EXPECT_EQ(dossiers.at(1).Nom, QStringLiteral("DUPONT"));
    EXPECT_EQ(dossiers.at(1).CodeCompta, QStringLiteral("101"));
    EXPECT_EQ(dossiers.at(1).CodePaie, QStringLiteral("P1"));
    EXPECT_EQ(dossiers.at(1).NumeroCompte, QStringLiteral("411DUP"));
    // The firm stays with the record after the dossier object is freed.
    ASSERT_TRUE(dossiers.at(1).SocieteDossier);
    EXPECT_EQ(dossiers.at(1).SocieteDossier->nom(), QStringLiteral("Cabinet Nord"));
    EXPECT_EQ(Journal(), (QStringList{QStringLiteral("TIConnexion.getNbDossiersPortefeuilleProduction(1, CAB1)"),
                                      QStringLiteral("libéré Dossier(D2)"), QStringLiteral("libéré Dossier(D1)")}));

    // The authorised dossiers carry no account number.
    const QList<TypeIDossier> autorises = connexion->DossiersAutorises();
    ASSERT_EQ(autorises.size(), 2);
    EXPECT_TRUE(autorises.at(0).NumeroCompte.isEmpty());
    EXPECT_TRUE(autorises.at(0).SocieteDossier);
    EXPECT_TRUE(connexion->CodeDossierAutorise(QStringLiteral("12")));
    EXPECT_FALSE(connexion->CodeDossierAutorise(QStringLiteral("99")));
}

TEST_F(ConnexionDossiers, ListesDeCodesSansListeDeLaPlateformeSontVides)
{
    EXPECT_TRUE(connexion->CodesDossiersAutorises().isEmpty());
    const QList<TypeIDossier> codes = connexion->CodesDossierAutorisesProduction(2, QStringLiteral("CAB1"));
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes.at(1).Code, QStringLiteral("X9"));
    EXPECT_TRUE(codes.at(0).Nom.isEmpty());
    EXPECT_EQ(Journal(), (QStringList{QStringLiteral("TIConnexion.CodesDossiersAutorises"),
                                      QStringLiteral("TIConnexion.CodesDossierAutorisesProduction(2, CAB1)")}));
}

TEST_F(ConnexionDossiers, LeDossierParSiretNeDonnePasLaSociete)
{
    const TypeIDossier trouve = connexion->RecupererDossierParSIRET(QStringLiteral("12345678900017"));
    EXPECT_EQ(trouve.Code, QStringLiteral("D1"));
    EXPECT_EQ(trouve.AdrId, 11);
    EXPECT_FALSE(trouve.SocieteDossier);
    const TypeIDossier inconnu = connexion->RecupererDossierParSIRET(QStringLiteral("99999999900000"));
    EXPECT_TRUE(inconnu.Code.isEmpty());
    EXPECT_EQ(inconnu.AdrId, 0);
    EXPECT_EQ(Journal(), (QStringList{QStringLiteral("TIConnexion.getDossierParSIRET(12345678900017)"),
                                      QStringLiteral("libéré Dossier(D1)"),
                                      QStringLiteral("TIConnexion.getDossierParSIRET(99999999900000)")}));
}

TEST_F(ConnexionDossiers, LeCodeProduitEstVerifieAvantLaPlateformeSaufPourLesParametresEcrits)
{
    struct Cas {
        const char* Nom;
        std::function<void()> Appel;
    };
    const QList<Cas> refuses = {
        {"version 13", [&] { connexion->RecupererVersionProduit(13); }},
        {"version 0", [&] { connexion->RecupererVersionProduit(0); }},
        {"paramètre -1", [&] { connexion->RecupererParmetres(-1, QStringLiteral("E")); }},
        {"portefeuille 13", [&] { connexion->PortefeuilleProduction(13, QStringLiteral("CAB1")); }},
        {"autorisés 13", [&] { connexion->DossiersAutorisesProduction(13, QStringLiteral("CAB1")); }},
        {"codes 13", [&] { connexion->CodesDossierAutorisesProduction(13, QStringLiteral("CAB1")); }},
    };
    for (const Cas& cas : refuses) {
        SCOPED_TRACE(cas.Nom);
        try {
            cas.Appel();
            ADD_FAILURE() << "accepté";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Code produit incorrect !");
        }
    }
    EXPECT_TRUE(Journal().isEmpty());
    EXPECT_EQ(connexion->RecupererVersionProduit(1), QStringLiteral("7.40"));
    EXPECT_TRUE(connexion->RecupererVersionProduit(12).isEmpty());

    // A parameter written is read back; the setter takes any code.
    connexion->ModifierParametres(13, QStringLiteral("ENTREE"), QStringLiteral("v13"));
    connexion->ModifierParametres(1, QStringLiteral("ENTREE"), QStringLiteral("v1"));
    EXPECT_EQ(connexion->RecupererParmetres(1, QStringLiteral("ENTREE")), QStringLiteral("v1"));
    connexion->ModifierParamMemo(QStringLiteral("SECTION"), QStringLiteral("CLE"), QStringLiteral("ligne 1\nligne 2"));
    EXPECT_EQ(connexion->RecupererParamMemo(QStringLiteral("SECTION"), QStringLiteral("CLE")), QStringLiteral("ligne 1\nligne 2"));
    EXPECT_TRUE(Journal().contains(QStringLiteral("TIConnexion.setParametre(13, ENTREE, v13)")));
}

TEST_F(ConnexionDossiers, ListesDeCollaborateursEtDeCabinets)
{
    QStringList termes{QStringLiteral("ancien")};
    connexion->RecupererTerminologieCollaborateur(termes);
    EXPECT_EQ(termes, (QStringList{QStringLiteral("Aucune sélection"), QStringLiteral("Expert"), QString(),
                                   QStringLiteral("Assistant"), QString()}));

    QStringList collaborateurs{QStringLiteral("déjà là")};
    connexion->RecupererCollaborateursParSocGIEtNiveau(0, QStringLiteral("GI1"), collaborateurs);
    EXPECT_EQ(collaborateurs, QStringList{QStringLiteral("déjà là")});
    connexion->RecupererCollaborateursParSocGIEtNiveau(2, QStringLiteral("GI1"), collaborateurs);
    EXPECT_EQ(collaborateurs, (QStringList{QStringLiteral("déjà là"), QStringLiteral("C2-DURAND-Léa"),
                                           QStringLiteral("C1-MARTIN-Paul")}));

    QStringList cabinets{QStringLiteral("ancien")};
    connexion->RecupererCabinetsRattacherCollaborateur(QString(), cabinets);
    EXPECT_EQ(cabinets, QStringList{QStringLiteral("Tous les cabinets rattachés")});
    connexion->RecupererCabinetsRattacherCollaborateur(QStringLiteral("C1"), cabinets);
    EXPECT_EQ(cabinets, (QStringList{QStringLiteral("Tous les cabinets rattachés"), QStringLiteral("CAB2-Cabinet Sud"),
                                     QStringLiteral("CAB1-Cabinet Nord")}));
    QStringList codesEtNoms{QStringLiteral("x")}, codes{QStringLiteral("y")};
    connexion->RecupererListeSocieteAutorisesCollab(QStringLiteral("C1"), codesEtNoms, codes);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("CAB2"), QStringLiteral("CAB1")}));
    EXPECT_EQ(codesEtNoms.at(1), QStringLiteral("CAB1-Cabinet Nord"));

    EXPECT_EQ(connexion->RecupererURLWebvane(QStringLiteral("D1")), QStringLiteral("https://portail.example/dossiers/D1"));
    EXPECT_EQ(Journal().last(), QStringLiteral("TIConnexion.getUrlWebvane(-1, D1, true)"));
}

TEST_F(ConnexionDossiers, PortefeuilleDuCollaborateurEnComptesOuEnCodes)
{
    QStringList comptes{QStringLiteral("existant")};
    QStringList comptesCabinets;
    connexion->RecupererListeDossierCollaborateurUqaClientSQL(2, QStringLiteral("C1"), QStringLiteral("CAB1"), comptes, true,
                                                              &comptesCabinets);
    EXPECT_EQ(comptes, (QStringList{QStringLiteral("existant"), QStringLiteral("411DUP"), QStringLiteral("411MAR")}));
    EXPECT_EQ(comptesCabinets, (QStringList{QStringLiteral("411DUPCAB1-Cabinet Nord"), QStringLiteral("411MARCAB2-Cabinet Sud")}));

    // Without account numbers: the production code, else the platform's code.
    QStringList codes;
    connexion->RecupererListeDossierCollaborateurUqaClientSQL(2, QStringLiteral("C1"), QStringLiteral("CAB1"), codes, false, nullptr);
    EXPECT_EQ(codes, (QStringList{QStringLiteral("101"), QStringLiteral("D2")}));
}

TEST_F(ConnexionDossiers, UnEchecDeLaPlateformeRemonteAvecSesDeuxTextes)
{
    try {
        connexion->DossiersAutorisesProduction(1, QStringLiteral("CAB1"));
        FAIL() << "accepté";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Refusé : base des dossiers verrouillée");
    }
    EXPECT_EQ(connexion->GetMessageErreur(), QStringLiteral("Refusé"));
    EXPECT_EQ(connexion->GetMessageErreurComplet(), QStringLiteral("Refusé : base des dossiers verrouillée"));
    // The next call that succeeds clears them.
    connexion->DossiersAutorises();
    EXPECT_TRUE(connexion->GetMessageErreurComplet().isEmpty());
}
