// A database opened by alias on a recording engine answers from its structure file: version,
// tables, types, key fields, indexes, and the rows the engines add at run time.
#include "MoteurEnregistreur.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Gives each test a database opened through its alias, with the recording engine behind it.
class Structure : public ::testing::Test {
protected:
    void SetUp() override
    {
        Base = BaseTest("DB_D_COMPTA", QString());
        Base->CreerMoteur(TTypeMoteurZUB::Aucun);
        // The alias is given in lower case although the database was made with upper case: the
        // search by alias ignores case.
        RechercherDataBase("db_d_compta")->Open();
    }
    // Declared before Base and therefore destroyed after it, so the factories are still in place
    // while the database is being destroyed.
    TFabriquesEnregistreur Fabriques;
    std::unique_ptr<TZUBDataBase> Base;
};

} // namespace

TEST_F(Structure, VersionTablesEtTypes)
{
    EXPECT_EQ(Base->NumVersionFichierStruct(), 512);
    EXPECT_TRUE(Base->StructureTableExiste("ecriture"));
    EXPECT_FALSE(Base->StructureTableExiste("JOURNAL"));
    EXPECT_TRUE(Base->StructureChampExiste("ecr_date", "Ecriture"));
    // ECR_DATE exists, but in ECRITURE. The answer is about the pair of table and field, not about
    // the field name alone.
    EXPECT_FALSE(Base->StructureChampExiste("ECR_DATE", "LIGNE"));
    const struct {
        const char* table;
        const char* champ;
        TFieldType type;
        // In these cases a size is expected for the string fields alone, 3 and 300; the other
        // types report 0.
        int taille;
    } champs[] = {
        {"ECRITURE", "ECR_CODE", ftAutoInc, 0}, {"ECRITURE", "JNL_CODE", ftString, 3},
        {"ecriture", "ecr_date", ftDateTime, 0}, {"ECRITURE", "ECR_NOTE", ftWideMemo, 0},
        {"ECRITURE", "ECR_BLOQ", ftBoolean, 0}, {"ECRITURE", "ECR_MONTANT", ftFloat, 0},
        {"ECRITURE", "ECR_NUM", ftInteger, 0}, {"ECRITURE", "ECR_REF", ftString, 300},
        {"LIGNE", "LE_LIGNE", ftSmallint, 0}, {"LIGNE", "LE_CRE", ftFloat, 0},
        {"LIGNE", "LE_GROS", ftLargeint, 0}, {"LIGNE", "LE_PJ", ftBlob, 0},
        {"LIGNE", "LE_ECHEANCE", ftDateTime, 0}, {"LIGNE", "LE_MAJ", ftDateTime, 0},
    };
    for (const auto& c : champs) {
        // The starting values differ from the expected answers: 0 is a valid size, so -1 is what
        // shows that the call really wrote one.
        TFieldType type = ftUnknown;
        int taille = -1;
        ASSERT_TRUE(Base->RenseignerInfosChamp(c.table, c.champ, type, taille)) << c.champ;
        EXPECT_EQ(type, c.type) << c.champ;
        EXPECT_EQ(taille, c.taille) << c.champ;
        EXPECT_EQ(Base->ObtenirTypeChamp(c.table, c.champ), c.type) << c.champ;
    }
    TFieldType type = ftUnknown;
    int taille = 0;
    // The two queries treat an absent field differently: this one returns false, while
    // ObtenirTypeChamp throws and names the field.
    EXPECT_FALSE(Base->RenseignerInfosChamp("ECRITURE", "ABSENT", type, taille));
    try {
        Base->ObtenirTypeChamp("ECRITURE", "ABSENT");
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), "ABSENT: type de champ non trouvé !");
    }
}

TEST(StructureTypes, CodesEtTypesDansLesDeuxSens)
{
    try {
        TZUBDataBase::ObtenirTypeChamp("varchar");  // the column is upper case: exact comparison
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), "varchar: Type de donnée non géré !");
    }
    // Several types share a code, so the way back loses detail: ftString and ftWideString both
    // give VARCHAR, ftSmallint and ftWord both give SMALLINT. A field declared ftWideString is
    // therefore read back as ftString.
    const struct {
        TFieldType type;
        const char* code;
    } sens[] = {
        {ftString, "VARCHAR"}, {ftWideString, "VARCHAR"}, {ftSmallint, "SMALLINT"}, {ftWord, "SMALLINT"},
        {ftInteger, "INTEGER"}, {ftBoolean, "BOOLEAN"}, {ftFloat, "FLOAT"}, {ftBCD, "DECIMAL"},
        {ftDateTime, "TIMESTAMP"}, {ftAutoInc, "AUTOINC"}, {ftMemo, "MEMO"}, {ftWideMemo, "MEMO"}, {ftLargeint, "BIGINT"},
    };
    for (const auto& s : sens)
        EXPECT_EQ(TZUBDataBase::TypeChampEnTexte(s.type), s.code);
    try {
        // A type without a code is an error rather than an empty text, and the message names it
        // without its ft prefix.
        TZUBDataBase::TypeChampEnTexte(ftCurrency);
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), "Currency n'est pas un DataType connue !");
    }
}

TEST_F(Structure, DrapeauxVideEtNull)
{
    // The two flags are read separately: ECR_LIB accepts both an empty string and null, JNL_CODE
    // refuses both.
    EXPECT_TRUE(Base->ChaineVideAutorisee("ECRITURE", "ECR_LIB"));
    EXPECT_FALSE(Base->ChaineVideAutorisee("ECRITURE", "JNL_CODE"));
    EXPECT_TRUE(Base->NullInterdit("ECRITURE", "JNL_CODE"));
    EXPECT_FALSE(Base->NullInterdit("ecriture", "ecr_lib"));
    EXPECT_TRUE(Base->ChaineVideAutorisee("ECRITURE", "NON_DECRIT"));  // a field not described
    // The defaults for an undescribed field point in opposite directions: an empty string is
    // accepted, null is not.
    EXPECT_TRUE(Base->NullInterdit("ECRITURE", "NON_DECRIT"));
}

TEST_F(Structure, ClesEtIndex)
{
    EXPECT_EQ(Base->ObtenirChampAutoInc("ecriture"), "ECR_CODE");
    // A table without an auto-increment field gives an empty string and no exception, as does the
    // key of the unknown table JOURNAL below. Callers have to test for it.
    EXPECT_EQ(Base->ObtenirChampAutoInc("LIGNE"), "");
    EXPECT_EQ(Base->ObtenirIndexClePrimaire("LIGNE"), "PK_LIGNE");
    // The fields of a composite key come in one string, separated by semicolons.
    EXPECT_EQ(Base->ObtenirChampsClePrimaire("LIGNE"), "ECR_CODE;LE_LIGNE");
    EXPECT_EQ(Base->ObtenirChampsClePrimaire("JOURNAL"), "");
    EXPECT_TRUE(Base->ExisteIndexUnique("ECRITURE"));
    // LIGNE has the primary index PK_LIGNE and still answers false: a primary key does not count
    // as a unique index here.
    EXPECT_FALSE(Base->ExisteIndexUnique("LIGNE"));
}

// Key fields are whole names of the key: neither CODE nor S_CODE is part of the key DOS_CODE.
TEST_F(Structure, ChampClePrimaireParNomEntier)
{
    // "CODE;LE" is the telling case: it does occur inside "ECR_CODE;LE_LIGNE", across the
    // separator, so a plain substring search would accept it.
    const struct {
        const char* table;
        const char* champ;
        bool cle;
    } cas[] = {
        {"DOSSIER", "DOS_CODE", true}, {"dossier", "dos_code", true}, {"DOSSIER", "CODE", false},
        {"DOSSIER", "S_CODE", false},  {"DOSSIER", "DOS_COD", false}, {"LIGNE", "LE_LIGNE", true},
        {"LIGNE", "ECR_CODE", true},   {"LIGNE", "CODE;LE", false},   {"JOURNAL", "JNL_CODE", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Base->ChampClePrimaire(c.table, c.champ), c.cle) << c.table << "." << c.champ;
}

TEST_F(Structure, ChampBooleanSurToutesLesTables)
{
    EXPECT_TRUE(Base->ChampBoolean("le_lettre"));
    EXPECT_FALSE(Base->ChampBoolean("ECR_NUM"));
    EXPECT_FALSE(Base->ChampBoolean("ABSENT"));
    // ECR_CODE is AUTOINC in ECRITURE and INTEGER in LIGNE: a warning in the report, no error.
    EXPECT_FALSE(Base->ChampBoolean("ECR_CODE"));
    // The question names no table, so one more table that declares LE_LETTRE as an integer is
    // enough to turn the answer from true to false.
    Base->AjouterStructureTable("AUTRE", "LE_LETTRE", 0, ftInteger, false, false);
    EXPECT_FALSE(Base->ChampBoolean("LE_LETTRE"));
}

TEST_F(Structure, ListesDeChampsDIndexLimiteesAuxChampsDuDataSet)
{
    // The fields are added in another order and partly in lower case. The lists follow the
    // structure instead: ecr_code, added second, comes out first and as ECR_CODE.
    TTableTest table("ECRITURE", "DB_D_COMPTA");
    table.AddField("ECR_NUM", ftInteger);
    table.AddField("ecr_code", ftAutoInc);
    table.AddField("JNL_CODE", ftString, 3);
    // JNL_CODE is indexed but not unique, so it is missing here and present in the list below.
    EXPECT_EQ(Base->ObtenirListeCleUnique(table), QStringList({"ECR_CODE", "ECR_NUM"}));
    EXPECT_EQ(Base->ObtenirListeChampsIndex(table), QStringList({"ECR_CODE", "JNL_CODE", "ECR_NUM"}));
}

TEST_F(Structure, TablesCreeesALExecution)
{
    // The two flags at the end are, in order, empty string allowed and null forbidden. The checks
    // below read them back: MONTANT accepts an empty string and LIBELLE refuses null.
    Base->AjouterStructureTable("tmp_calcul", "Montant", 0, ftFloat, true, false);
    Base->AjouterStructureTable("tmp_calcul", "LIBELLE", 40, ftWideString, false, true);
    Base->AjouterStructureIndex("tmp_calcul", "PK_TMP", "P", "A;", "LIBELLE");
    EXPECT_TRUE(Base->StructureTableExiste("TMP_CALCUL"));
    int taille = 0;
    TFieldType type = ftUnknown;
    ASSERT_TRUE(Base->RenseignerInfosChamp("TMP_CALCUL", "LIBELLE", type, taille));
    // Added as ftWideString and read back as ftString, because both are kept under the same code.
    EXPECT_EQ(type, ftString);
    EXPECT_EQ(taille, 40);
    EXPECT_TRUE(Base->NullInterdit("TMP_CALCUL", "LIBELLE"));
    EXPECT_TRUE(Base->ChaineVideAutorisee("TMP_CALCUL", "MONTANT"));
    EXPECT_EQ(Base->ObtenirChampsClePrimaire("Tmp_Calcul"), "LIBELLE");
    // Table and indexes are removed by two separate calls. Without the second, the key of a
    // dropped table would still be answered.
    Base->SupprimerStructureTable("TMP_CALCUL");
    Base->SupprimerStructureIndex("tmp_calcul");
    EXPECT_FALSE(Base->StructureTableExiste("TMP_CALCUL"));
    EXPECT_EQ(Base->ObtenirIndexClePrimaire("TMP_CALCUL"), "");
    EXPECT_TRUE(Base->StructureTableExiste("ECRITURE"));  // other tables untouched
}

// Engines' sender threads query the structure while the main thread does.
TEST_F(Structure, RequetesConcurrentes)
{
    // The readers only count their errors in this atomic; the check is made once, on the main
    // thread, after both have ended.
    std::atomic<int> erreurs{0};
    auto lecteur = [&] {
        for (int i = 0; i < 2000; ++i)
            if (Base->ObtenirChampsClePrimaire("LIGNE") != "ECR_CODE;LE_LIGNE" || !Base->StructureChampExiste("LE_PJ", "LIGNE"))
                ++erreurs;
    };
    // The readers ask about LIGNE while the main thread adds and removes rows for TMP_FIL. Their
    // answers must therefore stay constant, and a wrong one means that a list was read in the
    // middle of a change.
    std::thread a(lecteur), b(lecteur);
    for (int i = 0; i < 500; ++i) {
        Base->AjouterStructureTable("TMP_FIL", "C", 0, ftInteger, true, false);
        Base->AjouterStructureIndex("TMP_FIL", "PK", "P", "A;", "C");
        Base->SupprimerStructureTable("TMP_FIL");
        Base->SupprimerStructureIndex("TMP_FIL");
    }
    // Both threads use Base and the counter by reference, so they have to end before the counter
    // is read and before the fixture is destroyed.
    a.join();
    b.join();
    EXPECT_EQ(erreurs, 0);
}
