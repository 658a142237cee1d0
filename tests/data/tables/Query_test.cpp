// The query dataset: the tables of a statement, its parameters as literals, opening, running
// statements and writing back a live query.
#include "MoteurTables.h"

#include "TDataSource.h"
#include "TDateTime.h"
#include "U_ZUBQuery.h"
#include "U_ZUBTable.h"

#include <gtest/gtest.h>

namespace {

class Query : public ::testing::Test {
protected:
    TBaseTables B;
    TMoteurTables& M = *B.Moteur;

    std::unique_ptr<TZUBQuery> Requete(const QString& Texte)
    {
        auto requete = std::make_unique<TZUBQuery>(QStringLiteral("Requete"));
        requete->SetDatabaseName(QStringLiteral("DB_TABLES"));
        requete->SetSQL(Texte);
        return requete;
    }
};

TEST_F(Query, LesTablesDUneRequete)
{
    const std::pair<const char*, const char*> cas[] = {
        {"SELECT C.CPT_CODE FROM COMPTE C WHERE C.CPT_CODE = 1", "COMPTE"},
        {"SELECT * FROM compte", "compte"},
        {"SELECT C.CPT_LIB, J.JNL_LIB FROM COMPTE C INNER JOIN JOURNAL J ON C.CPT_CODE = J.JNL_CODE ORDER BY 1", "COMPTE,JOURNAL"},
        {"INSERT INTO JOURNAL (JNL_CODE) VALUES (1)", "JOURNAL"},
        {"INSERT INTO JOURNAL VALUES (1)", "JOURNAL"},
        {"UPDATE [COMPTE] SET CPT_LIB = 'X'", "COMPTE"},
        {"DELETE FROM LIGNE WHERE LIG_NUM = 2", "LIGNE"},
        {"CREATE INDEX IDX ON COMPTE (CPT_CODE)", "COMPTE"},
        {"DROP TABLE TMP_X", "TMP_X"},
        {"SELECT LAST_INSERT_ID()", "LAST_INSERT_ID"},
        {"SHOW TABLES", ""},
    };
    B.Base->Open();
    for (const auto& [texte, tables] : cas)
        EXPECT_EQ(Requete(QString::fromUtf8(texte))->NomTable(true), QString::fromUtf8(tables)) << texte;
}

TEST_F(Query, LesRequetesSansTableOuDOrdreInconnuSontRefusees)
{
    B.Base->Open();
    try {
        Requete(QStringLiteral("EXEC PROC"))->NomTable(true);
        FAIL() << "EXEC accepted";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ordre SQL non reconnu !"));
    }
    try {
        Requete(QStringLiteral("SELECT A.X FROM INCONNUE A"))->NomTable(true);
        FAIL() << "no table accepted";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Aucune table n'a été identifiée dans la requête !"));
    }
    EXPECT_THROW(Requete(QStringLiteral("SELECT * FROM COMPTE C, JOURNAL J"))->NomTable(false), TZUBDALException);
}

TEST_F(Query, LesParametresDeviennentDesLitteraux)
{
    auto requete = Requete(QStringLiteral("SELECT * FROM COMPTE WHERE A = :CODE AND B = :CODE2 AND C = ':CODE' AND D = :MONTANT"));
    ASSERT_EQ(requete->GetParamsCount(), 3);
    EXPECT_EQ(requete->Text(), QStringLiteral("SELECT * FROM COMPTE WHERE A = ? AND B = ? AND C = ':CODE' AND D = ?"));
    requete->ParamByName(QStringLiteral("code")).DataType = ftInteger;
    requete->ParamByName(QStringLiteral("CODE")).Value = Variant(12);
    requete->ParamByName(QStringLiteral("CODE2")).DataType = ftString;
    requete->ParamByName(QStringLiteral("CODE2")).Value = Variant(QStringLiteral("A\"B"));
    requete->ParamByName(QStringLiteral("MONTANT")).DataType = ftCurrency;
    requete->ParamByName(QStringLiteral("MONTANT")).Value = Variant(QStringLiteral("1,5"));
    EXPECT_EQ(requete->RequeteAEnvoyer(),
              QStringLiteral("SELECT * FROM COMPTE WHERE A = 12 AND B = \"A\"\"B\" AND C = ':CODE' AND D = 1.5"));

    // A number parameter holding anything but a number is refused rather than written into the text.
    requete->ParamByName(QStringLiteral("CODE")).Value = Variant(QStringLiteral("1 OR 1=1"));
    EXPECT_ANY_THROW(requete->RequeteAEnvoyer());
    requete->ParamByName(QStringLiteral("CODE")).DataType = ftUnknown;
    try {
        requete->RequeteAEnvoyer();
        FAIL() << "unknown type accepted";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Le type de paramètre du champ \"CODE\" n'est pas affecté !"));
    }
}

// Date parameters become the date expressions the stored dates compare with, never a quoted
// text, which would compare character by character ("15/03/2024" > "2024-12-31 00:00:00").
TEST_F(Query, LesParametresDatesDeviennentDesDates)
{
    const TDateTime instant = EncodeDateTime(2024, 3, 15, 8, 30, 0, 0);
    struct Cas {
        TFieldType Type;
        Variant Valeur;
        const char* Attendu;
    };
    const Cas cas[] = {
        {ftDate, instant, "DATESERIAL(2024, 3, 15)"},
        {ftDateTime, instant, "DATESERIAL(2024, 3, 15) + TIMESERIAL(8, 30, 0)"},
        {ftTime, instant, "TIMESERIAL(8, 30, 0)"},
        {ftDate, Variant(QStringLiteral("15/03/2024")), "DATESERIAL(2024, 3, 15)"},
        {ftDateTime, TDateTime(0.0), "0"},
        {ftDate, Variant(), "null"},
    };
    auto requete = Requete(QStringLiteral("SELECT * FROM ECRITURE WHERE ECR_DATE <= :FIN"));
    TParam& fin = requete->ParamByName(QStringLiteral("FIN"));
    for (const Cas& c : cas) {
        fin.DataType = c.Type;
        fin.Value = c.Valeur;
        EXPECT_EQ(requete->RequeteAEnvoyer(), QStringLiteral("SELECT * FROM ECRITURE WHERE ECR_DATE <= ") + QLatin1String(c.Attendu))
            << c.Attendu;
    }
    fin.DataType = ftDate;
    fin.Value = Variant(QStringLiteral("1 OR 1=1"));
    EXPECT_ANY_THROW(requete->RequeteAEnvoyer()) << "a text that is no date is refused, not written into the statement";
}

TEST_F(Query, UneRequeteSurPlusieursLignesPartSurUneLigneSaufDansSesTextes)
{
    const char* cas[][2] = {
        {"SELECT *\r\nFROM COMPTE\r\nWHERE CPT_NOTE = 'a\r\nb'\r\n", "SELECT * FROM COMPTE WHERE CPT_NOTE = 'a\r\nb'"},
        // Inside a text, a lone line feed and the key separator stay as written.
        {"SELECT *\nFROM COMPTE WHERE CPT_NOTE = 'a\nb' OR CPT_LIB = \"x£¤y\"", "SELECT * FROM COMPTE WHERE CPT_NOTE = 'a\nb' OR CPT_LIB = \"x£¤y\""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(TZUBQuery::Normaliser(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}

TEST_F(Query, LOuvertureCreeLesChampsEtChargeLesLignes)
{
    B.RemplirComptes(3);
    auto requete = Requete(QStringLiteral("SELECT CPT_CODE, CPT_LIB FROM COMPTE"));
    requete->Open();
    ASSERT_EQ(requete->FieldCount(), 2);
    EXPECT_EQ(requete->RecordCount(), 3);
    EXPECT_EQ(requete->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 1"));
    requete->Close();
    EXPECT_EQ(requete->FieldCount(), 0) << "fields made for the opening go with it";
    requete->Open();
    EXPECT_EQ(requete->RecordCount(), 3);
}

TEST_F(Query, LesRefusDeLOuverture)
{
    auto vide = Requete(QString());
    try {
        vide->Open();
        FAIL() << "opened without SQL";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Requete: Propriété SQL manquante !"));
    }
    auto refusee = Requete(QStringLiteral("SELECT * FROM COMPTE"));
    M.EchecSur = QStringLiteral("COMPTE");
    EXPECT_THROW(refusee->Open(), TZUBDALException);
    EXPECT_FALSE(refusee->Active());
    M.EchecSur.clear();
    auto deuxTables = Requete(QStringLiteral("SELECT * FROM COMPTE C, JOURNAL J"));
    EXPECT_THROW(deuxTables->SetRequestLive(true), TZUBDALException);
    EXPECT_FALSE(deuxTables->RequestLive());
}

TEST_F(Query, ExecSQL)
{
    B.RemplirComptes(2);
    auto lecture = Requete(QStringLiteral("SELECT * FROM COMPTE"));
    lecture->ExecSQL();
    EXPECT_TRUE(lecture->Active());

    B.Base->AjouterTableIndexEnCache(*lecture, {QStringLiteral("CPT_CODE")}, QStringLiteral("CPT_CODE"));
    ASSERT_EQ(B.Base->NombreTablesEnCache(), 1);
    auto ecriture = Requete(QStringLiteral("UPDATE COMPTE SET CPT_LIB = :LIB"));
    ecriture->ParamByName(QStringLiteral("LIB")).DataType = ftString;
    ecriture->ParamByName(QStringLiteral("LIB")).Value = Variant(QStringLiteral("l'autre"));
    ecriture->ExecSQL();
    EXPECT_EQ(M.Appels.last(), QStringLiteral("ExecuterSQL UPDATE COMPTE SET CPT_LIB = \"l'autre\""));
    EXPECT_EQ(B.Base->NombreTablesEnCache(), 0) << "the written table's cached copy is dropped";
}

TEST_F(Query, ExecSQLInsert)
{
    auto requete = Requete(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE) VALUES ('ACH')"));
    try {
        requete->ExecSQLInsert(true);
        FAIL() << "ran on a closed database";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La base de données n'est pas connectée !"));
    }
    B.Base->Open();
    EXPECT_EQ(requete->ExecSQLInsert(true), 100);
    EXPECT_EQ(requete->ExecSQLInsert(false), -1);

    auto sansCompteur = Requete(QStringLiteral("INSERT INTO COMPTE (CPT_CODE) VALUES ('X')"));
    EXPECT_THROW(sansCompteur->ExecSQLInsert(true), TZUBDALException);
    auto pasUnAjout = Requete(QStringLiteral("DELETE FROM COMPTE"));
    try {
        pasUnAjout->ExecSQLInsert(false);
        FAIL() << "not an insert";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La requête indiquée ne correspond pas à une insertion !"));
    }
    B.Base->DebutBlocTransactionnel(false);
    EXPECT_THROW(requete->ExecSQLInsert(true), TZUBDALException) << "no counter read back inside a block";
    B.Base->FinBlocTransactionnel();
}

TEST_F(Query, UneRequeteVivanteEcritSesModificationsEtSesSuppressions)
{
    B.RemplirComptes(2);
    auto requete = Requete(QStringLiteral("SELECT * FROM COMPTE"));
    requete->SetRequestLive(true);
    requete->Open();
    EXPECT_EQ(requete->ChampsClePrimaire, QStringLiteral("CPT_CODE"));
    requete->Edit();
    requete->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Nouveau"));
    requete->Post();
    EXPECT_EQ(M.Appels.last(), QStringLiteral("Modifier uPDATE [COMPTE] SET [CPT_LIB] = 'Nouveau' WHERE CPT_CODE = 'C001'"));
    requete->Delete();
    EXPECT_EQ(M.Appels.last(), QStringLiteral("Supprimer dELETE FROM [COMPTE] WHERE CPT_CODE = 'C001'"));
    EXPECT_EQ(M.Table(QStringLiteral("COMPTE")).size(), 1);

    // A write the database refuses after the in-memory post is undone in memory too.
    M.EchecSur = QStringLiteral("uPDATE");
    requete->Edit();
    requete->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Refusé"));
    EXPECT_THROW(requete->Post(), TZUBDALException);
    EXPECT_EQ(requete->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 2"));
    M.EchecSur = QStringLiteral("iNSERT");
    requete->Append();
    requete->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C500"));
    EXPECT_THROW(requete->Post(), TZUBDALException);
    EXPECT_EQ(requete->RecordCount(), 1);
    EXPECT_EQ(M.Table(QStringLiteral("COMPTE")).size(), 1);
    M.EchecSur.clear();

    // A cached copy of the table that lacks the record does not keep in memory a row the database
    // deleted.
    B.RemplirComptes(1);
    TZUBTable table(QStringLiteral("TableCOMPTE"));
    table.SetDatabaseName(QStringLiteral("DB_TABLES"));
    table.SetTableName(QStringLiteral("COMPTE"));
    table.SetModeChargement(mcComplet);
    table.Open();
    int idx = -1;
    ASSERT_TRUE(B.Base->TableIndexEnCache(QStringLiteral("COMPTE"), idx));
    B.Base->ObtenirTableIndexEnCache(idx).EmptyTable();
    requete->Close();
    requete->Open();
    ASSERT_TRUE(requete->Locate(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C001"))}));
    const int lignes = requete->RecordCount();
    requete->Delete();
    EXPECT_EQ(requete->RecordCount(), lignes - 1);
    EXPECT_FALSE(B.Base->TableIndexEnCache(QStringLiteral("COMPTE"), idx)) << "the copy that disagreed is dropped";

    auto lecture = Requete(QStringLiteral("SELECT * FROM COMPTE"));
    lecture->Open();
    const int appels = static_cast<int>(M.Appels.size());
    lecture->Edit();
    lecture->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("En mémoire"));
    lecture->Post();
    EXPECT_EQ(M.Appels.size(), appels) << "a query that is not live writes nothing";
}

TEST_F(Query, LesParametresSuiventLeMaitre)
{
    TMemDataSet maitre(QStringLiteral("Maitre"));
    maitre.AddField(QStringLiteral("CODE"), ftString, 10);
    maitre.Open();
    for (const char* code : {"C001", "C002"}) {
        maitre.Append();
        maitre.FieldByName(QStringLiteral("CODE")).SetAsString(QString::fromLatin1(code));
        maitre.Post();
    }
    maitre.First();
    TDataSource source(&maitre, QStringLiteral("SourceMaitre"));
    auto requete = Requete(QStringLiteral("SELECT * FROM COMPTE WHERE CPT_CODE = :CODE"));
    requete->SetDataSource(&source);
    requete->Open();
    EXPECT_EQ(M.Appels.last(), QStringLiteral("ExecuterSQL SELECT * FROM COMPTE WHERE CPT_CODE = \"C001\""));
    maitre.Next();
    EXPECT_EQ(M.Appels.last(), QStringLiteral("ExecuterSQL SELECT * FROM COMPTE WHERE CPT_CODE = \"C002\""));

    auto sansChamp = Requete(QStringLiteral("SELECT * FROM COMPTE WHERE CPT_CODE = :AUTRE"));
    sansChamp->SetDataSource(&source);
    try {
        sansChamp->Open();
        FAIL() << "opened";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Maitre: Champ 'AUTRE' non trouvé."));
    }
}

} // namespace
