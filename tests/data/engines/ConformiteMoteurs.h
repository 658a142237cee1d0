#pragma once
// The behaviour every engine owes its callers, written once and run on each engine: the file
// engines in tests/engines, the MySQL engine in tests/mysql. Each test area includes this header
// in one source file and instantiates the suite with its engines' contexts.

#include "ContexteConformite.h"

#include "SysUtils.h"
#include "TDateTime.h"
#include "TStringList.h"
#include "U_ZUBDataBase_Blocs.h"

#include <cstdlib>
#include <limits>
#include <random>

TYPED_TEST_SUITE_P(Conformite);

// An amount of cents as a SQL literal: -1234.05.
inline QString LitteralCentimes(qint64 Centimes)
{
    const qint64 absolu = Centimes < 0 ? -Centimes : Centimes;
    return QStringLiteral("%1%2.%3").arg(Centimes < 0 ? QStringLiteral("-") : QString(), QString::number(absolu / 100),
                                         QStringLiteral("%1").arg(absolu % 100, 2, 10, QLatin1Char('0')));
}

TYPED_TEST_P(Conformite, InsertionSelectionModificationSuppression)
{
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    this->Moteur().OuvrirTable(table);
    EXPECT_EQ(table.RecordCount(), 0);

    table.Append();
    table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("AC"));
    table.FieldByName(QStringLiteral("ECR_DATE")).SetAsDateTime(EncodeDateTime(2024, 3, 1, 8, 5, 0, 0));
    table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(QStringLiteral("Facture l'été  "));
    table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("F-1"));
    table.FieldByName(QStringLiteral("ECR_MONTANT")).SetAsCurrency(Currency::FromRaw(12345678));
    table.FieldByName(QStringLiteral("ECR_BLOQ")).SetAsBoolean(true);
    table.FieldByName(QStringLiteral("ECR_NOTE")).SetAsString(QStringLiteral("ligne 1\r\nligne \"2\""));
    this->Moteur().Ajouter(table, {});
    EXPECT_EQ(table.FieldByName(QStringLiteral("ECR_CODE")).AsInteger(), 1);
    table.Post();

    // Read back by another dataset, field by field.
    TTableEssai relue(*this->Base, QStringLiteral("ECRITURE"));
    this->Moteur().OuvrirTable(relue);
    ASSERT_EQ(relue.RecordCount(), 1);
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_CODE")).AsInteger(), 1);
    EXPECT_EQ(relue.FieldByName(QStringLiteral("JNL_CODE")).AsString(), QStringLiteral("AC"));
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_DATE")).AsDateTime().Valeur, EncodeDateTime(2024, 3, 1, 8, 5, 0, 0).Valeur);
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_LIB")).AsString(), QStringLiteral("Facture l'été"));
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_MONTANT")).AsFloat(), 1234.5678);
    EXPECT_TRUE(relue.FieldByName(QStringLiteral("ECR_BLOQ")).AsBoolean());
    EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_NOTE")).AsString(), QStringLiteral("ligne 1\r\nligne \"2\""));

    table.Edit();
    table.FieldByName(QStringLiteral("ECR_LIB")).SetAsString(QStringLiteral("Avoir"));
    this->Moteur().Modifier(table, QStringLiteral("ECR_LIB"), {}, {});
    table.Post();
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT ECR_LIB FROM ECRITURE WHERE ECR_CODE = 1")), QStringLiteral("Avoir"));

    this->Moteur().Supprimer(table);
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("0"));
}

// Values that look like SQL must reach the file as they are and change only their own row: the
// rewriting of the engine's dialect runs on the whole statement, values included.

TYPED_TEST_P(Conformite, ModificationDeCleParSonAncienneValeur)
{
    TTableEssai ligne(*this->Base, QStringLiteral("LIGNE"));
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (7, '411', 1, 0)"));
    this->Moteur().OuvrirTable(ligne);
    ASSERT_EQ(ligne.RecordCount(), 1);
    ligne.Edit();
    ligne.FieldByName(QStringLiteral("LE_NUM")).SetAsInteger(8);
    this->Moteur().Modifier(ligne, QStringLiteral("LE_NUM"), ligne.ListeChampsClePrimaireModifies.ToStringList(), {});
    ligne.Post();
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT LE_NUM FROM LIGNE")), QStringLiteral("8"));
}

TYPED_TEST_P(Conformite, UniteDeTravailNonValideeLaisseLaBaseInchangee)
{
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (1, '401', 0, 5)"));
    {
        TZUBBlocTransactionnel bloc(*this->Base);
        this->Moteur().EnvoyerRequete(QStringLiteral("UPDATE LIGNE SET LE_CPT = '512'"));
        this->Moteur().ViderTable(QStringLiteral("LIGNE"));
        // The write sequence fails before Valider (where writes wait for the block's end, the
        // bad statement would fail only there).
        if (!TypeParam::EcrituresDifferees) {
            EXPECT_THROW(this->Moteur().EnvoyerRequete(QStringLiteral("DELETE FROM ABSENTE")), TZUBDALException);
        }
    }
    EXPECT_FALSE(this->Moteur().BlocTransactionnelActif());
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT LE_CPT FROM LIGNE")), QStringLiteral("401"));
    {
        TZUBBlocTransactionnel bloc(*this->Base);
        this->Moteur().ViderTable(QStringLiteral("LIGNE"));
        bloc.Valider();
    }
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE")), QStringLiteral("0"));
}

TYPED_TEST_P(Conformite, LitterauxDeDatesRelusALIdentique)
{
    struct Cas {
        TDateTime Valeur;
        QString Litteral;
    };
    const Cas cas[] = {
        {TDateTime(0.0), TypeParam::DateVide()},
        {EncodeDateTime(1899, 12, 30, 8, 5, 0, 0), TypeParam::Heure()},
        {EncodeDateTime(2024, 3, 1, 0, 0, 0, 0), TypeParam::Date()},
        {EncodeDateTime(2024, 3, 1, 8, 5, 0, 0), TypeParam::DateHeure()},
    };
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    table.Open();
    table.Append();
    TField& date = table.FieldByName(QStringLiteral("ECR_DATE"));
    for (const Cas& c : cas) {
        date.SetAsDateTime(c.Valeur);
        const QString litteral = this->Moteur().RecupererValeurChamp(date, true);
        EXPECT_EQ(litteral, c.Litteral);
        this->Moteur().EnvoyerRequete(QStringLiteral("DELETE FROM ECRITURE"));
        this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO ECRITURE (JNL_CODE, ECR_REF, ECR_MONTANT, ECR_DATE) "
                                                     "VALUES ('AC', 'R', 0, %1)").arg(litteral));
        TTableEssai relue(*this->Base, QStringLiteral("ECRITURE"));
        this->Moteur().OuvrirTable(relue);
        EXPECT_EQ(relue.FieldByName(QStringLiteral("ECR_DATE")).AsDateTime().Valeur, c.Valeur.Valeur) << litteral.toStdString();
    }
    table.Cancel();
}

TYPED_TEST_P(Conformite, DropTableSupprimeLaTableNommee)
{
    this->Moteur().EnvoyerRequete(QStringLiteral("CREATE TABLE TMP_X (A INTEGER)"));
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    this->Moteur().ExecuterSQL(table, QStringLiteral("DROP TABLE TMP_X"), false, false, false, false);
    TStringList tables;
    this->Moteur().ObtenirListeTables(tables);
    EXPECT_EQ(tables.IndexOf(QStringLiteral("TMP_X")), -1);
    EXPECT_GE(tables.IndexOf(QStringLiteral("ECRITURE")), 0);
    EXPECT_EQ(tables.IndexOf(QStringLiteral("sqlite_sequence")), -1);
    // A missing table is no error.
    this->Moteur().ExecuterSQL(table, QStringLiteral("DROP TABLE TMP_X"), false, false, false, false);
}

TYPED_TEST_P(Conformite, OrdreInconnuRefuseSansBloquerLeMoteur)
{
    TTableEssai table(*this->Base, QStringLiteral("LIGNE"));
    try {
        this->Moteur().ExecuterSQL(table, QStringLiteral("TRUNCATE TABLE LIGNE"), false, false, false, false);
        FAIL() << "TRUNCATE accepté";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ordre SQL non reconnu !"));
    }
    this->Moteur().OuvrirTable(table);
    EXPECT_EQ(table.RecordCount(), 0);
}

TYPED_TEST_P(Conformite, ChargementDUnEnregistrementParCle)
{
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    this->AjouterEcriture(table, QStringLiteral("un"));
    this->AjouterEcriture(table, QStringLiteral("deux"));
    TTableEssai cible(*this->Base, QStringLiteral("ECRITURE"));
    cible.Open();
    EXPECT_TRUE(this->Moteur().ChargerEnregistrement(cible, QStringLiteral("ECR_CODE"), {Variant(2)}));
    EXPECT_EQ(cible.FieldByName(QStringLiteral("ECR_LIB")).AsString(), QStringLiteral("deux"));
    EXPECT_FALSE(this->Moteur().ChargerEnregistrement(cible, QStringLiteral("ECR_CODE"), {Variant(9)}));
    try {
        this->Moteur().ChargerEnregistrement(cible, QStringLiteral("JNL_CODE"), {Variant(QStringLiteral("AC"))});
        ADD_FAILURE() << "deux lignes acceptées";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La requête a renvoyé plus qu'un enregistrement !"));
    }

    // The key reader fetches several rows by their keys in one prepared statement.
    auto lecteur = this->Moteur().ObtenirDataSetReference(table, QStringLiteral("ECR_CODE"));
    this->Moteur().RecupererEnregistrements(table, *lecteur, QStringLiteral("ECR_CODE"),
                                            {QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_EQ(lecteur->RecordCount(), 2);
    // Callers pass at most NbEnregLecture rows at a time.
    QStringList trop;
    for (int i = 0; i <= this->Moteur().NbEnregLecture(); ++i)
        trop << QString::number(i);
    EXPECT_THROW(this->Moteur().RecupererEnregistrements(table, *lecteur, QStringLiteral("ECR_CODE"), trop), TZUBDALException);
    // Without a key field there is nothing to fetch rows by: refused, naming the table.
    for (const QString& sansCle : {QString(), QStringLiteral(" ; ")}) {
        try {
            this->Moteur().ObtenirDataSetReference(table, sansCle);
            ADD_FAILURE() << "lecteur sans clé accepté";
        } catch (const TZUBDALException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Pas de clé primaire trouvée dans la table: \"ECRITURE\" !"));
        }
    }

    // Key texts are in the process's formats: a date and an amount of a key still find their row.
    this->Moteur().EnvoyerRequete(QStringLiteral("UPDATE ECRITURE SET ECR_DATE = %1, ECR_MONTANT = 12.5 WHERE ECR_CODE = 2")
                                      .arg(TypeParam::Date()));
    auto parDate = this->Moteur().ObtenirDataSetReference(table, QStringLiteral("ECR_DATE;ECR_MONTANT"));
    this->Moteur().RecupererEnregistrements(table, *parDate, QStringLiteral("ECR_DATE;ECR_MONTANT"),
                                            {DateTimeToStr(EncodeDateTime(2024, 3, 1, 0, 0, 0, 0)) + QStringLiteral("£¤12,5")});
    ASSERT_EQ(parDate->RecordCount(), 1);
    EXPECT_EQ(parDate->FieldByName(QStringLiteral("ECR_LIB")).AsString(), QStringLiteral("deux"));
}

TYPED_TEST_P(Conformite, TextesRelusSansLeursBlancsFinaux)
{
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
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
    const Cas cas[] = {
        {"ECR_LIB", QStringLiteral("abc  "), QStringLiteral("abc")},
        {"ECR_LIB", QStringLiteral(" "), QStringLiteral(" ")},
        {"JNL_CODE", QStringLiteral("A  "), QStringLiteral("A")},
    };
    for (const Cas& c : cas) {
        lecteur.Fields(0).SetAsString(c.Lu);
        const int champ = table.FieldByName(QString::fromUtf8(c.Champ)).Index();
        EXPECT_EQ(this->Moteur().ObtenirValeurChamp(table, lecteur, champ, 0).AsString(), c.Attendu);
    }
    table.IgnorerTrimRight = true;
    lecteur.Fields(0).SetAsString(QStringLiteral("abc  "));
    const int libelle = table.FieldByName(QStringLiteral("ECR_LIB")).Index();
    EXPECT_EQ(this->Moteur().ObtenirValeurChamp(table, lecteur, libelle, 0).AsString(), QStringLiteral("abc  "));
    lecteur.Cancel();
}

TYPED_TEST_P(Conformite, TexteEntreGuillemetsJamaisLuCommeUneColonne)
{
    // Jet writes texts between double quotes; a text equal to a column's name stays a text.
    this->Moteur().EnvoyerRequete(QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (1, '401', 0, 5)"));
    TTableEssai resultat(*this->Base, QStringLiteral("LIGNE"), false);
    this->Moteur().ExecuterSQL(resultat, QStringLiteral("SELECT COUNT(*) AS N FROM LIGNE WHERE LE_CPT = \"LE_CPT\""), true, true,
                               false, false);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("N")).AsInteger(), 0);
}

// Amounts are exact in every form of statement, as Jet's Currency and DECIMAL columns are: a
// balance moved by many random cents holds their exact sum and equals its literal, a balance
// whose moves cancel is found by "= 0", ten tenths make one, and a difference of sums is exact.
// Binary doubles drift from the third move; 5 000 moves take the balance past what 32 bits of
// ten-thousandths hold, which the test checks, so more moves would prove nothing more.
TYPED_TEST_P(Conformite, MontantsExactsDansToutesLesInstructions)
{
    constexpr int NombreMouvements = 5000;
    for (int numero = 1; numero <= 3; ++numero)
        this->Moteur().EnvoyerRequete(
            QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (%1, '411', 0, 0)").arg(numero));
    std::mt19937_64 hasard(20240303);
    std::uniform_int_distribution<qint64> centimes(-999999, 999999);
    qint64 solde = 0;
    QList<qint64> aller;
    {
        TZUBBlocTransactionnel bloc(*this->Base);
        const auto deplacer = [&](int numero, const char* colonne, const QString& montant) {
            this->Moteur().EnvoyerRequete(QStringLiteral("UPDATE LIGNE SET %1 = %1 + %2 WHERE LE_NUM = %3")
                                              .arg(QLatin1String(colonne), montant, QString::number(numero)));
        };
        for (int i = 0; i < NombreMouvements; ++i) {
            const qint64 montant = centimes(hasard);
            solde += montant;
            deplacer(1, "LE_DEB", LitteralCentimes(montant));
        }
        for (int i = 0; i < 1000; ++i) {
            aller << centimes(hasard);
            deplacer(2, "LE_DEB", LitteralCentimes(aller.back()));
        }
        for (qsizetype i = aller.size() - 1; i >= 0; --i)
            deplacer(2, "LE_DEB", LitteralCentimes(-aller[i]));
        for (int i = 0; i < 10; ++i)
            deplacer(3, "LE_CRE", QStringLiteral("0.1"));
        bloc.Valider();
    }
    ASSERT_GT(std::abs(solde) * 100, qint64(std::numeric_limits<qint32>::max()));
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_NUM = 1 AND LE_DEB = %1").arg(LitteralCentimes(solde))),
              QStringLiteral("1"));
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT LE_NUM FROM LIGNE WHERE LE_DEB - LE_CRE = 0")), QStringLiteral("2"));
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT LE_NUM FROM LIGNE WHERE LE_CRE = 1 AND LE_CRE - 0.7 = 0.3")), QStringLiteral("3"));

    TTableEssai resultat(*this->Base, QStringLiteral("LIGNE"), false);
    this->Moteur().ExecuterSQL(resultat,
                               QStringLiteral("SELECT SUM(LE_DEB) - SUM(LE_CRE) AS S, COUNT(*) AS N FROM LIGNE "
                                              "WHERE LE_DEB - LE_CRE <> %1 - 1").arg(LitteralCentimes(solde)),
                               true, true, false, false);
    ASSERT_EQ(resultat.RecordCount(), 1);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("N")).AsInteger(), 3);
    EXPECT_EQ(resultat.FieldByName(QStringLiteral("S")).AsCurrency(), Currency::FromRaw(solde * 100 - 10000));
}

// A write transaction gives back the keys of the rows it adds, takes in the blocks opened inside
// it (their end commits nothing), and is written whole or not at all.
TYPED_TEST_P(Conformite, TransactionDEcritureAvecCompteursToutOuRien)
{
    TTableEssai table(*this->Base, QStringLiteral("ECRITURE"));
    this->Moteur().OuvrirTable(table);
    auto ajouter = [&] {
        table.Append();
        table.FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("AC"));
        table.FieldByName(QStringLiteral("ECR_DATE")).SetAsDateTime(EncodeDate(2024, 3, 1));
        table.FieldByName(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("R"));
        table.FieldByName(QStringLiteral("ECR_MONTANT")).SetAsCurrency(Currency());
        table.FieldByName(QStringLiteral("ECR_BLOQ")).SetAsBoolean(false);
        this->Moteur().Ajouter(table, {});
        const int code = table.FieldByName(QStringLiteral("ECR_CODE")).AsInteger();
        table.Post();
        return code;
    };
    {
        TZUBTransactionEcriture transaction(*this->Base);
        ASSERT_TRUE(transaction.Ouverte());
        EXPECT_GT(ajouter(), 0);
        TZUBBlocTransactionnel bloc(*this->Base);
        this->Moteur().EnvoyerRequete(QStringLiteral("UPDATE ECRITURE SET ECR_REF = 'B'"));
        bloc.Valider();
    }
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("0"));
    TZUBTransactionEcriture transaction(*this->Base);
    const int premier = ajouter();
    EXPECT_EQ(ajouter(), premier + 1);
    transaction.Valider();
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT COUNT(*) FROM ECRITURE")), QStringLiteral("2"));
}

// In a group of write transactions each one stays whole: one rolled back, or whose block was
// rolled back, is undone alone, and the others are written once the group is closed.
TYPED_TEST_P(Conformite, GroupeDeTransactionsDEcritureChacuneEntiere)
{
    auto inserer = [this](int Numero) {
        this->Moteur().EnvoyerRequete(
            QStringLiteral("INSERT INTO LIGNE (LE_NUM, LE_CPT, LE_DEB, LE_CRE) VALUES (%1, '999', 1, 0)").arg(Numero));
    };
    this->Base->OuvrirGroupeEcritures();
    {
        TZUBTransactionEcriture transaction(*this->Base);
        inserer(1);
        inserer(2);
        transaction.Valider();
    }
    {
        TZUBTransactionEcriture transaction(*this->Base);
        inserer(3);
    }
    {
        TZUBTransactionEcriture transaction(*this->Base);
        inserer(4);
        {
            TZUBBlocTransactionnel bloc(*this->Base);
            inserer(5);
        }
        EXPECT_THROW(transaction.Valider(), Exception);
    }
    {
        TZUBTransactionEcriture transaction(*this->Base);
        inserer(6);
        transaction.Valider();
    }
    this->Base->FermerGroupeEcritures();
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_CPT = '999'")), QStringLiteral("3"));
    EXPECT_EQ(this->Lire(QStringLiteral("SELECT COUNT(*) FROM LIGNE WHERE LE_CPT = '999' AND LE_NUM IN (1, 2, 6)")),
              QStringLiteral("3"));
}

REGISTER_TYPED_TEST_SUITE_P(Conformite,
                            TransactionDEcritureAvecCompteursToutOuRien,
                            GroupeDeTransactionsDEcritureChacuneEntiere,
                            InsertionSelectionModificationSuppression,
                            ModificationDeCleParSonAncienneValeur,
                            UniteDeTravailNonValideeLaisseLaBaseInchangee,
                            LitterauxDeDatesRelusALIdentique,
                            DropTableSupprimeLaTableNommee,
                            OrdreInconnuRefuseSansBloquerLeMoteur,
                            ChargementDUnEnregistrementParCle,
                            TextesRelusSansLeursBlancsFinaux,
                            TexteEntreGuillemetsJamaisLuCommeUneColonne,
                            MontantsExactsDansToutesLesInstructions);
