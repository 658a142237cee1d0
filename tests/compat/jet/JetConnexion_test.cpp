#include "JetAttente.h"
#include "JetConnexion.h"
#include "JetDates.h"
#include "JetErreur.h"
#include "JetTexte.h"
#include "JetReecriture.h"
#include "JetTraduction.h"

#include "ImpressionQString.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace {

class JetBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        ASSERT_TRUE(Base.Ouvrir(Dossier.filePath(QStringLiteral("D_COMPTA.MDB")), true)) << Base.DerniereErreur().toStdString();
    }

    void Executer(const QString& requete)
    {
        ASSERT_GE(Base.Executer(requete), 0) << Base.DerniereErreur().toStdString();
    }

    // The first column of every row, as text.
    QStringList Colonne(const QString& requete)
    {
        QStringList valeurs;
        auto r = Base.Preparer(requete);
        EXPECT_TRUE(r) << Base.DerniereErreur().toStdString();
        while (r && r->Suivant()) {
            const JetValeur v = r->Valeur(0);
            valeurs << (v.EstNull() ? QStringLiteral("NULL")
                        : v.Type == JetType::Texte || v.Type == JetType::Memo ? v.Texte
                        : v.Type == JetType::Reel ? QString::number(v.Reel)
                                                  : QString::number(v.Entier));
        }
        return valeurs;
    }

    QTemporaryDir Dossier;
    JetConnexion Base;
};

TEST(JetTraduction, JetStatementsAndTheirSQLiteForm)
{
    const char* cas[][2] = {
        {"SELECT A FROM T WHERE B = \"l'an \"\"2\"\"\"", "SELECT A FROM T WHERE B = 'l''an \"2\"'"},
        {"SELECT DISTINCT TOP 2 A FROM T ORDER BY A;", "SELECT DISTINCT A FROM T ORDER BY A LIMIT 2"},
        {"SELECT A FROM T WHERE B IN (SELECT TOP 1 B FROM U ORDER BY B)",
         "SELECT A FROM T WHERE B IN (SELECT B FROM U ORDER BY B LIMIT 1)"},
        {"SELECT TOP 1 TRUE FROM [T] WHERE (A = FALSE)", "SELECT -1 FROM [T] WHERE (A = 0) LIMIT 1"},
        {"SELECT A & \"-\" & B FROM T", "SELECT A || '-' || B FROM T"},
        {"SELECT Left(A, 2) FROM T LEFT JOIN U ON T.K = U.K", "SELECT \"left\"(A, 2) FROM T LEFT JOIN U ON T.K = U.K"},
        {"SELECT A FROM T WHERE D = #12/31/2024#", "SELECT A FROM T WHERE D = '2024-12-31 00:00:00'"},
        {"DELETE * FROM T WHERE A = 'TRUE'", "DELETE FROM T WHERE A = 'TRUE'"},
        {"DELETE T.* FROM T WHERE A = 1", "DELETE FROM T WHERE A = 1"},
        {"DELETE A.* FROM L INNER JOIN A ON L.C = A.C WHERE L.K = 1",
         "DELETE FROM A WHERE rowid IN (SELECT A.rowid FROM L INNER JOIN A ON L.C = A.C WHERE L.K = 1)"},
        {"DELETE [Q].* FROM J INNER JOIN (L INNER JOIN A AS Q ON L.C = Q.C) ON J.K = L.K",
         "DELETE FROM A WHERE rowid IN (SELECT Q.jet_rowid FROM J INNER JOIN (L INNER JOIN (SELECT rowid AS jet_rowid, * FROM A) AS "
         "Q ON L.C = Q.C) ON J.K = L.K)"},
        {"UPDATE E INNER JOIN L ON E.C = L.C SET L.O = O + 1 WHERE (E.K = 3)",
         "UPDATE L AS jet_cible SET O = jet_valeurs.jet_v1 FROM (SELECT L.rowid AS jet_rowid, jetplus(O, 1) AS jet_v1 FROM E "
         "INNER JOIN L ON E.C = L.C WHERE (E.K = 3)) AS jet_valeurs WHERE jet_cible.rowid = jet_valeurs.jet_rowid"},
        // A bracketed qualifier is quoted once, and names its table through its alias.
        {"UPDATE E INNER JOIN [Lignes] AS [L] ON E.C = L.C SET [L].[O] = 1",
         "UPDATE [Lignes] AS jet_cible SET [O] = jet_valeurs.jet_v1 FROM (SELECT L.rowid AS jet_rowid, 1 AS jet_v1 FROM E INNER "
         "JOIN [Lignes] AS [L] ON E.C = L.C) AS jet_valeurs WHERE jet_cible.rowid = jet_valeurs.jet_rowid"},
        // A value of the joined update is copied as it is, whatever it holds.
        {"UPDATE E INNER JOIN L ON E.C = L.C SET L.T = '%Q% %1' WHERE (E.K = '%Q%')",
         "UPDATE L AS jet_cible SET T = jet_valeurs.jet_v1 FROM (SELECT L.rowid AS jet_rowid, '%Q% %1' AS jet_v1 FROM E INNER "
         "JOIN L ON E.C = L.C WHERE (E.K = '%Q%')) AS jet_valeurs WHERE jet_cible.rowid = jet_valeurs.jet_rowid"},
        // DISTINCTROW changes nothing a write does; SQLite does not know the word.
        {"UPDATE DISTINCTROW E INNER JOIN L ON E.C = L.C SET L.O = 1",
         "UPDATE L AS jet_cible SET O = jet_valeurs.jet_v1 FROM (SELECT L.rowid AS jet_rowid, 1 AS jet_v1 FROM E INNER JOIN L "
         "ON E.C = L.C) AS jet_valeurs WHERE jet_cible.rowid = jet_valeurs.jet_rowid"},
        {"UPDATE DISTINCTROW T SET A = 1", "UPDATE T SET A = 1"},
        {"DELETE DISTINCTROW L.* FROM L INNER JOIN A ON L.C = A.C",
         "DELETE FROM L WHERE rowid IN (SELECT L.rowid FROM L INNER JOIN A ON L.C = A.C)"},
        // The table named before FROM is the one deleted from, written last or not, by a column too.
        {"DELETE L.*, L.C FROM L INNER JOIN A ON L.C = A.C",
         "DELETE FROM L WHERE rowid IN (SELECT L.rowid FROM L INNER JOIN A ON L.C = A.C)"},
        {"DELETE A.C FROM L INNER JOIN A ON L.C = A.C",
         "DELETE FROM A WHERE rowid IN (SELECT A.rowid FROM L INNER JOIN A ON L.C = A.C)"},
        {"CREATE TABLE T (ID COUNTER, A TEXT(20), B MEMO, C BYTE, D CURRENCY, E DATETIME, F YESNO, G LONG)",
         "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, A VARCHAR(20) COLLATE JET, B LONGTEXT COLLATE JET, "
         "C TINYINT, D CURRENCY, E DATETIME, F BOOLEAN, G INTEGER)"},
        {"CREATE INDEX PrimaryKey ON T (A, C) WITH PRIMARY",
         "CREATE UNIQUE INDEX \"T_PrimaryKey\" ON T (A, C) /*JET PRIMARY*/"},
        {"DROP INDEX I ON T", "DROP INDEX \"T_I\""},
        // Jet has no comments: two minus signs stay two operators.
        {"UPDATE T SET A = A--1", "UPDATE T SET A = jetmoins(A, -1)"},
        // Additions and subtractions become exact calls with SQLite's grouping: "*", "||" and
        // the unary signs bind tighter, comparisons, AND, BETWEEN and commas end an operand.
        {"SELECT A + B * C - D, -A FROM T WHERE B - 1 > 0 AND C BETWEEN 1 + 1 AND 5",
         "SELECT jetmoins(jetplus(A, B * C), D), -A FROM T WHERE jetmoins(B, 1) > 0 AND C BETWEEN jetplus(1, 1) AND 5"},
        {"SELECT SUM(DEB) - SUM(CRE) AS S FROM T HAVING SUM(DEB - CRE) = 0",
         "SELECT jetmoins(SUM(DEB), SUM(CRE)) AS S FROM T HAVING SUM(jetmoins(DEB, CRE)) = 0"},
        {"SELECT LEFT(A, 2) + -(B - 1) FROM T LEFT JOIN U ON T.K = U.K - 1",
         "SELECT jetplus(\"left\"(A, 2), -(jetmoins(B, 1))) FROM T LEFT JOIN U ON T.K = jetmoins(U.K, 1)"},
        // "&" binds less tightly than the arithmetic, where SQLite's "||" binds tighter: its operands
        // keep their grouping in parentheses.
        {"SELECT A & B + 1, IIF(A > 0, A - 1, 0) FROM T", "SELECT A || (jetplus(B, 1)), IIF(A > 0, jetmoins(A, 1), 0) FROM T"},
        {"SELECT A * 2 & -B & (C) WHERE X & Y = 'z'", "SELECT (A * 2) || (-B) || (C) WHERE X || Y = 'z'"},
        {"SELECT DATESERIAL(2024, 1, 1) + TIMESERIAL(8, 0, 0) - 1 FROM T",
         "SELECT jetmoins(jetajouterdates(DATESERIAL(2024, 1, 1) , TIMESERIAL(8, 0, 0)), 1) FROM T"},
        // A final ";" is no second statement.
        {"SELECT A - 1 FROM T ; ;", "SELECT jetmoins(A, 1) FROM T"},
        {"CREATE TABLE T (A LONG DEFAULT -1 + 2)", "CREATE TABLE T (A INTEGER DEFAULT -1 + 2)"},
    };
    for (const auto& c : cas) {
        QString sqlite, erreur;
        ASSERT_TRUE(JetConnexion::Traduire(QString::fromUtf8(c[0]), sqlite, erreur)) << erreur.toStdString();
        EXPECT_EQ(sqlite, QString::fromUtf8(c[1])) << c[0];
    }
    // SQLite would read "#x" as a parameter and the quotes between the "#" as strings.
    QString sqlite, erreur;
    EXPECT_FALSE(JetConnexion::Traduire(QStringLiteral("DELETE FROM T WHERE D = #x' OR 'y#"), sqlite, erreur));
    EXPECT_EQ(erreur, QStringLiteral("Date incorrecte : #x' OR 'y#"));
}

TEST(JetTraduction, WhatCannotBeTranslatedWholeIsRefused)
{
    const char* cas[][2] = {
        {"CREATE TABLE T (A LONG, CONSTRAINT)", "Instruction Jet non traduisible : contrainte incomplète"},
        {"CREATE TABLE T (A LONG, CONSTRAINT PK)", "Instruction Jet non traduisible : contrainte incomplète"},
        {"CREATE TABLE T (A LONG, CONSTRAINT PK PRIMARY KEY)", "Instruction Jet non traduisible : clé primaire sans colonne"},
        {"CREATE TABLE T (A LONG,)", "Instruction Jet non traduisible : définition de colonne vide"},
        {"CREATE TABLE T (A LONG", "Instruction Jet non traduisible : parenthèse non fermée"},
        {"CREATE TABLE Z1 (A INTEGER) DROP TABLE Y", "Instruction Jet non traduisible : texte inattendu en fin d'instruction"},
        {"CREATE INDEX I ON T (A) WITH DISALLOW NULL", "Instruction Jet non traduisible : option d'index non gérée"},
        {"DROP INDEX I ON T X", "Instruction Jet non traduisible : texte inattendu en fin d'instruction"},
        {"ALTER TABLE T ADD CONSTRAINT PK PRIMARY KEY (A) X", "Instruction Jet non traduisible : texte inattendu"},
        // A primary key holds names and commas only: a literal, a second statement or a word
        // between PRIMARY and KEY would otherwise be dropped from a key made of what remains.
        {"CREATE TABLE T (A LONG, CONSTRAINT PK PRIMARY KEY (A 'x'))", "Instruction Jet non traduisible : clé primaire illisible"},
        {"CREATE TABLE T (A LONG, CONSTRAINT PK PRIMARY KEY (A) DROP TABLE Y)", "Instruction Jet non traduisible : clé primaire illisible"},
        {"CREATE TABLE T (A LONG, CONSTRAINT PK PRIMARY * KEY (A))", "Instruction Jet non traduisible : clé primaire illisible"},
        {"CREATE TABLE T (A LONG, PRIMARY KEY (A, 1))", "Instruction Jet non traduisible : clé primaire illisible"},
        {"CREATE TABLE T (A LONG, B LONG, PRIMARY KEY (A B))", "Instruction Jet non traduisible : clé primaire illisible"},
        {"CREATE TABLE T (A LONG, PRIMARY KEY (A,))", "Instruction Jet non traduisible : clé primaire illisible"},
        {"CREATE TABLE T (A LONG, PRIMARY KEY (A), B LONG)", nullptr},
        {"ALTER TABLE T ADD CONSTRAINT PK PRIMARY KEY (A 'x')", "Instruction Jet non traduisible : clé primaire illisible"},
        {"ALTER TABLE T ADD CONSTRAINT PK PRIMARY * KEY (A)", "Instruction Jet non traduisible : clé primaire illisible"},
        {"ALTER TABLE T ADD CONSTRAINT PK PRIMARY KEY (A,, B)", "Instruction Jet non traduisible : clé primaire illisible"},
        // The target of a joined update is a column, qualified or not: a literal inside it is no
        // dot between a table and a column.
        {"UPDATE T INNER JOIN L ON T.C = L.C SET L.X'a'Y = 1", "Instruction Jet non traduisible : cible de mise à jour illisible"},
        {"UPDATE T INNER JOIN L ON T.C = L.C SET L.X.Y = 1", "Instruction Jet non traduisible : cible de mise à jour illisible"},
        {"UPDATE T INNER JOIN L ON T.C = L.C SET [L] . [X] = 1, l.Y = 2", nullptr},
        // SQLite updates one table: a second table's assignment would be written into the first's.
        {"UPDATE T INNER JOIN L ON T.C = L.C SET L.X = 1, T.Y = 2",
         "Instruction Jet non traduisible : la mise à jour avec jointure modifie deux tables (L et T) ; écrire une mise à jour par table"},
        {"UPDATE T INNER JOIN L ON T.C = L.C SET [L].X = 1, l.Y = 2, [t].[Z] = 3",
         "Instruction Jet non traduisible : la mise à jour avec jointure modifie deux tables (L et t)"},
        {"UPDATE T INNER JOIN L ON T.C = L.C SET [L].X = 1, l.Y = 2", nullptr},
        // A joined delete names the table whose rows go, as Jet requires: none is picked for it.
        {"DELETE * FROM (L INNER JOIN A ON L.C = A.C) WHERE L.K = 1",
         "Instruction Jet non traduisible : la suppression avec jointure ne nomme pas la table dont les lignes sont supprimées"},
        {"DELETE FROM L INNER JOIN A ON L.C = A.C", "Instruction Jet non traduisible : la suppression avec jointure ne nomme pas"},
        {"DELETE [L].* FROM (L INNER JOIN A ON L.C = A.C)", nullptr},
        // SQLite deletes from one table: two named are refused, none deleted in their place.
        {"DELETE L.*, A.* FROM L INNER JOIN A ON L.C = A.C",
         "Instruction Jet non traduisible : la suppression avec jointure nomme plusieurs tables (L, A) ; écrire une suppression par table"},
        // A join inside the condition leaves one table to delete from.
        {"DELETE * FROM L WHERE L.C IN (SELECT A.C FROM A INNER JOIN E ON A.C = E.C)", nullptr},
        // Without the tables' columns, an unqualified column's table cannot be told.
        {"UPDATE T INNER JOIN L ON T.C = L.C SET X = 1",
         "Instruction Jet non traduisible : la colonne X de la mise à jour avec jointure n'est pas qualifiée"},
        {"CREATE TABLE Z1 (A INTEGER); DROP TABLE Y", "Une requête ne peut contenir qu'une instruction"},
        {"SELECT 1; DROP TABLE Y", "Une requête ne peut contenir qu'une instruction"},
        {"SELECT \"abc", "Texte entre guillemets non terminé : \"abc"},
        {"SELECT 'ab''", "Texte entre guillemets non terminé : 'ab''"},
        {"SELECT [abc FROM T", "Nom entre crochets non terminé : [abc FROM T"},
    };
    for (const auto& c : cas) {
        QString sqlite, erreur;
        if (!c[1]) {
            EXPECT_TRUE(JetConnexion::Traduire(QString::fromUtf8(c[0]), sqlite, erreur)) << c[0] << " : " << erreur.toStdString();
            continue;
        }
        EXPECT_FALSE(JetConnexion::Traduire(QString::fromUtf8(c[0]), sqlite, erreur)) << c[0] << " : " << sqlite.toStdString();
        EXPECT_TRUE(erreur.startsWith(QString::fromUtf8(c[1]))) << c[0] << " : " << erreur.toStdString();
    }
    // A key of bracketed names over several lines is read whole.
    QString sqlite, erreur;
    ASSERT_TRUE(JetConnexion::Traduire(QStringLiteral("CREATE TABLE T (A LONG, [B C] LONG, CONSTRAINT [PK] PRIMARY\n KEY ( [A] ,\n[B C] ))"),
                                       sqlite, erreur))
        << erreur.toStdString();
    EXPECT_TRUE(sqlite.endsWith(QStringLiteral("CREATE UNIQUE INDEX \"T_PK\" ON T ([A], [B C]) /*JET PRIMARY*/"))) << sqlite.toStdString();
}

namespace {

// E (C, K, N), L (C, O, N, LIB) and J (K, NOM).
class SchemaJointures : public JetReecriture::Schema {
public:
    QStringList Colonnes(const QString& Table) const override
    {
        const QString table = Table.toUpper();
        if (table == u"E")
            return {QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("N")};
        if (table == u"L")
            return {QStringLiteral("C"), QStringLiteral("O"), QStringLiteral("N"), QStringLiteral("LIB")};
        if (table == u"J")
            return {QStringLiteral("K"), QStringLiteral("NOM")};
        return {};
    }
    bool EstMonnaie(const QString&, const QString&) const override { return false; }
    bool AMonnaie(const QString&) const override { return false; }
};

} // namespace

// An unqualified column of an update with a join is the one joined table's that has it, found in
// the schema, through aliases, joins in parentheses and a sub-query's select list; none or several
// is refused, naming the column.
TEST(JetTraduction, UnqualifiedColumnOfAJoinedUpdateIsItsTables)
{
    const SchemaJointures schema;
    const QString refus = QStringLiteral("Instruction Jet non traduisible : la colonne ");
    const char* cas[][2] = {
        // Only the first table has it.
        {"UPDATE E INNER JOIN L ON E.C = L.C SET K = 1",
         "UPDATE E AS jet_cible SET K = jet_valeurs.jet_v1 FROM (SELECT E.rowid AS jet_rowid, 1 AS jet_v1 FROM E INNER JOIN L ON "
         "E.C = L.C) AS jet_valeurs WHERE jet_cible.rowid = jet_valeurs.jet_rowid"},
        // Only the joined table has it, whatever its case and brackets, through its alias.
        {"UPDATE E AS A INNER JOIN [L] B ON A.C = B.C SET [lib] = 'x', B.O = 2",
         "UPDATE [L] AS jet_cible SET [lib] = jet_valeurs.jet_v1, O = jet_valeurs.jet_v2 FROM (SELECT B.rowid AS jet_rowid, 'x' "
         "AS jet_v1, 2 AS jet_v2 FROM E AS A INNER JOIN [L] B ON A.C = B.C) AS jet_valeurs WHERE jet_cible.rowid = "
         "jet_valeurs.jet_rowid"},
        // A join in parentheses, as the portal writes the reconciliation of bank statements: SQLite
        // shows no rowid of a table inside it, its sub-query does.
        {"UPDATE J INNER JOIN (E INNER JOIN L ON E.C = L.C) ON J.K = E.K SET O = 5 WHERE (NOM = 'B')",
         "UPDATE L AS jet_cible SET O = jet_valeurs.jet_v1 FROM (SELECT L.jet_rowid AS jet_rowid, 5 AS jet_v1 FROM J INNER JOIN "
         "(E INNER JOIN (SELECT rowid AS jet_rowid, * FROM L) AS L ON E.C = L.C) ON J.K = E.K WHERE (NOM = 'B')) AS jet_valeurs "
         "WHERE jet_cible.rowid = jet_valeurs.jet_rowid"},
        // A statement that opens on a join in parentheses, as the payroll's update of its forms does.
        {"UPDATE (E INNER JOIN J ON E.K = J.K) INNER JOIN L ON E.C = L.C SET NOM = 'n'",
         "UPDATE J AS jet_cible SET NOM = jet_valeurs.jet_v1 FROM (SELECT J.jet_rowid AS jet_rowid, 'n' AS jet_v1 FROM (E INNER "
         "JOIN (SELECT rowid AS jet_rowid, * FROM J) AS J ON E.K = J.K) INNER JOIN L ON E.C = L.C) AS jet_valeurs WHERE "
         "jet_cible.rowid = jet_valeurs.jet_rowid"},
        // A sub-query's columns do not hide the table's own.
        {"UPDATE L INNER JOIN (SELECT C, N AS M FROM E) AS S ON L.C = S.C SET O = S.M",
         "UPDATE L AS jet_cible SET O = jet_valeurs.jet_v1 FROM (SELECT L.rowid AS jet_rowid, S.M AS jet_v1 FROM L INNER JOIN "
         "(SELECT C, N AS M FROM E) AS S ON L.C = S.C) AS jet_valeurs WHERE jet_cible.rowid = jet_valeurs.jet_rowid"},
        {"UPDATE E INNER JOIN L ON E.C = L.C SET N = 3", "N de la mise à jour avec jointure appartient à plusieurs de ses tables (E, L)"},
        {"UPDATE E INNER JOIN L ON E.C = L.C SET Z = 4", "Z de la mise à jour avec jointure n'appartient à aucune de ses tables (E, L)"},
        {"UPDATE L INNER JOIN (SELECT C, N AS M FROM E) AS S ON L.C = S.C SET M = 1",
         "M de la mise à jour avec jointure est celle d'une sous-requête, qui ne peut pas être modifiée"},
        {"UPDATE L INNER JOIN (SELECT C FROM E) S ON L.C = S.C SET C = 1",
         "C de la mise à jour avec jointure appartient à plusieurs de ses tables (L, une sous-requête)"},
        // A sub-query's "*" gives the columns of the tables it reads.
        {"UPDATE L INNER JOIN (SELECT DISTINCT TOP 3 E.* FROM E INNER JOIN J ON E.K = J.K) S ON L.C = S.C SET K = 1",
         "K de la mise à jour avec jointure est celle d'une sous-requête"},
        // Two tables set by one statement stay refused, the unqualified column's table found first.
        {"UPDATE E INNER JOIN L ON E.C = L.C SET O = 1, K = 2",
         "Instruction Jet non traduisible : la mise à jour avec jointure modifie deux tables (L et E)"},
    };
    for (const auto& c : cas) {
        QString sqlite, erreur;
        const bool traduite = JetTraduction::Traduire(QString::fromUtf8(c[0]), sqlite, erreur, &schema);
        const QString attendu = QString::fromUtf8(c[1]);
        if (attendu.startsWith(u"UPDATE")) {
            ASSERT_TRUE(traduite) << c[0] << " : " << erreur.toStdString();
            EXPECT_EQ(sqlite, attendu) << c[0];
            continue;
        }
        EXPECT_FALSE(traduite) << c[0] << " : " << sqlite.toStdString();
        const QString debut = attendu.startsWith(u"Instruction") ? attendu : refus + attendu;
        EXPECT_TRUE(erreur.startsWith(debut)) << c[0] << " : " << erreur.toStdString();
    }
    // Tables nested deeper than is read may have the column too: it is refused, not given to the
    // one table read that has it.
    const QString imbriquee = QStringLiteral("UPDATE L INNER JOIN %1E%2 AS S ON L.C = S.C SET N = 1")
                                  .arg(QStringLiteral("(SELECT * FROM ").repeated(70), QStringLiteral(")").repeated(70));
    QString sqlite, erreur;
    EXPECT_FALSE(JetTraduction::Traduire(imbriquee, sqlite, erreur, &schema)) << sqlite.toStdString();
    EXPECT_EQ(erreur, refus + QStringLiteral("N de la mise à jour avec jointure n'est pas qualifiée et ses tables sont imbriquées "
                                             "dans plus de 64 parenthèses ; la qualifier par sa table"));
}

// The process's settings of SQLite took, made before anything here started SQLite: a connection
// opens, and SQLite keeps no count of its memory, however much a connection takes.
TEST_F(JetBase, SQLiteSettingsTakeBeforeItStarts)
{
    EXPECT_EQ(JetConnexion::ConfigurationSQLite(), SQLITE_OK);
    Executer(QStringLiteral("CREATE TABLE T (A TEXT(50))"));
    for (int i = 0; i < 100; ++i)
        Executer(QStringLiteral("INSERT INTO T (A) VALUES ('ligne %1')").arg(i));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM T")), QStringList{QStringLiteral("100")});
    EXPECT_EQ(sqlite3_memory_used(), 0);
}

// A year of a firm's purchases (each invoice under its own reference, a supplier among 500, a due
// date), the suppliers' lines lettered in a transaction, then lettered again inside a savepoint of
// it: what the savepoint keeps to go back (the pages the transaction had already changed, some
// 6 MB) passes the size kept in memory and goes on in a temporary file, with the program's own
// setting. A setting larger than SQLite's file layer writes in one call was told there as a full
// disk.
TEST_F(JetBase, ASavepointsJournalGoesOnInAFilePastItsSizeInMemory)
{
    Executer(QStringLiteral("CREATE TABLE ECRITURES (ID COUNTER, JOURNAL TEXT(4), PIECE TEXT(16), COMPTE TEXT(10), "
                            "DATEECR DATETIME, ECHEANCE DATETIME, LETTRAGE TEXT(5), LIBELLE TEXT(50))"));
    Executer(QStringLiteral("CREATE INDEX I_COMPTE ON ECRITURES (COMPTE)"));
    // The year written at once in SQLite's own words, its dates as the Jet layer stores them.
    Base.DefinirTraduction(false);
    const int factures = 40000;
    Executer(QStringLiteral("WITH RECURSIVE N(P) AS (SELECT 0 UNION ALL SELECT P + 1 FROM N WHERE P < %1), "
                            "C(K) AS (SELECT 0 UNION ALL SELECT 1) "
                            "INSERT INTO ECRITURES (JOURNAL, PIECE, COMPTE, DATEECR, ECHEANCE, LIBELLE) "
                            "SELECT 'AC', 'FA' || P, CASE K WHEN 0 THEN printf('401F%04d', P % 500) ELSE '60' || (P % 7) || '000' END, "
                            "printf('2025-%02d-%02d 00:00:00', 1 + P % 11, 1 + P % 28), "
                            "printf('2025-%02d-%02d 00:00:00', 2 + P % 11, 1 + P % 28), 'Achat café n°' || P || ', facture à régler' "
                            "FROM N, C")
                 .arg(factures - 1));
    Base.DefinirTraduction(true);

    ASSERT_TRUE(Base.DebutTransaction()) << Base.DerniereErreur().toStdString();
    Executer(QStringLiteral("UPDATE ECRITURES SET LETTRAGE = 'A' WHERE COMPTE >= '401' AND COMPTE < '402'"));
    ASSERT_TRUE(Base.PoserPointDeReprise(QStringLiteral("mois"))) << Base.DerniereErreur().toStdString();
    Executer(QStringLiteral("UPDATE ECRITURES SET LETTRAGE = 'AA' WHERE COMPTE >= '401' AND COMPTE < '402'"));
    ASSERT_TRUE(Base.LibererPointDeReprise(QStringLiteral("mois"))) << Base.DerniereErreur().toStdString();
    ASSERT_TRUE(Base.Valider()) << Base.DerniereErreur().toStdString();
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM ECRITURES WHERE LETTRAGE = 'AA' AND ECHEANCE > DATEECR")),
              QStringList{QString::number(factures)});
}

// A base whose path is longer than SQLite takes, its journal's name included, is refused with that
// cause; the longest one taken opens and writes through its journal.
TEST(JetConnexion, APathTooLongIsSaidSo)
{
    QTemporaryDir racine;
    ASSERT_TRUE(racine.isValid());
    const qsizetype maximum = sqlite3_vfs_find(nullptr)->mxPathname - qsizetype(std::strlen("-journal"));
    const QString nom = QStringLiteral("/D_COMPTA.MDB");
    const qsizetype dossier = maximum - nom.size() - QDir(racine.path()).canonicalPath().toUtf8().size();
    ASSERT_GT(dossier, 2);
    // Folders of about a hundred characters, each name within what a file system takes.
    QString repertoire = QDir(racine.path()).canonicalPath();
    for (qsizetype reste = dossier; reste > 0;) {
        const qsizetype partie = reste > 202 ? 100 : reste - 1;
        repertoire += u'/' + QString(partie, u'd');
        reste -= partie + 1;
    }
    ASSERT_TRUE(QDir().mkpath(repertoire + u'e'));
    JetConnexion base;
    EXPECT_FALSE(base.Ouvrir(repertoire + u'e' + nom, true));
    EXPECT_TRUE(base.DerniereErreur().contains(QStringLiteral("son chemin est trop long"))) << base.DerniereErreur().toStdString();
    ASSERT_TRUE(QDir().mkpath(repertoire));
    ASSERT_TRUE(base.Ouvrir(repertoire + nom, true)) << base.DerniereErreur().toStdString();
    EXPECT_GE(base.Executer(QStringLiteral("CREATE TABLE T (A LONG)")), 0) << base.DerniereErreur().toStdString();
}

TEST_F(JetBase, TheSameStatementsRunOnTheFile)
{
    Executer(QStringLiteral("CREATE TABLE E (C LONG, K LONG, CONSTRAINT PK PRIMARY KEY (C))"));
    Executer(QStringLiteral("CREATE TABLE L (ID COUNTER, C LONG, O LONG, LIB TEXT(30), DEB CURRENCY, D DATETIME, OK YESNO)"));
    Executer(QStringLiteral("CREATE TABLE A (C LONG, X TEXT(10))"));
    Executer(QStringLiteral("INSERT INTO E (C, K) VALUES (1, 3)"));
    Executer(QStringLiteral("INSERT INTO E (C, K) VALUES (2, 4)"));
    for (int i = 1; i <= 4; ++i)
        Executer(QStringLiteral("INSERT INTO L (C, O, LIB, DEB, D, OK) VALUES (%1, %2, \"ligne \"\"%2\"\"\", 12.34, "
                                "DATESERIAL(2024, %2, 1) + TIMESERIAL(8, 5, 0), %3)")
                     .arg(QString::number(i <= 2 ? 1 : 2), QString::number(i), i % 2 ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
    EXPECT_EQ(Base.DernierIdentifiant(), 4);
    Executer(QStringLiteral("INSERT INTO A (C, X) VALUES (1, 'a'), (2, 'b')"));

    Executer(QStringLiteral("UPDATE E INNER JOIN L ON E.C = L.C SET L.O = O + 10 WHERE (E.K = 3)"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT O FROM L ORDER BY ID")), QStringList({"11", "12", "3", "4"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT LIB FROM L WHERE OK = TRUE ORDER BY ID")),
              QStringList({"ligne \"1\"", "ligne \"3\""}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT FORMAT(D, \"dd/mm/yyyy hh:nn\") FROM L WHERE ID = 2")),
              QStringList({"01/02/2024 08:05"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT DISTINCT TOP 1 C FROM L ORDER BY C DESC")), QStringList({"2"}));
    Executer(QStringLiteral("DELETE A.* FROM E INNER JOIN A ON E.C = A.C WHERE E.K = 4"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT X FROM A")), QStringList({"a"}));
    Executer(QStringLiteral("DELETE * FROM L WHERE C = 2"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM L")), QStringList({"2"}));

    auto r = Base.Preparer(QStringLiteral("SELECT DEB, D, OK, LIB FROM L WHERE ID = 1"));
    ASSERT_TRUE(r && r->Suivant());
    EXPECT_EQ(r->Valeur(0).Type, JetType::Monnaie);
    EXPECT_EQ(r->Valeur(0).Entier, 123400);
    EXPECT_EQ(r->Valeur(1).Type, JetType::DateHeure);
    EXPECT_NEAR(r->Valeur(1).Reel, 45292 + (8 * 60 + 5) / 1440.0, 1e-9); // 01/01/2024 08:05
    EXPECT_EQ(r->Valeur(2).Entier, -1);
    EXPECT_EQ(r->TailleColonne(3), 30);
}

// A table updated inside a join in parentheses, on the right of a LEFT JOIN, its column
// unqualified: the rows its join selects change, each from its own values, texts compared as Jet
// compares them; a row the join does not reach stays. Deleted inside such a join, the rows its
// join selects go; a delete that does not name its table is refused, unless the join is in its
// condition only.
TEST_F(JetBase, AJoinedUpdateOfATableInsideParenthesesChangesTheRowsItsJoinSelects)
{
    Executer(QStringLiteral("CREATE TABLE E (C LONG, K LONG)"));
    Executer(QStringLiteral("CREATE TABLE L (ID COUNTER, C LONG, O LONG, LIB TEXT(10))"));
    Executer(QStringLiteral("CREATE TABLE A (C LONG, X TEXT(10))"));
    Executer(QStringLiteral("INSERT INTO E (C, K) VALUES (1, 3), (2, 4)"));
    Executer(QStringLiteral("INSERT INTO L (C, O, LIB) VALUES (1, 1, 'a'), (1, 2, 'A'), (2, 3, 'a'), (5, 4, 'a')"));
    Executer(QStringLiteral("INSERT INTO A (C, X) VALUES (3, 'x'), (4, 'y')"));

    Executer(QStringLiteral("UPDATE A INNER JOIN (E LEFT JOIN L ON E.C = L.C) ON A.C = E.K SET O = O + 10 "
                            "WHERE (X = 'X') AND (LIB = 'a')"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT O FROM L ORDER BY ID")), QStringList({"11", "12", "3", "4"}));
    Executer(QStringLiteral("DELETE L.* FROM A INNER JOIN (E INNER JOIN L ON E.C = L.C) ON A.C = E.K WHERE X = 'Y'"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT ID FROM L ORDER BY ID")), QStringList({"1", "2", "4"}));
    // Without the table named, the refusal quotes the statement and no table loses a row.
    const QString sansTable = QStringLiteral("DELETE * FROM (E INNER JOIN L ON E.C = L.C) WHERE E.K = 3");
    EXPECT_LT(Base.Executer(sansTable), 0);
    EXPECT_TRUE(Base.DerniereErreur().contains(QStringLiteral("ne nomme pas la table")) && Base.DerniereErreur().contains(sansTable))
        << Base.DerniereErreur().toStdString();
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM L")), QStringList({"3"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM E")), QStringList({"2"}));
    Executer(QStringLiteral("DELETE FROM L WHERE L.C IN (SELECT E.C FROM E INNER JOIN A ON A.C = E.K WHERE X = 'X')"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT ID FROM L ORDER BY ID")), QStringList({"4"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM E")), QStringList({"2"}));
}

// A joined update reads the rows as they were before it, as Jet does, whichever order SQLite writes
// them in: a table joined to itself (each line takes its neighbour's amount) never reads a line
// already written, nor a line that the update made leave the join.
TEST_F(JetBase, AJoinedUpdateOfATableJoinedToItselfReadsTheRowsAsTheyWereBefore)
{
    Executer(QStringLiteral("CREATE TABLE T (ID LONG, P LONG, X LONG)"));
    Executer(QStringLiteral("INSERT INTO T (ID, P, X) VALUES (1, 2, 10), (2, 3, 20), (3, 1, 30), (4, 4, 40)"));
    Executer(QStringLiteral("UPDATE T AS A INNER JOIN T AS B ON A.P = B.ID SET A.X = B.X WHERE B.X < 40"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT X FROM T ORDER BY ID")), QStringList({"20", "30", "10", "40"}));
    // The condition reads the row another row's write changes: each row is tested as it was.
    Executer(QStringLiteral("UPDATE T AS A INNER JOIN T AS B ON A.P = B.ID SET A.X = B.X + 1 WHERE B.X >= 20"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT X FROM T ORDER BY ID")), QStringList({"31", "30", "21", "41"}));
}

// A column named ROWID (or _ROWID_, OID) would be read in place of SQLite's row number: a joined
// write must still change the rows of its join, and no other.
TEST_F(JetBase, AJoinedWriteOfATableWithARowidColumnChangesOnlyTheRowsOfItsJoin)
{
    Executer(QStringLiteral("CREATE TABLE E (C LONG, K LONG)"));
    Executer(QStringLiteral("CREATE TABLE L (ROWID LONG, C LONG, O LONG)"));
    Executer(QStringLiteral("INSERT INTO E (C, K) VALUES (1, 3)"));
    // Both lines hold the same ROWID: only the first one is joined.
    Executer(QStringLiteral("INSERT INTO L (ROWID, C, O) VALUES (5, 1, 0), (5, 2, 0)"));
    Executer(QStringLiteral("UPDATE E INNER JOIN L ON E.C = L.C SET L.O = 7"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT O FROM L ORDER BY C")), QStringList({"7", "0"}));
    Executer(QStringLiteral("DELETE L.* FROM E INNER JOIN L ON E.C = L.C"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT C FROM L")), QStringList({"2"}));
    // All three names taken: no row can be named, the write is refused, said in French.
    Executer(QStringLiteral("CREATE TABLE M (ROWID LONG, [_ROWID_] LONG, OID LONG, C LONG)"));
    EXPECT_LT(Base.Executer(QStringLiteral("DELETE M.* FROM E INNER JOIN M ON E.C = M.C")), 0);
    EXPECT_TRUE(Base.DerniereErreur().startsWith(QStringLiteral("Instruction Jet non traduisible : la table M a des colonnes ROWID")))
        << Base.DerniereErreur().toStdString();
}

// A key written twice names the statement after the French cause: a value holding control or
// invisible characters is shown as their codes, never as characters that act on a terminal or
// cut the report's line.
TEST_F(JetBase, AStatementEchoedAfterAFailureShowsItsValuesControlCharactersAsCodes)
{
    Executer(QStringLiteral("CREATE TABLE X (A TEXT(20), CONSTRAINT PK PRIMARY KEY (A))"));
    const QString valeur = QStringLiteral("a\x1B[2Jb\rc\nd\u200Be");
    ASSERT_EQ(Base.Executer(QStringLiteral("INSERT INTO X (A) VALUES ('%1')").arg(valeur)), 1) << Base.DerniereErreur().toStdString();
    EXPECT_EQ(Base.Executer(QStringLiteral("INSERT INTO X (A)\nVALUES ('%1')").arg(valeur)), -1);
    const QString message = Base.DerniereErreur();
    EXPECT_TRUE(message.startsWith(QStringLiteral("La table \"X\" a déjà une ligne de même clé (A) :"))) << message.toStdString();
    const qsizetype requete = message.indexOf(QStringLiteral("\nRequête : INSERT INTO X (A)\nVALUES ("));
    ASSERT_GE(requete, 0) << message.toStdString();
    EXPECT_TRUE(message.mid(requete).contains(QStringLiteral("'a\\x1B[2Jb\\x0Dc\\x0Ad\\u200Be'"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QChar(0x1B)) || message.contains(QChar(0x200B)) || message.contains(u'\r')) << message.toStdString();
}

TEST_F(JetBase, BoundValuesRoundTripAndCountersComeFromTheConnection)
{
    Executer(QStringLiteral("CREATE TABLE T (ID COUNTER, M CURRENCY, D DATETIME, B YESNO, S TEXT(50))"));
    Executer(QStringLiteral("INSERT INTO T (M) VALUES (1)"));
    Executer(QStringLiteral("DELETE * FROM T"));
    auto insertion = Base.Preparer(QStringLiteral("INSERT INTO T (M, D, B, S) VALUES (:M, :D, :B, :S)"));
    ASSERT_TRUE(insertion);
    ASSERT_TRUE(insertion->Lier(QStringLiteral("M"), JetValeur::DeMonnaie(-12345678901234)));
    ASSERT_TRUE(insertion->Lier(QStringLiteral("D"), JetValeur::DeDate(0)));
    ASSERT_TRUE(insertion->Lier(QStringLiteral("B"), JetValeur::DeBooleen(true)));
    ASSERT_TRUE(insertion->Lier(QStringLiteral("S"), JetValeur::DeTexte(QStringLiteral("'; DROP TABLE T; --"))));
    EXPECT_FALSE(insertion->Suivant());
    EXPECT_TRUE(insertion->DerniereErreur().isEmpty());
    // A counter never reuses the number of a deleted row; MAX() would.
    EXPECT_EQ(Base.DernierIdentifiant(), 2);
    auto lecture = Base.Preparer(QStringLiteral("SELECT M, D, B, S FROM T WHERE D = 0"));
    ASSERT_TRUE(lecture && lecture->Suivant());
    EXPECT_EQ(lecture->Valeur(0).Entier, -12345678901234);
    EXPECT_EQ(lecture->Valeur(1).Reel, 0.0);
    EXPECT_EQ(lecture->Valeur(2).Entier, -1);
    EXPECT_EQ(lecture->Valeur(3).Texte, QStringLiteral("'; DROP TABLE T; --"));
}

// Texts and dates bound to a prepared statement are stored as their literals would be: an empty
// text stays empty (not null), accents and NUL survive, a date is its "yyyy-mm-dd hh:mm:ss" text.
TEST_F(JetBase, BoundTextsAndDatesAreStoredAsWritten)
{
    EXPECT_EQ(JetDates::Texte(0), QString());
    EXPECT_EQ(JetDates::Texte(JetDates::Serie(2024, 5, 31, 13, 45, 7)), QStringLiteral("2024-05-31 13:45:07"));
    EXPECT_EQ(JetDates::Texte(JetDates::Serie(100, 1, 1)), QStringLiteral("0100-01-01 00:00:00"));
    Executer(QStringLiteral("CREATE TABLE T (ID COUNTER, S TEXT(255), M MEMO, D DATETIME)"));
    const QList<QString> textes = {QString(), QStringLiteral("abc"), QStringLiteral("été 5 €"), QString(300, u'x'),
                                   QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    const QList<double> dates = {0, JetDates::Serie(2024, 5, 31, 13, 45, 7), JetDates::Serie(100, 1, 1), 0, 1.5};
    auto insertion = Base.Preparer(QStringLiteral("INSERT INTO T (S, M, D) VALUES (?, ?, ?)"));
    ASSERT_TRUE(insertion);
    for (int i = 0; i < textes.size(); ++i) {
        insertion->Reinitialiser();
        ASSERT_TRUE(insertion->Lier(1, JetValeur::DeTexte(textes[i].left(255))));
        JetValeur memo = JetValeur::DeTexte(textes[i]);
        memo.Type = JetType::Memo;
        ASSERT_TRUE(insertion->Lier(2, memo));
        ASSERT_TRUE(insertion->Lier(3, JetValeur::DeDate(dates[i])));
        EXPECT_FALSE(insertion->Suivant());
        ASSERT_TRUE(insertion->DerniereErreur().isEmpty()) << insertion->DerniereErreur().toStdString();
    }
    EXPECT_EQ(Colonne(QStringLiteral("SELECT ID FROM T WHERE S IS NULL OR M IS NULL OR D IS NULL")), QStringList());
    EXPECT_EQ(Colonne(QStringLiteral("SELECT ID FROM T WHERE D = 0")), QStringList({"1", "4"}));
    auto lecture = Base.Preparer(QStringLiteral("SELECT S, M, D FROM T ORDER BY ID"));
    ASSERT_TRUE(lecture);
    for (int i = 0; i < textes.size(); ++i) {
        ASSERT_TRUE(lecture->Suivant());
        EXPECT_EQ(lecture->Valeur(0).Texte, textes[i].left(255)) << i;
        EXPECT_EQ(lecture->Valeur(1).Texte, textes[i]) << i;
        EXPECT_EQ(lecture->Valeur(2).Reel, dates[i]) << i;
    }
}

// Bound values stay bound until their parameter is bound again or the parameters are cleared:
// a long text bound once is stored in every row while the other parameters change, whatever the
// length, characters or kind of what they take.
TEST_F(JetBase, ABoundValueStaysWhileTheOtherParametersChange)
{
    Executer(QStringLiteral("CREATE TABLE T (ID COUNTER, K TEXT(255), S TEXT(255), D DATETIME, N LONG)"));
    const QString garde = QString(200, u'k') + QStringLiteral("é");
    struct Cas {
        QString S;
        double D;
        qint64 N;
    };
    const QList<Cas> cas = {{QStringLiteral("abc"), 1.5, 7},
                            {QStringLiteral("abc"), 1.5, 7},
                            {QStringLiteral("abd"), 2.5, 8},
                            {QString(), 2.5, 8},
                            {QString(120, u'x'), 0, 8},
                            {QStringLiteral("abé"), 0, -1},
                            {QStringLiteral("abe"), 3, -1}};
    auto insertion = Base.Preparer(QStringLiteral("INSERT INTO T (K, S, D, N) VALUES (?, ?, ?, ?)"));
    ASSERT_TRUE(insertion && insertion->Lier(1, JetValeur::DeTexte(garde)));
    for (const Cas& c : cas) {
        insertion->Reinitialiser();
        ASSERT_TRUE(insertion->Lier(2, JetValeur::DeTexte(c.S)));
        ASSERT_TRUE(insertion->Lier(3, JetValeur::DeDate(c.D)));
        ASSERT_TRUE(insertion->Lier(4, JetValeur::DeEntier(c.N)));
        EXPECT_FALSE(insertion->Suivant());
        ASSERT_TRUE(insertion->DerniereErreur().isEmpty()) << insertion->DerniereErreur().toStdString();
    }
    // Cleared, every parameter is null until bound again, even to the value it had.
    insertion->EffacerParametres();
    ASSERT_TRUE(insertion->Lier(2, JetValeur::DeTexte(cas.back().S)));
    ASSERT_TRUE(insertion->Lier(4, JetValeur::DeEntier(cas.back().N)));
    EXPECT_FALSE(insertion->Suivant());
    auto lecture = Base.Preparer(QStringLiteral("SELECT K, S, D, N FROM T ORDER BY ID"));
    ASSERT_TRUE(lecture);
    for (const Cas& c : cas) {
        ASSERT_TRUE(lecture->Suivant());
        EXPECT_EQ(lecture->Valeur(0).Texte, garde);
        EXPECT_EQ(lecture->Valeur(1).Texte, c.S);
        EXPECT_EQ(lecture->Valeur(2).Reel, c.D);
        EXPECT_EQ(lecture->Valeur(3).Entier, c.N);
    }
    ASSERT_TRUE(lecture->Suivant());
    EXPECT_TRUE(lecture->Valeur(0).EstNull());
    EXPECT_EQ(lecture->Valeur(1).Texte, cas.back().S);
    EXPECT_TRUE(lecture->Valeur(2).EstNull());
    EXPECT_EQ(lecture->Valeur(3).Entier, cas.back().N);
}

TEST_F(JetBase, TextComparesIgnoringCaseNotAccents)
{
    Executer(QStringLiteral("CREATE TABLE T (N TEXT(20))"));
    Executer(QStringLiteral("INSERT INTO T VALUES ('Élise'), ('elise'), ('ELISE'), ('Emile'), ('zoé'), ('Abel')"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT N FROM T WHERE N = 'Elise' ORDER BY N")).size(), 2);
    EXPECT_EQ(Colonne(QStringLiteral("SELECT N FROM T WHERE N = 'élise'")), QStringList({"Élise"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT N FROM T WHERE N LIKE 'É*'")), QStringList({"Élise"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT N FROM T WHERE N LIKE 'e?i%' ORDER BY N")),
              QStringList({"elise", "ELISE", "Emile"}));
    const QStringList tries = Colonne(QStringLiteral("SELECT N FROM T ORDER BY N"));
    EXPECT_EQ(tries.first(), QStringLiteral("Abel"));
    EXPECT_EQ(tries.last(), QStringLiteral("zoé"));
    EXPECT_EQ(tries.indexOf(QStringLiteral("Élise")), 3); // after elise and ELISE, before Emile
}

TEST(JetTexte, LikePatterns)
{
    const struct {
        const char* Motif;
        const char* Texte;
        bool Attendu;
    } cas[] = {
        {"AB*", "abc", true},     {"A?C", "aXc", true},     {"#AC@%", "1ac@x", true}, {"[#]AC@*", "#AC@x", true},
        {"[#]AC@*", "1AC@x", false}, {"[a-c]x", "Bx", true}, {"[!a-c]x", "Bx", false}, {"[*]X", "*x", true},
        {"[*]X", "aX", false},   {"%ab%", "xxabyy", true}, {"a_c", "ac", false},
        {"*a*b", "xaybzb", true}, {"*a*b", "xayb z", false}, {"a*", "", false}, {"**", "", true},
        {"*[0-9]#", "ab12", true}, {"*[0-9]#", "ab1x", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(JetTexte::Correspond(QString::fromUtf8(c.Motif), QString::fromUtf8(c.Texte)), c.Attendu)
            << c.Motif << " / " << c.Texte;    // A searched text full of stars against a long text that almost matches: an answer comes,
    // where trying every way of splitting the text would not end in any useful time.
    EXPECT_FALSE(JetTexte::Correspond(QString(24, u'*').replace(QLatin1String("**"), QLatin1String("*a")) + u'b',
                                      QString(5000, u'a')));
}

TEST_F(JetBase, JetFunctions)
{
    const char* cas[][2] = {
        {"SELECT IIF(1 = 2, 'x', 'y')", "y"},
        {"SELECT MID('abcdef', 2, 3)", "bcd"},
        {"SELECT MID('abcdef', 4)", "def"},
        {"SELECT MID('abc', 2, 10) & '/' & MID('abc', 4) & '/' & MID('abc', 9, 1) & '/' & MID('', 1, 2)", "bc///"},
        {"SELECT MID('étés', 2, 2) & '/' & MID('aéb', 3)", "té/b"},
        {"SELECT LEN(MID('ab' & CHAR(0) & 'cd', 2, 3)) & '/' & MID('ab' & CHAR(0) & 'cd', 4) & '/' & LEN(MID('é' & CHAR(0) & 'cd', 2))",
         "3/cd/3"},
        {"SELECT NZ(MID(NULL, 2), 'vide') & '/' & NZ(MID(NULL, 1, 3), 'vide')", "vide/vide"},
        {"SELECT Left('abcdef', 2) & Right ('abcdef', 3) & LEFT(RIGHT('abcdef', 4), 1)", "abdefc"},
        {"SELECT LEN('été')", "3"},
        {"SELECT UCASE('élise') & LCASE('AB')", "ÉLISEab"},
        {"SELECT INSTR('Compte@x', '@')", "7"},
        {"SELECT INSTR('abcA', 'A')", "1"},
        {"SELECT NZ(NULL, 'vide')", "vide"},
        {"SELECT VAL(' 12.5abc')", "12.5"},
        {"SELECT CSTR(12)", "12"},
        {"SELECT ROUND(2.5) & '/' & ROUND(3.5)", "2/4"},
        {"SELECT INT(-2.5) & '/' & FIX(-2.5)", "-3/-2"},
        {"SELECT DATESERIAL(2024, 13, 1)", "2025-01-01 00:00:00"},
        {"SELECT DATESERIAL(2024, 3, 0)", "2024-02-29 00:00:00"},
        {"SELECT YEAR(DATESERIAL(2024, 3, 1)) & '-' & MONTH('01/03/2024') & '-' & DAY(#3/5/2024#)", "2024-3-5"},
        {"SELECT DATEVALUE('31/12/2024 10:00:00')", "2024-12-31 00:00:00"},
        {"SELECT FORMAT(DATESERIAL(2024, 3, 1) + TIMESERIAL(8, 5, 9), 'dd/mm/yyyy hh:mm:ss')", "01/03/2024 08:05:09"},
        {"SELECT FORMAT(1234.5, '0.00')", "1234,50"},
        {"SELECT 'N' & 1 + 2 & 'x' & 2 * 3", "N3x6"},
        {"SELECT DATEDIFF('h', '01/03/2024 08:59:00', '01/03/2024 09:00:00')", "1"},
        {"SELECT DATEDIFF(\"s\", FORMAT('01/03/2024 08:59:00', \"dd/mm/yyyy hh:mm:ss\"), '01/03/2024 09:00:00')", "60"},
        {"SELECT DATEADD('m', 1, DATESERIAL(2024, 1, 31))", "2024-02-29 00:00:00"},
        {"SELECT LEN(FORMAT(NOW(), 'dd/mm/yyyy hh:mm:ss'))", "19"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Colonne(QString::fromUtf8(c[0])), QStringList(QString::fromUtf8(c[1]))) << c[0];
    // A year far outside any date is refused, not wrapped into another date.
    for (const char* requete : {"SELECT DATESERIAL(300000000, 1, 1)", "SELECT DATEADD('yyyy', 9000, DATESERIAL(2024, 1, 1))",
                                "SELECT DATEADD('m', 9000000000000000000, DATESERIAL(2024, 1, 1))"}) {
        auto horsLimites = Base.Preparer(QString::fromUtf8(requete));
        ASSERT_TRUE(horsLimites);
        EXPECT_FALSE(horsLimites->Suivant()) << requete;
        EXPECT_FALSE(horsLimites->DerniereErreur().isEmpty()) << requete;
    }
    // MID refuses a start before the first character and a negative length, whatever the text.
    for (const char* requete : {"SELECT MID('abc', 0)", "SELECT MID('abc', -1, 2)", "SELECT MID('abc', 1, -1)",
                                "SELECT MID('', 0, 1)", "SELECT MID('été', 0, 1)", "SELECT MID('été', 2, -1)"}) {
        auto refus = Base.Preparer(QString::fromUtf8(requete));
        ASSERT_TRUE(refus);
        EXPECT_FALSE(refus->Suivant()) << requete;
        EXPECT_TRUE(refus->DerniereErreur().startsWith(QStringLiteral("Argument incorrect pour Mid"))) << requete;
    }
}

// The days of a serial and back agree with the calendar's day by day around the turns of
// centuries (leap or not) and at the ends of the years a serial holds (100 to 9999); a month or
// a day beyond its range moves into the next or the former one.
TEST(JetDates, SerialsAndCalendarAgreeDayByDay)
{
    const QDate origine(1899, 12, 30);
    for (const int debut : {100, 1599, 1699, 1899, 1999, 2099, 9997}) {
        for (QDate jour(debut, 1, 1); jour <= QDate(std::min(debut + 2, 9999), 12, 31); jour = jour.addDays(1)) {
            const double serie = static_cast<double>(origine.daysTo(jour));
            int a = 0, m = 0, j = 0, h = 0, n = 0, s = 0;
            ASSERT_TRUE(JetDates::Decoder(serie + 0.75, a, m, j, h, n, s)) << jour.toString(Qt::ISODate).toStdString();
            ASSERT_EQ(QDate(a, m, j), jour);
            ASSERT_EQ(h, 18);
            ASSERT_EQ(JetDates::SerieNormalisee(jour.year(), jour.month(), jour.day()), serie);
            ASSERT_EQ(JetDates::Serie(jour.year(), jour.month(), jour.day()), serie);
        }
    }
    int a = 0, m = 0, j = 0, h = 0, n = 0, s = 0;
    EXPECT_FALSE(JetDates::Decoder(static_cast<double>(origine.daysTo(QDate(99, 12, 31))), a, m, j, h, n, s));
    EXPECT_FALSE(JetDates::Decoder(static_cast<double>(origine.daysTo(QDate(10000, 1, 1))), a, m, j, h, n, s));
    // Rounded to the second before the day is taken: across midnight before the origin, and out of
    // the range at its ends.
    const double seconde = 1.0 / 86400;
    const struct {
        double Serie;
        const char* Texte;
    } arrondis[] = {{JetDates::Serie(1899, 12, 29, 23, 59, 59) + 0.6 * seconde, "1899-12-30 00:00:00"},
                    {JetDates::Serie(1899, 12, 29, 23, 59, 59) + 0.4 * seconde, "1899-12-29 23:59:59"},
                    {-2 + 0.6 * seconde, "1899-12-28 00:00:01"},
                    {JetDates::Serie(1900, 2, 28, 23, 59, 59) + 0.6 * seconde, "1900-03-01 00:00:00"},
                    {JetDates::Serie(9999, 12, 31, 23, 59, 59) + 0.4 * seconde, "9999-12-31 23:59:59"},
                    {JetDates::Serie(9999, 12, 31, 23, 59, 59) + 0.6 * seconde, ""},
                    {JetDates::Serie(100, 1, 1) - 0.4 * seconde, "0100-01-01 00:00:00"},
                    {JetDates::Serie(100, 1, 1) - 0.6 * seconde, ""}};
    for (const auto& r : arrondis)
        EXPECT_EQ(JetDates::Texte(r.Serie), QString::fromLatin1(r.Texte)) << r.Texte;
    const struct {
        qint64 Annee, Mois, Jour;
        QDate Date;
    } debordements[] = {{2024, 13, 1, {2025, 1, 1}},  {2024, 0, 1, {2023, 12, 1}},   {2024, 3, 0, {2024, 2, 29}},
                        {2023, 2, 29, {2023, 3, 1}},  {2024, -11, 1, {2023, 1, 1}},  {2024, 1, 366, {2024, 12, 31}},
                        {99, 13, 1, {100, 1, 1}},     {100, 1, 0, {99, 12, 31}},      {9999, 13, 1, {10000, 1, 1}}};
    for (const auto& d : debordements)
        EXPECT_EQ(JetDates::SerieNormalisee(d.Annee, d.Mois, d.Jour), static_cast<double>(origine.daysTo(d.Date)))
            << d.Annee << "-" << d.Mois << "-" << d.Jour;
}

// Rows of one statement asking the same dates again, another date, the empty date between them.
TEST_F(JetBase, DateSerialOverRowsGivesEachRowItsDate)
{
    Executer(QStringLiteral("CREATE TABLE P (ID COUNTER, A LONG, M LONG)"));
    for (const auto& [a, m] : {std::pair{2024, 1}, {2024, 1}, {2024, 2}, {1899, 12}, {1899, 12}, {2024, 2}, {2024, 1}})
        Executer(QStringLiteral("INSERT INTO P (A, M) VALUES (%1, %2)").arg(QString::number(a), QString::number(m)));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT DATESERIAL(A, M, IIF(A = 1899, 30, 1)) FROM P ORDER BY ID")),
              QStringList({"2024-01-01 00:00:00", "2024-01-01 00:00:00", "2024-02-01 00:00:00", "0", "0",
                           "2024-02-01 00:00:00", "2024-01-01 00:00:00"}));
}

TEST_F(JetBase, DropTableDropsTheNamedTableAndIndexesKeepTheirJetNames)
{
    Executer(QStringLiteral("CREATE TABLE X (A LONG, B TEXT(5))"));
    Executer(QStringLiteral("CREATE TABLE Y (A LONG)"));
    Executer(QStringLiteral("CREATE INDEX PrimaryKey ON X (A) WITH PRIMARY"));
    Executer(QStringLiteral("CREATE INDEX B_A ON X (B DESC, A)"));
    Executer(QStringLiteral("CREATE INDEX PrimaryKey ON Y (A) WITH PRIMARY"));
    const QList<JetIndex> index = Base.ListeIndex(QStringLiteral("X"));
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(index[0].Nom, QStringLiteral("B_A"));
    EXPECT_EQ(index[0].Colonnes, QStringList({"B", "A"}));
    EXPECT_EQ(index[0].Descendant, QList<bool>({true, false}));
    EXPECT_FALSE(index[0].Primaire);
    EXPECT_EQ(index[1].Nom, QStringLiteral("PrimaryKey"));
    EXPECT_TRUE(index[1].Primaire);
    Executer(QStringLiteral("INSERT INTO X (A, B) VALUES (1, 'a')"));
    EXPECT_EQ(Base.Executer(QStringLiteral("INSERT INTO X (A, B) VALUES (1, 'b')")), -1);
    EXPECT_TRUE(Base.DerniereErreur().startsWith(QStringLiteral("La table \"X\" a déjà une ligne de même clé (A) :")))
        << Base.DerniereErreur().toStdString();
    Executer(QStringLiteral("DROP INDEX B_A ON X"));
    Executer(QStringLiteral("DROP TABLE X"));
    EXPECT_EQ(Base.ListeTables(), QStringList({"Y"}));
}

TEST_F(JetBase, AFailedStatementLeavesNothingHalfDone)
{
    Executer(QStringLiteral("CREATE TABLE T (A LONG, CONSTRAINT PK PRIMARY KEY (A))"));
    EXPECT_EQ(Base.Executer(QStringLiteral("INSERT INTO T (A) VALUES (1), (2), (1)")), -1);
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM T")), QStringList({"0"}));
    EXPECT_FALSE(Base.TransactionActive());
    QString sqlite, erreur;
    EXPECT_FALSE(JetConnexion::Traduire(QStringLiteral("SELECT TOP 10 PERCENT A FROM T"), sqlite, erreur));
    EXPECT_FALSE(erreur.isEmpty());
}

TEST_F(JetBase, MoneySumsAreExactOverOneHundredThousandRandomCents)
{
    Executer(QStringLiteral("CREATE TABLE LE (ID COUNTER, CPT TEXT(10), DEB CURRENCY, CRE CURRENCY)"));
    std::mt19937_64 hasard(20240301);
    std::uniform_int_distribution<qint64> centimes(1, 99999999);
    std::uniform_int_distribution<int> compte(0, 9);
    ASSERT_TRUE(Base.DebutTransaction());
    auto insertion = Base.Preparer(QStringLiteral("INSERT INTO LE (CPT, DEB, CRE) VALUES (?, ?, ?)"));
    ASSERT_TRUE(insertion);
    qint64 solde = 0;
    for (int i = 0; i < 100000; ++i) {
        // Each debit is balanced by a credit of another amount split over
        // the next line: the lines balance overall, not line by line.
        const qint64 montant = i == 99999 ? solde : centimes(hasard);
        const bool debit = i != 99999 && (solde <= 0);
        const qint64 valeur = i == 99999 ? (solde > 0 ? solde : -solde) : montant;
        const bool estDebit = i == 99999 ? solde < 0 : debit;
        solde += estDebit ? valeur : -valeur;
        insertion->Reinitialiser();
        insertion->Lier(1, JetValeur::DeTexte(QStringLiteral("C%1").arg(compte(hasard))));
        insertion->Lier(2, JetValeur::DeMonnaie(estDebit ? valeur * 100 : 0));
        insertion->Lier(3, JetValeur::DeMonnaie(estDebit ? 0 : valeur * 100));
        ASSERT_FALSE(insertion->Suivant());
        ASSERT_TRUE(insertion->DerniereErreur().isEmpty()) << insertion->DerniereErreur().toStdString();
    }
    ASSERT_TRUE(Base.Valider());
    ASSERT_EQ(solde, 0);
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM LE WHERE 0 = (SELECT SUM(DEB - CRE) FROM LE)")),
              QStringList({"100000"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM LE HAVING SUM(DEB) = SUM(CRE)")), QStringList({"100000"}));
    // Each account's balance read back as an exact amount equals the sum of
    // its lines computed in integers.
    auto parCompte = Base.Preparer(QStringLiteral("SELECT CPT, SUM(DEB - CRE) FROM LE GROUP BY CPT ORDER BY CPT"));
    QHash<QString, qint64> attendu;
    auto lignes = Base.Preparer(QStringLiteral("SELECT CPT, DEB, CRE FROM LE"));
    while (lignes->Suivant())
        attendu[lignes->Valeur(0).Texte] += lignes->Valeur(1).Entier - lignes->Valeur(2).Entier;
    int comptes = 0;
    while (parCompte->Suivant()) {
        ++comptes;
        const double somme = parCompte->Valeur(1).Reel;
        EXPECT_EQ(somme, static_cast<double>(attendu[parCompte->Valeur(0).Texte]) / 10000.0);
        const QString compte = parCompte->Valeur(0).Texte;
        auto egalite = Base.Preparer(QStringLiteral("SELECT COUNT(*) FROM LE WHERE CPT = '%1' HAVING SUM(DEB - CRE) = %2")
                                         .arg(compte, QString::number(somme, 'f', 2)));
        ASSERT_TRUE(egalite && egalite->Suivant());
        EXPECT_GT(egalite->Valeur(0).Entier, 0) << compte.toStdString();
    }
    EXPECT_EQ(comptes, 10);
}

TEST_F(JetBase, SumsOfRealsWithMoreThanFourDecimals)
{
    // The exact sums keep a 128-bit total in SQLite's aggregate memory, which is only 8-byte
    // aligned: a real that is no amount went through the other part of the state and faulted.
    Executer(QStringLiteral("CREATE TABLE T (V DOUBLE, G LONG)"));
    Executer(QStringLiteral("INSERT INTO T (V, G) VALUES (0.123456789, 1), (1.5, 1), (0.25, 2)"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT SUM(V) FROM T")), QStringList({"1.87346"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT TOTAL(V) FROM T WHERE G = 1")), QStringList({"1.62346"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT AVG(V) FROM T GROUP BY G ORDER BY G")), QStringList({"0.811728", "0.25"}));
}

TEST_F(JetBase, ABalanceMovedOneMillionTimesByRandomCentsStaysExact)
{
    Executer(QStringLiteral("CREATE TABLE BALANCE (CPT TEXT(10), BAL_DEB CURRENCY, BAL_CRE CURRENCY)"));
    Executer(QStringLiteral("INSERT INTO BALANCE VALUES ('411', 0, 0), ('401', 0, 0), ('512', 0, 0)"));
    std::mt19937_64 hasard(20240302);
    std::uniform_int_distribution<qint64> centimes(-999999, 999999);
    // Each move is a double of two decimals, bound as the callers' values are: the sum is exact
    // in SQL only if every addition is.
    auto mouvement = Base.Preparer(QStringLiteral("UPDATE BALANCE SET BAL_DEB = BAL_DEB + :M WHERE CPT = :C"));
    ASSERT_TRUE(mouvement);
    const auto deplacer = [&](const QString& compte, qint64 centimes) {
        mouvement->Reinitialiser();
        mouvement->Lier(QStringLiteral("M"), JetValeur::DeReel(static_cast<double>(centimes) / 100.0));
        mouvement->Lier(QStringLiteral("C"), JetValeur::DeTexte(compte));
        return !mouvement->Suivant() && mouvement->DerniereErreur().isEmpty();
    };
    ASSERT_TRUE(Base.DebutTransaction());
    qint64 solde = 0;
    for (int i = 0; i < 1000000; ++i) {
        const qint64 montant = centimes(hasard);
        solde += montant;
        ASSERT_TRUE(deplacer(QStringLiteral("411"), montant)) << mouvement->DerniereErreur().toStdString();
    }
    // 401 takes moves that cancel out, in an order where the partial balances wander.
    QList<qint64> aller;
    for (int i = 0; i < 10000; ++i)
        aller << centimes(hasard);
    for (qint64 montant : aller)
        ASSERT_TRUE(deplacer(QStringLiteral("401"), montant));
    for (qsizetype i = aller.size() - 1; i >= 0; --i)
        ASSERT_TRUE(deplacer(QStringLiteral("401"), -aller[i]));
    ASSERT_TRUE(Base.Valider());
    const QString litteral = QStringLiteral("%1%2.%3")
                                 .arg(solde < 0 ? QStringLiteral("-") : QString(), QString::number(std::abs(solde) / 100),
                                      QStringLiteral("%1").arg(std::abs(solde) % 100, 2, 10, QLatin1Char('0')));
    auto lecture = Base.Preparer(QStringLiteral("SELECT BAL_DEB FROM BALANCE WHERE CPT = '411'"));
    ASSERT_TRUE(lecture && lecture->Suivant());
    EXPECT_EQ(lecture->Valeur(0).Entier, solde * 100);
    EXPECT_EQ(Colonne(QStringLiteral("SELECT CPT FROM BALANCE WHERE BAL_DEB = %1").arg(litteral)), QStringList({"411"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT CPT FROM BALANCE WHERE BAL_DEB - BAL_CRE = 0 ORDER BY CPT")),
              QStringList({"401", "512"}));

    // Ten times a tenth is one; a difference of equal sums is zero, and their sum is exact.
    for (int i = 0; i < 10; ++i)
        Executer(QStringLiteral("UPDATE BALANCE SET BAL_CRE = BAL_CRE + 0.1 WHERE CPT = '512'"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT CPT FROM BALANCE WHERE BAL_CRE = 1")), QStringList({"512"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM BALANCE WHERE BAL_CRE - 0.7 = 0.3 AND 0.1 + 0.2 = 0.3")),
              QStringList({"1"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT SUM(BAL_DEB) - SUM(BAL_CRE) = %1 - 1 FROM BALANCE").arg(litteral)),
              QStringList({"1"}));
}

TEST_F(JetBase, AmountsAreStoredWithFourDecimalsAsACurrencyIs)
{
    Executer(QStringLiteral("CREATE TABLE T (ID LONG, M CURRENCY, D DOUBLE)"));
    Executer(QStringLiteral("INSERT INTO T (ID, M, D) VALUES (1, 1.23456, 1.23456)"));
    Executer(QStringLiteral("INSERT INTO T VALUES (2, 2.0 / 3, 2.0 / 3)"));
    Executer(QStringLiteral("INSERT INTO T (ID, M) SELECT 3, D * 2 AS X FROM T WHERE ID = 1"));
    Executer(QStringLiteral("UPDATE T SET M = M / 7, D = D / 7 WHERE ID = 1"));
    auto insertion = Base.Preparer(QStringLiteral("INSERT INTO T (ID, M) VALUES (4, ?)"));
    ASSERT_TRUE(insertion && insertion->Lier(1, JetValeur::DeReel(0.00016)));
    EXPECT_FALSE(insertion->Suivant());
    // The SQLite engine's own statements are rounded the same way.
    Base.DefinirTraduction(false);
    Executer(QStringLiteral("INSERT INTO [T] (ID, [M]) VALUES (5, 0.00004), (6, '0.00006')"));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT M * 10000 FROM T ORDER BY ID")),
              QStringList({"1764", "6667", "24691", "2", "0", "1"}));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT D FROM T WHERE ID = 2")), QStringList({QString::number(2.0 / 3.0)}));
    // Beyond Currency's range the statement fails and stores nothing.
    EXPECT_EQ(Base.Executer(QStringLiteral("UPDATE T SET M = 1000000000000000")), -1);
    EXPECT_TRUE(Base.DerniereErreur().contains(QStringLiteral("Dépassement de capacité")));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM T WHERE M > 1")), QStringList({"1"}));
}

// The rewriting keeps what it read of a table (its money columns) and its rewritten statements:
// a table changed by another connection or by this one is read again.
TEST_F(JetBase, ATableChangedSinceTheLastStatementIsReadAgain)
{
    const QString insertion = QStringLiteral("INSERT INTO T (M) VALUES (1.23456)");
    const QString lecture = QStringLiteral("SELECT M * 100000 FROM T");
    Executer(QStringLiteral("CREATE TABLE T (ID COUNTER, M DOUBLE)"));
    Executer(insertion);
    EXPECT_EQ(Colonne(lecture), QStringList({"123456"}));
    {
        JetConnexion autre;
        ASSERT_TRUE(autre.Ouvrir(Base.Chemin())) << autre.DerniereErreur().toStdString();
        ASSERT_GE(autre.Executer(QStringLiteral("DROP TABLE T")), 0) << autre.DerniereErreur().toStdString();
        ASSERT_GE(autre.Executer(QStringLiteral("CREATE TABLE T (ID LONG, M CURRENCY)")), 0) << autre.DerniereErreur().toStdString();
    }
    Executer(insertion);
    EXPECT_EQ(Colonne(lecture), QStringList({"123460"}));
    EXPECT_FALSE(Base.EstCompteurRowid(QStringLiteral("T"), QStringLiteral("ID")));
    Executer(QStringLiteral("DROP TABLE T"));
    Executer(QStringLiteral("CREATE TABLE T (ID COUNTER, M DOUBLE)"));
    Executer(insertion);
    EXPECT_EQ(Colonne(lecture), QStringList({"123456"}));
    EXPECT_TRUE(Base.EstCompteurRowid(QStringLiteral("t"), QStringLiteral("id")));
    EXPECT_FALSE(Base.EstCompteurRowid(QStringLiteral("T"), QStringLiteral("M")));
}

// Bases handed the same shared schemas rewrite a statement once for all those whose tables are
// declared alike: a base where the same table holds a money column, or where a temporary table of
// the same name hides it, rounds the amount as its own columns say, and a base read in SQLite's
// dialect reads "&" as SQLite does, whichever base rewrote the statement first.
TEST_F(JetBase, BasesDeclaredAlikeShareRewritingsOnlyWithEachOther)
{
    const QString insertion = QStringLiteral("INSERT INTO T (M) VALUES (1.23456)");
    const QString lecture = QStringLiteral("SELECT M * 100000, 1 & 3 FROM T");
    const QString reel = QStringLiteral("CREATE TABLE T (ID COUNTER, M DOUBLE)");
    struct TCas {
        const char* Nom;
        QString Creation;
        QString Temporaire;
        bool Jet;
        QString Attendu;
    };
    const std::vector<TCas> cas{
        {"real", reel, {}, true, QStringLiteral("123456 13")},
        {"money", QStringLiteral("CREATE TABLE T (ID COUNTER, M CURRENCY)"), {}, true, QStringLiteral("123460 13")},
        {"real again", reel, {}, true, QStringLiteral("123456 13")},
        {"real in SQLite's dialect", reel, {}, false, QStringLiteral("123456 1")},
        {"real hidden by a money table", reel, QStringLiteral("CREATE TEMP TABLE T (M CURRENCY)"), true,
         QStringLiteral("123460 13")},
        {"real, last", reel, {}, true, QStringLiteral("123456 13")},
    };
    const auto schemas = JetConnexion::CreerSchemasPartages();
    std::vector<std::unique_ptr<JetConnexion>> bases;
    for (const TCas& c : cas) {
        auto& base = *bases.emplace_back(std::make_unique<JetConnexion>());
        base.PartagerSchemas(schemas);
        ASSERT_TRUE(base.Ouvrir(Dossier.filePath(QString::fromUtf8(c.Nom) + QStringLiteral(".MDB")), true))
            << base.DerniereErreur().toStdString();
        ASSERT_GE(base.Executer(c.Creation), 0) << base.DerniereErreur().toStdString();
        if (!c.Temporaire.isEmpty()) {
            ASSERT_GE(base.Executer(c.Temporaire), 0) << base.DerniereErreur().toStdString();
        }
        ASSERT_EQ(base.Executer(insertion), 1) << c.Nom << " : " << base.DerniereErreur().toStdString();
        base.DefinirTraduction(c.Jet);
        auto r = base.Preparer(lecture);
        ASSERT_TRUE(r && r->Suivant()) << c.Nom << " : " << base.DerniereErreur().toStdString();
        const JetValeur et = r->Valeur(1);
        const QString lu = QString::number(r->Valeur(0).Reel) + u' '
                           + (et.Type == JetType::Texte ? et.Texte : QString::number(et.Entier));
        EXPECT_EQ(lu, c.Attendu) << c.Nom;
    }
}

// A base rebuilt by another connection while a connection sharing its rewritings holds it open
// (an upgrade run on opening a dossier) reads its new columns, and a base still declared the old
// way keeps the old ones: nothing the connection shared before the change is served after it.
// A connection that attached a base reads the attached tables as they are declared there.
TEST_F(JetBase, ASharedRewritingFollowsTheSchemaItWasMadeFor)
{
    const auto schemas = JetConnexion::CreerSchemasPartages();
    // A dossier's base, made beforehand, opened by a connection sharing the run's rewritings.
    const auto ouvrir = [&](JetConnexion& Base, const QString& Nom, const QString& Creation) {
        {
            JetConnexion creation;
            ASSERT_TRUE(creation.Ouvrir(Dossier.filePath(Nom), true)) << creation.DerniereErreur().toStdString();
            ASSERT_GE(creation.Executer(Creation), 0) << creation.DerniereErreur().toStdString();
        }
        Base.PartagerSchemas(schemas);
        ASSERT_TRUE(Base.Ouvrir(Dossier.filePath(Nom))) << Base.DerniereErreur().toStdString();
    };
    // An amount written into Table's only row and read back.
    const auto lu = [](JetConnexion& Base, const QString& Table) {
        EXPECT_EQ(Base.Executer(QStringLiteral("INSERT INTO %1 (M) VALUES (1.23456)").arg(Table)), 1)
            << Base.DerniereErreur().toStdString();
        auto r = Base.Preparer(QStringLiteral("SELECT M * 100000 FROM %1").arg(Table));
        return r && r->Suivant() ? QString::number(r->Valeur(0).Reel) : Base.DerniereErreur();
    };
    const QString reel = QStringLiteral("CREATE TABLE T (ID COUNTER, M DOUBLE)");
    JetConnexion ancienne, mise;
    ouvrir(ancienne, QStringLiteral("ANCIENNE.MDB"), reel);
    ouvrir(mise, QStringLiteral("MISE.MDB"), reel);
    EXPECT_EQ(lu(mise, QStringLiteral("T")), QStringLiteral("123456"));
    {
        JetConnexion miseAJour;
        ASSERT_TRUE(miseAJour.Ouvrir(mise.Chemin())) << miseAJour.DerniereErreur().toStdString();
        ASSERT_GE(miseAJour.ExecuterLot(QStringLiteral("DROP TABLE T; CREATE TABLE T (ID INTEGER, M CURRENCY)")), 0)
            << miseAJour.DerniereErreur().toStdString();
    }
    EXPECT_EQ(lu(mise, QStringLiteral("T")), QStringLiteral("123460"));
    EXPECT_EQ(lu(ancienne, QStringLiteral("T")), QStringLiteral("123456"));

    // Two bases declared alike, each attaching a base whose U is declared otherwise.
    JetConnexion monnaie, double_;
    ouvrir(monnaie, QStringLiteral("AVEC_MONNAIE.MDB"), reel);
    ouvrir(double_, QStringLiteral("AVEC_DOUBLE.MDB"), reel);
    for (const auto& [base, nom, type] : {std::tuple{&monnaie, "U_MONNAIE.MDB", "CURRENCY"}, std::tuple{&double_, "U_DOUBLE.MDB", "DOUBLE"}}) {
        JetConnexion attachee;
        ASSERT_TRUE(attachee.Ouvrir(Dossier.filePath(QString::fromUtf8(nom)), true)) << attachee.DerniereErreur().toStdString();
        ASSERT_GE(attachee.Executer(QStringLiteral("CREATE TABLE U (M %1)").arg(QString::fromUtf8(type))), 0)
            << attachee.DerniereErreur().toStdString();
        attachee.Fermer();
        auto attacher = base->Preparer(QStringLiteral("ATTACH '%1' AS O").arg(Dossier.filePath(QString::fromUtf8(nom))));
        ASSERT_TRUE(attacher) << base->DerniereErreur().toStdString();
        attacher->Suivant();
    }
    EXPECT_EQ(lu(monnaie, QStringLiteral("U")), QStringLiteral("123460"));
    EXPECT_EQ(lu(double_, QStringLiteral("U")), QStringLiteral("123456"));
}

TEST_F(JetBase, ATextHoldingTheNulCharacterIsStoredWhole)
{
    const QString texte = QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b'c");
    const QString litteral = QStringLiteral("'a") + QChar(u'\0') + QStringLiteral("b''c'");
    Executer(QStringLiteral("CREATE TABLE T (S TEXT(20))"));
    Executer(QStringLiteral("INSERT INTO T (S) VALUES (%1)").arg(litteral));
    Base.DefinirTraduction(false);
    Executer(QStringLiteral("INSERT INTO T (S) VALUES (%1)").arg(litteral));
    EXPECT_EQ(Colonne(QStringLiteral("SELECT S FROM T WHERE S = %1").arg(litteral)), QStringList({texte, texte}));
    EXPECT_EQ(Base.Executer(QStringLiteral("SELECT [a") + QChar(u'\0') + QStringLiteral("] FROM T")), -1);
    EXPECT_TRUE(Base.DerniereErreur().startsWith(QStringLiteral("Le caractère nul (code 0)")));
}

TEST_F(JetBase, OneStatementPerCallTheOthersAreRefusedUnrun)
{
    Executer(QStringLiteral("CREATE TABLE Y (A LONG)"));
    for (const bool traduction : {true, false}) {
        Base.DefinirTraduction(traduction);
        for (const char* requete : {"CREATE TABLE Z1 (A INTEGER); DROP TABLE Y", "INSERT INTO Y VALUES (1); DROP TABLE Y"}) {
            EXPECT_EQ(Base.Executer(QString::fromUtf8(requete)), -1) << requete;
            EXPECT_TRUE(Base.DerniereErreur().startsWith(QStringLiteral("Une requête ne peut contenir qu'une instruction")))
                << Base.DerniereErreur().toStdString();
            EXPECT_FALSE(Base.Preparer(QString::fromUtf8(requete))) << requete;
        }
        EXPECT_EQ(Base.ListeTables(), QStringList({"Y"}));
        EXPECT_EQ(Colonne(QStringLiteral("SELECT COUNT(*) FROM Y")), QStringList({"0"}));
        EXPECT_EQ(Base.Executer(QStringLiteral("DELETE FROM Y;  ; ")), 0);
    }
}

} // namespace

// A date compared with a date column must compare as the dates do, whatever the form the other
// side takes: a bound date, a DATESERIAL expression or a date written as a text. Rows with and
// without a time of day, and the empty date, against every comparison.
TEST_F(JetBase, DatesCompareAsDatesWhateverTheirForm)
{
    Executer(QStringLiteral("CREATE TABLE T (ID COUNTER, D DATETIME)"));
    const QList<double> lignes = {JetDates::Serie(2024, 3, 14), JetDates::Serie(2024, 3, 15), JetDates::Serie(2024, 3, 15, 8, 30),
                                  JetDates::Serie(2024, 3, 16), 0, JetDates::Serie(2024, 3, 15, 23, 59, 59)};
    auto insertion = Base.Preparer(QStringLiteral("INSERT INTO T (D) VALUES (?)"));
    ASSERT_TRUE(insertion);
    for (double d : lignes) {
        insertion->Reinitialiser();
        ASSERT_TRUE(insertion->Lier(1, JetValeur::DeDate(d)));
        EXPECT_FALSE(insertion->Suivant());
    }
    struct Borne {
        double Serie;
        const char* Expression;
    };
    const Borne bornes[] = {
        {JetDates::Serie(2024, 3, 15), "DATESERIAL(2024, 3, 15)"},
        {JetDates::Serie(2024, 3, 15, 8, 30), "DATESERIAL(2024, 3, 15) + TIMESERIAL(8, 30, 0)"},
        {JetDates::Serie(2024, 3, 15), "#3/15/2024#"},
        {0, "0"},
    };
    const std::pair<const char*, bool (*)(double, double)> operateurs[] = {
        {"=", [](double a, double b) { return a == b; }},  {"<", [](double a, double b) { return a < b; }},
        {"<=", [](double a, double b) { return a <= b; }}, {">", [](double a, double b) { return a > b; }},
        {">=", [](double a, double b) { return a >= b; }}, {"<>", [](double a, double b) { return a != b; }},
    };
    for (const Borne& b : bornes)
        for (const auto& [op, vrai] : operateurs) {
            QStringList attendus;
            for (int i = 0; i < lignes.size(); ++i)
                if (vrai(lignes[i], b.Serie))
                    attendus << QString::number(i + 1);
            const QString comparaison = QStringLiteral("SELECT ID FROM T WHERE D %1 %2 ORDER BY ID").arg(QLatin1String(op));
            EXPECT_EQ(Colonne(comparaison.arg(QLatin1String(b.Expression))), attendus) << op << " " << b.Expression;
            auto liee = Base.Preparer(comparaison.arg(QLatin1Char('?')));
            ASSERT_TRUE(liee) << Base.DerniereErreur().toStdString();
            ASSERT_TRUE(liee->Lier(1, JetValeur::DeDate(b.Serie)));
            QStringList lus;
            while (liee->Suivant())
                lus << QString::number(liee->Valeur(0).Entier);
            EXPECT_EQ(lus, attendus) << op << " bound " << b.Expression;
        }
}

// A reading kept beside a table's mark is good while the mark stays: every way the table's rows
// can change moves it, the statements that leave them alone do not.
TEST_F(JetBase, ATablesMarkMovesWheneverItsRowsMayHaveChanged)
{
    ASSERT_GE(Base.ExecuterLot(QStringLiteral(
                  "CREATE TABLE PARENT (P INTEGER PRIMARY KEY);"
                  "CREATE TABLE JOURNAL (CODE VARCHAR(3) PRIMARY KEY, GENRE VARCHAR(1), "
                  "  P INTEGER REFERENCES PARENT (P) ON DELETE CASCADE);"
                  "CREATE TABLE AUTRE (A INTEGER);"
                  "CREATE TABLE DECLENCHEUR (D INTEGER);"
                  "CREATE TRIGGER D_JOURNAL AFTER INSERT ON DECLENCHEUR BEGIN UPDATE JOURNAL SET GENRE = 'T'; END;"
                  "INSERT INTO PARENT VALUES (1), (2);")),
              0)
        << Base.DerniereErreur().toStdString();
    std::unique_ptr<JetRequete> insertion;
    int numero = 0;
    const auto insererJournal = [&] {
        if (!insertion)
            insertion = Base.Preparer(QStringLiteral("INSERT INTO JOURNAL (CODE, GENRE, P) VALUES (:C, 'A', 2)"));
        ASSERT_TRUE(insertion) << Base.DerniereErreur().toStdString();
        insertion->Reinitialiser();
        insertion->Lier(1, JetValeur::DeTexte(QStringLiteral("J%1").arg(++numero)));
        insertion->Suivant();
        EXPECT_TRUE(insertion->DerniereErreur().isEmpty()) << insertion->DerniereErreur().toStdString();
    };
    insererJournal();
    const auto autreConnexion = [this](const QString& Requete) {
        JetConnexion autre;
        ASSERT_TRUE(autre.Ouvrir(Base.Chemin())) << autre.DerniereErreur().toStdString();
        ASSERT_GE(autre.Executer(Requete), 0) << autre.DerniereErreur().toStdString();
    };
    struct Cas {
        const char* Nom;
        std::function<void()> Faire;
        bool Bouge;
    };
    const std::vector<Cas> cas{
        {"a reading", [&] { Colonne(QStringLiteral("SELECT GENRE FROM JOURNAL")); }, false},
        {"another table written", [&] { Executer(QStringLiteral("INSERT INTO AUTRE (A) VALUES (1)")); }, false},
        {"an update", [&] { Executer(QStringLiteral("UPDATE JOURNAL SET GENRE = 'B'")); }, true},
        {"a prepared insert run again", insererJournal, true},
        {"a trigger", [&] { Executer(QStringLiteral("INSERT INTO DECLENCHEUR (D) VALUES (1)")); }, true},
        {"a cascade", [&] { Executer(QStringLiteral("DELETE FROM PARENT WHERE P = 2")); }, true},
        {"a delete of every row", [&] { Executer(QStringLiteral("DELETE FROM JOURNAL")); }, true},
        {"a rollback",
         [&] {
             ASSERT_TRUE(Base.DebutTransaction());
             Executer(QStringLiteral("INSERT INTO AUTRE (A) VALUES (2)"));
             ASSERT_TRUE(Base.Annuler());
         },
         true},
        {"a savepoint rolled back",
         [&] {
             ASSERT_TRUE(Base.DebutTransaction());
             ASSERT_TRUE(Base.PoserPointDeReprise(QStringLiteral("p")));
             Executer(QStringLiteral("INSERT INTO AUTRE (A) VALUES (3)"));
             ASSERT_TRUE(Base.RevenirAuPointDeReprise(QStringLiteral("p")));
             ASSERT_TRUE(Base.Valider());
         },
         true},
        {"another connection's commit", [&] { autreConnexion(QStringLiteral("INSERT INTO JOURNAL (CODE, GENRE) VALUES ('X', 'C')")); }, true},
        {"a new opening",
         [&] {
             insertion.reset();
             const QString chemin = Base.Chemin();
             Base.Fermer();
             ASSERT_TRUE(Base.Ouvrir(chemin));
         },
         true},
        {"a table added", [&] { Executer(QStringLiteral("CREATE TABLE NOUVELLE (N INTEGER)")); }, true},
    };
    for (const Cas& c : cas) {
        const quint64 avant = Base.VersionTable(QStringLiteral("journal"));
        ASSERT_NE(avant, 0u);
        c.Faire();
        EXPECT_EQ(Base.VersionTable(QStringLiteral("JOURNAL")) != avant, c.Bouge) << c.Nom;
        EXPECT_EQ(Base.VersionTable(QStringLiteral("JOURNAL")), Base.VersionTable(QStringLiteral("JOURNAL"))) << c.Nom;
    }
}

namespace {

// Another program holds the file in a transaction of its own: the observer installed on the thread
// is asked at each pause with the time waited, and its refusal is the statement's
// failure in its words; given up without words, the failure names the file, never SQLite's
// "database is locked" nor the statement. A file the observer does not watch (Defaut) goes on by
// the connection's own rule.
TEST_F(JetBase, UnFichierTenuParUnAutreProgrammeSAttendSousLObservateur)
{
    Executer(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    sqlite3* autre = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(Base.Chemin()).constData(), &autre, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(autre, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(autre);
    struct TCas {
        const char* Nom;
        QString Raison;
        QString Message;
    };
    const TCas cas[] = {
        {"avec sa raison", QStringLiteral("Le dossier \"X\" est ouvert par un autre programme."),
         QStringLiteral("Le dossier \"X\" est ouvert par un autre programme.")},
        {"sans raison", QString(),
         QStringLiteral("Le fichier \"%1\" est ouvert par un autre programme, qui ne l'a pas libéré pendant l'attente : "
                        "fermez-le dans cet autre programme, puis recommencez.")
             .arg(QDir::toNativeSeparators(QFileInfo(Base.Chemin()).absoluteFilePath()))},
    };
    for (const TCas& c : cas) {
        SCOPED_TRACE(c.Nom);
        int appels = 0;
        qint64 attendu = -1;
        QString chemin;
        const TObservationAttenteFichier observation([&](const QString& Chemin, qint64 Millisecondes) {
            chemin = Chemin;
            attendu = std::max(attendu, Millisecondes);
            ++appels;
            return Millisecondes < 100 ? TDecisionAttenteFichier{TDecisionAttenteFichier::Continuer, QString()}
                                       : TDecisionAttenteFichier{TDecisionAttenteFichier::Abandonner, c.Raison};
        });
        EXPECT_LT(Base.Executer(QStringLiteral("INSERT INTO T (A) VALUES (1)")), 0);
        EXPECT_GT(appels, 2);
        EXPECT_EQ(chemin, Base.Chemin());
        EXPECT_GE(attendu, 100);
        EXPECT_EQ(Base.DerniereErreur(), c.Message);
    }
    // Freed, the file takes the statement.
    sqlite3_exec(autre, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(autre);
    EXPECT_EQ(Base.Executer(QStringLiteral("INSERT INTO T (A) VALUES (1)")), 1) << Base.DerniereErreur().toStdString();
}

} // namespace

// A journal that cannot be created for want of file descriptors is told as such, not as a full
// disk: the system's reason, which SQLite loses, is found again beside the base.
TEST_F(JetBase, UnJournalNonCreeDitSaCause)
{
    Executer(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    rlimit limite{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limite), 0);
    std::vector<int> pris;
    {
        const auto rendre = qScopeGuard([&] {
            for (const int descripteur : pris) ::close(descripteur);
            ::setrlimit(RLIMIT_NOFILE, &limite);
        });
        rlimit basse = limite;
        basse.rlim_cur = 256;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &basse), 0);
        for (int descripteur = ::dup(0); descripteur >= 0; descripteur = ::dup(0)) pris.push_back(descripteur);
        ASSERT_EQ(errno, EMFILE);
        EXPECT_LT(Base.Executer(QStringLiteral("INSERT INTO T (A) VALUES (1)")), 0);
        EXPECT_TRUE(Base.CausePanne().startsWith(QStringLiteral("trop de fichiers sont ouverts"))) << Base.CausePanne().toStdString();
    }
    EXPECT_EQ(Base.Executer(QStringLiteral("INSERT INTO T (A) VALUES (1)")), 1) << Base.DerniereErreur().toStdString();
}

// SQLite answers a read the system failed with an input/output error as a damaged file: it is told
// as the disk's read error (the file may be sound, a rerun reads it), and a file really damaged
// still as damaged.
TEST_F(JetBase, UneLectureEnErreurDEntreeSortieNEstPasUnFichierEndommage)
{
    Executer(QStringLiteral("CREATE TABLE T (A TEXT(255))"));
    Executer(QStringLiteral("INSERT INTO T (A) VALUES ('%1')").arg(QString(200, u'x')));
    for (int i = 0; i < 8; ++i) Executer(QStringLiteral("INSERT INTO T (A) SELECT A FROM T"));
    const QString chemin = Dossier.filePath(QStringLiteral("D_COMPTA.MDB"));
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    ASSERT_TRUE(unix && unix->xSetSystemCall);
    using TPread = ssize_t (*)(int, void*, size_t, off_t);
    static TPread original = nullptr;
    original = reinterpret_cast<TPread>(unix->xGetSystemCall(unix, "pread64"));
    ASSERT_TRUE(original);
    // Every page past the first fails as a failing disk does.
    const TPread enPanne = [](int Descripteur, void* Tampon, size_t Taille, off_t Position) -> ssize_t {
        if (Position < 4096) return original(Descripteur, Tampon, Taille, Position);
        errno = EIO;
        return -1;
    };
    {
        JetConnexion lecture;
        ASSERT_TRUE(lecture.Ouvrir(chemin)) << lecture.DerniereErreur().toStdString();
        ASSERT_EQ(unix->xSetSystemCall(unix, "pread64", reinterpret_cast<sqlite3_syscall_ptr>(enPanne)), SQLITE_OK);
        const auto rendre = qScopeGuard([&] { unix->xSetSystemCall(unix, "pread64", nullptr); });
        EXPECT_LT(lecture.Executer(QStringLiteral("UPDATE T SET A = 'y'")), 0);
        EXPECT_TRUE(lecture.CausePanne().startsWith(QStringLiteral("erreur de lecture sur le disque"))) << lecture.CausePanne().toStdString();
    }
    // The same pages really damaged.
    {
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
        ASSERT_TRUE(fichier.seek(4096));
        ASSERT_EQ(fichier.write(QByteArray(8192, '\xff')), 8192);
    }
    JetConnexion abimee;
    ASSERT_TRUE(abimee.Ouvrir(chemin)) << abimee.DerniereErreur().toStdString();
    EXPECT_LT(abimee.Executer(QStringLiteral("UPDATE T SET A = 'y'")), 0);
    EXPECT_TRUE(abimee.CausePanne().startsWith(QStringLiteral("le fichier est endommagé"))) << abimee.CausePanne().toStdString();
}

// The causes of storage failures as SQLite reports them: a journal that cannot be created on an
// open base is a storage failure (no room, a quota), not a read-only file; a read the system failed
// with an input/output error is a read error, not a damaged file.
TEST(JetErreur, CausesDesPannesDuStockage)
{
    const struct {
        int Code;
        const char* Cause;
    } cas[] = {
        {SQLITE_CANTOPEN, "le journal de la base ne peut pas être créé"},
        {SQLITE_IOERR_CORRUPTFS, "erreur de lecture sur le disque"},
        {SQLITE_IOERR_SHORT_READ, "erreur de lecture sur le disque"},
        {SQLITE_IOERR_FSYNC, "erreur d'écriture sur le disque"},
        {SQLITE_FULL, "le disque est plein"},
        {SQLITE_CORRUPT, "le fichier est endommagé"},
        {SQLITE_CONSTRAINT, ""},
    };
    for (const auto& c : cas) {
        const QString cause = CauseStockageSQLite(c.Code);
        if (*c.Cause == 0)
            EXPECT_TRUE(cause.isEmpty()) << c.Code;
        else
            EXPECT_TRUE(cause.startsWith(QString::fromUtf8(c.Cause))) << c.Code << " " << cause.toStdString();
    }
}
