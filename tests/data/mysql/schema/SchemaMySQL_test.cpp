// The system tables of a schema and the schema information cache, against the test server
// (scripts/test-mariadb). Outside CI, without the server, the tests skip; under CI they fail.
#include "EGestion.h"
#include "U_InfoSchemaMySQL.h"
#include "TField.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBQuery.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBMoteursFichiers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

QString Env(const char* Nom)
{
    return qEnvironmentVariable(Nom);
}

TParametresMySQL Parametres(const QString& Schema)
{
    return {Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(), Env("MELIX_TEST_MYSQL_USER"),
            Env("MELIX_TEST_MYSQL_PASSWORD"), Schema};
}

class SchemaMySQL : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Env("MELIX_TEST_MYSQL_HOST").isEmpty()) {
            if (!Env("CI").isEmpty())
                FAIL() << "no test server: run under scripts/test-mariadb";
            GTEST_SKIP() << "no test server: run under scripts/test-mariadb";
        }
        EnregistrerMoteurMySQL();
        static int numero = 0;
        Schema = QStringLiteral("melix_schema_%1_%2").arg(QString::number(getpid()), QString::number(++numero));
        Admin = std::make_unique<TZUBConnexionMySQL>(Parametres(QString()));
        Admin->Executer(QStringLiteral("CREATE DATABASE %1").arg(Schema));
        Lecteur = std::make_unique<TZUBConnexionMySQL>(Parametres(Schema));
        Base = std::make_unique<TZUBDataBase>(QStringLiteral("DB_SCHEMA"));
        Base->SetDatabaseName(QStringLiteral("DB_SCHEMA"));
        Base->CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                          Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        Base->Open();
    }

    void TearDown() override
    {
        Base.reset();
        Lecteur.reset();
        if (Admin)
            Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
    }

    // The single cell of a statement, read by another session.
    QString Lire(const QString& Requete)
    {
        auto resultat = Lecteur->Interroger(Requete);
        EXPECT_TRUE(resultat->Suivant()) << Requete.toStdString();
        return resultat->Texte(0);
    }

    // "name type null default key" of each column, in order.
    QStringList Colonnes(const QString& Table)
    {
        QStringList colonnes;
        auto resultat = Lecteur->Interroger(
            QStringLiteral("SELECT COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, IFNULL(COLUMN_DEFAULT, '-'), EXTRA "
                           "FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = '%2' "
                           "ORDER BY ORDINAL_POSITION")
                .arg(Schema, Table));
        while (resultat->Suivant())
            colonnes << QStringList{resultat->Texte(0), resultat->Texte(1), resultat->Texte(2), resultat->Texte(3),
                                    resultat->Texte(4)}
                            .join(u' ');
        return colonnes;
    }

    // "key: columns" of each index.
    QString Index(const QString& Table)
    {
        return Lire(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(INDEX_NAME, IF(NON_UNIQUE, '', '!'), ':', COLS) "
                                   "ORDER BY INDEX_NAME SEPARATOR ' ') FROM (SELECT INDEX_NAME, NON_UNIQUE, "
                                   "GROUP_CONCAT(COLUMN_NAME ORDER BY SEQ_IN_INDEX) COLS FROM "
                                   "INFORMATION_SCHEMA.STATISTICS WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = '%2' "
                                   "GROUP BY INDEX_NAME, NON_UNIQUE) i")
                        .arg(Schema, Table));
    }

    QString Moteur(const QString& Table)
    {
        return Lire(QStringLiteral("SELECT CONCAT(ENGINE, ' ', TABLE_COLLATION, ' ', IFNULL(AUTO_INCREMENT, '-')) "
                                   "FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = '%2'")
                        .arg(Schema, Table));
    }

    QString Schema;
    std::unique_ptr<TZUBConnexionMySQL> Admin;
    std::unique_ptr<TZUBConnexionMySQL> Lecteur;
    std::unique_ptr<TZUBDataBase> Base;
};

TEST_F(SchemaMySQL, TablesParametreEtModeleParam)
{
    ZUBGestionBddSQL::CreerTableParametre(*Base);
    ZUBGestionBddSQL::CreerTableModeleParam(*Base);

    EXPECT_EQ(Colonnes(QStringLiteral("parametre")),
              (QStringList{QStringLiteral("PAR_ID int(10) unsigned NO - auto_increment"),
                           QStringLiteral("PAR_SECTION varchar(100) NO '' "),
                           QStringLiteral("PAR_ENTREE varchar(100) NO '' "),
                           QStringLiteral("PAR_VAL varchar(100) NO '' "),
                           QStringLiteral("PAR_MEMO longtext YES NULL "),
                           QStringLiteral("SOC_CODE varchar(100) NO '' "),
                           QStringLiteral("COL_CODE varchar(100) NO '' ")}));
    EXPECT_EQ(Index(QStringLiteral("parametre")), QStringLiteral("PAR_SECTION:PAR_SECTION,PAR_ENTREE PRIMARY!:PAR_ID"));
    EXPECT_EQ(Moteur(QStringLiteral("parametre")), QStringLiteral("MyISAM latin1_swedish_ci 1"));

    const QStringList modele = Colonnes(QStringLiteral("modele_param"));
    ASSERT_EQ(modele.size(), 8);
    EXPECT_EQ(modele[0], QStringLiteral("MPAR_ID int(10) unsigned NO - auto_increment"));
    EXPECT_EQ(modele[4], QStringLiteral("MPAR_VALDEF varchar(255) NO '' "));
    EXPECT_EQ(modele[7], QStringLiteral("MPAR_B_COMMUN tinyint(4) NO 0 "));
    EXPECT_EQ(Index(QStringLiteral("modele_param")),
              QStringLiteral("INDEX1:MPAR_SECTION,MPAR_ENTREE MPAR_SECTION:MPAR_SECTION PRIMARY!:MPAR_ID"));
    EXPECT_EQ(Moteur(QStringLiteral("modele_param")), QStringLiteral("MyISAM latin1_swedish_ci 2"));
}

TEST_F(SchemaMySQL, TableVersion)
{
    ZUBGestionBddSQL::CreerTableVersion(*Base, QStringLiteral("VERSION_COMPTA"));
    EXPECT_EQ(Colonnes(QStringLiteral("VERSION_COMPTA")), QStringList{QStringLiteral("VER_NUM int(11) YES 0 ")});
    EXPECT_EQ(Index(QStringLiteral("VERSION_COMPTA")), QStringLiteral("VER_NUM!:VER_NUM"));

    EXPECT_THROW(ZUBGestionBddSQL::CreerTableVersion(*Base, QStringLiteral("V` (a int); DROP TABLE parametre; --")),
                 TZUBDALException);
}

TEST_F(SchemaMySQL, TableDescriptionGardeLeTexteDuFichierTelQuel)
{
    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("compta.ini"));
    {
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Tables]\nNom=\"l'\xe9" "criture\"\r\nChemin=C:\\Base\\\n");
    }
    ZUBGestionBddSQL::CreerTableDescription(*Base, fichier);
    // A second creation finds the table and adds no second description.
    ZUBGestionBddSQL::CreerTableDescription(*Base, fichier);

    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM description")), QStringLiteral("1"));
    // The file's ANSI bytes, lines ended by CR LF.
    EXPECT_EQ(Lire(QStringLiteral("SELECT HEX(DESC_BLOB) FROM description")),
              QString::fromLatin1(QByteArray("[Tables]\r\nNom=\"l'\xe9" "criture\"\r\nChemin=C:\\Base\\\r\n").toHex().toUpper()));
    // Read back through the engine, as the program reads it.
    auto requete = ZUBBdd::CreerRequete(*Base, QStringLiteral("SELECT DESC_BLOB FROM description"), true);
    EXPECT_EQ(requete->Fields(0).AsString(), QStringLiteral("[Tables]\r\nNom=\"l'écriture\"\r\nChemin=C:\\Base\\\r\n"));
    EXPECT_EQ(Colonnes(QStringLiteral("description")),
              (QStringList{QStringLiteral("DESC_ID int(11) NO - auto_increment"),
                           QStringLiteral("DESC_BLOB longblob YES NULL ")}));
}

TEST_F(SchemaMySQL, TableDejaPresenteLaisseeTelleQuelle)
{
    Lecteur->Executer(QStringLiteral("CREATE TABLE parametre (AUTRE INT)"));
    ZUBGestionBddSQL::CreerTableParametre(*Base);
    EXPECT_EQ(Colonnes(QStringLiteral("parametre")), QStringList{QStringLiteral("AUTRE int(11) YES NULL ")});
}

TEST_F(SchemaMySQL, FichierDeDescriptionManquant)
{
    try {
        ZUBGestionBddSQL::CreerTableDescription(*Base, QStringLiteral("/nulle/part/compta.ini"));
        ADD_FAILURE();
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Fichier \"/nulle/part/compta.ini\" non trouvé !"));
    }
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = '%1'").arg(Schema)),
              QStringLiteral("0"));
}

TEST_F(SchemaMySQL, InfoSchemaLitChaqueTableUneFois)
{
    Lecteur->Executer(QStringLiteral("CREATE TABLE COMPTE (CPT_CODE VARCHAR(13) NOT NULL PRIMARY KEY, "
                                     "CPT_LIB VARCHAR(40), CPT_SOLDE DECIMAL(19,4), KEY IDX_LIB (CPT_LIB))"));
    TInfoSchemaMySQL info(*Base);
    EXPECT_EQ(info.LongueurChampMySQL(QStringLiteral("COMPTE"), QStringLiteral("CPT_LIB")), 0);

    // The server is asked with the table's name as given (its names are case-sensitive on Linux);
    // the answers after it ignore case.
    EXPECT_TRUE(info.AjouterChampMySQLNonExiste(QStringLiteral("COMPTE"), QStringLiteral("cpt_code")));
    EXPECT_TRUE(info.AjouterChampMySQLNonExiste(QStringLiteral("compte"), QStringLiteral("CPT_LIB")));
    EXPECT_EQ(info.LongueurChampMySQL(QStringLiteral("COMPTE"), QStringLiteral("CPT_LIB")), 40);
    EXPECT_EQ(info.LongueurChampMySQL(QStringLiteral("Compte"), QStringLiteral("cpt_code")), 13);
    EXPECT_EQ(info.LongueurChampMySQL(QStringLiteral("COMPTE"), QStringLiteral("CPT_SOLDE")), 0);
    EXPECT_TRUE(info.AjouterIndexMySQLNonExiste(QStringLiteral("COMPTE"), QStringLiteral("idx_lib")));
    EXPECT_TRUE(info.AjouterIndexMySQLNonExiste(QStringLiteral("COMPTE"), QStringLiteral("PRIMARY")));

    // What the upgrade adds afterwards is not read again: the table was read once.
    Lecteur->Executer(QStringLiteral("ALTER TABLE COMPTE ADD CPT_NOTE VARCHAR(10), ADD KEY IDX_NOTE (CPT_NOTE)"));
    EXPECT_TRUE(info.AjouterChampMySQLNonExiste(QStringLiteral("COMPTE"), QStringLiteral("CPT_LIB")));
    EXPECT_FALSE(info.AjouterChampMySQLNonExiste(QStringLiteral("COMPTE"), QStringLiteral("CPT_NOTE")));
    EXPECT_FALSE(info.AjouterIndexMySQLNonExiste(QStringLiteral("COMPTE"), QStringLiteral("IDX_NOTE")));
    EXPECT_EQ(info.LongueurChampMySQL(QStringLiteral("COMPTE"), QStringLiteral("CPT_NOTE")), 0);

    // A new reader sees them.
    TInfoSchemaMySQL relu(*Base);
    EXPECT_TRUE(relu.AjouterChampMySQLNonExiste(QStringLiteral("COMPTE"), QStringLiteral("CPT_NOTE")));
    EXPECT_TRUE(relu.AjouterIndexMySQLNonExiste(QStringLiteral("COMPTE"), QStringLiteral("IDX_NOTE")));
}

TEST_F(SchemaMySQL, InfoSchemaTableInconnueOuNomIncorrect)
{
    TInfoSchemaMySQL info(*Base);
    EXPECT_ANY_THROW(info.AjouterChampMySQLNonExiste(QStringLiteral("ABSENTE"), QStringLiteral("X")));
    EXPECT_THROW(info.AjouterChampMySQLNonExiste(QStringLiteral("COMPTE; DROP DATABASE x"), QStringLiteral("X")),
                 TZUBDALException);
    EXPECT_THROW(info.AjouterIndexMySQLNonExiste(QStringLiteral("COMPTE'--"), QStringLiteral("X")), TZUBDALException);
    // An index question on a table without index, or absent, answers false.
    EXPECT_FALSE(info.AjouterIndexMySQLNonExiste(QStringLiteral("ABSENTE"), QStringLiteral("X")));
}

// Not on the MySQL engine: each creation refuses with its message, before any statement.
TEST(SchemaAutreMoteur, CreationRefusee)
{
    EnregistrerMoteursFichiers();
    QTemporaryDir dossier;
    const QString fichierIni = dossier.filePath(QStringLiteral("compta.ini"));
    {
        QFile f(fichierIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TZUBDataBase base(QStringLiteral("DB_LOCALE"));
    base.CreerMoteur(TTypeMoteurZUB::SQLite, dossier.filePath(QStringLiteral("LOCALE.DB")));
    base.Open();

    const auto message = [](const std::function<void()>& Creation) {
        try {
            Creation();
        } catch (const EGestion& e) {
            return e.Message();
        }
        return QStringLiteral("<aucune erreur>");
    };
    EXPECT_EQ(message([&] { ZUBGestionBddSQL::CreerTableParametre(base); }),
              QStringLiteral("Création de la table \"parametre\" impossible !\r\nLe moteur ne correspond pas à un moteur SQL."));
    EXPECT_EQ(message([&] { ZUBGestionBddSQL::CreerTableModeleParam(base); }),
              QStringLiteral("Création de la table \"modele_param\" impossible !\r\nLe moteur ne correspond pas à un moteur SQL."));
    EXPECT_EQ(message([&] { ZUBGestionBddSQL::CreerTableVersion(base, QStringLiteral("VERSION_X")); }),
              QStringLiteral("Création de la table \"VERSION_X\" impossible !\r\nLe moteur ne correspond pas à un moteur SQL."));
    EXPECT_EQ(message([&] { ZUBGestionBddSQL::CreerTableDescription(base, fichierIni); }),
              QStringLiteral("Création de la table \"description\" impossible !\r\nLe moteur ne correspond pas à un "
                             "moteur SQL (%1).")
                  .arg(fichierIni));
    TStringList tables;
    base.Moteur()->ObtenirListeTables(tables);
    EXPECT_EQ(tables.Count(), 0);
}

} // namespace
