// The movements of years N and N+1 deleted from the dossier's MySQL web copy, on the server that
// scripts/test-mariadb starts: the statements written in the Jet dialect reach MySQL adapted, and
// an exercise not yet closed keeps its entries. Outside CI, without the server, the test skips;
// under CI a missing server fails.
#include "CheminsConstruits.h"
#include "DossierCompta.h"

#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBRelationsCompta.h"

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

class TCopieWeb : public TDossierTest {
public:
    TCopieWeb(TZUBDataBase& Compta, TZUBDataBase& Copie) : TDossierTest(Compta), FCopie(Copie) {}
    TZUBDataBase* MySQLDataBaseDB_D_COMPTA() const override { return &FCopie; }

private:
    TZUBDataBase& FCopie;
};

// A dossier whose accounting database is itself on the server.
class TDossierMySQL : public TDossierTest {
public:
    using TDossierTest::TDossierTest;
    bool DossierSurMySQL() const override { return true; }
};

class CopieWeb : public DossierCompta<Jet> {
protected:
    void SetUp() override
    {
        if (Env("MELIX_TEST_MYSQL_HOST").isEmpty()) {
            if (!Env("CI").isEmpty())
                FAIL() << "no test server: run under scripts/test-mariadb";
            GTEST_SKIP() << "no test server: run under scripts/test-mariadb";
        }
        DossierCompta<Jet>::SetUp();
        EnregistrerMoteurMySQL();
        Schema = QStringLiteral("melix_cascades_%1").arg(getpid());
        Admin = std::make_unique<TZUBConnexionMySQL>(Parametres(QString()));
        Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        Admin->Executer(QStringLiteral("CREATE DATABASE %1").arg(Schema));
        Copie = std::make_unique<TZUBDataBase>(QStringLiteral("MySQLDataBaseDB_D_COMPTA"));
        Copie->SetDatabaseName(QStringLiteral("DB_D_COMPTA_WEB"));
        Copie->SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        Copie->SetNomFichierStruct(QStringLiteral("DB_D_NETVANE.STRUCT"));
        Copie->CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                           Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        Copie->Open();
        // The engine creates no table on the server: the copy's tables come from its own schema.
        for (const char* table : {
                 "ECRITURE (ECR_CODE INT PRIMARY KEY, JNL_CODE VARCHAR(4), ECR_ANNEE INT, ECR_MOIS INT, ECR_REF VARCHAR(32))",
                 "LIGNE_ECRITURE (LE_CODE INT PRIMARY KEY, ECR_CODE INT, CPT_CODE VARCHAR(12), LE_JOUR INT)",
                 "ANALYTIQUE (ANA_CODE INT PRIMARY KEY, LE_CODE INT)", "ECHEANCE (ECH_CODE INT PRIMARY KEY, LE_CODE INT)",
                 "HISTO_ECRITURE (HE_CODE INT PRIMARY KEY, JNL_CODE VARCHAR(4), HE_ANNEE INT, HE_MOIS INT)",
                 "HISTO_LIGNE_ECRITURE (HLE_CODE INT PRIMARY KEY, HE_CODE INT, CPT_CODE VARCHAR(12), HLE_JOUR INT)",
                 "HISTO_ANALYTIQUE (HANA_CODE INT PRIMARY KEY, HLE_CODE INT)", "BALANCE (CPT_CODE VARCHAR(12) PRIMARY KEY)"})
            Admin->Executer(QStringLiteral("CREATE TABLE %1.%2 ENGINE=InnoDB").arg(Schema, QString::fromLatin1(table)));
        CreerIntegrites<TIntegritesVISTANE>(*Copie);
        DefinirDonneesDossier(std::make_unique<TCopieWeb>(*Base, *Copie));
    }

    void TearDown() override
    {
        DefinirDonneesDossier(nullptr);
        Copie.reset();
        if (Admin)
            Admin->Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        DossierCompta<Jet>::TearDown();
    }

    void Web(const QString& Requete) { ZUBBdd::ExecuterSQL(*Copie, Requete); }

    int CompterWeb(const QString& Table, const QString& Condition = QString())
    {
        auto requete = ZUBBdd::CreerRequete(*Copie, QStringLiteral("SELECT COUNT(*) AS NB FROM ") + Table
                                                        + (Condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condition),
                                            true);
        return requete->Fields(0).AsInteger();
    }

    // The codes of the entries left, with their line and analytic row each.
    QList<int> EcrituresRestantes()
    {
        QList<int> codes;
        auto requete = ZUBBdd::CreerRequete(*Copie, QStringLiteral("SELECT ECR_CODE FROM ECRITURE ORDER BY ECR_CODE"), true);
        for (requete->First(); !requete->Eof(); requete->Next())
            codes << requete->Fields(0).AsInteger();
        EXPECT_EQ(CompterWeb(QStringLiteral("LIGNE_ECRITURE")), codes.size());
        EXPECT_EQ(CompterWeb(QStringLiteral("ANALYTIQUE")), codes.size());
        return codes;
    }

    void EcritureWeb(int Code, int Annee, int Mois, int Jour = 1, const QString& Ref = QString())
    {
        Web(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF) VALUES (%1, 'AC', %2, %3, '%4')")
                .arg(QString::number(Code), QString::number(Annee), QString::number(Mois), Ref));
        Web(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR) VALUES (%1, %1, '411000', %2)")
                .arg(QString::number(Code), QString::number(Jour)));
        Web(QStringLiteral("INSERT INTO ANALYTIQUE (ANA_CODE, LE_CODE) VALUES (%1, %1)").arg(Code));
        Web(QStringLiteral("INSERT INTO ECHEANCE (ECH_CODE, LE_CODE) VALUES (%1, %1)").arg(Code));
    }

    QString Schema;
    std::unique_ptr<TZUBConnexionMySQL> Admin;
    std::unique_ptr<TZUBDataBase> Copie;
};

TEST_F(CopieWeb, LesMouvementsNEtNp1QuittentLaCopieWebSansLExerciceAnterieur)
{
    EcritureWeb(1, 2023, 12);
    EcritureWeb(2, 2024, 1);
    EcritureWeb(3, 2025, 12);
    Web(QStringLiteral("INSERT INTO HISTO_ECRITURE (HE_CODE, JNL_CODE, HE_ANNEE, HE_MOIS) VALUES (1, 'AC', 2022, 6)"));
    Web(QStringLiteral("INSERT INTO BALANCE (CPT_CODE) VALUES ('411000')"));

    ZUBRelationsCompta::SupprimerEcritureVistaneNNp1(true);
    EXPECT_EQ(CompterWeb(QStringLiteral("ECRITURE")), 1);
    EXPECT_EQ(CompterWeb(QStringLiteral("LIGNE_ECRITURE")), 1);
    EXPECT_EQ(CompterWeb(QStringLiteral("ANALYTIQUE")), 1);
    EXPECT_EQ(CompterWeb(QStringLiteral("ECHEANCE")), 1);
    EXPECT_EQ(CompterWeb(QStringLiteral("HISTO_ECRITURE")), 1);
    EXPECT_EQ(CompterWeb(QStringLiteral("BALANCE")), 0);

    // Without an earlier exercise left, the tables are emptied whole.
    Web(QStringLiteral("DELETE FROM ECRITURE"));
    EcritureWeb(4, 2024, 6);
    ZUBRelationsCompta::SupprimerEcritureVistaneNNp1(false);
    EXPECT_EQ(CompterWeb(QStringLiteral("LIGNE_ECRITURE")), 0);
    EXPECT_EQ(CompterWeb(QStringLiteral("ANALYTIQUE")), 0);
}

// The sweeps of a dossier on the server: the dates built from year, month and day, the references
// of simulations and the entries without date reach MySQL with their exact conditions.
TEST_F(CopieWeb, LesBalayagesDUnDossierSurLeServeurGardentLesBonnesLignes)
{
    DefinirDonneesDossier(std::make_unique<TDossierMySQL>(*Copie));
    EcritureWeb(1, 2024, 3, 10);
    EcritureWeb(2, 2024, 3, 11);
    EcritureWeb(3, 2025, 12, 31, QStringLiteral("SIMU_1"));
    EcritureWeb(4, 2026, 1, 1, QStringLiteral("SIMU_2"));
    EcritureWeb(5, 2025, 6, 1, QStringLiteral("SIMUL3"));
    EcritureWeb(6, 0, 0);

    ZUBRelationsCompta::SupprimerEcrSimuN();
    EXPECT_EQ(EcrituresRestantes(), (QList<int>{1, 2, 4, 5, 6}));
    ZUBRelationsCompta::SupprimerEcrSansDate();
    EXPECT_EQ(EcrituresRestantes(), (QList<int>{1, 2, 4, 5}));
    ZUBRelationsCompta::SuppEcrParDate(EncodeDate(2024, 3, 11), true);
    EXPECT_EQ(EcrituresRestantes(), (QList<int>{2, 4, 5}));
}

// An account renamed on a dossier on the server: quotes and a backslash of the new code are
// written as they are, in every table that cites the account.
TEST_F(CopieWeb, UnCompteRenommeSurLeServeurGardeSonCodeExact)
{
    for (const char* table : {"COMPTE (CPT_CODE VARCHAR(13) PRIMARY KEY, CPT_COMPTE_REF VARCHAR(13))",
                              "ARCHIVAGE (ARC_CODE INT PRIMARY KEY, CPT_CODE VARCHAR(13))",
                              "ARCHIVAGE_ANALYTIQUE (AA_CODE INT PRIMARY KEY, CPT_CODE VARCHAR(13))",
                              "ARCHIVAGE_NOTES (AN_CODE INT PRIMARY KEY, CPT_CODE VARCHAR(13))",
                              "TVA (TVA_CODE VARCHAR(5) PRIMARY KEY, TVA_CPT_DEDUCTIBLE VARCHAR(13), TVA_CPT_COLLECTEE VARCHAR(13))",
                              "ASSOCIE (ASS_CODE INT PRIMARY KEY, ASS_NUM_CPT VARCHAR(13), ASS_NUM_CPT_ICC VARCHAR(13))",
                              "COMPTE_RECIPROQUE (CR_CODE INT PRIMARY KEY, CR_CPT VARCHAR(13))",
                              "AUTRE_COMPTE_HT (ACH_CODE INT PRIMARY KEY, CPT_CODE VARCHAR(13), ACH_CPT_CODE VARCHAR(13))"})
        Admin->Executer(QStringLiteral("CREATE TABLE %1.%2 ENGINE=InnoDB").arg(Schema, QString::fromLatin1(table)));
    DefinirDonneesDossier(std::make_unique<TDossierMySQL>(*Copie));
    Web(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_COMPTE_REF) VALUES ('401000', '401000')"));
    Web(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_CPT_DEDUCTIBLE) VALUES ('N', '401000')"));
    EcritureWeb(1, 2024, 3);
    Web(QStringLiteral("UPDATE LIGNE_ECRITURE SET CPT_CODE = '401000'"));

    const QString nouveau = QStringLiteral("40\\1\"'0");
    ZUBRelationsCompta::ModifierNomCompte(QStringLiteral("401000"), nouveau);
    // Read back without a literal, so that only the renaming's own writing is tested.
    const auto valeurs = [&](const char* Table, const char* Colonne) {
        QStringList lues;
        auto requete = ZUBBdd::CreerRequete(*Copie, QStringLiteral("SELECT %1 FROM %2").arg(QString::fromLatin1(Colonne),
                                                                                            QString::fromLatin1(Table)), true);
        for (requete->First(); !requete->Eof(); requete->Next())
            lues << requete->Fields(0).AsString();
        return lues;
    };
    EXPECT_EQ(valeurs("COMPTE", "CPT_CODE"), QStringList{nouveau});
    EXPECT_EQ(valeurs("COMPTE", "CPT_COMPTE_REF"), QStringList{nouveau});
    EXPECT_EQ(valeurs("LIGNE_ECRITURE", "CPT_CODE"), QStringList{nouveau});
    EXPECT_EQ(valeurs("TVA", "TVA_CPT_DEDUCTIBLE"), QStringList{nouveau});
}

} // namespace
