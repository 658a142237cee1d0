#pragma once
// A database "DB_ZUBBDD" on a real Jet or SQLite file in a temporary folder, its tables COMPTE,
// CIBLE and JOURNAL created from the fixture structure, for the tests of the database helper and
// of the batch copy. Each engine's quirk is declared once, in its traits below.

#include "ImpressionQString.h"
#include "CheminsConstruits.h"
#include "JetConnexion.h"
#include "TField.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

struct Jet {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::Jet;
    static constexpr const char* Fichier = "ZUBBDD.MDB";
    // An Access file exists before it is opened.
    static bool CreerFichier(const QString& Chemin)
    {
        JetConnexion connexion;
        return connexion.Ouvrir(Chemin, true);
    }
    static QString CreerJournal() { return QString(); }
};

struct SQLite {
    static constexpr TTypeMoteurZUB Type = TTypeMoteurZUB::SQLite;
    static constexpr const char* Fichier = "ZUBBDD.DB";
    static bool CreerFichier(const QString&) { return true; }
    // The SQLite engine creates a counter field as a plain INTEGER: the counter is declared here.
    static QString CreerJournal()
    {
        return QStringLiteral("CREATE TABLE JOURNAL (JNL_ID INTEGER PRIMARY KEY AUTOINCREMENT, JNL_CODE VARCHAR(3), "
                              "JNL_LIB VARCHAR(30))");
    }
};

inline const QString Alias = QStringLiteral("DB_ZUBBDD");

template <class Moteur>
class BaseFichier : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        ASSERT_TRUE(FDossier.isValid());
        ASSERT_TRUE(Moteur::CreerFichier(Chemin()));
        Base = ZUBBdd::CreerConnexion(Chemin(), Alias, true, QString(), CheminConstruit("MELIX_TEST_DATA", "/zubbdd"),
                                      QStringLiteral("DB_ZUBBDD.STRUCT"));
        if (!Moteur::CreerJournal().isEmpty())
            ZUBBdd::ExecuterSQL(*Base, Moteur::CreerJournal());
        for (const char* nom : {"COMPTE", "CIBLE", "JOURNAL"}) {
            if (QString::fromLatin1(nom) == u"JOURNAL" && !Moteur::CreerJournal().isEmpty())
                continue;
            TZUBTable table;
            table.SetDataBase(Base.get());
            table.SetTableName(QString::fromLatin1(nom));
            Base->CreerChampsPersistantsTable(table);
            Base->AjouterIndex(table, QString(), true);
            table.CreateTable();
        }
    }

    QString Chemin() const { return FDossier.filePath(QString::fromLatin1(Moteur::Fichier)); }
    QString Dossier() const { return FDossier.path(); }

    // A row of COMPTE written with the helper's own statement.
    void AjouterCompte(const QString& Code, const QString& Libelle, int Num = 0, const QString& Solde = QStringLiteral("0"),
                       const QString& Actif = QStringLiteral("FAUX"))
    {
        ZUBBdd::ExecuterSQL(Alias, QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_NUM, CPT_SOLDE, CPT_ACTIF) "
                                                  "VALUES (\"%1\", \"%2\", %3, %4, \"%5\")")
                                       .arg(Code, Libelle, QString::number(Num), Solde, Actif));
    }

    std::unique_ptr<TZUBTable> Table(const QString& Nom, TZUBModeChargement Mode = mcComplet)
    {
        auto table = ZUBBdd::CreerTable(Alias, Nom, QStringLiteral("PK_") + Nom, false, Mode);
        table->Name = QStringLiteral("Table") + Nom;
        return table;
    }

    QTemporaryDir FDossier;
    std::unique_ptr<TZUBDataBase> Base;
};

using MoteursFichiers = ::testing::Types<Jet, SQLite>;

class NomsMoteurs {
public:
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, Jet> ? "Jet" : "SQLite";
    }
};
