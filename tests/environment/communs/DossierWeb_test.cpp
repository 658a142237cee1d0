// The web copy of dossier ABC12 of a firm on files: prepared, opened and upgraded on the MariaDB
// test server; unreachable, refused with its messages. Outside CI, without the server, the tests
// skip; under CI they fail.
#include "CabinetTest.h"
#include "CheminsConstruits.h"
#include "EGestion.h"
#include "U_DossierWeb.h"
#include "U_OuvrirCabinet.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBQuery.h"

#include <gtest/gtest.h>

namespace {

struct DossierWeb : ::testing::Test {
    void SetUp() override
    {
        EXIGER_SERVEUR_MARIADB();
        TDescriptionCabinet description = DescriptionTest(QString());
        description.Dossiers = {{QStringLiteral("ABC12"), QStringLiteral("SARL ABC"), QString(), QString()}};
        cabinet.Creer(description);
        auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
        Plateforme = plateforme.get();
        DefinirBibliothequeUqaClient(std::move(plateforme));
        cabinet.Parametres({QStringLiteral("/UTIL=ADMIN"), QStringLiteral("/MDPC=admin"),
                            QStringLiteral("/UTIL_SQL=") + VariableTest("MELIX_TEST_MYSQL_USER"),
                            QStringLiteral("/MDPC_SQL=") + VariableTest("MELIX_TEST_MYSQL_PASSWORD")});
        TOuvrirCabinet ouverture;
        ouverture.Appli = {aSecurite};
        ASSERT_TRUE(ouverture.Executer());
        DataModuleBDDCommun().InitialiserDossier(QStringLiteral("ABC12"), false);
        ParametrageCommun().SrvSQLVistane = VariableTest("MELIX_TEST_MYSQL_HOST") + QStringLiteral(" : ")
                                            + VariableTest("MELIX_TEST_MYSQL_PORT");
        ParametrageCommun().UqaClientSQLServeur = QStringLiteral("serveur-plateforme");
        ASSERT_TRUE(DataModuleBDDCommun().TesterServeurUqa());
        Compta.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
        Compta.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        Compta.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        Compta.CreerMoteur(TTypeMoteurZUB::Jet, cabinet.Chemin(QStringLiteral("Donnees/1ABC12/D_COMPTA.MDB")));
        Compta.Open();
        // An old copy: its structure without a version yet.
        Admin().Executer(QStringLiteral("DROP DATABASE IF EXISTS d_abc12"));
        Admin().Executer(QStringLiteral("CREATE DATABASE d_abc12"));
        TZUBConnexionMySQL schema(Parametres(QStringLiteral("d_abc12")));
        ZUBGestionBddSQL::AppliquerStructure(schema, CheminConstruit("MELIX_BASE_DIR", "/DB_D_NETVANE.STRUCT"), false);
        schema.Executer(QStringLiteral("CREATE TABLE IF NOT EXISTS VERSION (VER_NUM INT NOT NULL PRIMARY KEY)"));
        schema.Executer(QStringLiteral("DELETE FROM VERSION"));
    }
    void TearDown() override
    {
        Copie.Close();
        Compta.Close();
        if (FAdmin) FAdmin->Executer(QStringLiteral("DROP DATABASE IF EXISTS d_abc12"));
    }
    static TParametresMySQL Parametres(const QString& Nom)
    {
        return {VariableTest("MELIX_TEST_MYSQL_HOST"), VariableTest("MELIX_TEST_MYSQL_PORT").toInt(),
                VariableTest("MELIX_TEST_MYSQL_USER"), VariableTest("MELIX_TEST_MYSQL_PASSWORD"), Nom};
    }
    TZUBConnexionMySQL& Admin()
    {
        if (!FAdmin) FAdmin = std::make_unique<TZUBConnexionMySQL>(Parametres(QString()));
        return *FAdmin;
    }

    TCabinetTest cabinet;
    TBibliothequeUqaClientFactice* Plateforme = nullptr;
    TZUBDataBase Compta{QStringLiteral("DatabaseD_COMPTA")};
    TZUBDataBase Copie{QStringLiteral("MySQLDataBaseDB_D_COMPTA")};
    std::unique_ptr<TZUBConnexionMySQL> FAdmin;
};

} // namespace

TEST_F(DossierWeb, PrepareeOuverteEtMiseAJour)
{
    // Without opening: the engine is set, nothing is opened.
    EXPECT_TRUE(InitBDDDossierWeb(Copie, false, false, true));
    EXPECT_FALSE(Copie.Connected());
    EXPECT_EQ(Copie.DatabaseName(), QStringLiteral("d_abc12"));
    auto* mysql = dynamic_cast<TZUBMoteurMySQL*>(Copie.Moteur());
    ASSERT_NE(mysql, nullptr);
    EXPECT_EQ(mysql->NomBaseDeDonnees(), QStringLiteral("d_abc12"));
    EXPECT_EQ(mysql->Port(), VariableTest("MELIX_TEST_MYSQL_PORT").toInt());
    EXPECT_EQ(mysql->NomUtilisateur(), VariableTest("MELIX_TEST_MYSQL_USER"));

    EXPECT_TRUE(InitBDDDossierWeb(Copie, true, true, true));
    EXPECT_TRUE(Copie.Connected());
    EXPECT_TRUE(cabinet.Scenario->Dialogues().isEmpty());
    EXPECT_EQ(ZUBBdd::CreerRequete(Copie, QStringLiteral("SELECT MAX(VER_NUM) FROM VERSION"), true)->Fields(0).AsInteger(), 321);
    EXPECT_EQ(NbSynchroEnreg(QStringLiteral("CSAI")), 0);
    ZUBBdd::ExecuterSQL(Copie, QStringLiteral("INSERT INTO SYNCHRO_ENREG (SE_FONC_CODE) VALUES ('CSAI')"));
    EXPECT_EQ(NbSynchroEnreg(QStringLiteral("CSAI")), 1);
}

// The firm's accounting commons on the copies' server: left closed while the server has no
// C_COMPTA, opened once it has one; a server out of reach is an error carrying its message.
TEST_F(DossierWeb, CommunsComptablesDuPortail)
{
    TZUBDataBase commun{QStringLiteral("MySQLDatabaseDB_C_COMPTA")};
    Admin().Executer(QStringLiteral("DROP DATABASE IF EXISTS C_COMPTA"));
    PreparerCommunWeb(commun);
    EXPECT_FALSE(commun.Connected());
    Admin().Executer(QStringLiteral("CREATE DATABASE C_COMPTA"));
    PreparerCommunWeb(commun);
    EXPECT_TRUE(commun.Connected());
    EXPECT_EQ(commun.NomFichierStruct(), QStringLiteral("DB_C_NETVANE.STRUCT"));
    EXPECT_EQ(dynamic_cast<TZUBMoteurMySQL*>(commun.Moteur())->NomBaseDeDonnees(), QStringLiteral("C_COMPTA"));
    commun.Close();
    Admin().Executer(QStringLiteral("DROP DATABASE C_COMPTA"));

    ParametrageCommun().SrvSQLVistane = QStringLiteral("127.0.0.1:1");
    try {
        PreparerCommunWeb(commun);
        ADD_FAILURE() << "serveur injoignable accepté";
    } catch (const EGestion& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Erreur lors de la connexion à la base de données de UQAClient !\r\n")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(commun.Connected());
}

TEST_F(DossierWeb, Injoignable)
{
    // The copies' server refuses: the error, then the warning; nothing raised.
    ParametrageCommun().SrvSQLVistane = QStringLiteral("127.0.0.1:1");
    cabinet.Scenario->Repondre(mrOk).Repondre(mrOk);
    EXPECT_FALSE(InitBDDDossierWeb(Copie, true, true, true));
    ASSERT_EQ(cabinet.Scenario->Dialogues().size(), 2);
    EXPECT_TRUE(cabinet.Scenario->Dialogues()[0].Message.startsWith(
        QStringLiteral("Erreur lors de la connexion à la base de données du dossier accessible sur le web !\r\n")));
    EXPECT_EQ(cabinet.Scenario->Dialogues()[1].Message,
              QStringLiteral("ATTENTION !!!\r\nLedvane ne peut plus se connecter au dossier sous Webvane,\r\nles données ne "
                             "seront plus synchronisées.\r\nLe dossier va être fermé !"));
    // The platform's server out of reach: no setting beyond the engine, the warning alone.
    Plateforme->Plateforme().MySqlAccessible = false;
    EXPECT_FALSE(DataModuleBDDCommun().TesterServeurUqa());
    TZUBDataBase autre(QStringLiteral("AutreCopie"));
    cabinet.Scenario->Repondre(mrOk);
    EXPECT_FALSE(InitBDDDossierWeb(autre, true, true, true));
    EXPECT_EQ(cabinet.Scenario->Dialogues().size(), 3);
    EXPECT_NE(autre.DatabaseName(), QStringLiteral("d_abc12"));
    EXPECT_FALSE(InitBDDDossierWeb(autre, true, true, false));
    EXPECT_EQ(cabinet.Scenario->Dialogues().size(), 3);
}
