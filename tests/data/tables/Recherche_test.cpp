// Key search, Locate and Lookup of a table, the search-mode guard and the detail records read per
// master record.
#include "MoteurTables.h"

#include "TDataSource.h"
#include "U_ZUBTable.h"

#include <gtest/gtest.h>

namespace {

class Recherche : public ::testing::Test {
protected:
    TBaseTables B;
    TMoteurTables& M = *B.Moteur;

    std::unique_ptr<TZUBTable> Table(const QString& Nom, TZUBModeChargement Mode = mcPartiel)
    {
        auto table = std::make_unique<TZUBTable>(QStringLiteral("Table") + Nom);
        table->SetDatabaseName(QStringLiteral("DB_TABLES"));
        table->SetTableName(Nom);
        table->SetModeChargement(Mode);
        return table;
    }

    void AjouterLigne(const QString& Compte, int Numero)
    {
        M.Table(QStringLiteral("LIGNE")).append({{QStringLiteral("LIG_CPT"), Variant(Compte)},
                                                 {QStringLiteral("LIG_NUM"), Variant(Numero)},
                                                 {QStringLiteral("LIG_LIB"),
                                                  Variant(QStringLiteral("%1-%2").arg(Compte, QString::number(Numero)))}});
    }

    // The lines of the account on which the master stands, opened.
    std::unique_ptr<TZUBTable> DetailOuvert(TDataSource& Source)
    {
        auto detail = Table(QStringLiteral("LIGNE"));
        detail->SetIndexFieldNames(QStringLiteral("LIG_CPT;LIG_NUM"));
        detail->SetMasterSource(&Source);
        detail->SetMasterFields(QStringLiteral("CPT_CODE"));
        detail->Open();
        return detail;
    }
};

TEST_F(Recherche, UneTableEnModeRechercheLitUnSeulEnregistrementParCleEtLeGardeEnMemoire)
{
    B.RemplirComptes(5);
    auto table = Table(QStringLiteral("COMPTE"), mcRecherche);
    table->Open();
    EXPECT_EQ(M.Compter(QStringLiteral("ExecuterSQL")) + M.Compter(QStringLiteral("OuvrirTable")), 0) << "nothing read at opening";

    EXPECT_FALSE(table->FindKey({Variant(QStringLiteral("C999"))}));
    EXPECT_EQ(table->RecordCount(), 0);

    EXPECT_TRUE(table->FindKey({Variant(QStringLiteral("C003"))}));
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 3"));
    EXPECT_EQ(M.Compter(QStringLiteral("ChargerEnregistrement")), 2);

    EXPECT_TRUE(table->FindKey({Variant(QStringLiteral("C003"))}));
    EXPECT_EQ(M.Compter(QStringLiteral("ChargerEnregistrement")), 2) << "answered from memory";
}

TEST_F(Recherche, UneTableEnModeRechercheNeSeParcourtPasSaufAutorisee)
{
    B.RemplirComptes(2);
    auto table = Table(QStringLiteral("COMPTE"), mcRecherche);
    table->Open();
    ASSERT_TRUE(table->FindKey({Variant(QStringLiteral("C001"))}));
    try {
        table->Next();
        FAIL() << "browsed";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Opération non autorisée avec le mode de chargement \"Recherche\" !"));
    }
    EXPECT_THROW(table->Locate(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C001"))}), TZUBDALException);
    table->AutoriserModif = true;
    EXPECT_NO_THROW(table->First());
    EXPECT_NO_THROW(table->Next());
}

TEST_F(Recherche, FindKeySelonLeNombreDeValeurs)
{
    AjouterLigne(QStringLiteral("C001"), 1);
    AjouterLigne(QStringLiteral("C001"), 2);
    AjouterLigne(QStringLiteral("C002"), 1);
    auto table = Table(QStringLiteral("LIGNE"), mcComplet);
    table->Open();
    // Fewer values than index fields: the leading fields are located.
    EXPECT_TRUE(table->FindKey({Variant(QStringLiteral("C002"))}));
    EXPECT_EQ(table->FieldByName(QStringLiteral("LIG_LIB")).AsString(), QStringLiteral("C002-1"));
    EXPECT_TRUE(table->FindKey({Variant(QStringLiteral("C001")), Variant(2)}));
    EXPECT_EQ(table->FieldByName(QStringLiteral("LIG_LIB")).AsString(), QStringLiteral("C001-2"));
    try {
        table->FindKey({Variant(QStringLiteral("C001")), Variant(2), Variant(3)});
        FAIL() << "three values searched";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La recherche d'enregistrement contient trop de champs !"));
    }
    table->Close();
    EXPECT_THROW(table->FindKey({Variant(QStringLiteral("C001"))}), TZUBDALException);
}

TEST_F(Recherche, FindKeySurLaCleCouranteNeBougePasMaisPrevientLesSuiveurs)
{
    B.RemplirComptes(3);
    auto table = Table(QStringLiteral("COMPTE"), mcComplet);
    table->Open();
    ASSERT_TRUE(table->FindKey({Variant(QStringLiteral("C002"))}));
    int defilements = 0;
    table->Events().AfterScroll = [&](TMemDataSet&) { ++defilements; };
    const auto position = table->GetBookmark();
    EXPECT_TRUE(table->FindKey({Variant(QStringLiteral("C002"))}));
    EXPECT_EQ(table->GetBookmark(), position);
    EXPECT_EQ(defilements, 1);
}

TEST_F(Recherche, LocatePartielSurUnChampNonChargeNeLeveQuEnCasDEchec)
{
    B.RemplirComptes(3);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    try {
        table->Locate(QStringLiteral("CPT_LIB"), {Variant(QStringLiteral("Compte 2"))});
        FAIL() << "a failed search on a field not loaded did not raise";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Recherche effectuée sur un champ qui n'est pas un index !"));
    }
    // Reading the records completes them; a search that finds its record does not raise.
    table->First();
    EXPECT_TRUE(table->Locate(QStringLiteral("CPT_LIB"), {Variant(QStringLiteral("Compte 2"))}));
    EXPECT_FALSE(table->Locate(QStringLiteral("CPT_CLASSE"), {Variant(QStringLiteral("9"))})) << "an index field";
}

TEST_F(Recherche, LookupLitUnChampNonChargeSansDeplacerLaTable)
{
    B.RemplirComptes(3);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    table->First();
    const auto position = table->GetBookmark();
    EXPECT_EQ(table->Lookup(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C003"))}, QStringLiteral("CPT_LIB")).AsString(),
              QStringLiteral("Compte 3"));
    EXPECT_EQ(table->GetBookmark(), position);
    EXPECT_TRUE(table->Lookup(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C999"))}, QStringLiteral("CPT_LIB")).IsNull());
}

TEST_F(Recherche, UnDetailPartielLitLesLignesDUnMaitreUneSeuleFois)
{
    B.RemplirComptes(2);
    AjouterLigne(QStringLiteral("C001"), 1);
    AjouterLigne(QStringLiteral("C001"), 2);
    AjouterLigne(QStringLiteral("C002"), 1);
    auto maitre = Table(QStringLiteral("COMPTE"), mcComplet);
    maitre->Open();
    TDataSource source(maitre.get());
    auto detail = DetailOuvert(source);
    EXPECT_EQ(detail->RecordCount(), 2);
    EXPECT_EQ(M.Appels.filter(QStringLiteral("RenseignerTableDetail")),
              QStringList{QStringLiteral("RenseignerTableDetail LIG_CPT C001")});

    maitre->Next();
    EXPECT_EQ(detail->RecordCount(), 1);
    EXPECT_EQ(detail->FieldByName(QStringLiteral("LIG_LIB")).AsString(), QStringLiteral("C002-1"));
    maitre->First();
    EXPECT_EQ(detail->RecordCount(), 2);
    EXPECT_EQ(M.Compter(QStringLiteral("RenseignerTableDetail")), 2) << "the first master's rows come from memory";
}

// Reading the master again reads its detail once, for the row it ends on, not once per row read.
TEST_F(Recherche, UnMaitreReluNeRelitSonDetailQuUneFois)
{
    B.RemplirComptes(30);
    AjouterLigne(QStringLiteral("C001"), 1);
    AjouterLigne(QStringLiteral("C002"), 1);
    auto maitre = Table(QStringLiteral("COMPTE"), mcComplet);
    maitre->Open();
    TDataSource source(maitre.get());
    auto detail = DetailOuvert(source);
    maitre->Next();
    M.Appels.clear();
    maitre->Refresh();
    EXPECT_EQ(maitre->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C002"));
    EXPECT_EQ(detail->FieldByName(QStringLiteral("LIG_LIB")).AsString(), QStringLiteral("C002-1"));
    EXPECT_LE(M.Compter(QStringLiteral("RenseignerTableDetail")), 2);
}

TEST_F(Recherche, UneRechercheParCleCompleteLeGroupeDuMoteurPourLesRecherches)
{
    B.RemplirComptes(60);
    M.NbFindKey = 10;
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    ASSERT_TRUE(table->FindKey({Variant(QStringLiteral("C030"))}));
    EXPECT_EQ(M.Appels.filter(QStringLiteral("RecupererEnregistrements")), QStringList{QStringLiteral("RecupererEnregistrements COMPTE 10")});
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 30"));
}

// While a post runs, rows read are not completed, yet they stay to be completed at their next
// read; only the posted record counts as whole.
TEST_F(Recherche, UnEnregistrementLuPendantUnPostEstCompleteALaLectureSuivante)
{
    B.RemplirComptes(60);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    QString luPendantLePost;
    table->Events().AfterPost = [&](TMemDataSet& t) {
        const TBookmark poste = t.GetBookmark();
        t.Last();
        luPendantLePost = t.FieldByName(QStringLiteral("CPT_CODE")).AsString() + t.FieldByName(QStringLiteral("CPT_LIB")).AsString();
        t.GotoBookmark(poste);
    };
    table->Edit();
    table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Modifié"));
    table->Post();
    table->Events().AfterPost = nullptr;
    EXPECT_EQ(luPendantLePost, QStringLiteral("C060"));
    table->Last();
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 60"));
    table->First();
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Modifié"));
}

} // namespace
