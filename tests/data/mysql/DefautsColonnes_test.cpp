// INSERTs of held rows sent without the columns every row gives their server default: what is
// left out, what is kept, and that the server stores the very same rows either way.

#include "ContexteMySQL.h"

#include "U_DefautsColonnesMySQL.h"

namespace {

struct CasDefaut {
    const char* Colonne;   // the column's definition
    const char* Litteral;  // the row's literal for it
    bool Omise;
};

// Texts as SQL writes them (backslashes doubled once more for C++).
const CasDefaut Cas[] = {
    {"VARCHAR(20) DEFAULT ''", "''", true},
    {"VARCHAR(20) DEFAULT ''", "NULL", false},
    {"VARCHAR(20) DEFAULT ''", "\"\"", true},
    {"VARCHAR(20) NULL DEFAULT NULL", "NULL", true},
    {"VARCHAR(20) NULL DEFAULT NULL", "''", false},
    {"VARCHAR(20) DEFAULT 'NULL'", "NULL", false},
    {"VARCHAR(20) DEFAULT 'NULL'", "'NULL'", true},
    {"VARCHAR(20) DEFAULT 'it''s'", "'it\\'s'", true},
    {"VARCHAR(20) DEFAULT 'it''s'", "'it''s'", true},
    {"VARCHAR(20) DEFAULT 'it''s'", "'its'", false},
    {"VARCHAR(20) DEFAULT 'C:\\\\x'", "'C:\\\\x'", true},
    {"VARCHAR(20) DEFAULT 'C:\\\\x'", "'C:\\x'", false},
    {"VARCHAR(20) DEFAULT 'a\\tb'", "'a\\tb'", true},
    {"VARCHAR(20) DEFAULT '50\\%'", "'50\\%'", true},
    {"VARCHAR(20) DEFAULT '50\\%'", "'50%'", false},
    {"VARCHAR(20) DEFAULT 'été'", "'été'", true},
    {"VARCHAR(20) DEFAULT 'été'", "'ete'", false},
    {"VARCHAR(20) DEFAULT 'ab'", "'a' 'b'", false},
    {"VARCHAR(20) DEFAULT 'ab'", "CONCAT('a', 'b')", false},
    {"VARCHAR(20) DEFAULT '0'", "0", false},
    {"VARCHAR(20) DEFAULT '0'", "'0'", true},
    {"TEXT NULL", "NULL", true},
    {"DECIMAL(19,4) NOT NULL DEFAULT 0", "0", true},
    {"DECIMAL(19,4) NOT NULL DEFAULT 0", "0.00", true},
    {"DECIMAL(19,4) NOT NULL DEFAULT 0", "'0'", false},
    {"DECIMAL(19,4) NOT NULL DEFAULT 0", "-0", false},
    {"DECIMAL(19,4) NOT NULL DEFAULT 0", "0.00001", false},
    {"DECIMAL(19,4) NOT NULL DEFAULT 0", "1", false},
    {"DECIMAL(19,4) NOT NULL DEFAULT 12.5", "012.50", true},
    {"DECIMAL(19,4) NOT NULL DEFAULT -3", "-3.0", true},
    {"DOUBLE DEFAULT 0", "0", true},
    {"DOUBLE DEFAULT 0", "1e0", false},
    {"INT DEFAULT 5", "2+3", false},
    {"TINYINT(1) DEFAULT 0", "FALSE", true},
    {"TINYINT(1) DEFAULT 0", "TRUE", false},
    {"TINYINT(1) DEFAULT 1", "true", true},
    {"INT NOT NULL", "0", false},
    {"INT NULL", "NULL", true},
    {"DATE DEFAULT '0000-00-00'", "'0000-00-00'", true},
    {"DATE DEFAULT '2024-03-01'", "'2024-3-1'", false},
    {"DATETIME DEFAULT '0000-00-00 00:00:00'", "'0000-00-00'", false},
    {"DATETIME DEFAULT '0000-00-00 00:00:00'", "'0000-00-00 00:00:00'", true},
    {"DATETIME NULL DEFAULT CURRENT_TIMESTAMP", "'2024-03-01 08:05:00'", false},
    {"TIMESTAMP NULL DEFAULT '2024-03-01 08:05:00'", "'2024-03-01 08:05:00'", false},
    {"ENUM('x','y') DEFAULT 'y'", "'y'", true},
    {"INT GENERATED ALWAYS AS (id + 1) VIRTUAL", "DEFAULT", false},
};

class DefautsColonnes : public MoteurMySQL {
protected:
    // One table per engine road: T1 gets each statement as written, T2 without its defaults.
    void CreerTablesCas()
    {
        QStringList colonnes{QStringLiteral("id INT PRIMARY KEY")};
        for (std::size_t k = 0; k < std::size(Cas); ++k)
            colonnes << QStringLiteral("c%1 %2").arg(QString::number(k), QString::fromUtf8(Cas[k].Colonne));
        for (const char* table : {"T1", "T2"})
            Lecteur->Executer(QStringLiteral("CREATE TABLE %1 (%2) ENGINE=InnoDB DEFAULT CHARSET=latin1")
                                  .arg(QLatin1StringView(table), colonnes.join(u',')));
    }

    QString Checksum(const char* Table)
    {
        auto resultat = Lecteur->Interroger(QStringLiteral("CHECKSUM TABLE %1 EXTENDED").arg(QLatin1StringView(Table)));
        EXPECT_TRUE(resultat->Suivant());
        return resultat->Texte(1);
    }

    TDefautsColonnesMySQL Defauts;
};

} // namespace

TEST_F(DefautsColonnes, LitterauxComparesAuDefautDeLeurColonneEtLignesStockeesPareilles)
{
    // Not strict, so that the other cases' statements may leave out the column without default.
    Lecteur->Executer(QStringLiteral("SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'STRICT_TRANS_TABLES', '')"));
    // The rows of the other cases take CURRENT_TIMESTAMP in the column whose default it is: one
    // frozen clock for both tables, or a second turning between them would tell them apart.
    Lecteur->Executer(QStringLiteral("SET TIMESTAMP = 1709280300"));
    CreerTablesCas();
    for (std::size_t k = 0; k < std::size(Cas); ++k) {
        const QString litteral = QString::fromUtf8(Cas[k].Litteral);
        const QString instruction = QStringLiteral("INSERT INTO `T%1` (`id`,`c%2`) VALUES (%3,%4), (%5, %4)");
        const QString telle =
            instruction.arg(QStringLiteral("1"), QString::number(k), QString::number(2 * k), litteral, QString::number(2 * k + 1));
        const QString allegee = Defauts.Alleger(
            *Lecteur, instruction.arg(QStringLiteral("2"), QString::number(k), QString::number(2 * k), litteral, QString::number(2 * k + 1)));
        SCOPED_TRACE(QStringLiteral("%1 / %2 -> %3").arg(QString::fromUtf8(Cas[k].Colonne), litteral, allegee).toStdString());
        EXPECT_EQ(!allegee.contains(QStringLiteral("`c%1`").arg(k)), Cas[k].Omise);
        // The same rows given with their literals' places, as a held row's maker keeps them (the
        // first found by its comma, the second's place counted from the end), judged alike.
        const QString ligne1 = u'(' + QString::number(2 * k) + u',' + litteral + u')';
        const QString ligne2 = u'(' + QString::number(2 * k + 1) + QStringLiteral(", ") + litteral + u')';
        const TDefautsColonnesMySQL::TBornes bornes1{{ligne1.size() - 1, litteral.size() + 1}, 1};
        const TDefautsColonnesMySQL::TBornes bornes2{{ligne2.size() - 1, litteral.size() + 2}, 0};
        EXPECT_EQ(Defauts.Alleger(*Lecteur, QStringLiteral("INSERT INTO `T2` (`id`,`c%1`) VALUES ").arg(k),
                                  {{ligne1, &bornes1}, {ligne2, &bornes2}}),
                  allegee);
        Lecteur->Executer(telle);
        Lecteur->Executer(allegee);
    }
    EXPECT_EQ(Checksum("T1"), Checksum("T2"));
    auto differentes = Lecteur->Interroger(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM T1 UNION SELECT * FROM T2) u"));
    ASSERT_TRUE(differentes->Suivant());
    EXPECT_EQ(differentes->Texte(0).toInt(), 2 * static_cast<int>(std::size(Cas)));
}

TEST_F(DefautsColonnes, ColonneGardeeDesQuUneLigneNeDonnePasSonDefautEtInstructionsNonLuesInchangees)
{
    Lecteur->Executer(QStringLiteral("CREATE TABLE T (id INT PRIMARY KEY, a VARCHAR(5) DEFAULT '', b INT DEFAULT 0)"));
    const struct {
        const char* Instruction;
        const char* Envoyee;  // nullptr: unchanged
    } cas[] = {
        {"INSERT INTO `T` (`id`,`a`,`b`) VALUES (1,'',0), (2,'x',0)", "INSERT INTO `T` (`id`,`a`) VALUES (1,''), (2,'x')"},
        {"insert into T (id, a, b) values (1, '', 0),(2,'',0)", "insert into T (`id`) VALUES (1), (2)"},
        // Kept literals are written without the blanks around them, side by side or not.
        {"INSERT INTO `T` (`id`,`a`,`b`) VALUES ( 1 ,'x',0), (2 , 'y' ,0),(3,'z', 0 )",
         "INSERT INTO `T` (`id`,`a`) VALUES (1,'x'), (2,'y'), (3,'z')"},
        // Never every column.
        {"INSERT INTO `T` (`a`,`b`) VALUES ('',0)", "INSERT INTO `T` (`a`) VALUES ('')"},
        {"INSERT INTO `T` (`id`,`a`,`b`) VALUES (1,'',0) ON DUPLICATE KEY UPDATE b = 1", nullptr},
        {"INSERT INTO `T` (`id`,`a`,`b`) VALUES (1,'',0), (2,'')", nullptr},
        {"INSERT INTO `T` (`id`,`a`,`b`) VALUES (1,'' /* , */,0)", nullptr},
        {"INSERT INTO `T` (`id`,`a`,`b`) VALUES (1,'\\',0)", nullptr},
        {"INSERT INTO `T` (`id`,`a`,`b`) SELECT 1, '', 0", nullptr},
        {"INSERT INTO `autre`.`T` (`id`,`a`,`b`) VALUES (1,'',0)", nullptr},
        {"INSERT INTO `Inconnue` (`id`,`a`) VALUES (1,'')", nullptr},
    };
    for (const auto& c : cas) {
        const QString instruction = QString::fromUtf8(c.Instruction);
        EXPECT_EQ(Defauts.Alleger(*Lecteur, instruction), c.Envoyee ? QString::fromUtf8(c.Envoyee) : instruction)
            << c.Instruction;
    }
}

// The defaults are kept while the statements sent cannot change a column; anything else sent by
// any connection has them read again.
TEST(DefautsColonnesSansServeur, SeulsLecturesEcrituresEtPointsGardentLesDefauts)
{
    const struct {
        const char* Envoi;
        bool Oublie;
    } cas[] = {
        {"SELECT 1", false},
        {"INSERT INTO T (id) VALUES (9);SAVEPOINT p;RELEASE SAVEPOINT p", false},
        {"  (SELECT ';ALTER TABLE T') ; update T set c = 'a\\\\';DELETE FROM T", false},
        {"START TRANSACTION;ROLLBACK TO SAVEPOINT p; COMMIT;", false},
        {"SELECT 1; DROP TABLE IF EXISTS Z", true},
        {"ALTER TABLE T ADD COLUMN d INT", true},
        {"SET @a = 1", true},
        {"/* x */ SELECT 1", true},
        {"SELECT 1 -- x\n; CREATE TABLE Z (i INT)", true},
        {"SELECT 'x\\\\'; DROP TABLE T", true},
        {"SELECT 'x", true},
        {"SELECT 1;;", true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TDefautsColonnesMySQL::NoterEnvoi(QString::fromUtf8(c.Envoi)), c.Oublie) << c.Envoi;
}

TEST_F(DefautsColonnes, DefautChangeParUneConnexionLuDeNouveau)
{
    Lecteur->Executer(QStringLiteral("CREATE TABLE T (id INT PRIMARY KEY, c VARCHAR(5) DEFAULT 'x')"));
    const QString instruction = QStringLiteral("INSERT INTO `T` (`id`,`c`) VALUES (1,'x')");
    const QString allegee = QStringLiteral("INSERT INTO `T` (`id`) VALUES (1)");
    ASSERT_EQ(Defauts.Alleger(*Lecteur, instruction), allegee);
    Admin->Executer(QStringLiteral("ALTER TABLE %1.T ALTER COLUMN c SET DEFAULT 'y'").arg(Schema));
    EXPECT_EQ(Defauts.Alleger(*Lecteur, instruction), instruction);
    Lecteur->Executer(QStringLiteral("ALTER TABLE T ALTER COLUMN c SET DEFAULT 'x'"));
    EXPECT_EQ(Defauts.Alleger(*Lecteur, instruction), allegee);
}
