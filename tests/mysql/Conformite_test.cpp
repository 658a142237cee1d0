// The behaviour every engine owes its callers, on a real MariaDB server: the cases the file
// engines pass, with the MySQL dialect's literals.

#include "ContexteMySQL.h"

#include "SysUtils.h"
#include "TDateTime.h"
#include "TStringList.h"
#include "U_ZUBDataBase_Blocs.h"

#include <random>

// One record goes through insert, read, update and delete; each write is then read back from the
// server, since the in-memory table would show its own values even if nothing had been sent.
TEST_F(MoteurMySQL, InsertionSelectionModificationSuppression)
{
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    Moteur().OuvrirTable(table);
    EXPECT_EQ(table.RecordCount(), 0);

    table.Append();
    table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("AC"));
    table.FieldByName(QStringLiteral("ECR_DATE")).SetAsDateTime(EncodeDateTime(2024, 3, 1, 8, 5, 0, 0));
    // The two blanks at the end are deliberate: the record read back below is expected without
    // them.
    table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(QStringLiteral("Facture l'été  "));
    table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("F-1"));
    // A raw Currency counts ten-thousandths, so 12345678 is 1234.5678; all four decimals must
    // survive the column.
    table.FieldByName(QStringLiteral("ECR_MONTANT")).SetAsCurrency(Currency::FromRaw(12345678));
    table.FieldByName(QStringLiteral("ECR_BLOQ")).SetAsBoolean(true);
    table.FieldByName(QStringLiteral("ECR_NOTE")).SetAsString(QStringLiteral("ligne 1\r\nligne \"2\""));
    // Ajouter runs between Append and Post, while the record still holds its pending values, and
    // puts the generated key back into it: ECR_CODE is checked before Post. The value 1 relies on
    // the table starting empty with a fresh counter.
    Moteur().Ajouter(table, {});
    EXPECT_EQ(table.FieldByName(QStringLiteral("ECR_CODE")).AsInteger(), 1);
    table.Post();

    TTableEssai relue(*Base, QStringLiteral("ECRITURE"));
    Moteur().OuvrirTable(relue);
    ASSERT_EQ(relue.RecordCount(), 1);
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_CODE")).AsInteger(), 1);
    EXPECT_EQ(relue.FieldByName(QStringLiteral("JNL_CODE")).AsString(), QStringLiteral("AC"));
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_DATE")).AsDateTime().Valeur, EncodeDateTime(2024, 3, 1, 8, 5, 0, 0).Valeur);
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_LIB")).AsString(), QStringLiteral("Facture l'été"));
    // An exact comparison is possible here because 1234.5678 must become the very same double as
    // the literal.
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_MONTANT")).AsFloat(), 1234.5678);
    EXPECT_TRUE(relue.FieldByName(QStringLiteral("ECR_BLOQ")).AsBoolean());
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_NOTE")).AsString(), QStringLiteral("ligne 1\r\nligne \"2\""));
    EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_MONTANT FROM ECRITURE")), QStringLiteral("1234.5678"));

    table.Edit();
    table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(QStringLiteral("Avoir"));
    // The update is sent while the record is still being edited; Post then closes the edit in
    // memory.
    Moteur().Modifier(table, QStringLiteral("ECR_LIB"), {}, {});
    table.Post();
    EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = 1")), QStringLiteral("Avoir"));

    Moteur().Supprimer(table);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("0"));
}

// The record already holds 8 while the server's row still holds 7, so the update has to look for
// the row under the old key. Searching for 8 would match nothing and leave LE_NUM at 7.
TEST_F(MoteurMySQL, ModificationDeCleParSonAncienneValeur)
{
    TTableEssai ligne(*Base, QStringLiteral("LIGNE"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (7, '411', 1, 0)"));
    Moteur().OuvrirTable(ligne);
    ASSERT_EQ(ligne.RecordCount(), 1);
    ligne.Edit();
    ligne.FieldByName(QStringLiteral("LE_NUM")).SetAsInteger(8);
    // The changed key fields are handed over before Post, while the edit that recorded them is
    // still open.
    Moteur().Modifier(ligne, QStringLiteral("LE_NUM"), ligne.ListeChampsClePrimaireModifies.ToStringList(), {});
    ligne.Post();
    EXPECT_EQ(Lire(QStringLiteral("SELECT LE_NUM FROM LIGNE")), QStringLiteral("8"));
}

TEST_F(MoteurMySQL, TextesAvecGuillemetsEtBarresObliquesRelusALIdentique)
{
    // With MySQL's default escaping, a bare backslash at the end of a text would swallow the
    // closing quote, and \' would end the literal early. The double quotes, TRUE and the brackets
    // must come through as plain text too. A text added here must hold no %1 or %2: the chained
    // arg calls below would replace it in the UPDATE.
    const QString textes[] = {
        QStringLiteral("O'Brien"),
        QStringLiteral("C:\\dossier\\"),
        QStringLiteral("fin\\"),
        QStringLiteral("\\'; DELETE FROM LIGNE; -- "),
        QStringLiteral("\"entre guillemets\" = TRUE [x]"),
        QStringLiteral("tab\tretour\r\nfin"),
    };
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    for (const QString& texte : textes) {
        // The same text goes in by two roads: as a field value through the engine's insert, then
        // inside a ready-made statement. O'Brien is written O''Brien in the second.
        const qint64 code = AjouterEcriture(table, texte);
        EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(code)), texte);
        // A caller's Jet-dialect literal (doubled quotes) reaches the server escaped as well.
        Moteur().EnvoyerRequete(QStringLiteral("UPDATE ECRITURE SET ECR_NOTE = '%1' WHERE ECR_CODE = %2")
                                    .arg(QString(texte).replace(u'\'', QStringLiteral("''")))
                                    .arg(code));
        EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_NOTE FROM ECRITURE WHERE ECR_CODE = %1").arg(code)), texte);
    }
    TTableEssai relue(*Base, QStringLiteral("ECRITURE"));
    Moteur().OuvrirTable(relue);
    ASSERT_EQ(relue.RecordCount(), static_cast<int>(std::size(textes)));
    // Rows are searched for rather than taken by position, as the order of reading is not part of
    // the test. ECR_NOTE must match whole, whereas ECR_LIB is compared without its final blanks:
    // the text ending in "-- " loses its last blank in ECR_LIB and keeps it in ECR_NOTE.
    for (const QString& texte : textes) {
        relue.First();
        bool trouve = false;
        // Next still runs once after a match, so the cursor no longer stands on the found row;
        // nothing but trouve may be used after the loop.
        for (; !relue.Eof() && !trouve; relue.Next())
            trouve = relue.FieldByName(QStringLiteral("ECR_NOTE")).AsString() == texte
                     && relue.FieldByName(QStringLiteral("ECR_LIB")).AsString() == TrimRight(texte);
        EXPECT_TRUE(trouve) << texte.toStdString();
    }
}

TEST_F(MoteurMySQL, DeuxConnexionsAlterneesRelisentChacuneLeurIdentifiant)
{
    // A second connection to the same data, playing another workstation: its rows are visible to
    // Lire just as the first one's are.
    std::unique_ptr<TZUBDataBase> autreBase = OuvrirBase(QStringLiteral("DB_D_COMPTA_POSTE2"));
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    TTableEssai autre(*autreBase, QStringLiteral("ECRITURE"));
    for (int tour = 0; tour < 3; ++tour) {
        // The inserts alternate so that a key taken from the other connection would show at once:
        // reading the label under that key would give the other's text.
        const qint64 mien = AjouterEcriture(table, QStringLiteral("moteur %1").arg(tour));
        const qint64 sien = AjouterEcriture(autre, QStringLiteral("autre %1").arg(tour));
        EXPECT_NE(mien, sien);
        EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(mien)),
                  QStringLiteral("moteur %1").arg(tour));
        EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(sien)),
                  QStringLiteral("autre %1").arg(tour));
    }
    // Another workstation inserts after this one: the value asked back is still this one's row,
    // not the greatest of the table.
    TTableEssai requete(*Base, QStringLiteral("ECRITURE"));
    const int code = Moteur().ExecuterSQLInsert(
        requete, QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_LIB, ECR_REF) VALUES ('OD', 'x', 'R')"), true);
    AjouterEcriture(autre, QStringLiteral("intrus"));
    EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(code)), QStringLiteral("x"));
    // The other connection's row took the next value, so the greatest key of the table is no
    // longer the one that was returned.
    EXPECT_EQ(Lire(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")), QString::number(code + 1));

    // An insert that adds no row gives no value, not the one of an earlier row.
    try {
        // Generated keys start at 1, so the SELECT finds no row for ECR_CODE = 0: the statement is
        // valid and succeeds, but inserts nothing. The engine must raise an error rather than hand
        // back a key left over from the earlier insert.
        Moteur().ExecuterSQLInsert(requete,
                                   QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF) SELECT JNL_CODE, ECR_REF "
                                                  "FROM ECRITURE WHERE ECR_CODE = 0"),
                                   true);
        FAIL() << "valeur rendue sans ligne ajoutée";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Aucun enregistrement n'a été ajouté à la table \"ECRITURE\" : "
                                              "pas de valeur auto-incrémentée à renvoyer !"));
    }
}

TEST_F(MoteurMySQL, BlocEnEchecNeLaisseRienEtBlocValideEcritTout)
{
    // This row, written outside any block, is the state each failed block must return to: a count
    // of 1 below means that nothing of the block stayed.
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (1, '401', 0, 5)"));
    TTableEssai table(*Base, QStringLiteral("LIGNE"));

    // 350 writes: the first 300 reach the server during the block, unseen by others.
    Moteur().DebutBlocTransactionnel();
    // Numbers 2 to 351 avoid the key of the row already there.
    for (int i = 2; i <= 351; ++i)
        Moteur().ExecuterSQL(table, QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (%1, '401', 5, 0)").arg(i),
                             false, true, false, false);
    // 350 writes less the 300 already sent leave 50 waiting in the engine.
    EXPECT_EQ(Moteur().NbTransactionsEnAttente(), 50);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("1"));
    // Inside a block the statement is queued, so the absent table raises nothing here; the error
    // comes out when FinBlocTransactionnel sends what is left.
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO TABLE_ABSENTE (X) VALUES (1)"));
    EXPECT_THROW(Moteur().FinBlocTransactionnel(), TZUBDALException);
    // The failure closes the block and empties the queue by itself: the next
    // DebutBlocTransactionnel works with no call to AnnulerBlocTransactionnel.
    EXPECT_FALSE(Moteur().BlocTransactionnelActif());
    EXPECT_EQ(Moteur().NbTransactionsEnAttente(), 0);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("1"));

    // Given up after a batch went: the sent statements are rolled back too.
    Moteur().DebutBlocTransactionnel();
    // Numbers 2 to 302 make 301 writes, one more than the 300 that are sent early, so the
    // cancellation meets both sent and waiting statements.
    for (int i = 2; i <= 302; ++i)
        Moteur().ExecuterSQL(table, QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (%1, '401')").arg(i), false, true,
                             false, false);
    Moteur().AnnulerBlocTransactionnel();
    EXPECT_FALSE(Moteur().BlocTransactionnelActif());
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("1"));

    Moteur().DebutBlocTransactionnel();
    // Blocks do not nest. The refused second opening leaves the first block usable: the insert
    // that follows is committed with it, and the count goes from 1 to 2.
    EXPECT_THROW(Moteur().DebutBlocTransactionnel(), TZUBDALException);
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (3, '401', 5, 0)"));
    Moteur().FinBlocTransactionnel();
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("2"));
}

// TZUBBlocTransactionnel ties the block to a scope: leaving it without Valider cancels the writes,
// which is what an exception or an early return would do.
TEST_F(MoteurMySQL, UniteDeTravailNonValideeLaisseLeSchemaInchange)
{
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (1, '401', 0, 5)"));
    {
        TZUBBlocTransactionnel bloc(*Base);
        Moteur().EnvoyerRequete(QStringLiteral("UPDATE LIGNE SET LE_CPT = '512'"));
        // Emptying the table has to be undone with the rest. In MySQL a TRUNCATE commits
        // implicitly, so emptying by that statement would make the UPDATE before it permanent.
        Moteur().ViderTable(QStringLiteral("LIGNE"));
        // The write sequence fails before Valider: nothing of it reaches the server.
    }
    EXPECT_FALSE(Moteur().BlocTransactionnelActif());
    // Reading 401 proves both points at once: with the UPDATE kept it would be 512, and with the
    // table emptied there would be no row to read.
    EXPECT_EQ(Lire(QStringLiteral("SELECT LE_CPT FROM LIGNE")), QStringLiteral("401"));
    {
        // The same emptying, this time with Valider called before the scope ends, does take
        // effect.
        TZUBBlocTransactionnel bloc(*Base);
        Moteur().ViderTable(QStringLiteral("LIGNE"));
        bloc.Valider();
    }
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("0"));
}

// Random amounts are written as debits and credits whose total is zero by construction, then
// summed by the server. A single conversion through floating point could leave a small remainder,
// so all comparisons are exact.
TEST_F(MoteurMySQL, DixMilleLignesDeCentimesAuHasardSeSoldentExactement)
{
    // The seed is fixed so that a failure can be replayed with the same amounts.
    std::mt19937 hasard(20240301);
    std::uniform_int_distribution<qint64> centimes(-99999999, 99999999);
    TTableEssai table(*Base, QStringLiteral("LIGNE"));
    table.Open();
    Currency solde;
    Currency totalDebit;
    {
        TZUBBlocTransactionnel bloc(*Base);
        for (int i = 1; i <= 10000; ++i) {
            // Amounts are drawn in cents, up to 999999.99 either way, and multiplied by 100 to
            // reach Currency's ten-thousandths: 12345 cents give raw 1234500, that is 123.45. The
            // last line takes the opposite of the running balance: at 250.30 it is -250.30, which
            // brings the total to zero.
            const Currency montant = i < 10000 ? Currency::FromRaw(centimes(hasard) * 100) : Currency() - solde;
            solde = solde + montant;
            const bool debit = montant > Currency();
            if (debit)
                totalDebit = totalDebit + montant;
            table.Append();
            table.FieldByName(QStringLiteral("LE_NUM")).SetAsInteger(i);
            table.FieldByName(QStringLiteral("LE_CPT")).SetAsString(QStringLiteral("411"));
            // The sign chooses the column and both columns hold positive amounts: -123.45 is
            // stored as LE_DEB 0 and LE_CRE 123.45. An amount of zero is not a debit and leaves
            // both at 0.
            table.FieldByName(QStringLiteral("LE_DEB")).SetAsCurrency(debit ? montant : Currency());
            table.FieldByName(QStringLiteral("LE_CRE")).SetAsCurrency(debit ? Currency() : Currency() - montant);
            Moteur().Ajouter(table, {});
            table.Post();
        }
        // Without this call the scope's end would cancel the lines, and the count of 10000 below
        // would fail.
        bloc.Valider();
    }
    EXPECT_EQ(solde, Currency());
    TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
    Moteur().ExecuterSQL(resultat,
                         QStringLiteral("SELECT SUM(LE_DEB - LE_CRE) AS S, SUM(LE_DEB) AS D, COUNT(*) AS N FROM LIGNE"),
                         true, true, false, false);
    ASSERT_EQ(resultat.RecordCount(), 1);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("N")).AsInteger(), 10000);
    // The type matters as much as the value: a sum delivered as a floating-point field could hide
    // a remainder or show a false one.
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("S")).DataType(), ftCurrency);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("S")).AsCurrency(), Currency());
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("D")).AsCurrency(), totalDebit);
    // Credit lines have LE_DEB at 0 and count on both sides. The two counts therefore agree as
    // long as no debit is exactly 0.10, which depends on the amounts drawn: another seed or range
    // may change that.
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_DEB - LE_CRE = 0.1 OR LE_DEB = 0")),
              Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_DEB = 0")));
}

// A date field is turned into its SQL literal, inserted through that literal and read back; the
// value must be the same at the end.
TEST_F(MoteurMySQL, LitterauxDeDatesRelusALIdentique)
{
    struct Cas {
        TDateTime Valeur;
        QString Litteral;
    };
    // Zero stands for 30 December 1899, the origin of TDateTime, and is written as a zero date;
    // unquoted, 0-0-0 is a subtraction worth 0. A time alone, 8:05 on that origin day, keeps its
    // hours behind a zero date. A real date carries its time even at midnight. Numbers are not
    // padded: 8:5:0, not 08:05:00.
    const Cas cas[] = {
        {TDateTime(0.0), QStringLiteral("DATE(0-0-0)")},
        {EncodeDateTime(1899, 12, 30, 8, 5, 0, 0), QStringLiteral("'0-0-0 8:5:0'")},
        {EncodeDateTime(2024, 3, 1, 0, 0, 0, 0), QStringLiteral("TIMESTAMP('2024-3-1 0:0:0')")},
        {EncodeDateTime(2024, 3, 1, 8, 5, 0, 0), QStringLiteral("TIMESTAMP('2024-3-1 8:5:0')")},
    };
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    table.Open();
    // The record is opened just to have a field that can be given values; it is not posted, and
    // Cancel drops it at the end.
    table.Append();
    TField& date = table.FieldByName(QStringLiteral("ECR_DATE"));
    for (const Cas& c : cas) {
        date.SetAsDateTime(c.Valeur);
        const QString litteral = Moteur().RecupererValeurChamp(date, true);
        EXPECT_EQ(litteral, c.Litteral);
        // The table is emptied at each turn so that the record read back, the first one, is the
        // one just inserted.
        Moteur().EnvoyerRequete(QStringLiteral("DELETE FROM ECRITURE"));
        Moteur().EnvoyerRequete(
            QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_MONTANT, ECR_DATE) VALUES ('AC', 'R', 0, %1)").arg(litteral));
        TTableEssai relue(*Base, QStringLiteral("ECRITURE"));
        Moteur().OuvrirTable(relue);
        EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_DATE")).AsDateTime().Valeur, c.Valeur.Valeur) << litteral.toStdString();
    }
    table.Cancel();
}

TEST_F(MoteurMySQL, DropTableSupprimeLaTableNommee)
{
    Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE TMP_X (A INTEGER)"));
    // The engine is given ECRITURE as its table while the statement names TMP_X: the name in the
    // statement decides, so ECRITURE must still be listed afterwards.
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    Moteur().ExecuterSQL(table, QStringLiteral("DROP TABLE TMP_X"), false, false, false, false);
    TStringList tables;
    Moteur().ObtenirListeTables(tables);
    EXPECT_EQ(tables.IndexOf(QStringLiteral("TMP_X")), -1);
    EXPECT_GE(tables.IndexOf(QStringLiteral("ECRITURE")), 0);
    // A missing table is no error.
    Moteur().ExecuterSQL(table, QStringLiteral("DROP TABLE TMP_X"), false, false, false, false);
}

TEST_F(MoteurMySQL, OrdreInconnuRefuseSansBloquerLeMoteur)
{
    TTableEssai table(*Base, QStringLiteral("LIGNE"));
    try {
        Moteur().ExecuterSQL(table, QStringLiteral("TRUNCATE TABLE LIGNE"), false, false, false, false);
        FAIL() << "TRUNCATE accepté";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ordre SQL non reconnu !"));
    }
    // Opening a table right after the refusal shows that the exception left the engine in working
    // order.
    Moteur().OuvrirTable(table);
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(MoteurMySQL, ChargementDUnEnregistrementParCle)
{
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    // In a fresh table these rows take the keys 1 and 2, which the searches below rely on.
    AjouterEcriture(table, QStringLiteral("un"));
    AjouterEcriture(table, QStringLiteral("deux"));
    TTableEssai cible(*Base, QStringLiteral("ECRITURE"));
    cible.Open();
    EXPECT_TRUE(Moteur().ChargerEnregistrement(cible, QStringLiteral("ECR_CODE"), {Variant(2)}));
    EXPECT_EQ(cible.FieldByName(QStringLiteral("ECR_LIB")).AsString(), QStringLiteral("deux"));
    // A key that matches nothing is an ordinary answer, false, with no exception.
    EXPECT_FALSE(Moteur().ChargerEnregistrement(cible, QStringLiteral("ECR_CODE"), {Variant(9)}));
    try {
        // Both rows carry the journal AC, so this search is ambiguous; the engine raises an error
        // instead of picking one of them.
        Moteur().ChargerEnregistrement(cible, QStringLiteral("JNL_CODE"), {Variant(QStringLiteral("AC"))});
        FAIL() << "deux lignes acceptées";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La requête a renvoyé plus qu'un enregistrement !"));
    }

    auto lecteur = Moteur().ObtenirDataSetReference(table, QStringLiteral("ECR_CODE"));
    Moteur().RecupererEnregistrements(table, *lecteur, QStringLiteral("ECR_CODE"), {QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_EQ(lecteur->RecordCount(), 2);
    QStringList trop;
    // The bound is inclusive on purpose: from 0 to NbEnregLecture() there is one key more than a
    // single read accepts. With a limit of 50 this would make 51 keys.
    for (int i = 0; i <= Moteur().NbEnregLecture(); ++i)
        trop << QString::number(i);
    EXPECT_THROW(Moteur().RecupererEnregistrements(table, *lecteur, QStringLiteral("ECR_CODE"), trop), TZUBDALException);
}

// ObtenirValeurChamp is tested alone, on an in-memory reader in place of a query's result, so the
// exact blanks it receives are known.
TEST_F(MoteurMySQL, TextesRelusSansLeursBlancsFinaux)
{
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    table.Open();
    TMemDataSet lecteur;
    lecteur.AddField(QStringLiteral("T"), ftString, 20);
    lecteur.Open();
    lecteur.Append();
    struct Cas {
        const char* Champ;
        QString Lu;
        QString Attendu;
    };
    // Final blanks are taken off, but a text made of a single blank stays as it is instead of
    // becoming empty.
    const Cas cas[] = {
        {"ECR_LIB", QStringLiteral("abc  "), QStringLiteral("abc")},
        {"ECR_LIB", QStringLiteral(" "), QStringLiteral(" ")},
        {"JNL_CODE", QStringLiteral("A  "), QStringLiteral("A")},
    };
    for (const Cas& c : cas) {
        lecteur.Fields(0).SetAsString(c.Lu);
        // Two positions are passed on: the field's index in the table, which varies with the case,
        // and column 0 of the reader, which holds the text.
        const int champ = table.FieldByName(QString::fromUtf8(c.Champ)).Index();
        EXPECT_EQ(Moteur().ObtenirValeurChamp(table, lecteur, champ, 0).AsString(), c.Attendu);
    }
    // With this flag set on the table the same text keeps its blanks, which also shows that the
    // reader had not removed them itself.
    table.IgnorerTrimRight = true;
    lecteur.Fields(0).SetAsString(QStringLiteral("abc  "));
    EXPECT_EQ(Moteur().ObtenirValeurChamp(table, lecteur, table.FieldByName(QStringLiteral("ECR_LIB")).Index(), 0).AsString(),
              QStringLiteral("abc  "));
    lecteur.Cancel();
}
