// The database helper on the MariaDB test server (scripts/test-mariadb): a schema created with a
// script, the MySQL-only tests of tables, columns and indexes, values with quotes and backslashes,
// and the sessions on a schema. Outside CI, without the server, every test skips; under CI a
// missing server fails.
#include "SysUtils.h"
#include "U_LectureDirecteMySQL.h"
#include "U_MaintenanceSchemasSQL.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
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
        Schema = QStringLiteral("Zubbdd_%1_%2").arg(QString::number(getpid()), QString::number(++numero));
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
    // By alias: a selection that runs, rows or none.
    EXPECT_TRUE(ZUBBdd::ExisteTable(Base->DatabaseName(), QStringLiteral("LIGNEXTRA")));
    EXPECT_FALSE(ZUBBdd::ExisteTable(Base->DatabaseName(), QStringLiteral("AUTRE")));
}

// A reading sent as written on the session: the integers of a row (NULL as 0, signs kept), any
// other text refused rather than read as 0; a database not on the MySQL engine has no such road.
TEST_F(BddMySQL, LectureDirecteDesEntiers)
{
    const auto lus = LectureDirecteMySQL::Lire(*Base, QStringLiteral("SELECT NULL, 42, -7, 4294967295, 'x', COUNT(*) FROM LIGNE"));
    ASSERT_TRUE(lus);
    ASSERT_TRUE(lus->Suivant());
    EXPECT_EQ(LectureDirecteMySQL::Entier(*lus, 0), 0);
    EXPECT_EQ(LectureDirecteMySQL::Entier(*lus, 1), 42);
    EXPECT_EQ(LectureDirecteMySQL::Entier(*lus, 2), -7);
    EXPECT_EQ(LectureDirecteMySQL::Entier(*lus, 3), 4294967295LL);
    EXPECT_THROW(LectureDirecteMySQL::Entier(*lus, 4), TZUBDALException);
    EXPECT_EQ(LectureDirecteMySQL::Entier(*lus, 5), 0);
    EXPECT_FALSE(lus->Suivant());
    EXPECT_THROW(LectureDirecteMySQL::Lire(*Base, QStringLiteral("SELECT 1 FROM AUTRE")), TZUBDALException);
    TZUBDataBase sansMoteur;
    EXPECT_FALSE(LectureDirecteMySQL::Lire(sansMoteur, QStringLiteral("SELECT 1")));
}

// A session the server ended fails the reading sent on it, with the server's message and the
// statement, as a dataset's reading fails; the session is let go and the next reading opens a new one.
TEST_F(BddMySQL, LectureDirecteSurUneSessionPerdue)
{
    const auto session = [this] {
        const auto lus = LectureDirecteMySQL::Lire(*Base, QStringLiteral("SELECT CONNECTION_ID()"));
        return lus && lus->Suivant() ? LectureDirecteMySQL::Entier(*lus, 0) : 0;
    };
    const qint64 premiere = session();
    ASSERT_GT(premiere, 0);
    TZUBConnexionMySQL admin({Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(),
                              Env("MELIX_TEST_MYSQL_USER"), Env("MELIX_TEST_MYSQL_PASSWORD"), QString()});
    admin.Executer(QStringLiteral("KILL CONNECTION %1").arg(premiere));
    try {
        LectureDirecteMySQL::Lire(*Base, QStringLiteral("SELECT COUNT(*) FROM LIGNE"));
        ADD_FAILURE() << "a reading on a killed session answered";
    } catch (const TZUBDALException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Erreur du serveur MySQL"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("SELECT COUNT(*) FROM LIGNE"))) << e.Message().toStdString();
    }
    const qint64 suivante = session();
    EXPECT_GT(suivante, 0);
    EXPECT_NE(suivante, premiere);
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

// A user of the test server that only this test uses, so that its sessions can be told apart;
// dropped with its sessions at the end.
class TUtilisateurEssai {
public:
    TUtilisateurEssai(TZUBConnexionMySQL& Admin, const QString& Schema)
        : FAdmin(Admin), Nom(QStringLiteral("garde_%1").arg(getpid()))
    {
        FAdmin.Executer(QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'garde'").arg(Nom));
        FAdmin.Executer(QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(Schema, Nom));
    }
    ~TUtilisateurEssai() { FAdmin.Executer(QStringLiteral("DROP USER '%1'@'%'").arg(Nom)); }
    TUtilisateurEssai(const TUtilisateurEssai&) = delete;
    TUtilisateurEssai& operator=(const TUtilisateurEssai&) = delete;

    QStringList Sessions()
    {
        QStringList ids;
        auto r = FAdmin.Interroger(
            QStringLiteral("SELECT ID FROM INFORMATION_SCHEMA.PROCESSLIST WHERE USER = '%1' AND COMMAND <> 'Killed'").arg(Nom));
        while (r->Suivant())
            ids << r->Texte(0);
        return ids;
    }

private:
    TZUBConnexionMySQL& FAdmin;

public:
    const QString Nom;
};

// The dossiers' existence question runs on one session the process keeps: each answer is the
// server's at that moment, and a session the server ended is opened again for the next question.
TEST_F(BddMySQL, ExistenceDeSchemaSurUneSessionGardee)
{
    const TParametresMySQL racine{Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(),
                                  Env("MELIX_TEST_MYSQL_USER"), Env("MELIX_TEST_MYSQL_PASSWORD"), QString()};
    TZUBConnexionMySQL admin(racine);
    const QString schema = Schema.toLower();
    TUtilisateurEssai utilisateur(admin, schema);
    TParametresMySQL serveur = racine;
    serveur.NomUtilisateur = utilisateur.Nom;
    serveur.MotDePasse = QStringLiteral("garde");
    auto existe = [&](const QString& Nom) { return TMaintenanceSchemasSQL::SchemaExisteSessionGardee(serveur, Nom); };

    EXPECT_TRUE(existe(schema));
    EXPECT_FALSE(existe(schema + QStringLiteral("_absent")));
    EXPECT_TRUE(existe(schema));
    ASSERT_EQ(utilisateur.Sessions().size(), 1);
    // Killed twice in a row: each time the next question opens a new session.
    for (int i = 0; i < 2; ++i) {
        admin.Executer(QStringLiteral("KILL CONNECTION ") + utilisateur.Sessions().value(0));
        EXPECT_TRUE(existe(schema));
    }
    admin.Executer(QStringLiteral("DROP DATABASE `%1`").arg(schema));
    EXPECT_FALSE(existe(schema));
    EXPECT_EQ(utilisateur.Sessions().size(), 1);
}

TEST(BddConnexionMySQL, PortQuiNEstPasUnEntier)
{
    EXPECT_ANY_THROW(ZUBBdd::CreerConnexionMariaDB(QStringLiteral("x"), QStringLiteral("localhost"), QStringLiteral("33o6"),
                                                   QString(), QString(), QString(), QString(), false));
}

} // namespace
