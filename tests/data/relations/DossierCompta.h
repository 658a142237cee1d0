#pragma once
// A dossier accounting database on a real file, Jet or SQLite, with the tables of its relation
// tree created from the suite's structure file, its trees built, and the open dossier's data
// (exercise 2024, the database itself) installed for the accounting cascades.

#include "ImpressionQString.h"
#include "CheminsConstruits.h"
#include "JetConnexion.h"
#include "TDateTime.h"
#include "U_DonneesDossier.h"
#include "U_RelationsLedvane.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

struct Jet {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::Jet;
    static constexpr const char* Fichier = "D_COMPTA.MDB";
    static bool CreerFichier(const QString& Chemin)
    {
        JetConnexion connexion;
        return connexion.Ouvrir(Chemin, true);
    }
};

struct SQLite {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::SQLite;
    static constexpr const char* Fichier = "D_COMPTA.DB";
    static bool CreerFichier(const QString&) { return true; }
};

// The open dossier as the accounting data module would give it.
class TDossierTest : public TDonneesDossier {
public:
    explicit TDossierTest(TZUBDataBase& Base, TDateTime Debut = EncodeDate(2024, 1, 1),
                          TDateTime Fin = EncodeDate(2024, 12, 31))
        : FBase(Base), FDebut(Debut), FFin(Fin)
    {
    }
    TZUBDataBase* DatabaseD_COMPTA() const override { return &FBase; }
    bool DossierSurMySQL() const override { return false; }
    TDateTime DateDebutExercice() const override { return FDebut; }
    TDateTime DateFinExercice() const override { return FFin; }

private:
    TZUBDataBase& FBase;
    TDateTime FDebut;
    TDateTime FFin;
};

inline const QString AliasCompta = QStringLiteral("DB_D_COMPTA");

template <class Moteur>
class DossierCompta : public ::testing::Test {
protected:
    // The file with every table is made once per engine and copied for each test.
    static void SetUpTestSuite()
    {
        EnregistrerMoteursFichiers();
        Modele = new QTemporaryDir;
        const QString chemin = Modele->filePath(QString::fromLatin1(Moteur::Fichier));
        ASSERT_TRUE(Moteur::CreerFichier(chemin));
        auto base = Ouvrir(chemin);
        TIntegritesD_COMPTA arbres(*base);
        QStringList tables;
        for (const QString& nom : arbres.ListeTablesIntegrite())
            if (!nom.contains(QStringLiteral("__")))
                tables << nom;
        tables << QStringLiteral("TVA") << QStringLiteral("COMPTE_RECIPROQUE");
        for (const QString& nom : tables) {
            TZUBTable table;
            table.SetDatabaseName(AliasCompta);
            table.SetTableName(nom);
            base->CreerChampsPersistantsTable(table);
            base->AjouterIndex(table, QString(), true);
            table.CreateTable();
        }
    }

    static void TearDownTestSuite()
    {
        delete Modele;
        Modele = nullptr;
    }

    static std::unique_ptr<TZUBDataBase> Ouvrir(const QString& Chemin)
    {
        auto base = std::make_unique<TZUBDataBase>(QStringLiteral("DatabaseD_COMPTA"));
        base->SetDatabaseName(AliasCompta);
        base->SetRepertoireStructure(CheminConstruit("MELIX_BASE_DIR"));
        base->SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        base->CreerMoteur(Moteur::Type, Chemin);
        base->Open();
        return base;
    }

    void SetUp() override
    {
        ASSERT_TRUE(FDossier.isValid());
        const QString chemin = FDossier.filePath(QString::fromLatin1(Moteur::Fichier));
        ASSERT_TRUE(QFile::copy(Modele->filePath(QString::fromLatin1(Moteur::Fichier)), chemin));
        Base = Ouvrir(chemin);
        CreerIntegrites<TIntegritesD_COMPTA>(*Base);
        DefinirDonneesDossier(std::make_unique<TDossierTest>(*Base));
    }

    void TearDown() override
    {
        DefinirDonneesDossier(nullptr);
        Base.reset();
    }

    void Sql(const QString& Requete) { ZUBBdd::ExecuterSQL(*Base, Requete); }

    int Compter(const QString& Table, const QString& Condition = QString())
    {
        auto requete = ZUBBdd::CreerRequete(*Base, QStringLiteral("SELECT COUNT(*) AS NB FROM ") + Table
                                                       + (Condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Condition),
                                            true);
        return requete->Fields(0).AsInteger();
    }

    // An entry of the given journal and month with Lignes lines on day Jour, each line with one
    // analytic row and one due date; codes from Code * 100.
    void Ecriture(int Code, const QString& Journal, int Annee, int Mois, int Jour = 1, int Lignes = 2,
                  const QString& Compte = QStringLiteral("411000"), const QString& Ref = QString())
    {
        Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_REF) VALUES (%1, '%2', %3, %4, '%5')")
                .arg(QString::number(Code), Journal, QString::number(Annee), QString::number(Mois), Ref));
        for (int i = 0; i < Lignes; ++i) {
            const int ligne = Code * 100 + i;
            Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_ORG, LE_CRE_ORG, "
                               "LE_DEB_PIV, LE_CRE_PIV) VALUES (%1, %2, '%3', %4, 10, 0, 10, 0)")
                    .arg(QString::number(ligne), QString::number(Code), Compte, QString::number(Jour)));
            Sql(QStringLiteral("INSERT INTO ANALYTIQUE (ANA_CODE, LE_CODE) VALUES (%1, %1)").arg(ligne));
            Sql(QStringLiteral("INSERT INTO ECHEANCE (ECH_CODE, LE_CODE) VALUES (%1, %1)").arg(ligne));
        }
    }

    // A history entry (an exercise already closed), one line with one analytic row.
    void Histo(int Code, int Annee, int Mois, int Jour = 15)
    {
        Sql(QStringLiteral("INSERT INTO HISTO_ECRITURE (HE_CODE, JNL_CODE, HE_ANNEE, HE_MOIS) VALUES (%1, 'AC', %2, %3)")
                .arg(QString::number(Code), QString::number(Annee), QString::number(Mois)));
        Sql(QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_CODE, HE_CODE, CPT_CODE, HLE_JOUR) VALUES (%1, %1, '411000', %2)")
                .arg(QString::number(Code), QString::number(Jour)));
        Sql(QStringLiteral("INSERT INTO HISTO_ANALYTIQUE (HANA_CODE, HLE_CODE) VALUES (%1, %1)").arg(Code));
    }

    std::unique_ptr<TZUBTable> Table(const QString& Nom)
    {
        auto table = std::make_unique<TZUBTable>(QStringLiteral("Table") + Nom);
        table->SetDatabaseName(AliasCompta);
        table->SetTableName(Nom);
        table->SetModeChargement(mcComplet);
        table->Open();
        return table;
    }

    static inline QTemporaryDir* Modele = nullptr;
    QTemporaryDir FDossier;
    std::unique_ptr<TZUBDataBase> Base;
};

using Moteurs = ::testing::Types<Jet, SQLite>;
