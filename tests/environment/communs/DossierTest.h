#pragma once
// A dossier's accounting database reduced to the tables of its connected users and semaphores,
// open under the alias DB_D_COMPTA: a Jet file, or a schema of the MariaDB test server
// (scripts/test-mariadb). The structure comes from the suite's Base folder.

#include "CheminsConstruits.h"
#include "SysUtils.h"
#include "TDateTime.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBValSQL.h"

#include "JetConnexion.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

inline QString VariableTest(const char* Nom)
{
    const char* v = std::getenv(Nom);
    return v ? QString::fromUtf8(v) : QString();
}

// The MariaDB test server is there; otherwise the test is skipped (a failure under CI).
#define EXIGER_SERVEUR_MARIADB()                                                          \
    do {                                                                                  \
        if (VariableTest("MELIX_TEST_MYSQL_HOST").isEmpty()) {                            \
            if (VariableTest("CI").isEmpty()) GTEST_SKIP() << "pas de serveur de test"; \
            FAIL() << "la CI lance les tests sous scripts/test-mariadb";                  \
        }                                                                                 \
    } while (false)

inline const char* TablesPresence =
    "CREATE TABLE UTILISATEUR (UTI_CODE VARCHAR(30) NOT NULL PRIMARY KEY, UTI_DATE_HEURE DATETIME NULL, "
    "UTI_COL_CODE VARCHAR(10) NULL)";
inline const char* TablesSemaphore =
    "CREATE TABLE SEMAPHORE (SE_CODE VARCHAR(30) NOT NULL PRIMARY KEY, SE_VAL VARCHAR(10) NULL)";

class TDossierComptaTest {
public:
    explicit TDossierComptaTest(const QString& Alias = QStringLiteral("DB_D_COMPTA")) : Base(Alias)
    {
        EnregistrerMoteursFichiers();
        EnregistrerMoteurMySQL();
        Base.SetDatabaseName(Alias);
        Base.SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        Base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
    }
    ~TDossierComptaTest()
    {
        Base.Close();
        if (!FSchema.isEmpty()) {
            auto serveur = ZUBBdd::CreerConnexionMariaDB(QString(), VariableTest("MELIX_TEST_MYSQL_HOST"),
                                                         VariableTest("MELIX_TEST_MYSQL_PORT"),
                                                         VariableTest("MELIX_TEST_MYSQL_USER"),
                                                         VariableTest("MELIX_TEST_MYSQL_PASSWORD"), QString(), QString(), true);
            serveur->Moteur()->EnvoyerRequete(QStringLiteral("DROP DATABASE IF EXISTS ") + FSchema);
        }
    }

    // A Jet file holding the two tables.
    void CreerJet(const QString& Fichier)
    {
        JetConnexion connexion;
        ASSERT_TRUE(connexion.Ouvrir(Fichier, true)) << connexion.DerniereErreur().toStdString();
        ASSERT_GE(connexion.Executer(QString::fromLatin1(TablesPresence)), 0) << connexion.DerniereErreur().toStdString();
        ASSERT_GE(connexion.Executer(QString::fromLatin1(TablesSemaphore)), 0) << connexion.DerniereErreur().toStdString();
        connexion.Fermer();
        Base.CreerMoteur(TTypeMoteurZUB::Jet, Fichier);
        Base.Open();
    }

    // A schema of the test server holding the two tables.
    void CreerMySQL(const QString& Prefixe)
    {
        static int numero = 0;
        FSchema = QStringLiteral("%1_%2_%3").arg(Prefixe, QString::number(getpid()), QString::number(++numero)).toLower();
        auto serveur = ZUBBdd::CreerConnexionMariaDB(QString(), VariableTest("MELIX_TEST_MYSQL_HOST"),
                                                     VariableTest("MELIX_TEST_MYSQL_PORT"),
                                                     VariableTest("MELIX_TEST_MYSQL_USER"),
                                                     VariableTest("MELIX_TEST_MYSQL_PASSWORD"), QString(), QString(), true);
        serveur->Moteur()->EnvoyerRequete(QStringLiteral("CREATE DATABASE ") + FSchema);
        serveur->Moteur()->EnvoyerRequete(QStringLiteral("USE ") + FSchema);
        serveur->Moteur()->EnvoyerRequete(QString::fromLatin1(TablesPresence));
        serveur->Moteur()->EnvoyerRequete(QString::fromLatin1(TablesSemaphore));
        Base.CreerMoteur(TTypeMoteurZUB::MySQL,
                         VariableTest("MELIX_TEST_MYSQL_HOST") + u':' + VariableTest("MELIX_TEST_MYSQL_PORT"), 
                         VariableTest("MELIX_TEST_MYSQL_PASSWORD"), FSchema, QString(),
                         VariableTest("MELIX_TEST_MYSQL_USER"));
        Base.Open();
    }

    // The stored text of a moment, which both engines read as a date and time.
    static QString LitteralMoment(TDateTime Moment)
    {
        return QStringLiteral("'%1'").arg(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), Moment));
    }
    // A connected-user row of that time.
    void AjouterUtilisateur(const QString& Code, const QString& Collaborateur, TDateTime Moment)
    {
        ZUBBdd::ExecuterSQL(Base.DatabaseName(),
                            QStringLiteral("INSERT INTO UTILISATEUR (UTI_CODE, UTI_DATE_HEURE, UTI_COL_CODE) VALUES (%1, %2, %3)")
                                .arg(ZUBValSQLJet::Texte(Code), LitteralMoment(Moment),
                                     ZUBValSQLJet::Texte(Collaborateur)));
    }
    int Compter(const QString& Requete) { return ZUBBdd::CompterNbEnregRequete(Base.DatabaseName(), Requete); }

    TZUBDataBase Base;

private:
    QString FSchema;
};

// A moment Secondes ago.
inline TDateTime IlYA(int Secondes)
{
    return TDateTime(Now().Valeur - Secondes / 86400.0);
}
