// Datasets take their fields, default values and indexes from the database's structure.
#include "MoteurEnregistreur.h"

#include <gtest/gtest.h>

namespace {

class Champs : public ::testing::Test {
protected:
    void SetUp() override
    {
        Base = BaseTest();
        Base->CreerMoteur(TTypeMoteurZUB::Jet);
        Base->Open();
    }

    QString Message(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const TZUBDALException& e) {
            return e.Message();
        }
        return QStringLiteral("(aucune erreur)");
    }

    static QStringList Noms(TMemDataSet& ds, bool visibles)
    {
        QStringList noms;
        for (int i = 0; i < ds.FieldCount(); ++i)
            if (ds.Fields(i).Visible == visibles)
                noms << ds.Fields(i).FieldName();
        return noms;
    }

    TFabriquesEnregistreur Fabriques;
    std::unique_ptr<TZUBDataBase> Base;
};

} // namespace

TEST_F(Champs, ChampsDeLaTableDansLOrdreDuFichier)
{
    TTableTest table("ecriture");
    Base->CreerChampsPersistantsTable(table);
    const struct {
        const char* nom;
        TFieldType type;
        int taille;
    } attendus[] = {
        {"ECR_CODE", ftAutoInc, 0}, {"JNL_CODE", ftString, 3}, {"ECR_DATE", ftDateTime, 0},
        {"ECR_LIB", ftString, 255},  // below 256: a text field
        {"ECR_VIDE", ftString, 20}, {"ECR_NOTE", ftWideMemo, 0}, {"ECR_BLOQ", ftBoolean, 0},
        {"ECR_MONTANT", ftFloat, 0}, {"ECR_NUM", ftInteger, 0},
        {"ECR_REF", ftWideMemo, 300},  // 256 or more: a wide memo
    };
    ASSERT_EQ(table.FieldCount(), static_cast<int>(std::size(attendus)));
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TField& f = table.Fields(i);
        EXPECT_EQ(f.FieldName(), attendus[i].nom);
        EXPECT_EQ(f.DataType(), attendus[i].type) << attendus[i].nom;
        EXPECT_EQ(f.Size(), attendus[i].taille) << attendus[i].nom;
        EXPECT_EQ(f.DisplayLabel, attendus[i].nom);
        EXPECT_TRUE(f.Visible);
        EXPECT_FALSE(f.Required);
        EXPECT_EQ(table.ClasseChamp(f), TZUBClasseChamp::Standard);
    }
    TTableTest journal("JOURNAL");
    EXPECT_EQ(Message([&] { Base->CreerChampsPersistantsTable(journal); }), "Table \"JOURNAL\" inexistante dans la base de données !");
}

TEST_F(Champs, ClassesSQLiteSurUnMoteurSQLite)
{
    TMoteurEnregistreur sqlite("SQLite");
    Base->SetMoteur(nullptr);
    Base->SetMoteur(&sqlite);
    TTableTest table("ECRITURE");
    Base->CreerChampsPersistantsTable(table, QStringList{"ECR_NUM", "ECR_NOTE", "ECR_LIB"});
    EXPECT_EQ(table.ClasseChamp(table.FieldByName("ECR_NUM")), TZUBClasseChamp::IntegerSQLite);
    EXPECT_EQ(table.ClasseChamp(table.FieldByName("ECR_NOTE")), TZUBClasseChamp::WideMemoSQLite);
    EXPECT_EQ(table.ClasseChamp(table.FieldByName("ECR_LIB")), TZUBClasseChamp::Standard);
    Base->SetMoteur(nullptr);
}

TEST_F(Champs, FabriqueDeChamps)
{
    TMemDataSet ds("Libre");
    const struct {
        TFieldType demande;
        int taille;
        TFieldType obtenu;
        int tailleObtenue;
    } cas[] = {
        {ftWideString, 10, ftWideString, 10}, {ftString, 256, ftWideMemo, 256}, {ftWord, 0, ftWord, 0},
        {ftBCD, 0, ftFloat, 0}, {ftCurrency, 0, ftCurrency, 0}, {ftDate, 0, ftDateTime, 0},
        {ftInteger, 4, ftInteger, 0}, {ftWideMemo, 0, ftWideMemo, 0},
    };
    int n = 0;
    for (const auto& c : cas) {
        TField& f = Base->CreerChamp(ds, c.demande, "Libellé", QStringLiteral("C%1").arg(++n), c.taille, false, true);
        EXPECT_EQ(f.DataType(), c.obtenu) << n;
        EXPECT_EQ(f.Size(), c.tailleObtenue) << n;
        EXPECT_EQ(f.DisplayLabel, "Libellé");
        EXPECT_FALSE(f.Visible);
        EXPECT_TRUE(f.Required);
    }
    EXPECT_EQ(Message([&] { Base->CreerChamp(ds, ftBytes, "", "B", 0, true, false); }), "Type de donnée non géré !");
}

TEST_F(Champs, ChampsNommesOuListes)
{
    TTableTest table("ECRITURE");
    Base->CreerChampsPersistantsTable(table, QStringList{"jnl_code", "ECR_CODE"});
    EXPECT_EQ(Noms(table, true), QStringList({"JNL_CODE", "ECR_CODE"}));
    TTableTest manquant("ECRITURE");
    EXPECT_EQ(Message([&] { Base->CreerChampsPersistantsTable(manquant, QStringList{"ABSENT"}); }),
              "TableECRITURE: Champ 'ABSENT' non trouvé.");
    manquant.Name.clear();
    EXPECT_EQ(Message([&] { Base->CreerChampsPersistantsTable(manquant, QStringList{"ABSENT"}); }),
              "ECRITURE: Champ 'ABSENT' non trouvé.");
    TTableTest liste("ECRITURE");
    TStringList noms;
    noms.AddStrings(QStringList{"JNL_CODE;ecr_date", "ABSENT", " ecr_lib "});
    Base->CreerChampsPersistantsTable(liste, noms);  // names not described are skipped
    EXPECT_EQ(Noms(liste, true), QStringList({"JNL_CODE", "ECR_DATE", "ECR_LIB"}));
}

TEST_F(Champs, ChampsInvisiblesDesIndexEtDeLaCle)
{
    TTableTest ecriture("ECRITURE");
    ecriture.AddField("ECR_LIB", ftString, 255);
    Base->AjouterChampsIndexInvisible(ecriture, QString());
    EXPECT_EQ(Noms(ecriture, false), QStringList({"ECR_CODE", "JNL_CODE", "ECR_DATE", "ECR_NUM"}));
    TTableTest ligne("LIGNE");
    ligne.AddField("LE_DEB", ftFloat);
    ligne.AddField("LE_LIGNE", ftSmallint);
    Base->AjouterChampsClePrimaireInvisible(ligne, "ligne");
    EXPECT_EQ(Noms(ligne, false), QStringList({"ECR_CODE"}));
    EXPECT_FALSE(ligne.FieldByName("ECR_CODE").Required);

    Base->AjouterStructureTable("SANS_CLE", "A", 0, ftInteger, true, false);
    TTableTest sansCle("SANS_CLE");
    EXPECT_EQ(Message([&] { Base->AjouterChampsClePrimaireInvisible(sansCle, QString()); }),
              "Pas de clé primaire trouvée dans la table: \"SANS_CLE\" !");
    Base->AjouterStructureIndex("SANS_CLE", "PK", "P", "A;", "A;FANTOME");
    EXPECT_EQ(Message([&] { Base->AjouterChampsClePrimaireInvisible(sansCle, QString()); }),
              "Le champ \"FANTOME\" de la table \"SANS_CLE\" n'existe pas dans la structure !");
}

TEST_F(Champs, IndexDeLaStructure)
{
    TTableTest ligne("LIGNE");
    Base->CreerChampsPersistantsTable(ligne);
    ligne.AddIndex("IDX_LETTRE", "LE_LETTRE;LE_LIGNE", ixCaseInsensitive);  // same fields: kept as it is
    ligne.AddIndex("PK_LIGNE", "LE_DEB");                                    // other fields: replaced
    Base->AjouterIndex(ligne, QString(), true);
    const TIndexDef* pk = ligne.FindIndexDef("PK_LIGNE");
    ASSERT_NE(pk, nullptr);
    EXPECT_EQ(pk->Fields, "ECR_CODE;LE_LIGNE");
    EXPECT_EQ(pk->Options, ixPrimary | ixUnique | ixDescending);
    EXPECT_EQ(pk->DescFields, "LE_LIGNE");
    EXPECT_EQ(ligne.FindIndexDef("IDX_LETTRE")->Options, ixCaseInsensitive);

    TTableTest lettre("LIGNE");
    lettre.AddField("LE_LETTRE", ftBoolean);
    lettre.AddField("LE_LIGNE", ftSmallint);
    Base->AjouterIndex(lettre, QString(), false);
    ASSERT_EQ(lettre.IndexDefs().size(), 1u);  // PK_LIGNE lacks ECR_CODE: skipped
    EXPECT_EQ(lettre.IndexDefs()[0].DescFields, "LE_LIGNE");  // never descending on a Boolean
    TTableTest ecriture("ECRITURE");
    Base->CreerChampsPersistantsTable(ecriture);
    Base->AjouterIndex(ecriture, QString(), false);
    EXPECT_EQ(ecriture.FindIndexDef("PK_ECRITURE")->Options, ixPrimary);
    EXPECT_EQ(ecriture.FindIndexDef("UK_ECR_NUM")->Options, 0);
}

TEST_F(Champs, ValeursParDefaut)
{
    TTableTest ecriture("ECRITURE");
    Base->CreerChampsPersistantsTable(ecriture);
    ecriture.AddField("HORS_STRUCTURE", ftString, 5);
    ecriture.FieldByName("HORS_STRUCTURE").DefaultExpression = "garde";
    Base->AjouterValeursParDefaut(ecriture);
    const struct {
        const char* champ;
        const char* expression;
    } cas[] = {
        {"ECR_BLOQ", "True"}, {"JNL_CODE", "NULL"}, {"ECR_VIDE", ""}, {"ECR_NUM", "NULL"},
        {"ECR_MONTANT", "0"}, {"ECR_LIB", "Écriture générée"}, {"HORS_STRUCTURE", "garde"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ecriture.FieldByName(c.champ).DefaultExpression, QString::fromUtf8(c.expression)) << c.champ;
    TTableTest ligne("LIGNE");
    Base->CreerChampsPersistantsTable(ligne);
    Base->AjouterValeursParDefaut(ligne);
    EXPECT_EQ(ligne.FieldByName("LE_LETTRE").DefaultExpression, "False");
    EXPECT_EQ(ligne.FieldByName("LE_TAUX").DefaultExpression, "15,5");  // written with "." in the file
}

TEST_F(Champs, NouvelEnregistrementSelonLaStructure)
{
    TTableTest ecriture("ECRITURE");
    ecriture.Open();
    ecriture.Append();
    EXPECT_TRUE(ecriture.FieldByName("JNL_CODE").IsNull());   // default null: stays null
    EXPECT_FALSE(ecriture.FieldByName("ECR_VIDE").IsNull());  // "": an empty text
    EXPECT_EQ(ecriture.FieldByName("ECR_VIDE").AsString(), "");
    EXPECT_EQ(ecriture.FieldByName("ECR_LIB").AsString(), "Écriture générée");
    EXPECT_TRUE(ecriture.FieldByName("ECR_BLOQ").AsBoolean());
    EXPECT_EQ(ecriture.FieldByName("ECR_MONTANT").AsFloat(), 0.0);
    EXPECT_TRUE(ecriture.FieldByName("ECR_NUM").IsNull());
    ecriture.Cancel();
    TTableTest ligne("LIGNE");
    ligne.Open();
    ligne.Append();
    EXPECT_DOUBLE_EQ(ligne.FieldByName("LE_TAUX").AsFloat(), 15.5);
    EXPECT_FALSE(ligne.FieldByName("LE_LETTRE").AsBoolean());
    ligne.Cancel();
}

TEST_F(Champs, TaillesDesChampsPersistants)
{
    TTableTest table("ECRITURE");
    table.AddField("JNL_CODE", ftString, 5);
    table.AddField("ECR_NUM", ftInteger);
    table.AddField("CALCULE", ftString, 10);
    table.DefinirChampCalcule("CALCULE");
    EXPECT_EQ(Message([&] { Base->AttribuerTailleChamps(table); }), "Champ persistant \"JNL_CODE\" a une taille incorrecte !");
    table.TailleAuto = true;
    table.FieldByName("JNL_CODE").DisplayLabel = "Journal";
    Base->AttribuerTailleChamps(table);
    EXPECT_EQ(table.FieldByName("JNL_CODE").Size(), 3);
    EXPECT_EQ(table.FieldByName("JNL_CODE").DisplayLabel, "Journal");
    EXPECT_EQ(table.Fields(0).FieldName(), "JNL_CODE");
    table.AddField("INCONNU", ftInteger);
    EXPECT_EQ(Message([&] { Base->AttribuerTailleChamps(table); }), "TableECRITURE: Champ 'INCONNU' non trouvé.");
}

TEST_F(Champs, ChampCalculeHomonymeDUnChampDeLaTable)
{
    TTableTest table("ECRITURE");
    table.AddField("ECR_LIB", ftString, 255);
    table.AddField("TOTAL", ftFloat);
    table.DefinirChampCalcule("TOTAL");
    Base->VerifierNomChampsCalcule(table);
    table.DefinirChampCalcule("ecr_lib");
    EXPECT_EQ(Message([&] { Base->VerifierNomChampsCalcule(table); }),
              "Champ calculé \"ECR_LIB\" a le même nom que un champ de la table \"ECRITURE\" !");
}
