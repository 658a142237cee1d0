#pragma once
// What the engine tests share: a database D_COMPTA opened on a Jet or a SQLite engine in a
// scratch folder, with the structure of tests/fixtures/engines, its tables created, and a
// table dataset that opens the way the program's table does (fields from the structure).
// Each engine's quirks (how its file is named, how a counter column is declared, the literal of
// a date) are declared once, in its context.

#include "JetConnexion.h"
#include "JetRequete.h"
#include "TField.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataSet.h"
#include "U_ZUBMoteurFichier.h"
#include "U_ZUBMoteurJet.h"
#include "U_ZUBMoteurSQLite.h"
#include "U_ZUBMoteursFichiers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A table dataset over one table of the database.
class TTableEssai : public TZUBDataSet {
public:
    TTableEssai(TZUBDataBase& Base, QString Table, bool ChampsDeStructure = true)
        : TZUBDataSet(QStringLiteral("Table") + Table), FTable(std::move(Table))
    {
        SetDataBase(&Base);
        if (ChampsDeStructure) {
            Base.CreerChampsPersistantsTable(*this);
            ChampsClePrimaire = Base.ObtenirChampsClePrimaire(FTable);
        } else {
            SetChampsPersistantsExiste(false);
        }
    }
    QString NomTable(bool) override { return FTable; }

private:
    QString FTable;
};

struct ContexteJet {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::Jet;
    static QString Fichier() { return QStringLiteral("D_COMPTA.MDB"); }
    // An Access file exists before it is opened (the program copies its template).
    static void CreerFichier(const QString& Chemin)
    {
        JetConnexion connexion;
        ASSERT_TRUE(connexion.Ouvrir(Chemin, true));
    }
    static QString CreerEcriture()
    {
        return QStringLiteral("CREATE TABLE ECRITURE (ECR_CODE COUNTER, JNL_CODE TEXT(3), ECR_DATE DATETIME, "
                              "ECR_LIB TEXT(50), ECR_REF TEXT(20), ECR_MONTANT CURRENCY, ECR_BLOQ YESNO, ECR_NOTE MEMO)");
    }
    // The literal of 01/03/2024 08:05:00, of the date alone and of the time alone.
    static QString DateHeure() { return QStringLiteral("DATESERIAL(2024,3,1)+TIMESERIAL(8,5,0)"); }
    static QString Date() { return QStringLiteral("DATESERIAL(2024,3,1)"); }
    static QString Heure() { return QStringLiteral("TIMESERIAL(8,5,0)"); }
};

struct ContexteSQLite {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::SQLite;
    static QString Fichier() { return QStringLiteral("D_COMPTA.DB"); }
    // The engine creates a missing SQLite file.
    static void CreerFichier(const QString&) {}
    // A SQLite counter is the table's INTEGER PRIMARY KEY.
    static QString CreerEcriture()
    {
        return QStringLiteral("CREATE TABLE ECRITURE (ECR_CODE INTEGER PRIMARY KEY AUTOINCREMENT, JNL_CODE TEXT(3), "
                              "ECR_DATE DATETIME, ECR_LIB TEXT(50), ECR_REF TEXT(20), ECR_MONTANT CURRENCY, "
                              "ECR_BLOQ BOOLEAN, ECR_NOTE MEMO)");
    }
    static QString DateHeure() { return QStringLiteral("DATETIME('2024-03-01 08:05:00')"); }
    static QString Date() { return QStringLiteral("DATETIME('2024-03-01 00:00:00')"); }
    static QString Heure() { return QStringLiteral("DATETIME('1899-12-30 08:05:00')"); }
};

template <class Contexte>
class MoteurFichier : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        ASSERT_TRUE(FDossier.isValid());
        Contexte::CreerFichier(Chemin());
        Base = OuvrirBase(QStringLiteral("DB_D_COMPTA"));
        Moteur().EnvoyerRequete(Contexte::CreerEcriture());
        Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE LIGNE (LE_NUM INTEGER, LE_CPT TEXT(10), "
                                               "LE_DEB CURRENCY, LE_CRE CURRENCY)"));
    }

    std::unique_ptr<TZUBDataBase> OuvrirBase(const QString& Alias)
    {
        auto base = std::make_unique<TZUBDataBase>(Alias);
        base->SetDatabaseName(Alias);
        base->SetNomFichierStruct(QStringLiteral("DB_D_COMPTA.STRUCT"));
        base->SetRepertoireStructure(QStringLiteral(MELIX_TEST_DATA "/engines"));
        base->CreerMoteur(Contexte::Type, Chemin());
        base->Open();
        return base;
    }

    QString Chemin() const { return FDossier.filePath(Contexte::Fichier()); }
    TZUBMoteurFichier& Moteur() { return dynamic_cast<TZUBMoteurFichier&>(*Base->Moteur()); }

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
        Moteur().Ajouter(Table, {});
        const qint64 code = Table.FieldByName(QStringLiteral("ECR_CODE")).AsLargeInt();
        Table.Post();
        return code;
    }

    // The value of a statement's single cell, read by a second connection to the file.
    QString LireHorsMoteur(const QString& RequeteSQLite)
    {
        JetConnexion connexion;
        connexion.DefinirTraduction(false);
        EXPECT_TRUE(connexion.Ouvrir(Chemin())) << connexion.DerniereErreur().toStdString();
        auto requete = connexion.Preparer(RequeteSQLite);
        EXPECT_TRUE(requete && requete->Suivant()) << connexion.DerniereErreur().toStdString();
        return requete ? requete->Valeur(0).Texte.isEmpty() ? QString::number(requete->Valeur(0).Entier)
                                                            : requete->Valeur(0).Texte
                       : QString();
    }

    QTemporaryDir FDossier;
    std::unique_ptr<TZUBDataBase> Base;
};

using MoteursFichiers = ::testing::Types<ContexteJet, ContexteSQLite>;
