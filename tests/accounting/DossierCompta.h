#pragma once
// An open dossier for the accounting data module, on each engine a dossier's accounting database
// lives on: a Jet file (over SQLite) or a schema of the MariaDB server that scripts/test-mariadb
// starts. The firm's commons (C_COMMUN with the dossier's row, and the accounting commons
// C_COMPTA) are Jet files. Every table of the suite's structure files is made, empty.
//
// The firm and dossier are given to the management services by a commons module of the test
// (firm "A", dossier "123", collaborator "COL1", exercise 2024 in euros); the module's tables
// are opened by its own wait windows' treatments, as the dossier opening runs them.
//
// The contexts (one per engine) declare how a database is made and reached:
//   static QString Absence();      why the engine cannot be tested here (empty when it can)
//   void PreparerSuite(); void TerminerSuite();
//   void Preparer(const QString& Dossier);   a fresh, empty dossier database
//   void Connecter(TZUBDataBase& Base);      gives the module's D_COMPTA its engine and opens it
//   void Terminer();

#include "ImpressionQString.h"
#include "../base/FichiersJet.h"
#include "../base/LecteurStruct.h"
#include "CommunEssai.h"

#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "JetConnexion.h"
#include "TDateTime.h"
#include "U_ModulesDonnees.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBGestionBdd.h"
#include "U_ZUBMoteurMySQL.h"
#include "U_ZUBMoteurMySQL_Connexion.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>

#include <unistd.h>

inline QString Env(const char* Nom)
{
    const char* v = std::getenv(Nom);
    return v ? QString::fromUtf8(v) : QString();
}


// An amount written with "." as decimal separator.
inline Currency Mt(const char* Texte)
{
    return Currency(QString::fromLatin1(Texte).toDouble());
}

// The models of the Jet files, made once per test program and copied for each test.
inline QTemporaryDir& Modeles()
{
    static QTemporaryDir modeles;
    static const bool faits = [] {
        EnregistrerMoteursFichiers();
        for (const char* nom : {"D_COMPTA", "C_COMPTA", "C_COMMUN", "D_IMMO"})
            if (!CreerFichierJet(modeles.filePath(QStringLiteral("%1.MDB").arg(QString::fromLatin1(nom))), QString::fromLatin1(nom)))
                ADD_FAILURE() << "modèle " << nom;
        return true;
    }();
    (void)faits;
    return modeles;
}

inline void CopierModele(const QString& Nom, const QString& Cible)
{
    QFile::remove(Cible);
    ASSERT_TRUE(QFile::copy(Modeles().filePath(Nom + QStringLiteral(".MDB")), Cible)) << Cible.toStdString();
}

struct ContexteJet {
    static QString Absence() { return QString(); }
    void PreparerSuite() { Modeles(); }
    void TerminerSuite() {}
    void Preparer(const QString& Dossier)
    {
        Chemin = Dossier + QStringLiteral("/D_COMPTA.MDB");
        CopierModele(QStringLiteral("D_COMPTA"), Chemin);
    }
    void Connecter(TZUBDataBase& Base) { OuvrirJet(Base, Chemin, QStringLiteral("D_COMPTA")); }
    void Terminer() {}
    QString Chemin;
};

// The dossier's schema on the MariaDB server, with every table of DB_D_COMPTA.STRUCT (as the
// client platform makes it), made once per suite and emptied for each test.
struct ContexteMariaDB {
    static QString Absence()
    {
        return Env("MELIX_TEST_MYSQL_HOST").isEmpty() ? QStringLiteral("no test server: run under scripts/test-mariadb")
                                                      : QString();
    }
    static TParametresMySQL Parametres(const QString& Schema)
    {
        return {Env("MELIX_TEST_MYSQL_HOST"), Env("MELIX_TEST_MYSQL_PORT").toInt(), Env("MELIX_TEST_MYSQL_USER"),
                Env("MELIX_TEST_MYSQL_PASSWORD"), Schema};
    }
    void PreparerSuite()
    {
        EnregistrerMoteurMySQL();
        Modeles();
        static int numero = 0;
        Schema = QStringLiteral("d_compta_%1_%2").arg(QString::number(getpid()), QString::number(++numero));
        CreerSchema();
        Tables = TablesDuSchema();
    }
    void CreerSchema()
    {
        TZUBConnexionMySQL admin(Parametres(QString()));
        admin.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
        admin.Executer(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(Schema));
        TZUBConnexionMySQL schema(Parametres(Schema));
        ZUBGestionBddSQL::AppliquerStructure(schema, Structures + QStringLiteral("/DB_D_COMPTA.STRUCT"), false);
    }
    QStringList TablesDuSchema()
    {
        TZUBConnexionMySQL schema(Parametres(Schema));
        QStringList tables;
        for (auto resultat = schema.Interroger(QStringLiteral("SHOW TABLES")); resultat->Suivant();)
            tables << resultat->Texte(0);
        return tables;
    }
    void TerminerSuite()
    {
        if (Schema.isEmpty())
            return;
        TZUBConnexionMySQL admin(Parametres(QString()));
        admin.Executer(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(Schema));
    }
    // A TRUNCATE rebuilds its table on the server (some 40 ms each): only the tables the test
    // before left rows in, or whose counter it moved, are truncated, not every table.
    // A test that dropped a table (to make a write fail) leaves the schema made again, whatever
    // test runs next.
    void Preparer(const QString&)
    {
        if (TablesDuSchema() != Tables)
            CreerSchema();
        TZUBConnexionMySQL schema(Parametres(Schema));
        Vider(schema, Schema, Tables);
    }
    // Truncates the tables of Schema (among Tables) that hold rows or whose counter moved.
    static void Vider(TZUBConnexionMySQL& Connexion, const QString& Schema, const QStringList& Tables)
    {
        for (const QString& table : TablesEcrites(Connexion, Schema, Tables))
            Connexion.Executer(QStringLiteral("TRUNCATE TABLE `%1`").arg(table));
    }
    static QStringList TablesEcrites(TZUBConnexionMySQL& Connexion, const QString& Schema, const QStringList& Tables)
    {
        QStringList sondes{QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' "
                                          "AND AUTO_INCREMENT > 1").arg(Schema)};
        for (const QString& table : Tables)
            sondes << QStringLiteral("(SELECT '%1' FROM `%1` LIMIT 1)").arg(table);
        QStringList tables;
        for (auto resultat = Connexion.Interroger(sondes.join(QStringLiteral(" UNION "))); resultat->Suivant();)
            tables << resultat->Texte(0);
        return tables;
    }
    void Connecter(TZUBDataBase& Base)
    {
        Base.SetRepertoireStructure(Structures);
        Base.SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        Base.CreerMoteur(TTypeMoteurZUB::MySQL, Env("MELIX_TEST_MYSQL_HOST") + u':' + Env("MELIX_TEST_MYSQL_PORT"),
                         Env("MELIX_TEST_MYSQL_PASSWORD"), Schema, QString(), Env("MELIX_TEST_MYSQL_USER"));
        Base.Open();
    }
    void Terminer() {}
    static inline QString Schema;
    static inline QStringList Tables;
};

template <class Contexte>
class DossierCompta : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (Contexte::Absence().isEmpty())
            FContexteSuite.PreparerSuite();
    }
    static void TearDownTestSuite()
    {
        if (Contexte::Absence().isEmpty())
            FContexteSuite.TerminerSuite();
    }

    void SetUp() override
    {
        if (const QString absence = Contexte::Absence(); !absence.isEmpty()) {
            if (!Env("CI").isEmpty())
                FAIL() << absence.toStdString();
            GTEST_SKIP() << absence.toStdString();
        }
        ASSERT_TRUE(FDossier.isValid());
        FContexteSuite.Preparer(FDossier.path());
        CopierModele(QStringLiteral("C_COMMUN"), FDossier.filePath(QStringLiteral("C_COMMUN.MDB")));
        CopierModele(QStringLiteral("C_COMPTA"), FDossier.filePath(QStringLiteral("C_COMPTA.MDB")));
        OuvrirBases(FDossier.path(), true);
    }

    // The firm's commons in the folder Dossier and the dossier's database of the suite's context,
    // opened for the modules as the test's firm; Nouvelles: the commons just made, given the
    // dossier's row.
    void OuvrirBases(const QString& Dossier, bool Nouvelles)
    {
        Commun = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseC_COMMUN"));
        Commun->SetDatabaseName(QStringLiteral("DB_C_COMMUN"));
        OuvrirJet(*Commun, Dossier + QStringLiteral("/C_COMMUN.MDB"), QStringLiteral("C_COMMUN"));
        if (Nouvelles)
            ZUBBdd::ExecuterSQL(*Commun, QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE, DOS_OBS) VALUES ('A', '123', '')"));

        auto commun = std::make_unique<TCommunTest>();
        FCommun = commun.get();
        FCommun->Cabinet[QStringLiteral("CAB_CODE")] = QStringLiteral("A");
        FCommun->Dossier[QStringLiteral("DOS_CODE")] = QStringLiteral("123");
        FCommun->Dossier[QStringLiteral("DOS_DEB_EX0")] = EncodeDate(2024, 1, 1);
        FCommun->Dossier[QStringLiteral("DOS_FIN_EX0")] = EncodeDate(2024, 12, 31);
        FCommun->Dossier[QStringLiteral("DOS_MON_EX0")] = QStringLiteral("E");
        InitialiserComptabilite();
        DefinirModuleCommun(std::move(commun));

        TDataModuleBDDCompta& module = DataModuleBDDCompta();
        OuvrirJet(module.DatabaseC_COMPTA(), Dossier + QStringLiteral("/C_COMPTA.MDB"), QStringLiteral("C_COMPTA"));
        FContexteSuite.Connecter(module.DatabaseD_COMPTA());
    }

    void TearDown() override
    {
        LibererDataModuleBDDCompta();
        // The services of the environment met on the way may have made the commons module.
        LibererDataModuleBDDCommun();
        Commun.reset();
        DefinirModuleCommun(nullptr);
        DefinirModuleCompta(nullptr);
        if (Contexte::Absence().isEmpty())
            FContexteSuite.Terminer();
    }

    // The accounting commons' tables, as their opening reads them.
    void OuvrirCommuns()
    {
        TDataModuleBDDCompta& module = DataModuleBDDCompta();
        module.TableCYCLE().Open();
        module.AffectationORICycles();
        module.TableRACINE_CYCLE().Open();
        module.TablePARAMETRAGE().Open();
        TZUBTable& cabinet = module.TableCABINET_PARAMETRE();
        cabinet.Open();
        if (!cabinet.FindKey({Variant(QStringLiteral("A"))})) {
            cabinet.Append();
            cabinet.FieldByName(QStringLiteral("CAB_CODE")).SetAsString(QStringLiteral("A"));
            cabinet.Post();
        }
    }

    // The commons, then the dossier's tables, as the dossier opening reads them.
    void OuvrirDossier()
    {
        OuvrirCommuns();
        DataModuleBDDCompta().AttenteOuvrirDossier.Executer();
    }

    TZUBDataBase& Base() { return DataModuleBDDCompta().DatabaseD_COMPTA(); }
    void Sql(const QString& Requete) { ZUBBdd::ExecuterSQL(Base(), Requete); }
    void SqlCommun(const QString& Requete) { ZUBBdd::ExecuterSQL(DataModuleBDDCompta().DatabaseC_COMPTA(), Requete); }

    // The single value of a statement on the dossier.
    Variant Valeur(const QString& Requete)
    {
        auto requete = ZUBBdd::CreerRequete(Base(), Requete, true);
        return requete->IsEmpty() ? Null() : requete->Fields(0).Value();
    }
    int Compter(const QString& Table, const QString& Condition = QString())
    {
        return Valeur(QStringLiteral("SELECT COUNT(*) AS NB FROM ") + Table
                      + (Condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condition))
            .AsInteger();
    }
    // A column of the account's BALANCE row, read from the database.
    Currency Solde(const QString& Compte, const QString& Colonne)
    {
        return Valeur(QStringLiteral("SELECT %1 FROM BALANCE WHERE CPT_CODE = '%2'").arg(Colonne, Compte)).AsCurrency();
    }
    QString TexteBalance(const QString& Compte, const QString& Colonne)
    {
        return VarToStr(Valeur(QStringLiteral("SELECT %1 FROM BALANCE WHERE CPT_CODE = '%2'").arg(Colonne, Compte))).trimmed();
    }

    // A row of BALANCE with every total at zero (as the module writes them) but the debit of N.
    void LigneBalance(const QString& Compte, const QString& DebitN = QStringLiteral("0"),
                      const QString& CreditN = QStringLiteral("0"))
    {
        Sql(QStringLiteral("INSERT INTO BALANCE (CPT_CODE, CPT_CATEG, CYC_CODE, BAL_REV, BAL_REV_NP1, BAL_DEB_N, BAL_CRE_N, "
                           "BAL_DEB_NP1, BAL_CRE_NP1, BAL_DEB_N_REV, BAL_CRE_N_REV, BAL_DEB_NP1_REV, BAL_CRE_NP1_REV) "
                           "VALUES ('%1', 'G', '', 'N', 'N', %2, %3, 0, 0, 0, 0, 0, 0)")
                .arg(Compte, DebitN, CreditN));
    }

    void Compte(const QString& Code, const QString& Collectif = QString(), bool EstCollectif = false)
    {
        Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_COL, CPT_CPT_COL, CPT_ACT) VALUES "
                           "('%1', 'Compte %1', '%2', %3, '%4', 'N')")
                .arg(Code, Code.left(1) == u"C" || Code.left(1) == u"F" ? Code.left(1) : QStringLiteral("G"),
                     EstCollectif ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), Collectif));
    }
    void Journal(const QString& Code, int Nature = 4)
    {
        Sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB, JNL_NATURE) VALUES ('%1', 'Journal %1', %2)")
                .arg(Code, QString::number(Nature)));
    }
    // An entry of one line; the entry codes are given by the test.
    void Ligne(int Code, const QString& Compte, TDateTime Date, const QString& Debit, const QString& Credit,
               const QString& Journal = QStringLiteral("OD"), const QString& Ref = QString())
    {
        int annee, mois, jour;
        DecodeDate(Date, annee, mois, jour);
        Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF) VALUES (%1, '%2', %3, %4, '%5')")
                .arg(QString::number(Code), Journal, QString::number(annee), QString::number(mois), Ref));
        Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_PIV, LE_CRE_PIV) VALUES "
                           "(%1, %1, '%2', %3, %4, %5)")
                .arg(QString::number(Code), Compte, QString::number(jour), Debit, Credit));
    }

    static inline Contexte FContexteSuite;
    QTemporaryDir FDossier;
    std::unique_ptr<TZUBDataBase> Commun;
    TCommunTest* FCommun = nullptr;
};

using Moteurs = ::testing::Types<ContexteJet, ContexteMariaDB>;
