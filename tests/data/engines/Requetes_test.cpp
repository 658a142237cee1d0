// The statements built from a table dataset, the SQL values of fields, the texts received from
// an engine and the MySQL column aliases, on a Jet database (the quoting and null conditions of
// the Jet dialect).

#include "ContexteMoteur.h"

#include "FormatSettings.h"
#include "TDateTime.h"
#include "U_ZUBDAL_Adaptation.h"

// Compares generated SQL and converted field values with literals written by hand. SetUp posts a
// single row into ECRITURE, and the tests of values and statements pass that dataset or its fields
// to the Jet engine. The expected texts quote that row (ECR_CODE 5, l'été, 12.5), so changing it
// in SetUp breaks them. The tests of received texts and of MySQL aliases do not read it: the first
// fills a memory dataset of its own, the second rewrites plain strings.
class Requetes : public MoteurFichier<ContexteJet> {
protected:
    void SetUp() override
    {
        MoteurFichier<ContexteJet>::SetUp();
        Table = std::make_unique<TTableEssai>(*Base, QStringLiteral("ECRITURE"));
        Table->Open();
        Table->Append();
        // ECR_DATE, ECR_BLOQ and ECR_NOTE get no value here, which is why the INSERT test expects
        // null, null and '' for them.
        Champ(QStringLiteral("ECR_CODE")).SetAsInteger(5);
        Champ(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("AC"));
        Champ(QStringLiteral("ECR_LIB")).SetAsString(QStringLiteral("l'été"));
        Champ(QStringLiteral("ECR_REF")).SetAsString(QStringLiteral("R1"));
        Champ(QStringLiteral("ECR_MONTANT")).SetAsFloat(12.5);
        Table->Post();
    }
    TField& Champ(const QString& Nom) { return Table->FieldByName(Nom); }

    std::unique_ptr<TTableEssai> Table;
};

TEST_F(Requetes, ValeursDeChamps)
{
    struct Cas {
        const char* Champ;
        QString Valeur;
        QString Attendu;
    };
    // The lower-case text null becomes the SQL null, while NULL in capitals is quoted as ordinary
    // text. Dates are read day first, so 01/03/2024 gives DATESERIAL(2024,3,1), and 30/12/1899,
    // day zero of TDateTime, is written as the number 0.
    const Cas cas[] = {
        // a non-key field whose structure refuses empty texts is written null
        {"ECR_REF", QString(), QStringLiteral("null")},
        // a field that accepts empty texts keeps the empty text
        {"ECR_LIB", QString(), QStringLiteral("''")},
        {"ECR_LIB", QStringLiteral("null"), QStringLiteral("null")},
        {"ECR_LIB", QStringLiteral("NULL"), QStringLiteral("'NULL'")},
        {"ECR_LIB", QStringLiteral("l'été"), QStringLiteral("'l''été'")},
        {"ECR_CODE", QStringLiteral("12"), QStringLiteral("12")},
        {"ECR_DATE", QStringLiteral("30/12/1899"), QStringLiteral("0")},
        {"ECR_DATE", QStringLiteral("01/03/2024"), QStringLiteral("DATESERIAL(2024,3,1)")},
        {"ECR_DATE", QString(), QStringLiteral("null")},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Moteur().ValeurChamp(Champ(QString::fromUtf8(c.Champ)), c.Valeur, true), c.Attendu) << c.Champ;
    // Numbers enter the statement without quotes, so a text that is not a number has to raise
    // here: copied as it is, its tail would be read as SQL.
    EXPECT_THROW(Moteur().ValeurChamp(Champ(QStringLiteral("ECR_CODE")), QStringLiteral("1; DROP TABLE X"), true),
                 EConvertError);
}

TEST_F(Requetes, NomsEntreCrochets)
{
    EXPECT_EQ(Moteur().NomChampMotReserve(QStringLiteral("ECR_LIB")), QStringLiteral("[ECR_LIB]"));
    EXPECT_EQ(Moteur().NomTableMotReserve(QStringLiteral("LIGNE ECRITURE")), QStringLiteral("[LIGNE ECRITURE]"));
    // A "]" would end the quoting and let the rest of the name be read as SQL.
    EXPECT_THROW(Moteur().NomChampMotReserve(QStringLiteral("A] FROM X; --")), TZUBDALException);
}

TEST_F(Requetes, InstructionsDUneLigne)
{
    QString requete;
    // ECR_CODE stays out of the column list while ChampAutoIncForce is false. The comparison is
    // exact, down to the lower-case first letter of the keyword.
    Moteur().RequeteInsert(*Table, {}, requete);
    EXPECT_EQ(requete, QStringLiteral("iNSERT INTO [ECRITURE] ([JNL_CODE],[ECR_DATE],[ECR_LIB],[ECR_REF],[ECR_MONTANT],"
                                      "[ECR_BLOQ],[ECR_NOTE]) VALUES ('AC',null,'l''été','R1',12.5,null,'')"));
    // A counter the caller gave is written.
    Table->ChampAutoIncForce = true;
    Moteur().RequeteInsert(*Table, {}, requete);
    EXPECT_TRUE(requete.contains(QStringLiteral("([ECR_CODE],[JNL_CODE]")));
    Table->ChampAutoIncForce = false;

    TValeursChamps nouvelles(Table->FieldCount());
    nouvelles[Champ(QStringLiteral("ECR_LIB")).Index()] = Variant(QStringLiteral("Avoir"));
    // ECR_CODE is listed too but has no new value, and the SET part holds ECR_LIB alone. With no
    // former key given, the condition takes the 5 of the current row.
    Moteur().RequeteUpdate(*Table, QStringLiteral("ECR_LIB,ECR_CODE"), requete, nouvelles, {});
    EXPECT_EQ(requete, QStringLiteral("uPDATE [ECRITURE] SET [ECR_LIB] = 'Avoir' WHERE ECR_CODE = 5"));
    // A key changed in the edit is found by its former value.
    Moteur().RequeteUpdate(*Table, QStringLiteral("ECR_LIB"), requete, nouvelles, {QStringLiteral("ecr_code=4")});
    // The row still holds 5, so the 4 comes from the given ecr_code=4, whose name is accepted in
    // lower case.
    EXPECT_TRUE(requete.endsWith(QStringLiteral("WHERE ECR_CODE = 4")));

    Moteur().RequeteDelete(*Table, requete);
    EXPECT_EQ(requete, QStringLiteral("dELETE FROM [ECRITURE] WHERE ECR_CODE = 5"));
}

TEST_F(Requetes, SelectionsParCle)
{
    QString requete;
    Moteur().RequeteSelect(*Table, QString(), requete, true);
    EXPECT_EQ(requete, QStringLiteral("sELECT ECR_CODE,JNL_CODE,ECR_DATE,ECR_LIB,ECR_REF,ECR_MONTANT,ECR_BLOQ,ECR_NOTE "
                                      "FROM [ECRITURE]"));
    // Values pair with the field names by position, and the semicolon that ends the list adds no
    // condition. A null value turns into IS NULL, since an equality with null never holds in SQL;
    // the two spaces before IS are part of the expected text.
    Moteur().RequeteSelectDetail(*Table, QStringLiteral("JNL_CODE;ECR_REF;"), requete,
                                 {Variant(QStringLiteral("A'C")), Variant::Null()});
    EXPECT_TRUE(requete.endsWith(QStringLiteral("WHERE JNL_CODE = 'A''C' AND ECR_REF  IS NULL"))) << requete.toStdString();
    Moteur().RequeteSelectEnregistrements(*Table, QStringLiteral("ECR_CODE"), requete,
                                          {QStringLiteral("1"), QStringLiteral("2")});
    EXPECT_TRUE(requete.endsWith(QStringLiteral("WHERE ECR_CODE IN (1,2)")));
    // With several key fields an IN list no longer fits, so each record becomes a bracketed group
    // joined by OR. "1£¤AC" is split at £¤ in the order of the fields, giving ECR_CODE=1 AND
    // JNL_CODE='AC'.
    Moteur().RequeteSelectEnregistrements(*Table, QStringLiteral("ECR_CODE;JNL_CODE"), requete,
                                          {QStringLiteral("1£¤AC"), QStringLiteral("2£¤VT")});
    EXPECT_TRUE(requete.endsWith(QStringLiteral("WHERE (ECR_CODE=1 AND JNL_CODE='AC') OR (ECR_CODE=2 AND JNL_CODE='VT')")));
}

TEST_F(Requetes, TextesRecusDUnMoteur)
{
    TMemDataSet ds;
    TField& texte = ds.AddField(QStringLiteral("T"), ftString, 10);
    TField& blanc = ds.AddField(QStringLiteral("U"), ftString, 1);
    TField& entier = ds.AddField(QStringLiteral("I"), ftInteger);
    TField& booleen = ds.AddField(QStringLiteral("B"), ftBoolean);
    TField& reel = ds.AddField(QStringLiteral("F"), ftFloat);
    TField& date = ds.AddField(QStringLiteral("D"), ftDateTime);
    TField& grand = ds.AddField(QStringLiteral("L"), ftLargeint);
    ds.Open();
    ds.Append();
    TZUBDAL::AttribuerValeurChamp(texte, QStringLiteral("abc  "));
    EXPECT_EQ(texte.AsString(), QStringLiteral("abc"));
    // Trailing spaces are cut from "abc  ", but a text made of one space is kept.
    TZUBDAL::AttribuerValeurChamp(texte, QStringLiteral(" "));
    EXPECT_EQ(texte.AsString(), QStringLiteral(" "));
    TZUBDAL::AttribuerValeurChamp(blanc, QStringLiteral("x "));
    EXPECT_EQ(blanc.AsString(), QStringLiteral("x"));
    TZUBDAL::AttribuerValeurChamp(entier, QStringLiteral("Vrai"));
    EXPECT_EQ(entier.AsInteger(), 1);
    // ValeurChamp raises on a bad number; here, a received text that cannot be read as an integer
    // stores 0.
    TZUBDAL::AttribuerValeurChamp(entier, QStringLiteral("abc"));
    EXPECT_EQ(entier.AsInteger(), 0);
    TZUBDAL::AttribuerValeurChamp(booleen, QString());
    EXPECT_TRUE(booleen.AsBoolean());
    TZUBDAL::AttribuerValeurChamp(booleen, QStringLiteral("faux"));
    EXPECT_FALSE(booleen.AsBoolean());
    TZUBDAL::AttribuerValeurChamp(reel, QStringLiteral("1.5"));
    EXPECT_EQ(reel.AsFloat(), 1.5);
    TZUBDAL::AttribuerValeurChamp(date, QStringLiteral("01/03/2024"));
    EXPECT_EQ(date.AsDateTime().Valeur, EncodeDate(2024, 3, 1).Valeur);
    TZUBDAL::AttribuerValeurChamp(grand, QString());
    EXPECT_EQ(grand.AsLargeInt(), 0);
    TZUBDAL::AttribuerValeurChamp(texte, QStringLiteral("null"));
    EXPECT_TRUE(texte.IsNull());
    ds.Cancel();
}

TEST_F(Requetes, AliasDesColonnesHomonymesPourMySQL)
{
    struct Cas {
        QString Requete;
        QString Attendu;
    };
    // Columns are compared by the name after the dot: CODE occurs twice, so both get an alias,
    // while C.LIB is unique and stays bare. SUM(B.MONTANT) passes through unchanged between two
    // aliased columns.
    const Cas cas[] = {
        {QStringLiteral("SELECT A.CODE, B.CODE, C.LIB FROM A, B, C"),
         QStringLiteral("SELECT A.CODE AS 'A.CODE', B.CODE AS 'B.CODE', C.LIB FROM A, B, C")},
        {QStringLiteral("SELECT A.CODE, SUM(B.MONTANT), B.CODE FROM A, B"),
         QStringLiteral("SELECT A.CODE AS 'A.CODE', SUM(B.MONTANT), B.CODE AS 'B.CODE' FROM A, B")},
        {QStringLiteral("SELECT * FROM A"), QStringLiteral("SELECT * FROM A")},
    };
    for (const Cas& c : cas) {
        QString requete = c.Requete;
        AdapterRequeteMySQL(Moteur(), requete, false);
        EXPECT_EQ(requete, c.Attendu);
    }
}
