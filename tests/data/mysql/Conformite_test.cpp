// The conformance suite of every engine run on a real MariaDB server, then what the MySQL engine
// owes its callers beyond it: escapes, several workstations, blocks sent in batches, exact sums.

#include "ContexteMySQL.h"
#include "../engines/ConformiteMoteurs.h"

#include <random>

INSTANTIATE_TYPED_TEST_SUITE_P(MySQL, Conformite, ::testing::Types<ContexteMySQL>);

TEST_F(MoteurMySQL, TextesAvecGuillemetsEtBarresObliquesRelusALIdentique)
{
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
        const qint64 code = AjouterEcriture(table, texte);
        EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = %1").arg(code)), texte);
        // A caller's Jet-dialect literal (doubled quotes) reaches the server escaped as well.
        Moteur().EnvoyerRequete(QStringLiteral("UPDATE ECRITURE SET ECR_NOTE = '%1' WHERE ECR_CODE = %2")
                                    .arg(QString(texte).replace(u'\'', QStringLiteral("''")), QString::number(code)));
        EXPECT_EQ(Lire(QStringLiteral("SELECT ECR_NOTE FROM ECRITURE WHERE ECR_CODE = %1").arg(code)), texte);
    }
    TTableEssai relue(*Base, QStringLiteral("ECRITURE"));
    Moteur().OuvrirTable(relue);
    ASSERT_EQ(relue.RecordCount(), static_cast<int>(std::size(textes)));
    for (const QString& texte : textes) {
        relue.First();
        bool trouve = false;
        for (; !relue.Eof() && !trouve; relue.Next())
            trouve = relue.FieldByName(QStringLiteral("ECR_NOTE")).AsString() == texte
                     && relue.FieldByName(QStringLiteral("ECR_LIB")).AsString() == TrimRight(texte);
        EXPECT_TRUE(trouve) << texte.toStdString();
    }
}

TEST_F(MoteurMySQL, DeuxConnexionsAlterneesRelisentChacuneLeurIdentifiant)
{
    std::unique_ptr<TZUBDataBase> autreBase = OuvrirBase(QStringLiteral("DB_D_COMPTA_POSTE2"));
    TTableEssai table(*Base, QStringLiteral("ECRITURE"));
    TTableEssai autre(*autreBase, QStringLiteral("ECRITURE"));
    for (int tour = 0; tour < 3; ++tour) {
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
    EXPECT_EQ(Lire(QStringLiteral("SELECT MAX(ECR_CODE) FROM ECRITURE")), QString::number(code + 1));

    // An insert that adds no row gives no value, not the one of an earlier row.
    try {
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
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (1, '401', 0, 5)"));
    TTableEssai table(*Base, QStringLiteral("LIGNE"));

    // 350 writes: the first 300 reach the server during the block, unseen by others.
    Moteur().DebutBlocTransactionnel();
    for (int i = 2; i <= 351; ++i)
        Moteur().ExecuterSQL(table, QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (%1, '401', 5, 0)").arg(i),
                             false, true, false, false);
    EXPECT_EQ(Moteur().NbTransactionsEnAttente(), 50);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("1"));
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO TABLE_ABSENTE (X) VALUES (1)"));
    EXPECT_THROW(Moteur().FinBlocTransactionnel(), TZUBDALException);
    EXPECT_FALSE(Moteur().BlocTransactionnelActif());
    EXPECT_EQ(Moteur().NbTransactionsEnAttente(), 0);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("1"));

    // Given up after a batch went: the sent statements are rolled back too.
    Moteur().DebutBlocTransactionnel();
    for (int i = 2; i <= 302; ++i)
        Moteur().ExecuterSQL(table, QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT) VALUES (%1, '401')").arg(i), false, true,
                             false, false);
    Moteur().AnnulerBlocTransactionnel();
    EXPECT_FALSE(Moteur().BlocTransactionnelActif());
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("1"));

    Moteur().DebutBlocTransactionnel();
    EXPECT_THROW(Moteur().DebutBlocTransactionnel(), TZUBDALException);
    Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (3, '401', 5, 0)"));
    Moteur().FinBlocTransactionnel();
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("2"));
}

TEST_F(MoteurMySQL, DixMilleLignesDeCentimesAuHasardSeSoldentExactement)
{
    std::mt19937 hasard(20240301);
    std::uniform_int_distribution<qint64> centimes(-99999999, 99999999);
    TTableEssai table(*Base, QStringLiteral("LIGNE"));
    table.Open();
    Currency solde;
    Currency totalDebit;
    {
        TZUBBlocTransactionnel bloc(*Base);
        for (int i = 1; i <= 10000; ++i) {
            const Currency montant = i < 10000 ? Currency::FromRaw(centimes(hasard) * 100) : Currency() - solde;
            solde = solde + montant;
            const bool debit = montant > Currency();
            if (debit)
                totalDebit = totalDebit + montant;
            table.Append();
            table.FieldByName(QStringLiteral("LE_NUM")).SetAsInteger(i);
            table.FieldByName(QStringLiteral("LE_CPT")).SetAsString(QStringLiteral("411"));
            table.FieldByName(QStringLiteral("LE_DEB")).SetAsCurrency(debit ? montant : Currency());
            table.FieldByName(QStringLiteral("LE_CRE")).SetAsCurrency(debit ? Currency() : Currency() - montant);
            Moteur().Ajouter(table, {});
            table.Post();
        }
        bloc.Valider();
    }
    EXPECT_EQ(solde, Currency());
    TTableEssai resultat(*Base, QStringLiteral("LIGNE"), false);
    Moteur().ExecuterSQL(resultat,
                         QStringLiteral("SELECT SUM(LE_DEB - LE_CRE) AS S, SUM(LE_DEB) AS D, COUNT(*) AS N FROM LIGNE"),
                         true, true, false, false);
    ASSERT_EQ(resultat.RecordCount(), 1);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("N")).AsInteger(), 10000);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("S")).DataType(), ftCurrency);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("S")).AsCurrency(), Currency());
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("D")).AsCurrency(), totalDebit);
    EXPECT_EQ(Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_DEB - LE_CRE = 0.1 OR LE_DEB = 0")),
              Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_DEB = 0")));
}

