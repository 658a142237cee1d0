/*
 * Set-up opens one connection under the alias and then builds the two tables on it; tear-down
 * drops the connection before the base fixture does its own clean-up. The helpers name the alias
 * instead of using the pointer, so they work only between those two steps.
 */
#pragma once
// A SQLite database "DB_FENETRES" in the test's folder with the tables COMPTE and INFOS_FENETRE,
// for the database windows and the saved window values.

#include "CheminsConstruits.h"
#include "Fenetres.h"

#include <U_ZUBBdd.h>
#include <U_ZUBDataBase.h>
#include <U_ZUBMoteursFichiers.h>
#include <U_ZUBTable.h>

inline const QString AliasFenetres = QStringLiteral("DB_FENETRES");

class BaseFenetresTest : public FenetresTest {
protected:
    void SetUp() override
    {
        FenetresTest::SetUp();
        EnregistrerMoteursFichiers();
        Base = ZUBBdd::CreerConnexion(Dossier.filePath("FENETRES.DB"), AliasFenetres, true, QString(),
                                      CheminConstruit("MELIX_TEST_DATA", "/widgets"),
                                      QStringLiteral("DB_FENETRES.STRUCT"));
        ZUBBdd::ExecuterSQL(*Base, "CREATE TABLE INFOS_FENETRE (IF_CODE INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "IF_FENETRE VARCHAR(100), IF_INFO TEXT, IF_INFO_SUPP TEXT)");
        // The table object gets its fields and its index first, and CreateTable comes last because
        // it creates what the object then holds.
        TZUBTable compte;
        compte.SetDataBase(Base.get());
        compte.SetTableName("COMPTE");
        Base->CreerChampsPersistantsTable(compte);
        Base->AjouterIndex(compte, QString(), true);
        compte.CreateTable();
    }
    void TearDown() override
    {
        Base.reset();
        FenetresTest::TearDown();
    }

    void AjouterCompte(const QString& Code, const QString& Libelle)
    {
        // The two-argument form of arg fills both places in one pass, so a label containing "%1"
        // is inserted as it stands.
        ZUBBdd::ExecuterSQL(AliasFenetres, QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES (\"%1\", \"%2\")")
                                               .arg(Code, Libelle));
    }
    QString LibelleEnBase(const QString& Code)
    {
        return ZUBBdd::RecupererValeurChampStr(AliasFenetres, "COMPTE", "CPT_CODE", Code, "CPT_LIB");
    }

    std::unique_ptr<TZUBDataBase> Base;
};
