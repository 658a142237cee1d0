#pragma once
// What the MySQL engine tests share: a fresh schema on the server started by
// scripts/test-mariadb, with the tables ECRITURE and LIGNE, a database D_COMPTA opened on it
// through the engine, and a second connection that reads the server as another workstation would.
// Outside CI, without the server, every test skips; under CI (CI set) a missing server fails.

#include "TField.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

inline QString Env(const char* Nom)
{
    const char* v = std::getenv(Nom);
    return v ? QString::fromUtf8(v) : QString();
}

// A table dataset over one table of the database, its fields from the structure.
class TTableEssai : public TZUBDataSet {
public:
    TTableEssai(TZUBDataBase& Base, QString Table, bool ChampsDeStructure = true)
        : TZUBDataSet(QStringLiteral("Table") + Table), FTable(std::move(Table))
    {
        SetDataBase(&Base);
        if (ChampsDeStructure) {
            Base.CreerChampsPersistantsTable(*this);
            ChampsClePrimaire = Base.ObtenirChampsClePrimaire(FTable);
            ChampAutoInc = Base.ObtenirChampAutoInc(FTable);
        } else {
            SetChampsPersistantsExiste(false);
        }
    }
    QString NomTable(bool) override { return FTable; }

private:
    QString FTable;
};

class MoteurMySQL : public ::testing::Test {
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
        Schema = QStringLiteral("melix_%1_%2").arg(getpid()).arg(++numero);
        Admin = std::make_unique<TZUBConnexionMySQL>(Parametres(QString()));
        Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        Admin->Executer(QStringLiteral("CREATE DATABASE %1").arg(Schema));
        Lecteur = std::make_unique<TZUBConnexionMySQL>(Parametres(Schema));
        Lecteur->Executer(QStringLiteral(
            "CREATE TABLE ECRITURE (ECR_CODE INT AUTO_INCREMENT PRIMARY KEY, JNL_CODE VARCHAR(3) NOT NULL, "
            "ECR_DATE DATETIME NULL, ECR_LIB VARCHAR(50) NULL, ECR_REF VARCHAR(20) NOT NULL, "
            "ECR_MONTANT DECIMAL(19,4) NOT NULL DEFAULT 0, ECR_BLOQ TINYINT(1) NULL DEFAULT 0, ECR_NOTE TEXT NULL) "
            "ENGINE=InnoDB"));
        Lecteur->Executer(QStringLiteral("CREATE TABLE LIGNE (LE_NUM INT PRIMARY KEY, LE_CPT VARCHAR(10) NOT NULL, "
                                         "LE_DEB DECIMAL(19,4) NOT NULL DEFAULT 0, LE_CRE DECIMAL(19,4) NOT NULL DEFAULT 0) "
                                         "ENGINE=InnoDB"));
        Base = OuvrirBase(QStringLiteral("DB_D_COMPTA"));
    }

    void TearDown() override
    {
        Base.reset();
        Lecteur.reset();
        if (Admin)
            Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
    }

    static TParametresMySQL Parametres(const QString& Schema)
    {
        return {Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(), Env("MELIX_TEST_MYSQL_USER"),
                Env("MELIX_TEST_MYSQL_PASSWORD"), Schema};
    }

    // A database on the test schema, with an engine of its own, as the database object makes it.
    std::unique_ptr<TZUBDataBase> OuvrirBase(const QString& Alias)
    {
        auto base = std::make_unique<TZUBDataBase>(Alias);
        base->SetDatabaseName(Alias);
        base->SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        base->SetRepertoireStructure(QStringLiteral(MELIX_TEST_DATA "/mysql"));
        base->CreerMoteur(TTypeMoteurZUB::MySQL,
                          Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                          Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        base->Open();
        return base;
    }

    TZUBMoteurMySQL& Moteur() { return dynamic_cast<TZUBMoteurMySQL&>(*Base->Moteur()); }

    // The single cell of a statement, read by another session (what other workstations see).
    QString Lire(const QString& Requete)
    {
        auto resultat = Lecteur->Interroger(Requete);
        EXPECT_TRUE(resultat->Suivant()) << Requete.toStdString();
        return resultat->Texte(0);
    }

    // A new row of ECRITURE written through Ajouter; its counter as read back.
    qint64 AjouterEcriture(TTableEssai& Table, const QString& Libelle, Currency Montant = Currency())
    {
        if (!Table.Active())
            Table.Open();
        Table.Append();
        Table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("AC"));
        Table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(Libelle);
        Table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("R1"));
        Table.FieldByName(QStringLiteral("ECR_MONTANT")).SetAsCurrency(Montant);
        dynamic_cast<TZUBMoteurMySQL&>(*Table.DataBase()->Moteur()).Ajouter(Table, {});
        const qint64 code = Table.FieldByName(QStringLiteral("ECR_CODE")).AsLargeInt();
        Table.Post();
        return code;
    }

    QString Schema;
    std::unique_ptr<TZUBConnexionMySQL> Admin;
    std::unique_ptr<TZUBConnexionMySQL> Lecteur;
    std::unique_ptr<TZUBDataBase> Base;
};
