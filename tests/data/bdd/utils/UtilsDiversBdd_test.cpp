// The general helpers that need a database, on a SQLite file: the statement
// queue, the parameter table's name and in-memory tables built from a query.
#include "CheminsConstruits.h"
#include "Exceptions.h"
#include "TMemDataSet.h"
#include "U_UtilsDiversBdd.h"
#include "U_UtilsDiversJet.h"
#include "U_UtilsDiversTransaction.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBMoteurDAO.h"
#include "U_ZUBMoteurSQLite.h"
#include "U_ZUBMoteursFichiers.h"
#include "U_ZUBQuery.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Helpers that take a name instead of a connection object find the fixture's database through this
// alias, so it must be the one given to CreerConnexion.
const QString Alias = QStringLiteral("DB_UTILS");

// The statement queue sends its batches as one text, as a MySQL schema takes them; a file engine
// runs one statement per call. The engine of these tests runs each statement of a text in turn,
// as the server does, and keeps the texts it was sent.
class TMoteurLots : public TZUBMoteurSQLite {
public:
    // Static because the registered factory builds the engine and the tests hold no pointer to it.
    // The list therefore outlives each connection, and SetUp has to empty it.
    static inline QStringList Textes;
    void EnvoyerRequete(const QString& Requete) override
    {
        // The text is recorded before it runs, so a batch that then fails is still in the list.
        Textes << Requete;
        // The split knows nothing of quotes: a semicolon inside a literal would cut the statement
        // in two. Empty pieces are dropped, so "A;;" runs A once. The first statement that throws
        // stops the loop, after the earlier ones have run.
        for (const QString& instruction : Requete.split(u';', Qt::SkipEmptyParts))
            if (!instruction.trimmed().isEmpty())
                TZUBMoteurSQLite::EnvoyerRequete(instruction);
    }
};

class BaseUtils : public ::testing::Test {
protected:
    // The connection goes first, then the usual file engines are registered again, so that
    // TMoteurLots does not stay in the shared factory for later tests.
    void TearDown() override
    {
        Base.reset();
        EnregistrerMoteursFichiers();
    }

    void SetUp() override
    {
        EnregistrerMoteursFichiers();
        // Registered after the standard engines so that it takes the SQLite entry, and before
        // CreerConnexion, which needs the engine.
        TZUBFabriqueMoteurs::Enregistrer(TTypeMoteurZUB::SQLite, [] { return std::make_unique<TMoteurLots>(); });
        TMoteurLots::Textes.clear();
        ASSERT_TRUE(Dossier.isValid());
        Base = CreerConnexion(Dossier.filePath("UTILS.DB"), Alias, true, QString(),
                              CheminConstruit("MELIX_TEST_DATA", "/utils"), QStringLiteral("DB_UTILS.STRUCT"));
        // The primary key makes a statement sent twice fail instead of passing unnoticed, and the
        // declared length 10 is what the column length test reads back.
        ExecuterSQL(*Base, "CREATE TABLE LIGNE (LIG_ID INTEGER PRIMARY KEY, LIG_CODE VARCHAR(10), "
                           "LIG_MONTANT CURRENCY)");
    }

    // Reads only what has reached the database, never what is still queued, which is how the tests
    // tell the two apart. Sorting on LIG_ID makes the result independent of insertion order.
    QStringList Codes()
    {
        QStringList codes;
        auto requete = CreerRequete(Alias, "SELECT LIG_CODE FROM LIGNE ORDER BY LIG_ID", true);
        for (requete->First(); !requete->Eof(); requete->Next())
            codes << requete->FieldByName("LIG_CODE").AsString();
        return codes;
    }

    // One argument fills every %1: Insertion(3) ends with VALUES (3, "L3", 3.25). There is no
    // final semicolon, and the test on the joined text depends on that.
    static QString Insertion(int Id)
    {
        return QStringLiteral("INSERT INTO LIGNE (LIG_ID, LIG_CODE, LIG_MONTANT) VALUES (%1, \"L%1\", %1.25)").arg(Id);
    }

    // Declared before Base, so it is destroyed after it: the database file is released before its
    // directory is removed.
    QTemporaryDir Dossier;
    std::unique_ptr<TZUBDataBase> Base;
};

TEST_F(BaseUtils, TransactionEnvoiParLots)
{
    TTransaction transaction(*Base);
    EXPECT_EQ(transaction.MaxRequetes(), 1000);
    EXPECT_TRUE(transaction.CompatibiliteJET());
    transaction.SetMaxRequetes(2);
    // With a limit of 2, the queue holds 1, 0, 1, 0 statements after each call, while the table
    // holds 0, 2, 2, 4 rows.
    for (int id = 1; id <= 4; ++id) {
        transaction.ExecuterSQL(Insertion(id));
        // Sent at the second and the fourth statement.
        EXPECT_EQ(transaction.Requetes().Count(), id % 2) << id;
        EXPECT_EQ(Codes().size(), id - id % 2) << id;
    }
    // The fifth statement is alone in its batch and stays queued until Valider sends the
    // incomplete batch. Its own final semicolon must not disturb the sending.
    transaction.ExecuterSQL(Insertion(5) + ";");
    EXPECT_EQ(Codes().size(), 4);
    transaction.Valider();
    EXPECT_EQ(transaction.Requetes().Count(), 0);
    EXPECT_EQ(Codes(), (QStringList{"L1", "L2", "L3", "L4", "L5"}));
}

TEST_F(BaseUtils, TransactionUnSeulTexteParLot)
{
    TTransaction transaction(*Base);
    transaction.ExecuterSQL(Insertion(1));
    transaction.ExecuterSQL(QStringLiteral("UPDATE LIGNE SET LIG_CODE = \"X\" WHERE LIG_ID = 1;"));
    transaction.ExecuterSQL(QString());
    transaction.Valider();
    // Of the two final semicolons, one came with the UPDATE and the other from the queue. The
    // empty statement adds no text of its own, and the engine skips the empty pieces.
    EXPECT_EQ(TMoteurLots::Textes.last(), Insertion(1) + QStringLiteral(";UPDATE LIGNE SET LIG_CODE = \"X\" WHERE LIG_ID = 1;;"));
    EXPECT_EQ(Codes(), QStringList{"X"});
}

TEST_F(BaseUtils, TransactionEchecGardeLaFile)
{
    TTransaction transaction(*Base);
    // Two statements stay under the limit of 3, so the failure happens in Valider and not while
    // queueing. The count of 2 afterwards shows that a batch leaves the queue only once it has
    // been accepted.
    transaction.SetMaxRequetes(3);
    transaction.ExecuterSQL(Insertion(1));
    transaction.ExecuterSQL("INSERT INTO ABSENTE (A) VALUES (1)");
    EXPECT_THROW(transaction.Valider(), Exception);
    EXPECT_EQ(transaction.Requetes().Count(), 2);
}

// A batch the database refused stays queued with what follows it; the batches before it are
// gone, so sending again never repeats them (a repeated insert would break the key).
TEST_F(BaseUtils, TransactionReprendSansRenvoyerLesLotsPasses)
{
    TTransaction transaction(*Base);
    // The high limit lets the four statements gather without being sent. Lowering it to 2
    // afterwards makes Valider cut them into two batches: inserts 1 and 2, then the ABSENTE insert
    // with insert 4.
    transaction.SetMaxRequetes(10);
    for (const QString& r : {Insertion(1), Insertion(2), QStringLiteral("INSERT INTO ABSENTE (A) VALUES (1)"), Insertion(4)})
        transaction.ExecuterSQL(r);
    transaction.SetMaxRequetes(2);
    EXPECT_THROW(transaction.Valider(), Exception);
    ASSERT_EQ(transaction.Requetes().Count(), 2);
    EXPECT_EQ(transaction.Requetes()[0], QStringLiteral("INSERT INTO ABSENTE (A) VALUES (1)"));
    EXPECT_EQ(Codes(), (QStringList{"L1", "L2"}));
    // Creating the table removes the cause of the refusal, so the same queue can be sent again
    // from the statement that failed.
    ExecuterSQL(*Base, "CREATE TABLE ABSENTE (A INTEGER)");
    transaction.Valider();
    EXPECT_EQ(transaction.Requetes().Count(), 0);
    EXPECT_EQ(Codes(), (QStringList{"L1", "L2", "L4"}));
}

// The declared size of a column, read through the file engine on the file itself.
TEST_F(BaseUtils, LongueurDUnChampDuFichier)
{
    const QString fichier = Dossier.filePath("UTILS.DB");
    // Table and column names match whatever their case. A type declared without a length gives 0,
    // whereas an unknown table or column throws, so 0 cannot be mistaken for a missing column.
    EXPECT_EQ(ZUBBdd::RecupererLongueurChamp(fichier, "ligne", "lig_code"), 10);
    EXPECT_EQ(ZUBBdd::RecupererLongueurChamp(fichier, "LIGNE", "LIG_ID"), 0);
    EXPECT_THROW(ZUBBdd::RecupererLongueurChamp(fichier, "LIGNE", "ABSENT"), EDatabaseError);
    EXPECT_THROW(ZUBBdd::RecupererLongueurChamp(fichier, "ABSENTE", "LIG_CODE"), EDatabaseError);
}

TEST_F(BaseUtils, TransactionAnnuler)
{
    TTransaction transaction(*Base);
    // The argument is the number of statements kept from the head of the queue: of five, 2 keeps
    // the first two, while 5 or 7 removes nothing. The case 0 comes last because the end of the
    // test needs an empty queue.
    const struct {
        int aPartirDe;
        int restent;
    } cas[] = {{2, 2}, {7, 5}, {5, 5}, {0, 0}};
    for (const auto& c : cas) {
        // Empties what the previous case left, so that each case starts from exactly five
        // statements.
        transaction.Annuler(0);
        for (int id = 1; id <= 5; ++id) transaction.ExecuterSQL(Insertion(id));
        transaction.Annuler(c.aPartirDe);
        ASSERT_EQ(transaction.Requetes().Count(), c.restent) << c.aPartirDe;
        if (c.restent > 0) {
            EXPECT_EQ(transaction.Requetes()[0], Insertion(1));
        }
    }
    // A negative position is refused, not treated as 0. The Valider that follows has nothing to
    // send, and the table stays empty.
    EXPECT_THROW(transaction.Annuler(-1), EListError);
    transaction.Valider();
    EXPECT_TRUE(Codes().isEmpty());
}

// Tables are added and never dropped, so the last step has both candidates present and shows that
// PARAMETRE_COMPTA wins over PARAMETRE_PAIE. The first step returns PARAMETRE although the test
// has created no such table.
TEST_F(BaseUtils, NomTableParametre)
{
    EXPECT_EQ(ObtenirNomTableParametre(Alias), "PARAMETRE");
    ExecuterSQL(Alias, "CREATE TABLE PARAMETRE_PAIE (PAR_CODE VARCHAR(10))");
    EXPECT_EQ(ObtenirNomTableParametre(Alias), "PARAMETRE_PAIE");
    ExecuterSQL(Alias, "CREATE TABLE PARAMETRE_COMPTA (PAR_CODE VARCHAR(10))");
    EXPECT_EQ(ObtenirNomTableParametre(Alias), "PARAMETRE_COMPTA");
}

TEST_F(BaseUtils, TableMemoireCopieEtIndex)
{
    for (int id : {3, 1, 2}) ExecuterSQL(Alias, Insertion(id));
    ExecuterSQL(Alias, "UPDATE LIGNE SET LIG_CODE = \"A\" WHERE LIG_ID = 2");

    auto table = CreerTableMemoire(Alias, "SELECT LIG_ID, LIG_CODE, LIG_MONTANT FROM LIGNE", 0);
    ASSERT_TRUE(table->Active());
    EXPECT_EQ(table->RecordCount(), 3);
    EXPECT_EQ(table->FieldCount(), 3);
    // The copy belongs to the caller: the query it came from is gone.
    ExecuterSQL(Alias, "DELETE FROM LIGNE");
    EXPECT_EQ(table->RecordCount(), 3);

    for (int id : {3, 1, 2}) ExecuterSQL(Alias, Insertion(id));
    ExecuterSQL(Alias, "UPDATE LIGNE SET LIG_CODE = \"A\" WHERE LIG_ID = 2");
    // The three lists run in parallel: PAR_ID is the primary index on LIG_ID, PAR_CODE a
    // descending one on LIG_CODE then LIG_ID. The name before the lists selects the active index.
    auto indexee = CreerTableMemoireIndexee(Alias, "SELECT LIG_ID, LIG_CODE FROM LIGNE", 0, "PAR_CODE",
                                            {"PAR_ID", "PAR_CODE"}, {"LIG_ID", "LIG_CODE;LIG_ID"},
                                            {ixPrimary, ixDescending});
    EXPECT_EQ(indexee->IndexName(), "PAR_CODE");
    QStringList ordre;
    for (indexee->First(); !indexee->Eof(); indexee->Next()) ordre << indexee->FieldByName("LIG_CODE").AsString();
    // Descending codes give L3, L1, A. The order of LIG_ID would give L1, A, L3, so this result
    // proves which index is active.
    EXPECT_EQ(ordre, (QStringList{"L3", "L1", "A"}));
    ASSERT_EQ(indexee->IndexDefs().size(), 2u);
}

TEST_F(BaseUtils, TableMemoireIndexeeListesInegales)
{
    try {
        // Each call breaks one equality only: here two names and two options face one field list,
        // below one name and one field list face two options. Each message can then be tied to its
        // own check.
        CreerTableMemoireIndexee(Alias, "SELECT * FROM LIGNE", 0, "", {"A", "B"}, {"LIG_ID"}, {0, 0});
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Le nombre d'index diffère du nombre de champs index !");
    }
    try {
        CreerTableMemoireIndexee(Alias, "SELECT * FROM LIGNE", 0, "", {"A"}, {"LIG_ID"}, {0, 0});
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Le nombre d'index diffère du nombre d'options d'index !");
    }
}

// Needs no fixture: the engine is only created, and no database is opened.
TEST(MoteurJet, CreerMoteurJet)
{
    EXPECT_NE(CreerMoteurJet(), nullptr);
}

} // namespace
