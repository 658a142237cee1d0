// What only the SQLite engine does: its index statements, its read-back inside a block, the
// operations it does not handle and the folder of its library.

#include "ContexteMoteur.h"

using MoteurSQLite = MoteurFichier<ContexteSQLite>;

TEST_F(MoteurSQLite, IndexNommesParLeurTableEtClePrimaireAjoutee)
{
    TTableEssai ligne(*Base, QStringLiteral("LIGNE"));
    Moteur().ExecuterSQL(ligne, QStringLiteral("CREATE UNIQUE INDEX IX_CPT ON LIGNE (LE_CPT)"), false, false, false, false);
    // SQLite keeps index names unique across the whole database, not per table, so the stored name
    // carries its table's: IX_CPT on LIGNE becomes LIGNE_IX_CPT. The query reads the file's own
    // catalogue, so it checks what was written there.
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'LIGNE_IX_CPT'")),
              QStringLiteral("1"));

    // The empty table is rebuilt with its primary key, its other indexes kept.
    Moteur().ExecuterSQL(ligne, QStringLiteral("CREATE INDEX PK_LIGNE ON LIGNE (LE_NUM) WITH PRIMARY"), false, false,
                         false, false);
    // SQLite cannot add a primary key to an existing table, and dropping a table drops its indexes
    // with it. Still finding one LIGNE_IX_CPT shows that the rebuild created it again.
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'LIGNE_IX_CPT'")),
              QStringLiteral("1"));
    Moteur().Rafraichir();
    // The key answers to the name given in the statement, without the table prefix the ordinary
    // index received.
    EXPECT_EQ(Base->ObtenirIndexClePrimaire(QStringLiteral("LIGNE")), QStringLiteral("PK_LIGNE"));
    EXPECT_TRUE(Base->ExisteIndexUnique(QStringLiteral("LIGNE")));

    // LIGNE already has its key, so a second one is refused. The try/catch form allows the message
    // to be checked, and ADD_FAILURE reports a call that returns without throwing.
    try {
        Moteur().ExecuterSQL(ligne, QStringLiteral("CREATE INDEX PK2 ON LIGNE (LE_CPT) WITH PRIMARY"), false, false, false, false);
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible de créer l'index primaire"));
    }
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_MONTANT) VALUES ('AC', 'R', 0)"));
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE SANS_CLE (A INTEGER)"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO SANS_CLE (A) VALUES (1)"));
    try {
        // The statement names SANS_CLE while the table object passed is LIGNE. SANS_CLE holds one
        // row and no index, so it falls under the "non vide" half of the message.
        Moteur().ExecuterSQL(ligne, QStringLiteral("CREATE INDEX PK ON SANS_CLE (A) WITH PRIMARY"), false, false, false, false);
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible de créer la clé primaire sur une table non vide ou avec d'autres indexes"));
    }
    // The row is still there: the refusal costs the table none of its content.
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM SANS_CLE")), QStringLiteral("1"));
}

TEST_F(MoteurSQLite, CompteurDUneTableCreeeGenereParLeFichierEtRelu)
{
    // A counter alone, and a counter that is the table's primary key.
    for (const bool avecCle : {false, true}) {
        // Both passes run in the same database, so each needs its own table name.
        const QString nom = avecCle ? QStringLiteral("TMP_CPT_CLE") : QStringLiteral("TMP_CPT");
        TTableEssai source(*Base, nom, false);
        source.AddField(QStringLiteral("ID"), ftAutoInc);
        source.AddField(QStringLiteral("LIB"), ftString, 20);
        source.AddIndex(QStringLiteral("PK_CPT"), QStringLiteral("ID"), ixPrimary | ixUnique);
        // The first argument decides whether the declared PK_CPT becomes the table's key. With
        // false, the counter must still be recognised although the primary key reads back empty.
        Moteur().CreerTable(avecCle, source, source);
        Moteur().Rafraichir();
        EXPECT_EQ(Base->ObtenirChampAutoInc(nom), QStringLiteral("ID")) << nom.toStdString();
        EXPECT_EQ(Base->ObtenirChampsClePrimaire(nom), avecCle ? QStringLiteral("ID") : QString()) << nom.toStdString();
        // The file numbers the rows and never gives a number twice.
        for (const char* lib : {"a", "b"})
            Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO %1 (LIB) VALUES ('%2')").arg(nom, QLatin1String(lib)));
        // Deletes the highest number on purpose: a plain SQLite rowid would take the highest
        // remaining value plus one and give 2 again. Here 'c' must get 3, hence "1,3".
        Moteur().EnvoyerRequete(QStringLiteral("DELETE FROM %1 WHERE ID = 2").arg(nom));
        Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO %1 (LIB) VALUES ('c')").arg(nom));
        // group_concat promises no order by itself, so the inner query sorts the rows first.
        EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT group_concat(ID) FROM (SELECT ID FROM %1 ORDER BY ID)").arg(nom)),
                  QStringLiteral("1,3"));
    }
}

TEST_F(MoteurSQLite, CompteurReluDansUnBloc)
{
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    Moteur().DebutBlocTransactionnel();
    const int code = Moteur().ExecuterSQLInsert(
        table, QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_MONTANT) VALUES ('AC', 'R', 0)"), true);
    // The number comes back while the block is still open, before anything is committed; the next
    // insertion in the same block continues with 2.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(AjouterEcriture(table, QStringLiteral("deux")), 2);
    Moteur().FinBlocTransactionnel();
}

TEST_F(MoteurSQLite, OperationsNonGerees)
{
    try {
        Base->Executer(QStringLiteral("DELETE FROM LIGNE"));
        ADD_FAILURE();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"Executer\" - n'est pas géré par le moteur \"TZUBMoteurSQLite\" !"));
    }
    // A Jet-dialect statement sent as written is SQLite's to refuse.
    EXPECT_THROW(Moteur().EnvoyerRequete(QStringLiteral("DELETE * FROM LIGNE")), TZUBDALException);
}

TEST_F(MoteurSQLite, DossierDeLaLibrairie)
{
    // With the first argument empty, the second wins over the third; the third serves only when
    // both others are empty.
    EXPECT_EQ(ChoisirRepertoireLibrairieSQLite(QString(), QStringLiteral("/opt/prod"), QStringLiteral("/opt/win")),
              QStringLiteral("/opt/prod"));
    EXPECT_EQ(ChoisirRepertoireLibrairieSQLite(QString(), QString(), QStringLiteral("/opt/win")), QStringLiteral("/opt/win"));
    // Set before the connection is closed, since the folder matters when Open runs again: that
    // Open must throw.
    DefinirRepertoireLibrairieSQLite(QStringLiteral("C:\\Prog|rammes"));
    Base->Close();
    EXPECT_THROW(Base->Open(), TZUBDALException);
    // The folder has to be cleared before the last Open, which would otherwise fail like the
    // previous one.
    DefinirRepertoireLibrairieSQLite(QString());
    Base->Open();
}

TEST_F(MoteurSQLite, MontantsDUneTableCreeeComparesCommeDesNombres)
{
    // Amounts of a table the engine creates (the temporary database's copies) compare, sort and
    // sum as numbers: "10" is above 9, and the cents add up exactly.
    TTableEssai source(*Base, QStringLiteral("TMP_MONTANT"), false);
    source.AddField(QStringLiteral("N"), ftInteger);
    source.AddField(QStringLiteral("M"), ftBCD);
    Moteur().CreerTable(false, source, source);
    source.Open();
    // Raw amounts count ten-thousandths: 90000 is 9, 100000 is 10, then 0.1, 0.2, -0.3 and
    // 123456789.0123.
    const qint64 montants[] = {90000, 100000, 1000, 2000, -3000, 1234567890123};
    int n = 0;
    for (const qint64 brut : montants) {
        source.Append();
        source.FieldByName(QStringLiteral("N")).SetAsInteger(++n);
        source.FieldByName(QStringLiteral("M")).SetAsCurrency(Currency::FromRaw(brut));
        Moteur().Ajouter(source, {});
        source.Post();
    }
    // Only 10 and 123456789.0123 exceed 9; 9 itself is left out.
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT COUNT(*) FROM TMP_MONTANT WHERE M > 9")), QStringLiteral("2"));
    // By value: -0.3, 0.1, 0.2, 9, 10, 123456789.0123, which are rows 5, 3, 4, 1, 2, 6. Sorted as
    // text, 10 would come before 9.
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT group_concat(N) FROM (SELECT N FROM TMP_MONTANT ORDER BY M)")),
              QStringLiteral("5,3,4,1,2,6"));
    // Rows 3 to 5 hold 0.1, 0.2 and -0.3. Added naively in binary floating point they leave about
    // 5.6e-17, so the equality with 0 demands an exact sum.
    EXPECT_EQ(LireHorsMoteur(QStringLiteral("SELECT SUM(M) = 0 FROM TMP_MONTANT WHERE N BETWEEN 3 AND 5")), QStringLiteral("1"));

    // A second table object, so the amount comes from the file and not from the fields filled
    // above.
    TTableEssai relue(*Base, QStringLiteral("TMP_MONTANT"), false);
    relue.AddField(QStringLiteral("N"), ftInteger);
    relue.AddField(QStringLiteral("M"), ftBCD);
    Moteur().ExecuterSQL(relue, QStringLiteral("SELECT N, M FROM TMP_MONTANT WHERE N = 6"), false, true, false, false);
    ASSERT_EQ(relue.RecordCount(), 1);
    EXPECT_EQ(relue.FieldByName(QStringLiteral("M")).AsCurrency().Raw(), 1234567890123);
    // An amount a former file keeps as a text reads back to the last decimal.
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE TMP_TEXTE (N INTEGER, M TEXT)"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO TMP_TEXTE (N, M) VALUES (6, '98765432101234.5678')"));
    TTableEssai texte(*Base, QStringLiteral("TMP_TEXTE"), false);
    texte.AddField(QStringLiteral("N"), ftInteger);
    texte.AddField(QStringLiteral("M"), ftCurrency);
    Moteur().ExecuterSQL(texte, QStringLiteral("SELECT N, M FROM TMP_TEXTE"), false, true, false, false);
    ASSERT_EQ(texte.RecordCount(), 1);
    // Eighteen significant digits are more than a double can hold: near this value doubles are
    // 1/64 apart, which would lose the last decimals. The exact raw value therefore rules out a
    // passage through floating point.
    EXPECT_EQ(texte.FieldByName(QStringLiteral("M")).AsCurrency().Raw(), 987654321012345678);
    Moteur().Rafraichir();
    // Read back as the structure describes its amounts, not as a text.
    EXPECT_EQ(Base->ObtenirTypeChamp(QStringLiteral("TMP_MONTANT"), QStringLiteral("M")),
              TZUBDataBase::ObtenirTypeChamp(QStringLiteral("DECIMAL")));
}
