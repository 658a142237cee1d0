#pragma once
// The frame of the conformance suite that every engine passes (ConformiteMoteurs.h): a database
// D_COMPTA opened through the engine under test, with its tables ECRITURE (a counter key) and
// LIGNE, and a table dataset that opens the way the program's table does.
//
// The fixture knows an engine only through TZUBDAL and through its context, one struct per
// engine, which declares the engine's quirks once:
//   static QString Absence();   why the engine cannot be tested here; empty when it can. Outside
//                               CI the tests then skip; under CI (CI set) they fail.
//   void Preparer();            a fresh place for the database (a folder, a schema)
//   std::unique_ptr<TZUBDataBase> OuvrirBase(const QString& Alias);
//   void CreerTables(TZUBDataBase& Base);   the tables, in the engine's own DDL
//   QString Lire(const QString& Requete);   one cell, read outside the engine (another
//                                           connection, as another workstation sees it)
//   static QString DateVide(), Heure(), Date(), DateHeure();
//                               the literals of the empty date, 08:05:00 alone, 01/03/2024 and
//                               01/03/2024 08:05:00
//   static constexpr bool EcrituresDifferees;  writes inside a block wait for the block's end,
//                               so a bad statement fails there, not when it is given
//   void Terminer();            gives the place back

#include "ImpressionQString.h"
#include "Currency.h"
#include "TField.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <memory>
#include <ostream>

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

template <class Contexte>
class Conformite : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString absence = Contexte::Absence();
        if (!absence.isEmpty()) {
            if (Env("CI").isEmpty())
                GTEST_SKIP() << absence.toStdString();
            FAIL() << "CI: " << absence.toStdString();
        }
        FContexte.Preparer();
        if (HasFatalFailure())
            return;
        Base = FContexte.OuvrirBase(QStringLiteral("DB_D_COMPTA"));
        FContexte.CreerTables(*Base);
    }

    void TearDown() override
    {
        Base.reset();
        FContexte.Terminer();
    }

    TZUBDAL& Moteur() { return *Base->Moteur(); }
    QString Lire(const QString& Requete) { return FContexte.Lire(Requete); }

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
        Table.DataBase()->Moteur()->Ajouter(Table, {});
        const qint64 code = Table.FieldByName(QStringLiteral("ECR_CODE")).AsLargeInt();
        Table.Post();
        return code;
    }

    Contexte FContexte;
    std::unique_ptr<TZUBDataBase> Base;
};
