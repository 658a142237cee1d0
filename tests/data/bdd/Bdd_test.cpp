// The database helper on real Jet and SQLite files: statements, wildcard unescaping, literals and
// refused names, existence tests, counts with the record cache, single values, SQL files,
// temporary tables, records and connections.
#include "ContexteFichier.h"
#include "TexteNombre.h"

#include "Exceptions.h"
#include "TDateTime.h"
#include "U_ZUBDAL.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ValeursCopieWeb.h"
#include "U_ZUBValSQL.h"

#include <QFile>

// Adds nothing to the shared base; it gives these tests their own suite name, run on the same
// engines as the batch copy.
template <class Moteur>
class Bdd : public BaseFichier<Moteur> {};
TYPED_TEST_SUITE(Bdd, MoteursFichiers, NomsMoteurs);

// ---- wildcard unescaping: only the values of an INSERT and the SET part of an UPDATE

TEST(BddRequete, EchappementsRetiresSelonLOrdre)
{
    struct Cas {
        const char* Requete;
        const char* Attendu;
    };
    // Leading blanks are dropped and the case of the statement is kept. An UPDATE is cut at WHERE:
    // "x[*]" becomes "x*" while "y[*]" in the condition keeps its brackets, which make the star an
    // ordinary character for LIKE. An UPDATE containing a sub-SELECT is left whole, its SET part
    // included.
    const Cas cas[] = {
        {"INSERT INTO T (A) VALUES (\"a[*]b[#]c[?]\")", "INSERT INTO T (A) VALUES (\"a*b#c?\")"},
        {"   insert into T (A) VALUES (\"[*]\")", "insert into T (A) VALUES (\"*\")"},
        {"UPDATE T SET A = \"x[*]\" WHERE B LIKE \"y[*]\"", "UPDATE T SET A = \"x*\" WHERE B LIKE \"y[*]\""},
        {"UPDATE T SET A = \"[*]\"", "UPDATE T SET A = \"*\""},
        {"UPDATE T SET A = \"[*]\" WHERE B IN (SELECT B FROM U WHERE C = 1)",
         "UPDATE T SET A = \"[*]\" WHERE B IN (SELECT B FROM U WHERE C = 1)"},
        {"SELECT * FROM T WHERE A LIKE \"[*]\"", "SELECT * FROM T WHERE A LIKE \"[*]\""},
    };
    for (const Cas& c : cas) {
        // The alias need not exist: with false the query is not opened, and the test looks at its
        // text alone.
        const auto requete = ZUBBdd::CreerRequete(QStringLiteral("DB_ABSENTE"), QString::fromUtf8(c.Requete), false);
        EXPECT_EQ(requete->SQL().join(QString()), QString::fromUtf8(c.Attendu)) << c.Requete;
    }
}

TEST(BddRequete, ExtraireOrdre)
{
    // Blanks and opening parentheses before the first word are skipped, and the word comes back in
    // capitals, so callers can compare it directly.
    EXPECT_EQ(ZUBBdd::ExtraireOrdre(QStringLiteral("  ((select * FROM T")), QStringLiteral("SELECT"));
    EXPECT_EQ(ZUBBdd::ExtraireOrdre(QStringLiteral("update T SET A = 1")), QStringLiteral("UPDATE"));
    EXPECT_EQ(ZUBBdd::ExtraireOrdre(QString()), QString());
}

TEST(BddRequete, DateMySQLSansZeros)
{
    // Month and day are written without padding: 3 and 5, not 03 and 05.
    EXPECT_EQ(ZUBBdd::TDateTimeToStr(EncodeDate(2024, 3, 5)), QStringLiteral("DATE('2024-3-5')"));
}

// The web copy's text literals, written apart or at the end of a row being built: each
// backslash and double quote doubled, a field's trailing blanks and control characters (NUL
// included) dropped but a lone blank kept, nothing else touched; the row's own text before the
// value (", " included) is left as it was.
TEST(ValeursCopieWeb, LitterauxTexteEtChamp)
{
    // Expected literals include their surrounding quotes. Texte keeps trailing blanks, Champ drops
    // them.
    struct Cas {
        QString Valeur;
        QString Texte;   // TexteCopieWeb
        QString Champ;   // TexteChampCopieWeb
    };
    const QChar nul(u'\0');
    const Cas cas[] = {
        {QString(), QStringLiteral("\"\""), QStringLiteral("\"\"")},
        {QStringLiteral(" "), QStringLiteral("\" \""), QStringLiteral("\" \"")},
        {QStringLiteral("  "), QStringLiteral("\"  \""), QStringLiteral("\"\"")},
        {QStringLiteral(" a \t "), QStringLiteral("\" a \t \""), QStringLiteral("\" a\"")},
        {QStringLiteral("C:\\dossier\\"), QStringLiteral("\"C:\\\\dossier\\\\\""), QStringLiteral("\"C:\\\\dossier\\\\\"")},
        {QStringLiteral("R\"1\" \\"), QStringLiteral("\"R\"\"1\"\" \\\\\""), QStringLiteral("\"R\"\"1\"\" \\\\\"")},
        {QStringLiteral("l'eau %1"), QStringLiteral("\"l'eau %1\""), QStringLiteral("\"l'eau %1\"")},
        {QStringLiteral("a") + nul + QStringLiteral("b") + nul, QStringLiteral("\"a") + nul + QStringLiteral("b") + nul + u'"',
         QStringLiteral("\"a") + nul + QStringLiteral("b\"")},
        {QStringLiteral("Ærø € 日本\u00A0 "), QStringLiteral("\"Ærø € 日本\u00A0 \""), QStringLiteral("\"Ærø € 日本\u00A0\"")},
    };
    for (const Cas& c : cas) {
        // Names the value in any failure below, since the loop shares its checks between cases.
        SCOPED_TRACE(c.Valeur.toStdString());
        EXPECT_EQ(TexteCopieWeb(c.Valeur), c.Texte);
        EXPECT_EQ(TexteChampCopieWeb(c.Valeur), c.Champ);
        // The start of the row ends with a blank on purpose: trimming must stop at the start of
        // the value, even an empty one, and not eat into ", ".
        QString rang = QStringLiteral("(1, ");
        // The two appended literals follow each other without a separator, so the expected row is
        // simply the start, then Texte, then Champ.
        AjouterTexteCopieWeb(rang, c.Valeur);
        AjouterTexteChampCopieWeb(rang, c.Valeur);
        EXPECT_EQ(rang, QStringLiteral("(1, ") + c.Texte + c.Champ);
    }
}

TYPED_TEST(Bdd, InsertionAvecEtoileEchappeeStockeLEtoile)
{
    // The brackets belong to the statement's text, not to the data: the row must hold a plain
    // star.
    ZUBBdd::ExecuterSQL(Alias, QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES (\"C1\", \"100[*] net\")"));
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(Alias, QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"),
                                              QStringLiteral("C1"), QStringLiteral("CPT_LIB")),
              QStringLiteral("100* net"));
}

// ---- values and names placed into statements

TYPED_TEST(Bdd, ValeursTexteEchappeesEtNomsRefuses)
{
    // Gathers characters that can have a meaning in SQL text or patterns: double quote,
    // apostrophe, ampersand, backslash and percent.
    const QString libelle = QStringLiteral("Dupont \"fils\" & l'associé \\ 50%");
    this->AjouterCompte(QStringLiteral("C1"), QStringLiteral("Simple"));
    // No WHERE is needed, as C1 is the only row. The literal is written in Jet form for both
    // engines.
    ZUBBdd::ExecuterSQL(*this->Base, QStringLiteral("UPDATE COMPTE SET CPT_LIB = ") + ZUBValSQLJet::Texte(libelle));

    // The null pointer stands for the call by alias, so one loop covers both overloads.
    for (TZUBDataBase* parObjet : {static_cast<TZUBDataBase*>(nullptr), this->Base.get()}) {
        const bool existe = parObjet ? ZUBBdd::ExisteValeur(*parObjet, QStringLiteral("COMPTE"), QStringLiteral("CPT_LIB"), libelle)
                                     : ZUBBdd::ExisteValeur(Alias, QStringLiteral("COMPTE"), QStringLiteral("CPT_LIB"), libelle);
        EXPECT_TRUE(existe);
    }
    // Finding the row by its label shows that the value was stored and searched for in the same
    // form.
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(Alias, QStringLiteral("COMPTE"), QStringLiteral("CPT_LIB"), libelle,
                                              QStringLiteral("CPT_CODE")),
              QStringLiteral("C1"));
    // A value that would end the literal and widen the condition finds nothing.
    EXPECT_FALSE(ZUBBdd::ExisteValeur(Alias, QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"),
                                      QStringLiteral("X\") OR (1 = 1) OR (CPT_CODE = \"")));
    // A value can be turned into a literal, but a table or field name cannot, so a name carrying
    // more than a name raises an exception. The same goes for the field to read, below.
    EXPECT_THROW(ZUBBdd::ExisteValeur(Alias, QStringLiteral("COMPTE WHERE 1 = 1 --"), QStringLiteral("CPT_CODE"), 1),
                 TZUBDALException);
    EXPECT_THROW(ZUBBdd::RecupererValeurChampStr(*this->Base, QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"), 1,
                                                 QStringLiteral("CPT_LIB FROM COMPTE;")),
                 TZUBDALException);
}

// ---- existence tests

TYPED_TEST(Bdd, ExistenceDeTablesValeursEtClauses)
{
    this->AjouterCompte(QStringLiteral("C1"), QStringLiteral("Banque"), 7);
    EXPECT_TRUE(ZUBBdd::ExisteTable(Alias, QStringLiteral("COMPTE")));
    EXPECT_TRUE(ZUBBdd::ExisteTable(Alias, QStringLiteral("CIBLE"))) << "an empty table exists";
    EXPECT_FALSE(ZUBBdd::ExisteTable(Alias, QStringLiteral("ABSENTE")));
    // ExisteTable answers false for such a name instead of throwing, unlike ExisteValeur.
    EXPECT_FALSE(ZUBBdd::ExisteTable(Alias, QStringLiteral("COMPTE]; DROP TABLE [COMPTE")));
    // The table is declared in capitals: the search ignores case.
    EXPECT_TRUE(ZUBBdd::ExisteTable(*this->Base, QStringLiteral("compte")));
    EXPECT_FALSE(ZUBBdd::ExisteTable(*this->Base, QStringLiteral("ABSENTE")));

    EXPECT_TRUE(ZUBBdd::ExisteValeur(Alias, QStringLiteral("COMPTE"), QStringLiteral("CPT_NUM"), 7));
    EXPECT_FALSE(ZUBBdd::ExisteValeur(*this->Base, QStringLiteral("COMPTE"), QStringLiteral("CPT_NUM"), 8));
    // The clause is passed with its own WHERE, and the Jet wildcard * works on both engines.
    EXPECT_TRUE(ZUBBdd::ExisteClause(Alias, QStringLiteral("COMPTE"), QStringLiteral("WHERE CPT_LIB LIKE \"Ban*\"")));
    // The stored number is 7, so the strict comparison finds nothing.
    EXPECT_FALSE(ZUBBdd::ExisteClause(*this->Base, QStringLiteral("COMPTE"), QStringLiteral("WHERE CPT_NUM > 7")));
}

// ---- counts

TYPED_TEST(Bdd, CompteParLaBaseQuandLaCopieEnCacheEstVide)
{
    // Opened while COMPTE is still empty, which leaves an empty copy of it in the database
    // object's cache.
    auto table = this->Table(QStringLiteral("COMPTE"), mcPartiel);
    table->Open();
    int idx = -1;
    // Without a cached copy the counts below would prove nothing, so the test stops here if there
    // is none.
    ASSERT_TRUE(this->Base->TableIndexEnCache(QStringLiteral("COMPTE"), idx));
    // Written behind the cached copy: an empty copy must not be taken for an empty table.
    this->AjouterCompte(QStringLiteral("C1"), QStringLiteral("Un"));
    this->AjouterCompte(QStringLiteral("C2"), QStringLiteral("Deux"));
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(Alias, QStringLiteral("COMPTE")), 2);
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("COMPTE")), 2);
    // Counting a query sees the rows added since as well.
    EXPECT_EQ(ZUBBdd::CompterNbEnregRequete(Alias, QStringLiteral("SELECT * FROM COMPTE WHERE CPT_CODE = \"C2\"")), 1);
    EXPECT_EQ(ZUBBdd::CompterNbEnregRequete(*this->Base, QStringLiteral("SELECT * FROM COMPTE")), 2);

    // A closed table is counted in the database, an open one in memory.
    auto fermee = this->Table(QStringLiteral("COMPTE"));
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*fermee), 2);
    EXPECT_FALSE(ZUBBdd::EstTableVide(*fermee));
    // This table was opened before the insertions and has not been refreshed, so its own count is
    // still 0 while the database holds 2.
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*table), 0);
}

// ---- single values

TYPED_TEST(Bdd, ValeursUniques)
{
    // The amount is written with a point because it goes into SQL text; StrToCurr below takes a
    // comma. The flags differ in case to check that reading them ignores it.
    this->AjouterCompte(QStringLiteral("C1"), QStringLiteral("Un"), 42, QStringLiteral("1234.5678"), QStringLiteral("vrai"));
    this->AjouterCompte(QStringLiteral("C2"), QStringLiteral("Deux"), 0, QStringLiteral("0"), QStringLiteral("FAUX"));
    // Leaves C2 without a number, to compare a null value with a missing row.
    ZUBBdd::ExecuterSQL(Alias, QStringLiteral("UPDATE COMPTE SET CPT_NUM = NULL WHERE CPT_CODE = \"C2\""));
    const QString compte = QStringLiteral("COMPTE");
    const QString code = QStringLiteral("CPT_CODE");

    EXPECT_EQ(ZUBBdd::RecupererValeurChampInteger(Alias, compte, code, QStringLiteral("C1"), QStringLiteral("CPT_NUM")), 42);
    // A null number and, on the next line, a missing row both give 0: a caller that must tell them
    // apart has to test existence first.
    EXPECT_EQ(ZUBBdd::RecupererValeurChampInteger(*this->Base, compte, code, QStringLiteral("C2"), QStringLiteral("CPT_NUM")), 0);
    EXPECT_EQ(ZUBBdd::RecupererValeurChampInteger(Alias, compte, code, QStringLiteral("ZZ"), QStringLiteral("CPT_NUM")), 0);
    // The key may be a number, and the field read may be the key field itself.
    EXPECT_EQ(ZUBBdd::RecupererValeurChampInteger(*this->Base, compte, QStringLiteral("CPT_NUM"), 42, QStringLiteral("CPT_NUM")), 42);
    // "Un" is no number: the conversion error reaches the caller and is not turned into 0.
    EXPECT_THROW(ZUBBdd::RecupererValeurChampInteger(Alias, compte, code, QStringLiteral("C1"), QStringLiteral("CPT_LIB")),
                 EConvertError);

    // The four decimals survive the round trip, as an exact Currency and not as a rounded
    // floating-point value.
    EXPECT_EQ(ZUBBdd::RecupererValeurChampCurr(Alias, compte, code, QStringLiteral("C1"), QStringLiteral("CPT_SOLDE")),
              StrToCurr(QStringLiteral("1234,5678")));
    EXPECT_EQ(ZUBBdd::RecupererValeurChampCurr(*this->Base, compte, code, QStringLiteral("ZZ"), QStringLiteral("CPT_SOLDE")),
              Currency());
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(*this->Base, compte, code, QStringLiteral("ZZ"), QStringLiteral("CPT_LIB")),
              QString());
    EXPECT_TRUE(ZUBBdd::ValeurEstChampBoolean(Alias, compte, code, QStringLiteral("C1"), QStringLiteral("CPT_ACTIF")));
    EXPECT_FALSE(ZUBBdd::ValeurEstChampBoolean(Alias, compte, code, QStringLiteral("C2"), QStringLiteral("CPT_ACTIF")));
    // Key "0" with value 0: any row answers.
    EXPECT_FALSE(ZUBBdd::RecupererValeurChampStr(*this->Base, compte, QStringLiteral("0"), 0, QStringLiteral("CPT_CODE")).isEmpty());
}

// ---- statements

TYPED_TEST(Bdd, InsertionRenvoieLeCompteurEtRefuseUnAutreOrdre)
{
    // With true as last argument the call returns the counter given to the new row, which serves
    // below to find it by JNL_ID.
    const int premier = ZUBBdd::ExecuterSQLInsert(Alias, QStringLiteral("INSERT INTO JOURNAL (JNL_CODE) VALUES (\"AC\")"), true);
    // The leading blank and lower case check that the statement is still recognised as an INSERT.
    const int second = ZUBBdd::ExecuterSQLInsert(Alias, QStringLiteral(" insert INTO JOURNAL (JNL_CODE) VALUES (\"VE\")"), true);
    EXPECT_EQ(second, premier + 1);
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(Alias, QStringLiteral("JOURNAL"), QStringLiteral("JNL_ID"), second,
                                              QStringLiteral("JNL_CODE")),
              QStringLiteral("VE"));
    try {
        // The kind of statement is checked even when no counter is asked for.
        ZUBBdd::ExecuterSQLInsert(Alias, QStringLiteral("UPDATE JOURNAL SET JNL_LIB = \"x\""), false);
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ExecuterSQLInsert: Requête ne correspond pas à une requête d'insertion !"));
    }
}

TYPED_TEST(Bdd, FichierSQLContinueApresUneErreur)
{
    const QString fichier = this->Dossier() + QStringLiteral("/script.sql");
    QFile f(fichier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script mixes a comment, a statement over two lines, an empty line, an INSERT into a
    // missing table, the byte E9 and a last statement without a semicolon.
    f.write("-- script d'essai\r\n"
            "INSERT INTO COMPTE (CPT_CODE, CPT_LIB)\r\n"
            "   VALUES (\"S1\", \"Premier\");\r\n"
            "\r\n"
            "INSERT INTO ABSENTE (A) VALUES (1);\r\n"
            "INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES (\"S3\", \"Caf\xe9\");\r\n"
            "INSERT INTO COMPTE (CPT_CODE) VALUES (\"S4\")\r\n");
    // Closed before the script is run, so that the buffered text is on disk when it is read.
    f.close();

    QString erreurs;
    ZUBBdd::ExecuterRequeteFichier(this->Base.get(), fichier, erreurs);
    EXPECT_FALSE(erreurs.isEmpty());
    // Several messages would be separated by line ends; the failure of ABSENTE is the only one
    // expected.
    EXPECT_FALSE(erreurs.contains(QStringLiteral("\r\n"))) << "one message only: " << erreurs.toStdString();
    // The two rows are S1 and S3. S4 has no closing semicolon: it is not run, and no error reports
    // it.
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("COMPTE")), 2);
    // The script is read in a single-byte encoding: E9 comes back as é, where a UTF-8 reading
    // would find an invalid sequence.
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(Alias, QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"),
                                              QStringLiteral("S3"), QStringLiteral("CPT_LIB")),
              QStringLiteral("Café"));

    // A missing file is reported through erreurs, whose earlier content is replaced; a null
    // database, below, throws instead.
    ZUBBdd::ExecuterRequeteFichier(this->Base.get(), this->Dossier() + QStringLiteral("/absent.sql"), erreurs);
    EXPECT_EQ(erreurs, QStringLiteral("Fichier \"%1/absent.sql\" non trouvé !").arg(this->Dossier()));
    EXPECT_THROW(ZUBBdd::ExecuterRequeteFichier(nullptr, fichier, erreurs), TZUBDALException);
}

TYPED_TEST(Bdd, TablesTemporaires)
{
    ZUBBdd::ExecuterSQL(*this->Base, QStringLiteral("CREATE TABLE TMP_ESSAI (A INTEGER)"));
    // The form taking an alias checks the name before dropping: the lower-case spelling is refused
    // although the table exists, and so is a name followed by further SQL.
    EXPECT_THROW(ZUBBdd::DetruireTableTemp(Alias, QStringLiteral("tmp_essai")), EDetruireTableTemp);
    EXPECT_THROW(ZUBBdd::DetruireTableTemp(Alias, QStringLiteral("TMP_ESSAI; DROP TABLE COMPTE")), EDetruireTableTemp);
    EXPECT_TRUE(ZUBBdd::DetruireTableTemp(Alias, QStringLiteral("TMP_ESSAI")));
    EXPECT_FALSE(ZUBBdd::ExisteTable(Alias, QStringLiteral("TMP_ESSAI")));
    // The object form drops a table only if it exists, whatever its name.
    EXPECT_NO_THROW(ZUBBdd::DetruireTableTemp(*this->Base, QStringLiteral("TMP_ESSAI")));
    // COMPTE must have survived the refused call that carried its DROP.
    EXPECT_TRUE(ZUBBdd::ExisteTable(Alias, QStringLiteral("COMPTE")));
    EXPECT_TRUE(ZUBBdd::ExisteTable(Alias, QStringLiteral("CIBLE"))) << "an empty table exists";
}

// ---- records

TYPED_TEST(Bdd, EnregistrementsAjoutesValidesSupprimes)
{
    auto table = this->Table(QStringLiteral("COMPTE"));
    table->Open();
    ZUBBdd::AjouterEnreg(*table);
    table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C1"));
    ZUBBdd::ValiderEnreg(*table);
    ZUBBdd::AjouterEnreg(*table);
    table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C1"));
    // The refused post leaves the insertion pending, with its values.
    EXPECT_ANY_THROW(ZUBBdd::ValiderEnreg(*table));  // the key exists
    ZUBBdd::SupprimerEnreg(*table);                  // cancels the insertion
    EXPECT_EQ(table->State(), dsBrowse);

    // Once the insertion is cancelled, C1 is the current record again and is the one edited.
    ZUBBdd::EditerEnreg(*table);
    table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Modifié"));
    ZUBBdd::ValiderEnreg(*table);
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(Alias, QStringLiteral("COMPTE"), QStringLiteral("CPT_CODE"),
                                              QStringLiteral("C1"), QStringLiteral("CPT_LIB")),
              QStringLiteral("Modifié"));

    ZUBBdd::AjouterEnreg(*table);
    table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C2"));
    ZUBBdd::ValiderEnreg(*table);
    // Moves explicitly to C2, so that the deletion below does not depend on where the post left
    // the table.
    ZUBBdd::AllerDernierEnreg(*table);
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C2"));
    ZUBBdd::SupprimerEnreg(*table);
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("COMPTE")), 1);

    ZUBBdd::ViderTable(*table);
    // Emptying must not close the table; the count that follows checks the database itself.
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("COMPTE")), 0);
}

TYPED_TEST(Bdd, EditionEssayeeSansLeverNiBoucler)
{
    this->AjouterCompte(QStringLiteral("C1"), QStringLiteral("Un"));
    auto table = this->Table(QStringLiteral("COMPTE"));
    table->Open();
    int essais = 0;
    // Throws at each try, as a record held by someone else would.
    table->Events().BeforeEdit = [&essais](TMemDataSet&) {
        ++essais;
        throw TZUBDALException(QStringLiteral("Enregistrement verrouillé"));
    };
    // The second argument is the number of tries. When they are used up, EditerEnreg returns
    // without an error, so a caller must look at State() before writing to fields.
    EXPECT_NO_THROW(ZUBBdd::EditerEnreg(*table, 3, 1));
    EXPECT_EQ(essais, 3);
    EXPECT_EQ(table->State(), dsBrowse);
    ZUBBdd::EditerEnreg(*table, 0, 1);
    // Zero tries means none at all: the handler is not called and the count stays at 3.
    EXPECT_EQ(essais, 3);

    // The third try succeeds.
    essais = 0;
    table->Events().BeforeEdit = [&essais](TMemDataSet&) {
        if (++essais < 3)
            throw TZUBDALException(QStringLiteral("Enregistrement verrouillé"));
    };
    // Five tries are allowed, but the loop stops at the first success: two refusals, then the
    // third call passes.
    ZUBBdd::EditerEnreg(*table, 5, 0);
    EXPECT_EQ(essais, 3);
    EXPECT_EQ(table->State(), dsEdit);
    // Drops the edit before the table goes away; nothing is meant to be written.
    table->Cancel();
}

TYPED_TEST(Bdd, RequeteRafraichieRevientSurLaMemeValeur)
{
    for (const char* code : {"A1", "B2", "C3"})
        this->AjouterCompte(QString::fromLatin1(code), QStringLiteral("x"));
    auto requete = ZUBBdd::CreerRequete(Alias, QStringLiteral("SELECT CPT_CODE, CPT_LIB FROM COMPTE ORDER BY CPT_CODE"), true);
    // Moves from A1 to B2, the record to come back to.
    requete->Next();
    ZUBBdd::ExecuterSQL(Alias, QStringLiteral("DELETE FROM COMPTE WHERE CPT_CODE = \"A1\""));
    // The position is found again by value, not by rank: B2 was second and is now first, and
    // staying on the second row would give C3.
    ZUBBdd::RafraichirRequete(*requete, QStringLiteral("CPT_CODE"));
    EXPECT_EQ(requete->RecordCount(), 2);
    EXPECT_EQ(requete->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("B2"));
}

TYPED_TEST(Bdd, TablesRafraichiesEtBloquees)
{
    auto table = this->Table(QStringLiteral("COMPTE"));
    table->Open();
    auto fermee = this->Table(QStringLiteral("CIBLE"));
    this->AjouterCompte(QStringLiteral("C1"), QStringLiteral("Un"));
    // One call covers both cases: the open table is read again and sees C1, while the closed one
    // is opened.
    ZUBBdd::RafraichirTables({table.get(), fermee.get()});
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_TRUE(fermee->Active());

    fermee->Close();
    // A closed table has no edit to wait for.
    ZUBBdd::BloquerTables({table.get(), fermee.get()});
    ZUBBdd::DebloquerTables({table.get(), fermee.get()});
}

// A fast-opened table not read yet stays unread; its first reading sees the new rows and not
// the database's cached copy of the table.
TYPED_TEST(Bdd, TableNonLueRafraichieALaPremiereLecture)
{
    // Reading the empty table first puts an empty copy in the cache, which the later reading must
    // not be served from.
    auto lue = this->Table(QStringLiteral("COMPTE"));
    lue->Open();
    ASSERT_EQ(lue->RecordCount(), 0);
    auto differee = this->Table(QStringLiteral("COMPTE"));
    differee->FastOpen();
    this->AjouterCompte(QStringLiteral("C1"), QStringLiteral("Un"));
    ZUBBdd::RafraichirTables({differee.get()});
    // Must come before IsEmpty, which triggers the first reading and would change the answer.
    EXPECT_FALSE(differee->TableChargee());
    EXPECT_FALSE(differee->IsEmpty());
    EXPECT_EQ(differee->RecordCount(), 1);
}

// ---- connections

TYPED_TEST(Bdd, ConnexionSelonLeChemin)
{
    const QString chemin = this->Dossier() + QStringLiteral("/D_COMPTA.MDB");
    JetConnexion fichier;
    ASSERT_TRUE(fichier.Ouvrir(chemin, true));
    // Released before CreerConnexion uses the same path.
    fichier.Fermer();
    auto jet = ZUBBdd::CreerConnexion(chemin, QStringLiteral("DB_ESSAI_JET"), false);
    // The structure name comes from the file's name, D_COMPTA, and not from the alias.
    EXPECT_EQ(jet->NomFichierStruct(), QStringLiteral("DB_D_COMPTA.STRUCT"));
    // The path decides the engine: .MDB gives Jet here and .DB gives SQLite below.
    EXPECT_EQ(TypeMoteurDe(*jet->Moteur()), TTypeMoteurZUB::Jet);
    EXPECT_FALSE(jet->Connected());
    // Comparing addresses shows that the alias leads to this very object and not to a second one
    // on the same file.
    EXPECT_EQ(&ZUBBdd::ObtenirDataBase(QStringLiteral("DB_ESSAI_JET")), jet.get());

    auto sqlite = ZUBBdd::CreerConnexion(this->Dossier() + QStringLiteral("/TEMP.DB"), QStringLiteral("DB_ESSAI_SQLITE"), true);
    EXPECT_TRUE(sqlite->Connected());
    EXPECT_EQ(TypeMoteurDe(*sqlite->Moteur()), TTypeMoteurZUB::SQLite);
    try {
        // The alias is known, but ObtenirDataBase hands out Jet databases alone; its message
        // differs from that of an unknown alias, checked next.
        ZUBBdd::ObtenirDataBase(QStringLiteral("DB_ESSAI_SQLITE"));
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Moteur ne correspond pas à un moteur Jet !"));
    }
    try {
        ZUBBdd::ObtenirDataBase(QStringLiteral("DB_INCONNUE"));
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Base de données \"DB_INCONNUE\" manquante !"));
    }
}
