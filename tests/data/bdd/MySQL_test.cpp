// The database helper on the MariaDB test server (scripts/test-mariadb): a schema created with a
// script, the MySQL-only tests of tables, columns and indexes, values with quotes and backslashes,
// and the sessions on a schema. Outside CI, without the server, every test skips; under CI a
// missing server fails.
#include "SysUtils.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBQuery.h"
#include "U_ZUBValSQL.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

QString Env(const char* Nom)
{
    const char* v = std::getenv(Nom);
    return v ? QString::fromUtf8(v) : QString();
}

std::unique_ptr<TZUBDataBase> Connexion(const QString& Schema, bool Connecter)
{
    return ZUBBdd::CreerConnexionMariaDB(Schema, Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT"),
                                         Env("MELIX_TEST_MYSQL_USER"), Env("MELIX_TEST_MYSQL_PASSWORD"), QString(),
                                         QString(), Connecter);
}

class BddMySQL : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Env("MELIX_TEST_MYSQL_HOST").isEmpty()) {
            if (Env("CI").isEmpty())
                GTEST_SKIP() << "no test server: run under scripts/test-mariadb";
            FAIL() << "CI runs the tests under scripts/test-mariadb";
        }
        EnregistrerMoteurMySQL();
        static int numero = 0;
        Schema = QStringLiteral("Zubbdd_%1_%2").arg(getpid()).arg(++numero);
        Serveur = Connexion(QString(), true);
        ASSERT_TRUE(FDossier.isValid());
        const QString script = FDossier.filePath(QStringLiteral("schema.sql"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-- tables of the tests\n"
                "CREATE TABLE LIGNE (LE_CODE INT NOT NULL, LEXCODE INT NULL,\n"
                "  LE_LIB VARCHAR(50) NULL, PRIMARY KEY (LE_CODE));\n"
                "CREATE INDEX IDX_DOUBLE ON LIGNE (LE_LIB, LEXCODE);\n"
                "INSERT INTO ABSENTE VALUES (1);\n"
                "CREATE TABLE LIGNEXTRA (A INT);\n");
        f.close();
        const QString erreurs = ZUBBdd::CreerBase(*Serveur, *Serveur, Schema, QString());
        EXPECT_TRUE(erreurs.isEmpty());
        Base = Connexion(Schema.toLower(), false);
        // The sessions are counted by the schema the database object is named after.
        Base->SetDatabaseName(Schema.toLower());
        Base->Open();
        QString erreursScript;
        ZUBBdd::ExecuterRequeteFichier(Base.get(), script, erreursScript);
        ErreursScript = erreursScript;
    }

    void TearDown() override
    {
        if (Serveur)
            ZUBBdd::ExecuterSQL(*Serveur, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Schema.toLower()));
    }

    QTemporaryDir FDossier;
    QString Schema;
    QString ErreursScript;
    std::unique_ptr<TZUBDataBase> Serveur;
    std::unique_ptr<TZUBDataBase> Base;
};

TEST_F(BddMySQL, SchemaCreeAvecSonScript)
{
    // The third statement refers to a missing table: its message is kept, the next one ran.
    EXPECT_TRUE(ErreursScript.contains(QStringLiteral("ABSENTE"))) << ErreursScript.toStdString();
    EXPECT_TRUE(ZUBBdd::ExisteTable(*Base, QStringLiteral("LIGNE")));
    EXPECT_TRUE(ZUBBdd::ExisteTable(*Base, QStringLiteral("LIGNEXTRA")));
    EXPECT_FALSE(ZUBBdd::ExisteTable(*Base, QStringLiteral("AUTRE")));
}

TEST_F(BddMySQL, ColonnesEtIndexExacts)
{
    // "_" is no wildcard here: LE_CODE does not also match LEXCODE.
    EXPECT_TRUE(ZUBBdd::ExisteChamp(*Base, QStringLiteral("LIGNE"), QStringLiteral("LE_CODE")));
    EXPECT_FALSE(ZUBBdd::ExisteChamp(*Base, QStringLiteral("LIGNE"), QStringLiteral("LE_ABSENT")));
    EXPECT_TRUE(ZUBBdd::ExisteIndex(*Base, QStringLiteral("LIGNE"), QStringLiteral("PRIMARY")));
    // An index over two columns gives two rows.
    EXPECT_FALSE(ZUBBdd::ExisteIndex(*Base, QStringLiteral("LIGNE"), QStringLiteral("IDX_DOUBLE")));
}

TEST_F(BddMySQL, ValeursAvecGuillemetsEtBarreOblique)
{
    const QString libelle = QStringLiteral("C:\\dossier \"client\" l'an");
    ZUBBdd::ExecuterSQL(*Base, QStringLiteral("INSERT INTO LIGNE (LE_CODE, LE_LIB) VALUES (1, ") + ZUBValSQLJet::Texte(libelle)
                                   + QStringLiteral(")"));
    EXPECT_TRUE(ZUBBdd::ExisteValeur(*Base, QStringLiteral("LIGNE"), QStringLiteral("LE_LIB"), libelle));
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(*Base, QStringLiteral("LIGNE"), QStringLiteral("LE_CODE"), 1,
                                              QStringLiteral("LE_LIB")),
              libelle);
    EXPECT_EQ(ZUBBdd::RecupererValeurChampInteger(*Base, QStringLiteral("LIGNE"), QStringLiteral("LE_LIB"), libelle,
                                                  QStringLiteral("LE_CODE")),
              1);
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*Base, QStringLiteral("LIGNE")), 1);
}

TEST_F(BddMySQL, SessionsSurLeSchema)
{
    // This test's own connection is on the schema.
    EXPECT_GE(ZUBBdd::CompterNbUtilisateurConnecteDossierWeb(*Base), 1);
}

TEST(BddConnexionMySQL, PortQuiNEstPasUnEntier)
{
    EXPECT_ANY_THROW(ZUBBdd::CreerConnexionMariaDB(QStringLiteral("x"), QStringLiteral("localhost"), QStringLiteral("33o6"),
                                                   QString(), QString(), QString(), QString(), false));
}

} // namespace
