#include "U_ZUBAdaptationSQL.h"
#include "U_ZUBAdaptationSQL_Texte.h"

#include "Exceptions.h"
#include "ImpressionQString.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Regle = std::function<void(QString&)>;

struct Cas {
    const char* Nom;
    Regle Appliquer;
    const char* Avant;
    const char* Apres;
};

QString Appliquer(const Regle& regle, const char* texte)
{
    QString requete = QString::fromUtf8(texte);
    regle(requete);
    return requete;
}

const Regle Top = [](QString& r) { ZUBAdaptationSQL::RemplacerTopEnLimit(r); };
const Regle Concat = [](QString& r) { ZUBAdaptationSQL::RemplacerConcat(r); };
const Regle Null = [](QString& r) { ZUBAdaptationSQL::RemplacerConditionNull(r); };
const Regle LikeJet = [](QString& r) { ZUBAdaptationSQL::RemplacerConditionLike(r, false); };
const Regle LikeSQLite = [](QString& r) { ZUBAdaptationSQL::RemplacerConditionLike(r, true); };
const Regle MySQL = [](QString& r) { Jet2MySQL::Transformer(r); };
const Regle Echappement = [](QString& r) { Jet2MySQL::GererCaractereEchappement(r); };
const Regle SQLite = [](QString& r) { Jet2SQLite::AdapterRequete(r); };
const Regle SQLiteGeneree = [](QString& r) { Jet2SQLite::AdapterRequeteGeneree(r); };

const Cas Cases[] = {
    {"top", Top, "SELECT TOP 5 A FROM T ORDER BY A", "SELECT A FROM T ORDER BY A LIMIT 5"},
    {"top garde distinct", Top, "SELECT DISTINCT TOP 3 A FROM T", "SELECT DISTINCT A FROM T LIMIT 3"},
    {"top dans insert", Top, "INSERT INTO T SELECT TOP 1 A FROM U", "INSERT INTO T SELECT TOP 1 A FROM U"},
    {"top après from", Top, "SELECT A FROM T WHERE B IN (SELECT TOP 1 B FROM U)",
     "SELECT A FROM T WHERE B IN (SELECT TOP 1 B FROM U)"},
    {"concat", Concat, "SELECT CONCAT(A, 'x,y', LEFT(B,2)) FROM T", "SELECT (A& 'x,y'& LEFT(B,2)) FROM T"},
    {"group_concat intact", Concat, "SELECT GROUP_CONCAT(A, ',') FROM T", "SELECT GROUP_CONCAT(A, ',') FROM T"},
    {"null après where", Null, "UPDATE T SET A = NULL WHERE B = NULL AND C<>NULL",
     "UPDATE T SET A = NULL WHERE B  IS NULL AND C IS NOT NULL"},
    {"blancs réduits hors chaînes", Null, "SELECT  A   FROM T WHERE B = 'x   y'", "SELECT A FROM T WHERE B = 'x   y'"},
    {"nullif intact", Null, "SELECT A FROM T WHERE B <> NULLIF(C, 0)", "SELECT A FROM T WHERE B <> NULLIF(C, 0)"},
    {"like étoile", LikeJet, "SELECT A FROM T WHERE A LIKE 'AB*'", "SELECT A FROM T WHERE A LIKE 'AB%'"},
    {"like point d'interrogation", LikeJet, "WHERE A LIKE 'A?C'", "WHERE A LIKE 'A_C'"},
    {"like colonne", LikeJet, "WHERE A LIKE Champ", "WHERE A LIKE Champ"},
    {"like concat", LikeJet, "WHERE A LIKE CONCAT('*', X)", "WHERE A LIKE CONCAT('%', X)"},
    {"like échappement jet gardé", LikeJet, "WHERE A LIKE '[#]AC@*'", "WHERE A LIKE '[#]AC@%'"},
    {"like échappement sqlite", LikeSQLite, "WHERE A LIKE '[*]X*'", "WHERE A LIKE '*X%'"},
    {"like classe sqlite", LikeSQLite, "WHERE A LIKE '[AB]X'", "WHERE A LIKE 'ABX'"},
    {"mysql datevalue", MySQL, "SELECT A FROM T WHERE D = DATEVALUE('31/12/2024')",
     "SELECT A FROM T WHERE D = DATE('2024-12-31')"},
    {"mysql dateserial", MySQL, "SELECT DATESERIAL(2024,1,5)", "SELECT DATE('2024-1-5')"},
    {"mysql conversions", MySQL, "UPDATE T SET D = CDATE(X), E = CSTR(N) WHERE F = 'CDATE(X)'",
     "UPDATE T SET D = TIMESTAMP(X), E = CONCAT(N) WHERE F = 'CDATE(X)'"},
    {"mysql date vide", MySQL, "SELECT DATESERIAL(1899,12,30)", "SELECT DATE('0000-00-00')"},
    {"mysql max dateserial", MySQL, "SELECT MAX(DATESERIAL(2024,1,1)) FROM T", "SELECT DATE(MAX(DATE('2024-1-1'))) FROM T"},
    {"mysql dateserial colonne", MySQL, "SELECT DATESERIAL(A.AN,1,1) FROM A",
     "SELECT DATE(CONCAT(A.AN, '-', 1, '-', 1)) FROM A"},
    {"mysql timeserial", MySQL, "SELECT TIMESERIAL(9,5,0)", "SELECT '0-0-0 9:5:0'"},
    {"mysql date et heure", MySQL, "UPDATE T SET D = DATESERIAL(2024, 3, 1) + TIMESERIAL(8, 5, 0) WHERE E = 'a+b'",
     "UPDATE T SET D = TIMESTAMP(DATE('2024-3-1'), '8:5:0') WHERE E = 'a+b'"},
    {"mysql date calculée et heure", MySQL, "SELECT DATESERIAL(Y, 3, 1)+TIMESERIAL(8,5,0)",
     "SELECT TIMESTAMP(DATE(CONCAT(Y, '-', 3, '-', 1)), '8:5:0')"},
    {"mysql iif", MySQL, "SELECT iif(A=1,'x','y') FROM T", "SELECT if(A=1,'x','y') FROM T"},
    {"mysql iif dans une chaîne", MySQL, "SELECT A FROM T WHERE B = 'iif(x)'", "SELECT A FROM T WHERE B = 'iif(x)'"},
    {"mysql len", MySQL, "SELECT LEN(A) FROM T", "SELECT LENGTH(A) FROM T"},
    {"mysql len dans une chaîne", MySQL, "SELECT LEN(A) FROM T WHERE B = 'LEN(x)'",
     "SELECT LENGTH(A) FROM T WHERE B = 'LEN(x)'"},
    {"mysql crochets et booléens", MySQL, "SELECT [T].[A] FROM [T] WHERE [B] = TRUE AND C=FALSE",
     "SELECT T.A FROM T WHERE B = 1 AND C= 0"},
    {"mysql delete étoile", MySQL, "DELETE * FROM T WHERE A = 1", "DELETE FROM T WHERE A = 1"},
    {"mysql delete jointure", MySQL, "DELETE T.* FROM T INNER JOIN U ON T.A = U.A",
     "DELETE T.* FROM T INNER JOIN U ON T.A = U.A"},
    {"mysql top", MySQL, "SELECT TOP 1 TRUE FROM [T] WHERE (A = 1);", "SELECT TRUE FROM T WHERE (A = 1) LIMIT 1"},
    {"mysql échappement", Echappement, "SELECT 'C:\\DOSSIER', 'dit \"oui\"'", "SELECT 'C:\\\\DOSSIER', 'dit \\\"oui\\\"'"},
    {"sqlite types", SQLite, "CREATE TABLE T (A COUNTER, B TEXT(20), C MEMO, D DATE)",
     "CREATE TABLE T (A INTEGER, B VARCHAR(20), C TEXT, D DATETIME)"},
    {"sqlite drop index", SQLite, "DROP INDEX I ON T", "DROP INDEX I"},
    {"sqlite mid", SQLite, "SELECT MID(A,2,3) FROM T", "SELECT SUBSTR(A,2,3) FROM T"},
    {"sqlite mid imbriqué", SQLite, "SELECT MID(LEFT(A,5),2,3) FROM T", "SELECT SUBSTR(LEFT(A,5),2,3) FROM T"},
    {"sqlite concaténation", SQLite, "SELECT CONCAT(A, 'x&y', B) FROM T", "SELECT (A|| 'x&y'|| B) FROM T"},
    {"sqlite dateserial", SQLite, "SELECT A FROM T WHERE D = DATEVALUE('31/12/2024')",
     "SELECT A FROM T WHERE D = DATETIME('2024-12-31 00:00:00')"},
    {"sqlite timeserial sur le jour zéro", SQLite, "SELECT TIMESERIAL(9,5,0)", "SELECT DATETIME('1899-12-30 09:05:00')"},
    {"sqlite date et heure", SQLite, "UPDATE T SET D = DATESERIAL(2024, 3, 1) + TIMESERIAL(8, 5, 0)",
     "UPDATE T SET D = DATETIME('2024-03-01 08:05:00')"},
    {"sqlite booléens", SQLite, "UPDATE T SET A = TRUE, B = 'TRUE,' WHERE C =FALSE",
     "UPDATE T SET A = 1, B = 'TRUE,' WHERE C = 0"},
    {"sqlite delete étoile", SQLite, "DELETE * FROM T", "DELETE  FROM T"},
    {"sqlite top généré", SQLiteGeneree, "sELECT TOP 1 * FROM [T] WHERE A = TRUE", "sELECT * FROM [T] WHERE A = 1 LIMIT 1"},
    // Values never become part of the statement, nor lose blanks or characters.
    {"top et from dans des valeurs", SQLiteGeneree, "uPDATE [T] SET [A] = 'x TOP 1',[B] = ' WHERE 1=1 -- FROM ' WHERE K = 1",
     "uPDATE [T] SET [A] = 'x TOP 1',[B] = ' WHERE 1=1 -- FROM ' WHERE K = 1"},
    {"chaîne finie par une barre oblique inverse", SQLiteGeneree, "uPDATE [T] SET [A] = 'C:\\',[B] = 'x  &  y' WHERE K = 1",
     "uPDATE [T] SET [A] = 'C:\\',[B] = 'x  &  y' WHERE K = 1"},
    {"datevalue d'un texte qui n'est pas une date", MySQL, "SELECT A FROM T WHERE D = DATEVALUE('1/1/2024) OR (1=1')",
     "SELECT A FROM T WHERE D = DATEVALUE('1/1/2024) OR (1=1')"},
    {"datevalue d'une colonne", SQLite, "SELECT DATEVALUE(A) FROM T", "SELECT DATEVALUE(A) FROM T"},
    {"guillemets en apostrophes", SQLite, "SELECT A FROM T WHERE B = \"ECR_LIB\" AND C = \"l'an \"\"2\"\"\" AND D = 'x\"y'",
     "SELECT A FROM T WHERE B = 'ECR_LIB' AND C = 'l''an \"2\"' AND D = 'x\"y'"},
    {"deux moins ne font pas un commentaire", SQLite, "UPDATE T SET A = A--1 WHERE B = '--'",
     "UPDATE T SET A = A- -1 WHERE B = '--'"},
};

TEST(AdaptationSQL, RewritesEachJetConstruct)
{
    for (const Cas& cas : Cases)
        EXPECT_EQ(Appliquer(cas.Appliquer, cas.Avant), QString::fromUtf8(cas.Apres)) << cas.Nom;
}

TEST(AdaptationSQL, ExtraireOrdreSkipsBlanksAndParentheses)
{
    EXPECT_EQ(ZUBAdaptationSQL::ExtraireOrdre(QStringLiteral("  ((select A FROM T))")), QStringLiteral("SELECT"));
    EXPECT_EQ(ZUBAdaptationSQL::ExtraireOrdre(QStringLiteral("truncate")), QStringLiteral("TRUNCATE"));
}

TEST(AdaptationSQL, UnsupportedFormsRaiseTheirMessage)
{
    const struct {
        Regle Appliquer;
        const char* Requete;
        const char* Message;
    } erreurs[] = {
        {LikeJet, "WHERE A LIKE 'AB", "AdapterDeclarationLike: Caractère de fermeture pour la déclaration LIKE non trouvé !"},
        {SQLite, "SELECT DATESERIAL(A.AN,1,1) FROM A", "Utilisation d'opérateurs dans la fonction DateSerial non géré !"},
        {SQLite, "SELECT TIMESERIAL(H,0,0)", "Utilisation d'opérateurs dans la fonction TimeSerial non géré !"},
        {MySQL, "SELECT TIMESERIAL(H,0,0)", "Utilisation d'opérateurs dans la fonction TimeSerial non géré !"},
        {SQLite, "SELECT MID(A,2) FROM T", "Utilisation de la fonction MID sans paramètre non géré !"},
    };
    for (const auto& e : erreurs) {
        QString requete = QString::fromUtf8(e.Requete);
        try {
            e.Appliquer(requete);
            ADD_FAILURE() << e.Requete;
        } catch (const Exception& ex) {
            EXPECT_EQ(ex.Message(), QString::fromUtf8(e.Message)) << e.Requete;
        }
    }
}

} // namespace

// The search folds case as QString's case-insensitive comparison does, ASCII or not, and never
// looks inside a quoted string.
TEST(AdaptationSQL, RechercheHorsChainesSansCasse)
{
    struct Cas {
        QString Texte;
        QString Motif;
        qsizetype Attendu;
    };
    const Cas cas[] = {
        {"select a FROM t", "from", 9},
        {"SELECT 'from' FROM t", "From", 14},
        {"SELECT \"FROM\", 1", "from", -1},
        {QString::fromUtf8("UPDATE t SET É = 1"), QString::fromUtf8("é"), 13},
        {QString::fromUtf8("x = '\u212a' AND \u212a = 1"), "k", 12},
        {"A_B", "_b", 1},
        {"abc", "", 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(AdaptationTexte::PosHorsChaines(c.Texte, c.Motif), c.Attendu) << c.Texte.toStdString();
}
