// Names of the databases on a MySQL server, and the maintenance login through the platform or,
// without it, to the server itself.
#include "EGestion.h"
#include "PlateformeDuScenario.h"
#include "U_ZUBGestionBdd.h"
#include "UqaClientFactice.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CasNom {
    const char* Entree;
    const char* Attendu;
};

TEST(ZUBGestionBdd, NomFichierDescription)
{
    const CasNom cas[] = {
        {"compta_00123", "compta.ini"}, {"COMPTA", "compta.ini"},  {"Compta", "compta.ini"},
        {"pvpaie_00123_2024", "pvpaie.ini"}, {"dsn_00123", "dsn.ini"}, {"prod_commun", "prod_commun.ini"},
        {"C_PAIEZUB", "C_PAIEZUB.ini"},      {"comptable", "comptable.ini"},
    };
    for (const CasNom& c : cas)
        EXPECT_EQ(ZUBGestionBdd::NomFichierDescription(QString::fromUtf8(c.Entree)), QString::fromUtf8(c.Attendu))
            << c.Entree;
}

TEST(ZUBGestionBdd, ObtenirNomTableVersionAvecSuffixe)
{
    const CasNom cas[] = {
        {"D_COMPTA.MDB", "VERSION_COMPTA"}, {"C_PAIEZUB.MDB", "VERSION_PAIEZUB"}, {"COMMUN", "VERSION_COMMUN"},
        {"A_B_C.X_Y", "VERSION_C"},         {"D_PAIE2024.MDB", "VERSION_PAIE2024"},
    };
    for (const CasNom& c : cas)
        EXPECT_EQ(ZUBGestionBdd::ObtenirNomTableVersionAvecSuffixe(QString::fromUtf8(c.Entree)),
                  QString::fromUtf8(c.Attendu))
            << c.Entree;
}

TEST(ZUBGestionBddSQL, ObtenirNomSchema)
{
    const CasNom cas[] = {
        {"C_COMPTA.MDB", "prod_commun"},    {"c_commun.mdb", "prod_commun"},   {"C_PAIEZUB.MDB", "C_PAIEZUB"},
        {"D_COMPTA.MDB", "compta_00123"},   {"D_IMMO.MDB", "compta_00123"},    {"d_revision.mdb", "compta_00123"},
        {"D_DSN.MDB", "dsn_00123"},         {"D_PAIE2024.MDB", "pvpaie_00123_2024"},
        {"D_GED.MDB", "D_GED"},             {"\\\\srv\\base\\D_COMPTA.MDB", "compta_00123"},
    };
    for (const CasNom& c : cas)
        EXPECT_EQ(ZUBGestionBddSQL::ObtenirNomSchema(QString::fromUtf8(c.Entree), QStringLiteral("00123")),
                  QString::fromUtf8(c.Attendu))
            << c.Entree;
}

TEST(ZUBGestionBddSQL, ObtenirNomSchemaRefuseUnNomQuiNEstPasSimple)
{
    for (const char* dossier : {"001`; DROP DATABASE x", "00 1", "", "a.b"}) {
        if (QString::fromUtf8(dossier).isEmpty()) {
            EXPECT_THROW(ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral(".MDB"), QString()), EGestion);
            continue;
        }
        try {
            ZUBGestionBddSQL::ObtenirNomSchema(QStringLiteral("D_COMPTA.MDB"), QString::fromUtf8(dossier));
            ADD_FAILURE() << dossier;
        } catch (const EGestion& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nom de schéma MySQL incorrect : \"compta_")))
                << e.Message().toStdString();
        }
    }
}

class ConnexionMariaDB : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto bibliotheque = std::make_unique<TBibliothequeUqaClientFactice>();
        Bibliotheque = bibliotheque.get();
        Bibliotheque->AjouterServeur({QStringLiteral("srv-maria"), QStringLiteral("maint"), QStringLiteral("s3cret"), true});
        Bibliotheque->AjouterServeur({QStringLiteral("srv-mysql"), QStringLiteral("maint"), QStringLiteral("s3cret"), false});
        DefinirBibliothequeUqaClient(std::move(bibliotheque));
    }
    void TearDown() override { DefinirBibliothequeUqaClient(nullptr); }

    static QString Erreur(const QString& Login, const QString& Mdp, const QString& Serveur)
    {
        try {
            ZUBGestionBddSQL::ConnexionMariaDB(Login, Mdp, Serveur);
        } catch (const EGestion& e) {
            return e.Message();
        }
        return QStringLiteral("<aucune erreur>");
    }

    TBibliothequeUqaClientFactice* Bibliotheque = nullptr;
};

TEST_F(ConnexionMariaDB, RepondLeGenreDuServeur)
{
    EXPECT_TRUE(ZUBGestionBddSQL::ConnexionMariaDB(QStringLiteral("maint"), QStringLiteral("s3cret"), QStringLiteral("SRV-MARIA")));
    EXPECT_FALSE(ZUBGestionBddSQL::ConnexionMariaDB(QStringLiteral("maint"), QStringLiteral("s3cret"), QStringLiteral("srv-mysql")));
    EXPECT_EQ(Bibliotheque->NbConnexionsCreees(), 2);
}

TEST_F(ConnexionMariaDB, UnEchecDeConnexionEstUneErreurJamaisFaux)
{
    EXPECT_EQ(Erreur(QStringLiteral("maint"), QStringLiteral("faux"), QStringLiteral("srv-maria")),
              QStringLiteral("Erreur connexion Uqa : Accès refusé pour l'utilisateur \"maint\" sur le serveur \"srv-maria\"."));
    EXPECT_EQ(Erreur(QStringLiteral("maint"), QStringLiteral("s3cret"), QStringLiteral("inconnu")),
              QStringLiteral("Erreur connexion Uqa : Le serveur \"inconnu\" est injoignable."));
}

// Without a platform library (absent, or unreachable) the program asks the server itself with the
// account given: a server that does not answer is an error naming it, never "not MariaDB".
TEST_F(ConnexionMariaDB, PlateformeInjoignableLeServeurEstInterrogeDirectement)
{
    Bibliotheque->SetJoignable(false);
    try {
        ZUBGestionBddSQL::ConnexionMariaDB(QStringLiteral("maint"), QStringLiteral("s3cret"), QStringLiteral("127.0.0.1:1"));
        ADD_FAILURE() << "un serveur qui ne répond pas n'est pas une erreur";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("127.0.0.1:1"))) << e.Message().toStdString();
    }
}

TEST(BibliothequeUqaClient, AbsenteParDefautLeServeurRepondLuiMeme)
{
    DefinirBibliothequeUqaClient(nullptr);
    EXPECT_EQ(InstancierDialogueUqaClient<TIConnexion>(), nullptr);
    const QString hote = qEnvironmentVariable("MELIX_TEST_MYSQL_HOST");
    if (hote.isEmpty()) GTEST_SKIP() << "pas de serveur MariaDB de test (scripts/test-mariadb)";
    EXPECT_TRUE(ZUBGestionBddSQL::ConnexionMariaDB(qEnvironmentVariable("MELIX_TEST_MYSQL_USER"),
                                                   qEnvironmentVariable("MELIX_TEST_MYSQL_PASSWORD"),
                                                   hote + u':' + qEnvironmentVariable("MELIX_TEST_MYSQL_PORT")));
}

// The library in force is only ever the one a program installs: a scenario named by the
// environment is loaded by a driver program's start, never by the library itself.
TEST(BibliothequeUqaClient, ScenarioNommeParLEnvironnementChargeParLeProgrammeDEssai)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("uqa.json"));
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"serveurs": [{"adresse": "srv", "utilisateur": "u", "motDePasse": "p", "mariadb": false}]})");
    }
    qputenv("MELIX_UQACLIENT", fichier.toUtf8());
    DefinirBibliothequeUqaClient(nullptr);
    EXPECT_EQ(InstancierDialogueUqaClient<TIConnexion>(), nullptr);
    InstallerPlateformeDuScenario();
    const std::unique_ptr<TIConnexion> connexion = InstancierDialogueUqaClient<TIConnexion>();
    qunsetenv("MELIX_UQACLIENT");
    ASSERT_NE(connexion, nullptr);
    EXPECT_TRUE(connexion->ConnectMaintenance(QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("srv")));
    EXPECT_FALSE(connexion->IsMariaDb());
    EXPECT_NE(SchemasFactices(), nullptr);
    DefinirBibliothequeUqaClient(nullptr);
    DefinirSchemasFactices(nullptr);
}

TEST(BibliothequeUqaClient, ScenarioIncorrectNommeLeFichierEtLaFaute)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("uqa.json"));
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"serveurs": [{"adresse": "srv", "utilisateur": 3}]})");
    }
    try {
        TBibliothequeUqaClientFactice::ChargerScenario(fichier);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromStdString(e.what());
        EXPECT_TRUE(message.contains(fichier)) << e.what();
        EXPECT_TRUE(message.contains(QStringLiteral("serveur 1, champ \"utilisateur\""))) << e.what();
    }
    EXPECT_THROW(TBibliothequeUqaClientFactice::ChargerScenario(dossier.filePath(QStringLiteral("absent.json"))),
                 std::runtime_error);
}

} // namespace
