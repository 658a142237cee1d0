// The statements that keep the web copy, run on a copy schema of the test server (made from the
// copy's structure) beside a dossier on Jet files: a new account whose label and heading hold
// quotes, its renaming, its counterpart excl.-VAT accounts, the units with their bounds on four
// decimals, the grouping codes, a line's analytic rows, and a new analytic section (kept in the
// dossier with a warning when the copy refuses it).
#include "../accounting/DossierCompta.h"

#include "EGestion.h"
#include "InterfaceScenario.h"

#include "U_Analytique.h"
#include "U_CodeRegroupement.h"
#include "U_CompteWeb.h"
#include "U_ControleUnite.h"
#include "U_EnregistrementCompte.h"
#include "U_ZUBDAL.h"
#include "U_ZUBTable.h"
#include "U_SaisieAnaEcriture.h"

namespace {

class CopieWebComptes : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        if (!ContexteMariaDB::Absence().isEmpty()) GTEST_SKIP() << ContexteMariaDB::Absence().toStdString();
        DossierCompta<ContexteJet>::SetUp();
        if (HasFatalFailure()) return;
        EnregistrerMoteurMySQL();
        Copie = QStringLiteral("copie_web_%1").arg(getpid());
        TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
        admin.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Copie));
        admin.Executer(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(Copie));
        TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Copie));
        ZUBGestionBddSQL::AppliquerStructure(schema, Structures + QStringLiteral("/DB_D_NETVANE.STRUCT"), false);
        Sql("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 12, 31))");
        Compte(QStringLiteral("401DUP"));
        Sql("UPDATE COMPTE SET CPT_LIB = 'L''\"atelier\" \\ C', CPT_POSTE_LIB = 'Poste \"1\"', CPT_HT_AUTO = TRUE "
            "WHERE CPT_CODE = '401DUP'");
        Sql("INSERT INTO AUTRE_COMPTE_HT (CPT_CODE, ACH_CPT_CODE, ACH_FREQUENCE, ACH_ORDRE) VALUES ('401DUP', '606100', 4, 1)");
        OuvrirDossier();
        TZUBDataBase& base = DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA();
        base.SetRepertoireStructure(Structures);
        base.SetNomFichierStruct(QStringLiteral("DB_D_NETVANE.STRUCT"));
        base.CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                         Env("MELIX_TEST_MYSQL_PASSWORD"), Copie, QString(), Env("MELIX_TEST_MYSQL_USER"));
        // As the copy is opened in production: the engine rewrites no escape.
        base.Moteur()->SetGestionCaractereEchappement(false);
        base.Open();
    }
    void TearDown() override
    {
        if (!Copie.isEmpty()) {
            DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA().Close();
            TZUBConnexionMySQL admin(ContexteMariaDB::Parametres(QString()));
            admin.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Copie));
        }
        DossierCompta<ContexteJet>::TearDown();
    }
    QStringList LireCopie(const QString& Requete)
    {
        TZUBConnexionMySQL schema(ContexteMariaDB::Parametres(Copie));
        QStringList r;
        for (auto ligne = schema.Interroger(Requete); ligne->Suivant();) r << ligne->Texte(0);
        return r;
    }
    void Executer(const QStringList& Instructions)
    {
        for (const QString& sql : Instructions) ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(), sql);
    }
    QString Copie;
};

TEST_F(CopieWebComptes, CompteRenommeEtComptesHT)
{
    AjouterCompteWeb(QStringLiteral("401DUP"));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(CPT_LIB, '|', CPT_POSTE_LIB, '|', CPT_ACT) FROM COMPTE")),
              QStringList{QStringLiteral("L'\"atelier\" \\ C|Poste \"1\"|N")});
    RenommerCompteWeb(QStringLiteral("401DUP"), QStringLiteral("401D'X"));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CPT_CODE FROM COMPTE")), QStringList{QStringLiteral("401D'X")});
    CopierAutresComptesHTWeb(QStringLiteral("401DUP"));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(CPT_CODE, '>', ACH_CPT_CODE, ':', ACH_FREQUENCE) FROM AUTRE_COMPTE_HT")),
              QStringList{QStringLiteral("401DUP>606100:4")});
    EXPECT_THROW(AjouterCompteWeb(QStringLiteral("999")), EGestion);
}

// Saving the card follows in the copy: a new account added, a changed and renamed one updated
// there with every text quoted, its counterpart excl.-VAT accounts copied.
TEST_F(CopieWebComptes, EnregistrementDeLaCarte)
{
    TZUBTable comptes;
    comptes.SetDatabaseName(QStringLiteral("DB_D_COMPTA"));
    comptes.SetTableName(QStringLiteral("COMPTE"));
    comptes.SetIndexName(QStringLiteral("PrimaryKey"));
    comptes.Open();
    ZUBBdd::AjouterEnreg(comptes);
    comptes.FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Frais \"postaux\""));
    TSaisieEnregistrementCompte nouveau;
    nouveau.Numero = QStringLiteral("626000");
    ASSERT_EQ(EnregistrerCompte(comptes, TEnregDetailOrigineCompte::Lire(comptes), nouveau), 1);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(CPT_CODE, '|', CPT_LIB, '|', CPT_ACT) FROM COMPTE")),
              QStringList{QStringLiteral("626000|Frais \"postaux\"|N")});

    AjouterCompteWeb(QStringLiteral("401DUP"));
    ASSERT_TRUE(comptes.FindKey({Variant(QStringLiteral("401DUP"))}));
    const TEnregDetailOrigineCompte origine = TEnregDetailOrigineCompte::Lire(comptes);
    ZUBBdd::EditerEnreg(comptes);
    comptes.FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("L'atelier \"2\""));
    comptes.FieldByName(QStringLiteral("CPT_HT_AUTO")).SetAsBoolean(false);
    comptes.FieldByName(QStringLiteral("CR_CODE")).SetAsString(QStringLiteral("C'1"));
    TSaisieEnregistrementCompte renomme;
    renomme.Numero = QStringLiteral("401DUQ");
    renomme.CompteOrigine = QStringLiteral("401DUP");
    renomme.CodeTVAApplicable = false;
    ASSERT_EQ(EnregistrerCompte(comptes, origine, renomme), 1);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(CPT_CODE, '|', CPT_LIB, '|', CR_CODE, '|', CPT_POSTE_LIB) FROM COMPTE "
                                       "WHERE CPT_CODE LIKE '401%'")),
              QStringList{QStringLiteral("401DUQ|L'atelier \"2\"|C'1|Poste \"1\"")});
}

TEST_F(CopieWebComptes, UnitesRegroupementsEtAnalytique)
{
    TUnite u = NouvelleUnite(QStringLiteral("KG"));
    u.UN_LIB = QStringLiteral("Kilo \"net\"");
    Executer(InstructionsCopieUnites({u}));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(UN_LIB, '|', UN_MINQTE, '|', UN_MAXQTE) FROM UNITE")),
              QStringList{QStringLiteral("Kilo \"net\"|0.0001|999999.9999")});
    Executer(InstructionsCopieRegroupements({{QStringLiteral("A'B"), QStringLiteral("Libellé \"x\"")}}));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(REG_CODE, '|', REG_LIBELLE) FROM REGROUPEMENT")),
              QStringList{QStringLiteral("A'B|Libellé \"x\"")});

    Sql("INSERT INTO ANALYTIQUE (LE_CODE, ANA_N1, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, ANA_CRE_PIV, ANA_QTE, ANA_QTE2) "
        "VALUES (77, 'S''1', 60, 60, 0, 0, 1.5, 0)");
    Sql("INSERT INTO ANALYTIQUE (LE_CODE, ANA_N1, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, ANA_CRE_PIV, ANA_QTE, ANA_QTE2) "
        "VALUES (77, 'S2', 40, 40, 0, 0, 0, 0)");
    // Without the line in the copy nothing is written.
    CopierAnalytiqueLigneMySQL(77);
    EXPECT_TRUE(LireCopie(QStringLiteral("SELECT ANA_N1 FROM ANALYTIQUE")).isEmpty());
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                        QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_CODE_MDB) VALUES (5, 1, '606100', 77)"));
    ZUBBdd::ExecuterSQL(DataModuleBDDCompta().MySQLDataBaseDB_D_COMPTA(),
                        QStringLiteral("INSERT INTO ANALYTIQUE (LE_CODE, ANA_N1, ANA_DEB_ORG) VALUES (5, 'ANCIEN', 100)"));
    CopierAnalytiqueLigneMySQL(77);
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(LE_CODE, ':', ANA_N1, '=', ANA_DEB_ORG, '/', ANA_QTE) FROM ANALYTIQUE "
                                       "ORDER BY ANA_N1")),
              (QStringList{QStringLiteral("5:S'1=60.0000/1.5000"), QStringLiteral("5:S2=40.0000/0.0000")}));
}

// A section added to the dossier reaches the copy, its label intact; when the copy refuses it the
// dossier keeps it and the user is warned.
TEST_F(CopieWebComptes, SectionAnalytiqueCopieeOuAvertie)
{
    Sql("UPDATE PARAMETRE_COMPTA SET PAR_NIV_ANA = 1, PAR_ANA_LIB_N1 = 'Activité'");
    DataModuleBDDCompta().AttenteOuvrirDossier.Executer();
    auto scenario = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* questions = scenario.get();
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    questions->Saisir(QStringLiteral("Atelier \"nord\" \\ 100%1 €\\"));
    ASSERT_TRUE(AjouterSectionAnalytique(QStringLiteral("A'1"), QString(), QString()));
    EXPECT_EQ(LireCopie(QStringLiteral("SELECT CONCAT(SEC_N1, '=', SEC_LIB) FROM SECTION_ANA")),
              QStringList{QStringLiteral("A'1=Atelier \"nord\" \\ 100%1 €\\")});

    TZUBConnexionMySQL(ContexteMariaDB::Parametres(Copie)).Executer(QStringLiteral("DROP TABLE SECTION_ANA"));
    questions->Saisir(QStringLiteral("Services")).Repondre(mrOk);
    EXPECT_TRUE(AjouterSectionAnalytique(QStringLiteral("B"), QString(), QString()));
    EXPECT_EQ(Valeur(QStringLiteral("SELECT SEC_LIB FROM SECTION_ANA WHERE SEC_N1 = 'B'")).AsString(), QStringLiteral("Services"));
    ASSERT_EQ(questions->Dialogues().size(), 1);
    EXPECT_TRUE(questions->Dialogues()[0].Message.startsWith(
        QStringLiteral("La section a été créée dans le dossier mais n'a pu être copiée sur le web !")))
        << questions->Dialogues()[0].Message.toStdString();
}

} // namespace
