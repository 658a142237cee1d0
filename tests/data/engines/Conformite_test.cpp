// The conformance suite of every engine run on the Jet and the SQLite engines, then what both
// file engines owe their callers beyond it (their files, their transactions, their SQLite-side
// reading), run on each.

#include "ContexteMoteur.h"
#include "ConformiteMoteurs.h"

// Runs the shared conformance suite on both file contexts, then declares the tests that need a
// real file behind the engine. They write through Moteur() and mostly judge the result through
// LireHorsMoteur, which opens a second connection on the same file, so they see what was really
// committed and not what the engine remembers. The tables ECRITURE and LIGNE come from the
// fixture's SetUp, anew for each test, so row counts and counters start from an empty database.
INSTANTIATE_TYPED_TEST_SUITE_P(Fichiers, Conformite, MoteursFichiers);

// This must come before the first TYPED_TEST of the suite. Members are reached through this-> in
// the tests because the fixture's base class depends on the context type.
TYPED_TEST_SUITE(MoteurFichier, MoteursFichiers);

// Rewrites one row with texts that look like SQL and checks that they come back character for
// character, while a second row serves as a witness.
TYPED_TEST(MoteurFichier, ValeursQuiRessemblentADuSQLEcritesTellesQuelles)
{
    const struct {
        QString Libelle;
        QString Reference;
    } cas[] = {
        // TOP before a FROM, both inside values: no LIMIT may be made of them.
        {QStringLiteral("x TOP 1"), QStringLiteral(" WHERE 1=1 -- FROM ")},
        // A literal ending in a backslash is whole: the next one keeps its blanks and its "&".
        {QStringLiteral("C:\\DOSSIER\\"), QStringLiteral("a  &  b = NULL")},
        {QStringLiteral("DATEVALUE('1/1/2024')"), QStringLiteral("l'\"%Q%\" *?[#]")},
        // SQLite's reader stops at the NUL character: the text is still written whole.
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), QString(QChar(u'\0'))},
    };
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    const qint64 premier = this->AjouterEcriture(table, QStringLiteral("premier"));
    this->AjouterEcriture(table, QStringLiteral("second"));
    this->Moteur().OuvrirTable(table);
    // Modifier writes the current record, so the cursor has to be put back on the first row: the
    // last insert was "second".
    ASSERT_TRUE(table.Locate(QStringLiteral("ECR_CODE"), {Variant(static_cast<long long>(premier))}));
    for (const auto& c : cas) {
        table.Edit();
        table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(c.Libelle);
        table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(c.Reference);
        // The order is Edit, set the fields, Modifier, Post: Modifier reads the new values from
        // the record being edited, so it has to run before Post closes the edit.
        this->Moteur().Modifier(table, QStringLiteral("ECR_LIB,ECR_REF"), {}, {});
        table.Post();
        // LireHorsMoteur returns a single cell, hence the join of both columns in SQL. In the NUL
        // case the expected text has five characters: a, NUL, b, the bar, NUL. A text cut at the
        // first NUL would leave fewer.
        EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT ECR_LIB || '|' || ECR_REF FROM ECRITURE WHERE ECR_CODE = %1")
                                           .arg(premier)),
                  c.Libelle + u'|' + c.Reference);
        // AjouterEcriture gave the witness the reference R1. An UPDATE that lost its condition on
        // the key would change this row too and the count would fall to 0.
        EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM ECRITURE WHERE ECR_LIB = 'second' AND ECR_REF = 'R1'")),
                  QStringLiteral("1"));
    }
}

// Checks that a counter read back after an insert belongs to the inserting connection, first with
// two writers taking turns, then with a row slipped in by a trigger.
TYPED_TEST(MoteurFichier, DeuxEcrivainsAlternesRelisentChacunLeurLigne)
{
    // A second database on the same file: on SQLite its own connection; a Jet file shares its
    // connection between aliases, so the second writer there is a connection of its own.
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    JetConnexion autre;
    // With translation off, the statements below are given in SQLite's own dialect, which the
    // CREATE TRIGGER needs.
    autre.DefinirTraduction(false);
    ASSERT_TRUE(autre.Ouvrir(this->Chemin()));
    for (int tour = 0; tour < 3; ++tour) {
        const qint64 mien = this->AjouterEcriture(table, QStringLiteral("moteur %1").arg(tour));
        // An insert must report at least one row; the CREATE TRIGGER further down writes none, so
        // there a result that is not negative is enough.
        ASSERT_GE(autre.Executer(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_LIB, ECR_REF, ECR_MONTANT) "
                                                "VALUES ('VT', 'autre %1', 'R', 0)").arg(tour)), 1)
            << autre.DerniereErreur().toStdString();
        // Has to be read straight after the insert and on the same connection, since the next
        // insert on it replaces the value.
        const qint64 sien = autre.DernierIdentifiant();
        EXPECT_NE(mien, sien);
        EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(mien)),
                  QStringLiteral("moteur %1").arg(tour));
    }
    // Another writer's row lands between the insert and the read-back (a trigger stands for
    // it): both read-backs still answer the row this connection inserted, not the greatest.
    ASSERT_GE(autre.Executer(QStringLiteral("CREATE TRIGGER INTRUS AFTER INSERT ON ECRITURE WHEN NEW.JNL_CODE = 'OD' "
                                            "BEGIN INSERT INTO ECRITURE (JNL_CODE, ECR_LIB, ECR_REF, ECR_MONTANT) "
                                            "VALUES ('XX', 'intrus', 'R', 0); END")), 0)
        << autre.DerniereErreur().toStdString();
    TTableEssai requete(*this->Base, QStringLiteral("ECRITURE"));
    // The JNL_CODE 'OD' fires the trigger, whose own row carries 'XX' and so does not fire it
    // again. If the loop used counters 1 to 6, 'x' takes 7 and the intruder 8: the answer must be
    // 7, where a SELECT MAX would give 8.
    const int code = this->Moteur().ExecuterSQLInsert(
        requete, QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_LIB, ECR_REF, ECR_MONTANT) VALUES ('OD', 'x', 'R', 0)"),
        true);
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(code)),
              QStringLiteral("x"));
    table.Append();
    // The record is filled by hand because AjouterEcriture writes 'AC', which would not fire the
    // trigger.
    table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("OD"));
    table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(QStringLiteral("y"));
    table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("R"));
    this->Moteur().Ajouter(table, {});
    // Ajouter has put the counter in the field by now, before Post.
    const qint64 relu = table.FieldByName(QStringLiteral("ECR_CODE")).AsLargeInt();
    table.Post();
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(relu)),
              QStringLiteral("y"));
    // Proves that the trigger did fire during Ajouter: the intruder took the counter just after
    // relu. Without this check the test could pass with no intruder at all.
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")), QString::number(relu + 1));
}

TYPED_TEST(MoteurFichier, InsertionSansLigneNeRenvoiePasLeCompteurDUneAutre)
{
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    // This row leaves a last counter on the engine's connection, so that an insert writing nothing
    // has an old value it could wrongly answer.
    this->AjouterEcriture(table, QStringLiteral("existante"));
    const QString rien = QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_LIB, ECR_REF, ECR_MONTANT) "
                                        "SELECT JNL_CODE, ECR_LIB, ECR_REF, ECR_MONTANT FROM ECRITURE WHERE ECR_CODE = 0");
    TTableEssai requete(*this->Base, QStringLiteral("ECRITURE"));
    // No row has the code 0, so the INSERT ... SELECT succeeds without writing. When the counter
    // is asked for (true) there is none to give and the call throws; when it is not (false) the
    // result is -1.
    EXPECT_THROW(this->Moteur().ExecuterSQLInsert(requete, rien, true), TZUBDALException);
    EXPECT_EQ(this->Moteur().ExecuterSQLInsert(requete, rien, false), -1);
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("1"));
}

TYPED_TEST(MoteurFichier, BlocEnEchecAnnuleToutEtBlocValideEcritTout)
{
    TTableEssai table(*this->Base, QStringLiteral("LIGNE"));
    // Written before the block, so it must survive the cancellation below.
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (1, '401', 0, 5)"));

    this->Moteur().DebutBlocTransactionnel();
    EXPECT_TRUE(this->Moteur().BlocTransactionnelActif());
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (2, '401', 5, 0)"));
    // The failed statement does not end the block by itself; the caller still has to cancel it.
    EXPECT_THROW(this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO TABLE_ABSENTE (X) VALUES (1)")), TZUBDALException);
    this->Moteur().AnnulerBlocTransactionnel();
    EXPECT_FALSE(this->Moteur().BlocTransactionnelActif());
    // Row 1 remains and row 2 went with the block, although its own insert had succeeded.
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("1"));

    this->Moteur().DebutBlocTransactionnel();
    // Blocks do not nest. The refusal leaves the first block running, so row 3 is still written
    // and validated with it: rows 1 and 3 make the 2 expected below.
    EXPECT_THROW(this->Moteur().DebutBlocTransactionnel(), TZUBDALException);
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (3, '401', 5, 0)"));
    this->Moteur().FinBlocTransactionnel();
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("2"));
}

TYPED_TEST(MoteurFichier, FermetureDansUnBlocAnnuleLeBloc)
{
    TTableEssai table(*this->Base, QStringLiteral("LIGNE"));
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (1, '401', 0, 5)"));
    // A connection closed after each statement stays open while a block runs.
    this->Moteur().ConserverConnexion = false;
    this->Moteur().DebutBlocTransactionnel();
    this->Moteur().ExecuterSQL(table, QStringLiteral("UPDATE LIGNE SET LE_CPT = '512'"), false, false, false, false);
    this->Moteur().ExecuterSQL(table, QStringLiteral("DELETE FROM LIGNE WHERE LE_NUM = 1"), false, false, false, false);
    // Closing has to undo both the UPDATE and the DELETE. Had the block been written, the
    // read-back would find no row; had the DELETE alone been undone, it would find 512.
    this->Moteur().FermerConnexion();
    EXPECT_FALSE(this->Moteur().BlocTransactionnelActif());
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT LE_CPT FROM LIGNE")), QStringLiteral("401"));
    // Opening a table after FermerConnexion needs no explicit reopening: the engine connects again
    // by itself.
    this->Moteur().OuvrirTable(table);
    EXPECT_EQ(table.RecordCount(), 1);
}

TYPED_TEST(MoteurFichier, InstructionEnEchecDansUnBlocNAnnuleQuElleMeme)
{
    // The caller catches the failure and validates its block: what the failed statement did
    // before failing is not written, what the block did before it is.
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (1, '401', 0, 5)"));
    this->Moteur().DebutBlocTransactionnel();
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (2, '401', 5, 0)"));
    // The first row takes an amount, the second one beyond Currency's range: the statement fails
    // after writing the first.
    EXPECT_THROW(this->Moteur().EnvoyerRequete(
                     QStringLiteral("UPDATE LIGNE SET LE_CPT = '512', LE_DEB = 500000000000000 * LE_NUM")),
                 TZUBDALException);
    this->Moteur().FinBlocTransactionnel();
    // Either fault brings the count down to 1: row 1 left at 512 by the failed UPDATE, or row 2
    // lost with the whole block.
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_CPT = '401'")), QStringLiteral("2"));
}

TYPED_TEST(MoteurFichier, TableCreeeAvecTousSesIndexOuPasDuTout)
{
    // The false keeps the constructor from looking for fields in the structure; the table is
    // described by hand below.
    TTableEssai source(*this->Base, QStringLiteral("TMP_INDEX"), false);
    source.AddField(QStringLiteral("A"), ftInteger);
    source.AddIndex(QStringLiteral("PK_INDEX"), QStringLiteral("A"), ixPrimary | ixUnique);
    // The column Z does not exist in the table, so the creation fails on this index, after a valid
    // field and a valid primary key.
    source.AddIndex(QStringLiteral("IX_ABSENT"), QStringLiteral("Z"), 0);
    EXPECT_THROW(this->Moteur().CreerTable(true, source, source), TZUBDALException);
    TStringList tables;
    this->Moteur().ObtenirListeTables(tables);
    // IndexOf gives -1 for a name not in the list: the table must not remain without its indexes.
    EXPECT_EQ(tables.IndexOf(QStringLiteral("TMP_INDEX")), -1);
}

TYPED_TEST(MoteurFichier, InstructionEnEchecHorsBlocNeLaisseRien)
{
    // A statement runs in its own transaction: failing on its second row undoes the first.
    for (int numero : {1, 2})
        this->Moteur().EnvoyerRequete(
            QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (%1, '401', 0, 5)").arg(numero));
    // Currency ends near 922,337,203,685,477. Row 1 gets 500,000,000,000,000, which fits; row 2
    // gets twice that, 1,000,000,000,000,000, which does not.
    EXPECT_THROW(this->Moteur().EnvoyerRequete(
                     QStringLiteral("UPDATE LIGNE SET LE_CPT = '512', LE_DEB = 500000000000000 * LE_NUM")),
                 TZUBDALException);
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_CPT = '401' AND LE_DEB = 0")),
              QStringLiteral("2"));
}

TYPED_TEST(MoteurFichier, UneSeuleInstructionParAppelLesAutresRefusees)
{
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (1, '401', 0, 5)"));
    // Y is the witness: the second statement of every stacked request tries to drop it.
    this->Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE Y (A INTEGER)"));
    TTableEssai table(*this->Base, QStringLiteral("LIGNE"));
    // The first statement differs in kind from case to case (UPDATE, DELETE, SELECT, DROP,
    // CREATE), so the refusal cannot depend on how the request begins.
    const QString empilees[] = {
        QStringLiteral("UPDATE LIGNE SET LE_CPT = '512'; DROP TABLE Y"),
        QStringLiteral("DELETE FROM LIGNE WHERE LE_NUM = 9;DROP TABLE Y;"),
        QStringLiteral("SELECT * FROM LIGNE; DROP TABLE Y"),
        QStringLiteral("DROP TABLE LIGNE; DROP TABLE Y"),
        QStringLiteral("CREATE TABLE Z1 (A INTEGER); DROP TABLE Y"),
    };
    for (const QString& requete : empilees) {
        EXPECT_THROW(this->Moteur().EnvoyerRequete(requete), TZUBDALException) << requete.toStdString();
        // A try block and not EXPECT_THROW, because the message is checked as well: an error from
        // SQL syntax would also throw, but for another reason.
        try {
            this->Moteur().ExecuterSQL(table, requete, false, true, false, false);
            ADD_FAILURE() << requete.toStdString();
        } catch (const TZUBDALException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Une requête ne peut contenir qu'une instruction")))
                << e.Message().toStdString();
        }
    }
    TStringList tables;
    this->Moteur().ObtenirListeTables(tables);
    // The whole request is refused before its first statement runs: Z1 was not created, and LIGNE
    // still exists with its account 401.
    EXPECT_EQ(tables.IndexOf(QStringLiteral("Z1")), -1);
    EXPECT_GE(tables.IndexOf(QStringLiteral("Y")), 0);
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT LE_CPT FROM LIGNE")), QStringLiteral("401"));
    // A final ";" ends the one statement.
    this->Moteur().EnvoyerRequete(QStringLiteral("UPDATE LIGNE SET LE_CPT = '512';  "));
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT LE_CPT FROM LIGNE")), QStringLiteral("512"));
}

TYPED_TEST(MoteurFichier, TexteOmisDansUneTableCreeeVautLeTexteVide)
{
    TTableEssai source(*this->Base, QStringLiteral("TMP_TEXTE"), false);
    source.AddField(QStringLiteral("A"), ftInteger);
    source.AddField(QStringLiteral("B"), ftString, 20);
    source.AddField(QStringLiteral("C"), ftWideMemo);
    this->Moteur().CreerTable(false, source, source);
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO TMP_TEXTE (A) VALUES (1)"));
    // A NULL is not equal to '' in SQL, so columns left NULL would give 0 here.
    EXPECT_EQ(this->LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM TMP_TEXTE WHERE B = '' AND C = ''")), QStringLiteral("1"));
}

TYPED_TEST(MoteurFichier, SommesEtComparaisonsDeMontantsAuCentime)
{
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    // Raw amounts count ten-thousandths: 1000 is 0.1, 2000 is 0.2 and -3000 is -0.3. Summed as
    // binary floating-point numbers, these three leave about 5.6E-17 and not zero. The last two
    // amounts cancel each other.
    for (const qint64 brut : {1000LL, 2000LL, -3000LL, 1234567890123LL, -1234567890123LL})
        this->AjouterEcriture(table, QStringLiteral("m"), Currency::FromRaw(brut));
    TTableEssai resultat(*this->Base, QStringLiteral("ECRITURE"), false);
    this->Moteur().ExecuterSQL(resultat,
                               QStringLiteral("SELECT SUM(ECR_MONTANT) AS S, COUNT(*) AS N FROM ECRITURE "
                                              "WHERE ECR_MONTANT = 0.1 OR ECR_MONTANT = -0.3 OR ECR_MONTANT = 0.2"),
                               true, true, false, false);
    ASSERT_EQ(resultat.RecordCount(), 1);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("N")).AsInteger(), 3);
    // Compared exactly, with no tolerance, since a tiny remainder is the very error looked for.
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("S")).AsFloat(), 0.0);
    // The dataset is closed before it is reused for a statement with other columns.
    resultat.Close();
    this->Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT SUM(ECR_MONTANT) AS S FROM ECRITURE"), true, true, false, false);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("S")).AsFloat(), 0.0);
}

TYPED_TEST(MoteurFichier, DatesEcritesTrouveesParLesLitterauxDesAppelants)
{
    // Dates written by the engine (a literal of the insert, or a bound value in a Jet block)
    // are found by the date literals callers write in their conditions.
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    const TDateTime dates[] = {EncodeDateTime(2024, 3, 1, 0, 0, 0, 0), EncodeDateTime(2024, 3, 1, 8, 5, 0, 0),
                               EncodeDateTime(2024, 2, 29, 23, 59, 59, 0), TDateTime(0.0)};
    table.Open();
    for (const TDateTime& date : dates) {
        // AjouterEcriture does not set ECR_DATE, so the rows are built here.
        table.Append();
        table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("AC"));
        table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("R"));
        table.FieldByName(QStringLiteral("ECR_DATE")).SetAsDateTime(date);
        this->Moteur().Ajouter(table, {});
        table.Post();
    }
    // The range from 1 to 2 March finds midnight and 08:05, hence 2. The condition before 1 March
    // and above 0 keeps 29 February 23:59:59 and leaves out the empty date, stored as 0. DATEVALUE
    // reads the day first: taken as 3 January, '01/03/2024' would find nothing.
    const struct {
        const char* Condition;
        int Nombre;
    } cas[] = {
        {"ECR_DATE = DATESERIAL(2024,3,1)", 1},
        {"ECR_DATE = DATESERIAL(2024, 3, 1) + TIMESERIAL(8, 5, 0)", 1},
        {"ECR_DATE >= DATESERIAL(2024,3,1) AND ECR_DATE < DATESERIAL(2024,3,2)", 2},
        {"ECR_DATE < DATESERIAL(2024,3,1) AND ECR_DATE > 0", 1},
        {"ECR_DATE = DATEVALUE('01/03/2024')", 1},
        {"ECR_DATE = 0", 1},
    };
    for (const auto& c : cas) {
        TTableEssai resultat(*this->Base, QStringLiteral("ECRITURE"), false);
        this->Moteur().ExecuterSQL(resultat,
                                   QStringLiteral("SELECT COUNT(*) AS N FROM ECRITURE WHERE ") + QString::fromUtf8(c.Condition),
                                   true, true, false, false);
        EXPECT_EQ(resultat.FieldByName(QStringLiteral("N")).AsInteger(), c.Nombre) << c.Condition;
    }
}

TYPED_TEST(MoteurFichier, CreationDeTableEtRelectureDeLaStructure)
{
    TTableEssai source(*this->Base, QStringLiteral("TMP_COPIE"), false);
    source.AddField(QStringLiteral("A"), ftInteger);
    source.AddField(QStringLiteral("B"), ftString, 20);
    source.AddField(QStringLiteral("C"), ftDateTime);
    source.AddIndex(QStringLiteral("PK_COPIE"), QStringLiteral("A;B"), ixPrimary | ixUnique);
    source.AddIndex(QStringLiteral("IX_C"), QStringLiteral("C"), 0);
    this->Moteur().CreerTable(true, source, source);
    // True after the creation, as the structure in memory no longer matches the file; Rafraichir
    // below reads it again and brings the answer back to false. The questions about TMP_COPIE come
    // after it for that reason.
    EXPECT_TRUE(this->Base->RafraichirBaseDeDonnees());
    EXPECT_THROW(this->Moteur().CreerTable(true, source, source), TZUBDALException);

    this->Moteur().Rafraichir();
    EXPECT_FALSE(this->Base->RafraichirBaseDeDonnees());
    EXPECT_TRUE(this->Base->StructureChampExiste(QStringLiteral("B"), QStringLiteral("TMP_COPIE")));
    EXPECT_EQ(this->Base->ObtenirChampsClePrimaire(QStringLiteral("TMP_COPIE")), QStringLiteral("A;B"));
    EXPECT_EQ(this->Base->ObtenirIndexClePrimaire(QStringLiteral("TMP_COPIE")), QStringLiteral("PK_COPIE"));

    TTableEssai vide(*this->Base, QStringLiteral("TMP_VIDE"), false);
    // A table without fields is refused.
    EXPECT_THROW(this->Moteur().CreerTable(false, vide, vide), TZUBDALException);
    TTableEssai monnaie(*this->Base, QStringLiteral("TMP_M"), false);
    // CreerTable refuses the field type ftCurrency and names it in its message.
    monnaie.AddField(QStringLiteral("M"), ftCurrency);
    try {
        this->Moteur().CreerTable(false, monnaie, monnaie);
        FAIL() << "type Currency accepté";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Currency n'est pas un DataType connue !"));
    }
}

TYPED_TEST(MoteurFichier, StructureRelueGardeSesValeursParDefaut)
{
    // A table described with defaults, created by the engine: the structure read back from the
    // file still gives new records those defaults.
    TTableEssai source(*this->Base, QStringLiteral("PARAM"), false);
    // No default is set on these fields, so the 15.5 and the true value found below have to come
    // from the database's structure.
    source.AddField(QStringLiteral("PAR_CODE"), ftString, 10);
    source.AddField(QStringLiteral("PAR_ACTIF"), ftBoolean);
    source.AddField(QStringLiteral("PAR_TAUX"), ftFloat);
    this->Moteur().CreerTable(false, source, source);
    this->Moteur().Rafraichir();
    TTableEssai table(*this->Base, QStringLiteral("PARAM"));
    // Fills the fields' default expressions, so it has to come before Append, which applies them
    // to the new record.
    this->Base->AjouterValeursParDefaut(table);
    EXPECT_FALSE(table.FieldByName(QStringLiteral("PAR_ACTIF")).DefaultExpression.isEmpty());
    table.Open();
    table.Append();
    EXPECT_EQ(table.FieldByName(QStringLiteral("PAR_TAUX")).AsFloat(), 15.5);
    EXPECT_EQ(table.FieldByName(QStringLiteral("PAR_ACTIF")).DataType(), ftBoolean);
    EXPECT_TRUE(table.FieldByName(QStringLiteral("PAR_ACTIF")).AsBoolean());
    // A field without a default stays null in the new record; it does not become an empty text.
    EXPECT_TRUE(table.FieldByName(QStringLiteral("PAR_CODE")).IsNull());
    table.Cancel();
}
