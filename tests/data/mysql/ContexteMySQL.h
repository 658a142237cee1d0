#pragma once
// The MySQL engine under test: a fresh schema on the server started by scripts/test-mariadb,
// with the tables ECRITURE and LIGNE, a database D_COMPTA opened on it through the engine, and a
// second connection that reads the server as another workstation would. Outside CI, without the
// server, every test skips; under CI (CI set) a missing server fails. The MySQL-only tests use
// the fixture MoteurMySQL, which adds the concrete engine and the server's connections.

#include "../engines/ContexteConformite.h"
#include "CheminsConstruits.h"

#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"

#include <unistd.h>

struct ContexteMySQL {
    static QString Absence()
    {
        return Env("MELIX_TEST_MYSQL_HOST").isEmpty() ? QStringLiteral("no test server: run under scripts/test-mariadb")
                                                      : QString();
    }
    // Writes inside a block are queued and sent at its end.
    static constexpr bool EcrituresDifferees = true;

    void Preparer()
    {
        EnregistrerMoteurMySQL();
        static int numero = 0;
        Schema = QStringLiteral("melix_%1_%2").arg(QString::number(getpid()), QString::number(++numero));
        Admin = std::make_unique<TZUBConnexionMySQL>(Parametres(QString()));
        Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        Admin->Executer(QStringLiteral("CREATE DATABASE %1").arg(Schema));
        Lecteur = std::make_unique<TZUBConnexionMySQL>(Parametres(Schema));
    }

    // A database on the test schema, with an engine of its own, as the database object makes it.
    std::unique_ptr<TZUBDataBase> OuvrirBase(const QString& Alias)
    {
        auto base = std::make_unique<TZUBDataBase>(Alias);
        base->SetDatabaseName(Alias);
        base->SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        base->SetRepertoireStructure(CheminConstruit("MELIX_TEST_DATA", "/mysql"));
        base->CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                          Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        base->Open();
        return base;
    }

    void CreerTables(TZUBDataBase&)
    {
        Lecteur->Executer(QStringLiteral(
            "CREATE TABLE ECRITURE (ECR_CODE INT AUTO_INCREMENT PRIMARY KEY, JNL_CODE VARCHAR(3) NOT NULL, "
            "ECR_DATE DATETIME NULL, ECR_LIB VARCHAR(50) NULL, ECR_REF VARCHAR(20) NOT NULL, "
            "ECR_MONTANT DECIMAL(19,4) NOT NULL DEFAULT 0, ECR_BLOQ TINYINT(1) NULL DEFAULT 0, ECR_NOTE TEXT NULL) "
            "ENGINE=InnoDB"));
        Lecteur->Executer(QStringLiteral("CREATE TABLE LIGNE (LE_NUM INT PRIMARY KEY, LE_CPT VARCHAR(10) NOT NULL, "
                                         "LE_DEB DECIMAL(19,4) NOT NULL DEFAULT 0, LE_CRE DECIMAL(19,4) NOT NULL DEFAULT 0) "
                                         "ENGINE=InnoDB"));
    }

    // The single cell of a statement, read by another session (what other workstations see).
    QString Lire(const QString& Requete)
    {
        auto resultat = Lecteur->Interroger(Requete);
        EXPECT_TRUE(resultat->Suivant()) << Requete.toStdString();
        return resultat->Texte(0);
    }

    void Terminer()
    {
        Lecteur.reset();
        if (Admin)
            Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        Admin.reset();
    }

    static QString DateVide() { return QStringLiteral("DATE(0-0-0)"); }
    static QString Heure() { return QStringLiteral("'0-0-0 8:5:0'"); }
    static QString Date() { return QStringLiteral("TIMESTAMP('2024-3-1 0:0:0')"); }
    static QString DateHeure() { return QStringLiteral("TIMESTAMP('2024-3-1 8:5:0')"); }

    static TParametresMySQL Parametres(const QString& Schema)
    {
        return {Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(), Env("MELIX_TEST_MYSQL_USER"),
                Env("MELIX_TEST_MYSQL_PASSWORD"), Schema};
    }

    QString Schema;
    std::unique_ptr<TZUBConnexionMySQL> Admin;
    std::unique_ptr<TZUBConnexionMySQL> Lecteur;
};

class MoteurMySQL : public Conformite<ContexteMySQL> {
protected:
    std::unique_ptr<TZUBDataBase> OuvrirBase(const QString& Alias) { return FContexte.OuvrirBase(Alias); }
    TZUBMoteurMySQL& Moteur() { return dynamic_cast<TZUBMoteurMySQL&>(*Base->Moteur()); }
    static TParametresMySQL Parametres(const QString& Schema) { return ContexteMySQL::Parametres(Schema); }

    QString& Schema = FContexte.Schema;
    std::unique_ptr<TZUBConnexionMySQL>& Admin = FContexte.Admin;
    std::unique_ptr<TZUBConnexionMySQL>& Lecteur = FContexte.Lecteur;
};
