// The table and query datasets on a real Jet file: tables created from the structure, rows written
// and read back in each load mode, the record read again before an edit, counters given by the
// file, and a write sequence rolled back unless validated.
#include "JetConnexion.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own temporary directory and Jet file, with both tables created empty, so
// counts and counters start afresh.
class TablesJet : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        ASSERT_TRUE(FDossier.isValid());
        {
            // The inner scope ends this direct connection before Base opens the same file. The
            // directory is new, so the file does not exist until this step.
            JetConnexion connexion;
            ASSERT_TRUE(connexion.Ouvrir(Chemin(), true));
        }
        Base = std::make_unique<TZUBDataBase>(QStringLiteral("DataBaseJet"));
        // Tables and queries are tied to this base by its name alone, so the same text must be
        // given to each of them.
        Base->SetDatabaseName(QStringLiteral("DB_TABLES"));
        Base->SetRepertoireStructure(QStringLiteral(MELIX_TEST_DATA "/tables"));
        Base->SetNomFichierStruct(QStringLiteral("DB_TABLES.STRUCT"));
        Base->CreerMoteur(TTypeMoteurZUB::Jet, Chemin());
        Base->Open();
        for (const char* nom : {"COMPTE", "JOURNAL"}) {
            TZUBTable table;
            table.SetDatabaseName(QStringLiteral("DB_TABLES"));
            table.SetTableName(QString::fromLatin1(nom));
            // The fields and the index are loaded into the table object from the structure first,
            // because CreateTable builds the file's table from what the object holds.
            Base->CreerChampsPersistantsTable(table);
            Base->AjouterIndex(table, QString(), true);
            table.CreateTable();
        }
    }

    QString Chemin() const { return FDossier.filePath(QStringLiteral("TABLES.MDB")); }

    // The table is returned closed, with its load mode already set; the caller opens it.
    std::unique_ptr<TZUBTable> Table(const QString& Nom, TZUBModeChargement Mode)
    {
        auto table = std::make_unique<TZUBTable>(QStringLiteral("Table") + Nom);
        table->SetDatabaseName(QStringLiteral("DB_TABLES"));
        table->SetTableName(Nom);
        table->SetModeChargement(Mode);
        return table;
    }

    // Returns the first column of the first row as an integer, so it serves for any single number
    // and not just for counts. The query must yield a row.
    int Compter(const QString& Requete)
    {
        TZUBQuery requete;
        requete.SetDatabaseName(QStringLiteral("DB_TABLES"));
        requete.SetSQL(Requete);
        requete.Open();
        return requete.Fields(0).AsInteger();
    }

    void EcrireComptes(int Nombre)
    {
        auto table = Table(QStringLiteral("COMPTE"), mcComplet);
        table->Open();
        // All the rows form one write sequence. If a Post throws before Valider, leaving the scope
        // undoes the rows already written.
        TZUBBlocTransactionnel bloc(*Base);
        for (int i = 1; i <= Nombre; ++i) {
            table->Append();
            // Row 7 gets code C007, class 7 and label "Compte 7"; row 120 gets C120 and class 0.
            // The zero padding makes the order of the codes match that of the numbers, which the
            // tests that walk the rows count on.
            table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')));
            table->FieldByName(QStringLiteral("CPT_CLASSE")).SetAsString(QString::number(i % 10));
            table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Compte %1").arg(i));
            table->FieldByName(QStringLiteral("CPT_NOTE")).SetAsString(QStringLiteral("Note\r\n%1").arg(i));
            table->Post();
        }
        bloc.Valider();
    }

    QTemporaryDir FDossier;
    std::unique_ptr<TZUBDataBase> Base;
};

TEST_F(TablesJet, LesLignesEcritesSeRelisentDansChaqueModeDeChargement)
{
    EcrireComptes(120);
    EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM COMPTE")), 120);

    auto partielle = Table(QStringLiteral("COMPTE"), mcPartiel);
    partielle->Open();
    // The partial mode must announce the full count although it has only just been opened.
    EXPECT_EQ(partielle->RecordCount(), 120);
    // Opening stands on row 1 and the loop makes 50 steps, which leads to row 51.
    for (int i = 1; i < 51; ++i)
        partielle->Next();
    EXPECT_EQ(partielle->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 51"));
    partielle->Last();
    // The line break inside the note must come back as the same two characters, CR and LF.
    EXPECT_EQ(partielle->FieldByName(QStringLiteral("CPT_NOTE")).AsString(), QStringLiteral("Note\r\n120"));

    auto recherche = Table(QStringLiteral("COMPTE"), mcRecherche);
    recherche->Open();
    ASSERT_TRUE(recherche->FindKey({Variant(QStringLiteral("C077"))}));
    EXPECT_EQ(recherche->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 77"));
    // In search mode the dataset holds just the row found, hence 1 and not 120.
    EXPECT_EQ(recherche->RecordCount(), 1);
    EXPECT_FALSE(recherche->FindKey({Variant(QStringLiteral("C999"))}));
}

TEST_F(TablesJet, LEditionPartDeLaDerniereVersionEtNEcritQueSesChamps)
{
    EcrireComptes(3);
    auto table = Table(QStringLiteral("COMPTE"), mcPartiel);
    table->Open();
    ASSERT_TRUE(table->FindKey({Variant(QStringLiteral("C002"))}));
    // The old label is read before the other writer's update, so the table really holds a stale
    // copy when Edit is called.
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 2"));

    // Another writer changes the label in the file.
    TZUBQuery autre;
    autre.SetDatabaseName(QStringLiteral("DB_TABLES"));
    autre.SetSQL(QStringLiteral("UPDATE COMPTE SET CPT_LIB = 'Changé' WHERE CPT_CODE = 'C002'"));
    autre.ExecSQL();

    // Edit reads the record again from the file: the label goes from "Compte 2" to "Changé"
    // without the table being reopened.
    table->Edit();
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Changé"));
    table->FieldByName(QStringLiteral("CPT_CLASSE")).SetAsString(QStringLiteral("8"));
    table->Post();

    // A second table is opened so that the values come from the file and not from the first one's
    // memory. Had Post written back a stale label, "Compte 2" would reappear here.
    auto relue = Table(QStringLiteral("COMPTE"), mcComplet);
    relue->Open();
    ASSERT_TRUE(relue->FindKey({Variant(QStringLiteral("C002"))}));
    EXPECT_EQ(relue->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Changé"));
    EXPECT_EQ(relue->FieldByName(QStringLiteral("CPT_CLASSE")).AsString(), QStringLiteral("8"));

    // The row is deleted through the second table while the first still stands on it. The first
    // one's next Edit then looks for a record that no longer exists and must throw.
    relue->Delete();
    EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM COMPTE WHERE CPT_CODE = 'C002'")), 0);
    EXPECT_THROW(table->Edit(), TZUBDALException) << "the record is gone from the file";
}

TEST_F(TablesJet, LesCompteursViennentDuFichier)
{
    auto table = Table(QStringLiteral("JOURNAL"), mcComplet);
    table->Open();
    for (const char* code : {"ACH", "VEN"}) {
        table->Append();
        table->FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QString::fromLatin1(code));
        table->Post();
    }
    // Only the code was set, so this number was assigned by the file and brought back into the
    // dataset by Post: 1 for ACH, 2 for VEN.
    EXPECT_EQ(table->FieldByName(QStringLiteral("JNL_ID")).AsInteger(), 2);
    EXPECT_EQ(Compter(QStringLiteral("SELECT JNL_ID FROM JOURNAL WHERE JNL_CODE = 'VEN'")), 2);

    TZUBQuery ajout;
    ajout.SetDatabaseName(QStringLiteral("DB_TABLES"));
    ajout.SetSQL(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES (:CODE, :LIB)"));
    ajout.ParamByName(QStringLiteral("CODE")).DataType = ftString;
    ajout.ParamByName(QStringLiteral("CODE")).Value = Variant(QStringLiteral("BQ"));
    ajout.ParamByName(QStringLiteral("LIB")).DataType = ftString;
    // The double quotes check that a parameter's value reaches the file unaltered; the query below
    // reads them back.
    ajout.ParamByName(QStringLiteral("LIB")).Value = Variant(QStringLiteral("Banque \"principale\""));
    // With true, the insertion returns the counter of the new row: 3, after the two rows added
    // through the table.
    EXPECT_EQ(ajout.ExecSQLInsert(true), 3);

    TZUBQuery lecture;
    lecture.SetDatabaseName(QStringLiteral("DB_TABLES"));
    lecture.SetSQL(QStringLiteral("SELECT JNL_LIB FROM JOURNAL WHERE JNL_ID = :ID"));
    lecture.ParamByName(QStringLiteral("ID")).DataType = ftInteger;
    lecture.ParamByName(QStringLiteral("ID")).Value = Variant(3);
    lecture.Open();
    EXPECT_EQ(lecture.Fields(0).AsString(), QStringLiteral("Banque \"principale\""));
}

TEST_F(TablesJet, UneSequenceDEcrituresNonValideeNeLaisseRien)
{
    auto table = Table(QStringLiteral("COMPTE"), mcComplet);
    table->Open();
    {
        // Valider is deliberately not called: the block's destruction at the closing brace must
        // undo the row, even though Post had succeeded.
        TZUBBlocTransactionnel bloc(*Base);
        table->Append();
        table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C001"));
        table->Post();
    }
    EXPECT_EQ(Compter(QStringLiteral("SELECT COUNT(*) FROM COMPTE")), 0);
}

} // namespace
