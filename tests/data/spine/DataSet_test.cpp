// The dataset base: its database by alias, the tracking of an edit, the fill, new records, filter
// changes, record counts, refresh, suspended handlers, key search by texts, the timing trace and
// the SQLite field conversions.
#include "MoteurEnregistreur.h"
#include "TexteNombre.h"
#include "TDataSource.h"
#include "U_ZUBChampsSQLite.h"
#include "U_ZUBLog.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class DataSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        Base = BaseTest();
        Base->CreerMoteur(TTypeMoteurZUB::Jet);
        Enregistreur(*Base).Lignes["DOSSIER"] = {
            {{"DOS_CODE", "D1"}, {"CODE", "C1"}, {"S_CODE", "S1"}, {"DOS_NOM", "Dupont"}},
            {{"DOS_CODE", "D2"}, {"CODE", "C2"}, {"S_CODE", "S2"}, {"DOS_NOM", "Martin"}},
        };
        Enregistreur(*Base).Lignes["ECRITURE"] = {
            {{"ECR_CODE", 41}, {"JNL_CODE", "AC"}, {"ECR_NUM", 1}},
            {{"ECR_CODE", 7}, {"JNL_CODE", "VT"}, {"ECR_NUM", 2}},
        };
    }

    static QString Message(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("(aucune erreur)");
    }

    TFabriquesEnregistreur Fabriques;
    std::unique_ptr<TZUBDataBase> Base;
};

} // namespace

TEST_F(DataSet, BaseTrouveeParAliasQuandElleExiste)
{
    TTableTest table("DOSSIER", "DB_PLUS_TARD");
    EXPECT_EQ(table.DataBase(), nullptr);
    TZUBDataBase tardive("Tardive");
    tardive.SetDatabaseName("db_plus_tard");
    EXPECT_EQ(table.DataBase(), &tardive);  // looked up again at the next read
    TTableTest sansAlias("DOSSIER", QString());
    sansAlias.SetDataBase(Base.get());
    EXPECT_EQ(sansAlias.DatabaseName(), "DB_TEST");
}

// Only whole key-field names record a key change; each field is recorded once, with the value it
// had before its first change.
TEST_F(DataSet, SuiviDesChampsModifies)
{
    const struct {
        QStringList champs;
        QStringList modifies;
        QStringList cles;
    } cas[] = {
        {{"CODE"}, {"CODE"}, {}},
        {{"S_CODE"}, {"S_CODE"}, {}},
        {{"DOS_NOM", "DOS_NOM"}, {"DOS_NOM"}, {}},
        {{"DOS_CODE", "CODE", "DOS_CODE"}, {"CODE", "DOS_CODE"}, {"DOS_CODE=D1"}},
    };
    TTableTest dossier("DOSSIER");
    dossier.Open();
    ASSERT_EQ(dossier.ChampsClePrimaire, "DOS_CODE");
    for (const auto& c : cas) {
        dossier.First();
        dossier.Edit();
        EXPECT_EQ(dossier.AnciennesValeurClePrimaire.ToStringList(), QStringList({"D1"}));
        EXPECT_EQ(dossier.NouvellesValeurChamps.size(), dossier.FieldCount() + 1);
        int n = 0;
        for (const QString& champ : c.champs)
            dossier.FieldByName(champ).SetAsString(QStringLiteral("X%1").arg(++n));
        EXPECT_EQ(dossier.ListeChampsModifies.ToStringList(), c.modifies) << c.champs.join(',').toStdString();
        EXPECT_EQ(dossier.ListeChampsClePrimaireModifies.ToStringList(), c.cles) << c.champs.join(',').toStdString();
        dossier.Cancel();
        EXPECT_EQ(dossier.ListeChampsModifies.Count(), 0);
        EXPECT_EQ(dossier.ListeChampsClePrimaireModifies.Count(), 0);
    }
    // An edit given up by deleting its record leaves nothing to the next one: changing a name
    // there is not taken for a change of the key.
    dossier.First();
    dossier.Edit();
    dossier.FieldByName("DOS_CODE").SetAsString("D9");
    dossier.Delete();
    dossier.First();
    dossier.Edit();
    dossier.FieldByName("DOS_NOM").SetAsString("Nouveau");
    EXPECT_EQ(dossier.ListeChampsModifies.ToStringList(), QStringList({"DOS_NOM"}));
    EXPECT_EQ(dossier.ListeChampsClePrimaireModifies.Count(), 0);
    dossier.Cancel();
}

TEST_F(DataSet, ValeursDeCleDeLEnregistrementCourant)
{
    TTableTest ligne("DOSSIER");
    ligne.Open();
    ligne.Last();
    EXPECT_EQ(ligne.ObtenirValeursClePrimaire().ToStringList(), QStringList({"D2"}));
    ligne.EnAlimentation = true;
    ligne.First();
    EXPECT_EQ(ligne.ObtenirValeursClePrimaire().ToStringList(), QStringList({"D2"}));  // unchanged while filling
}

TEST_F(DataSet, RemplissageSansSuiviEtMaximumAutoIncrement)
{
    TTableTest ecriture("ECRITURE");
    ecriture.Open();
    EXPECT_EQ(ecriture.RecordCount(), 2);
    EXPECT_EQ(ecriture.ChampAutoInc, "ECR_CODE");
    EXPECT_EQ(ecriture.ListeChampsModifies.Count(), 0);
    ecriture.Append();
    ecriture.FieldByName("JNL_CODE").SetAsString("OD");
    ecriture.FieldByName("ECR_NUM").SetAsInteger(3);
    ecriture.Post();
    EXPECT_EQ(ecriture.FieldByName("ECR_CODE").AsInteger(), 42);  // after the loaded rows
    EXPECT_FALSE(ecriture.ChampAutoIncForce);

    // While filling, a read-only field takes the loaded value.
    ecriture.EnAlimentation = true;
    ecriture.FieldByName("JNL_CODE").ReadOnly = true;
    ecriture.Edit();
    ecriture.FieldByName("JNL_CODE").SetAsString("BQ");
    ecriture.Post();
    EXPECT_EQ(ecriture.FieldByName("JNL_CODE").AsString(), "BQ");
    EXPECT_TRUE(ecriture.FieldByName("JNL_CODE").ReadOnly);
}

TEST_F(DataSet, AutoIncrementDonneParLAppelantSurSQLite)
{
    for (const char* moteur : {"SQLite", "Jet"}) {
        TMoteurEnregistreur enregistreur(moteur);
        Base->SetMoteur(nullptr);
        Base->SetMoteur(&enregistreur);
        TTableTest ecriture("ECRITURE");
        ecriture.Open();
        ecriture.Append();
        ecriture.FieldByName("ecr_code").SetAsInteger(100);
        EXPECT_EQ(ecriture.ChampAutoIncForce, QByteArray(moteur) == "SQLite") << moteur;
        ecriture.Cancel();
        EXPECT_FALSE(ecriture.ChampAutoIncForce);
        ecriture.Close();
        Base->SetMoteur(nullptr);
    }
}

TEST_F(DataSet, FermetureRetireLesChampsFaitsPourLOuverture)
{
    TTableTest faits("DOSSIER");
    faits.Open();
    EXPECT_EQ(Base->ZUBDataSetsRelies().size(), 1u);
    faits.Events().AfterClose = [](TMemDataSet&) { throw EAbort(QStringLiteral("Opération abandonnée")); };
    EXPECT_THROW(faits.Close(), EAbort);  // closed all the same, its handler's failure passed on
    EXPECT_FALSE(faits.Active());
    EXPECT_FALSE(faits.OperationInterneEnCours());
    EXPECT_EQ(faits.FieldCount(), 0);
    EXPECT_TRUE(faits.IndexDefs().empty());
    EXPECT_TRUE(Base->ZUBDataSetsRelies().empty());
    TTableTest persistants("DOSSIER");
    persistants.AddField("DOS_CODE", ftString, 10);
    persistants.AddField("NOTE", ftMemo);
    persistants.AddField("RESUME", ftMemo);
    persistants.DefinirChampCalcule("RESUME");
    persistants.FieldByName("NOTE").KeyFields = "DOS_CODE";
    persistants.Open();
    EXPECT_EQ(persistants.FieldByName("NOTE").DataType(), ftWideMemo);  // memo fields become wide memos
    EXPECT_EQ(persistants.Fields(1).FieldName(), "NOTE");
    EXPECT_TRUE(persistants.EstChampCalcule(persistants.FieldByName("RESUME")));  // and keep their kind
    EXPECT_FALSE(persistants.EstChampCalcule(persistants.FieldByName("NOTE")));
    EXPECT_EQ(persistants.FieldByName("NOTE").KeyFields, "DOS_CODE");
    persistants.Events().BeforeClose = [](TMemDataSet&) { throw EAbort(QStringLiteral("Opération abandonnée")); };
    EXPECT_THROW(persistants.Close(), EAbort);  // refused: still open, and not left inside an operation of the layer
    EXPECT_TRUE(persistants.Active());
    EXPECT_FALSE(persistants.OperationInterneEnCours());
    EXPECT_EQ(Base->ZUBDataSetsRelies().size(), 1u);
    persistants.Events().BeforeClose = nullptr;
    persistants.Close();
    EXPECT_EQ(persistants.FieldCount(), 3);
}

TEST_F(DataSet, CreationDeLaTableParLeMoteur)
{
    TTableTest source("ECRITURE");
    TTableTest cible("TMP_ECRITURE");
    cible.CreerTable(source);
    EXPECT_EQ(Enregistreur(*Base).Appels.last(), "CreerTable 0 ECRITURE TMP_ECRITURE");  // without indexes
    TTableTest orpheline("T", "DB_INCONNUE");
    EXPECT_EQ(Message([&] { orpheline.CreerTable(source); }), "Aucun moteur d'assigné pour la base de données \"DB_INCONNUE\" !");
}

TEST_F(DataSet, NombreEnregistrements)
{
    TTableTest dossier("DOSSIER");
    EXPECT_EQ(Message([&] { dossier.RecordCount(); }),
              "TableDOSSIER: Impossible d'effectuer cette opération sur un ensemble de données fermé !");
    dossier.Open();
    dossier.SetFilter("DOS_NOM = 'Martin'");
    dossier.SetFiltered(true);
    EXPECT_EQ(dossier.RecordCount(), 1);
    dossier.SetFiltered(false);
    EXPECT_EQ(dossier.RecordCount(), 2);
}

// A pending edit is written back (posted with EnAlimentation off) before a filter change; an edit
// without change is cancelled; setting the current value again does nothing.
TEST_F(DataSet, ChangementDeFiltre)
{
    TTableTest dossier("DOSSIER");
    dossier.Open();
    QList<bool> alimentationAuPost;
    dossier.Events().BeforePost = [&](TMemDataSet&) { alimentationAuPost << dossier.EnAlimentation; };
    int rafraichissements = 0;
    dossier.Events().BeforeRefresh = [&](TMemDataSet&) { ++rafraichissements; };

    dossier.Edit();
    dossier.FieldByName("DOS_NOM").SetAsString("Durand");
    dossier.SetFiltered(false);  // the current value
    EXPECT_EQ(dossier.State(), dsEdit);

    dossier.SetFiltered(true);
    EXPECT_EQ(dossier.State(), dsBrowse);
    EXPECT_EQ(alimentationAuPost, QList<bool>({false}));

    dossier.Edit();
    dossier.FieldByName("DOS_NOM").SetAsString("Bernard");
    dossier.SetFilter("DOS_NOM <> 'x'");
    EXPECT_EQ(alimentationAuPost, QList<bool>({false, false}));  // the filter text posts it too
    dossier.Edit();
    dossier.SetFiltered(false);
    EXPECT_EQ(alimentationAuPost.size(), 2);  // nothing changed: cancelled
    EXPECT_FALSE(dossier.EnAlimentation);
    EXPECT_EQ(rafraichissements, 0);
    EXPECT_TRUE(dossier.Events().BeforeRefresh != nullptr);
}

TEST_F(DataSet, RafraichirRelitEtRetrouveLEnregistrement)
{
    for (bool modeRecherche : {false, true}) {
        TTableTest dossier("DOSSIER");
        dossier.ModeRecherche = modeRecherche;
        EXPECT_TRUE(Message([&] { dossier.Refresh(); }).endsWith("ensemble de données fermé !"));
        dossier.Open();
        dossier.Last();
        QStringList evenements;
        dossier.Events().BeforeRefresh = [&](TMemDataSet&) { evenements << "BeforeRefresh"; };
        dossier.Events().AfterRefresh = [&](TMemDataSet&) { evenements << "AfterRefresh"; };
        dossier.Events().AfterScroll = [&](TMemDataSet&) { evenements << "AfterScroll"; };
        dossier.Events().AfterOpen = [&](TMemDataSet&) { evenements << "AfterOpen"; };
        Enregistreur(*Base).Lignes["DOSSIER"].append({{"DOS_CODE", "D0"}, {"DOS_NOM", "Ajouté"}});
        dossier.Refresh();
        EXPECT_EQ(dossier.RecordCount(), 3);
        EXPECT_EQ(dossier.FieldByName("DOS_CODE").AsString(), "D2") << modeRecherche;
        EXPECT_EQ(evenements, QStringList({"BeforeRefresh", "AfterRefresh"}));
        EXPECT_FALSE(dossier.RafraichissementEnCours);
        EXPECT_FALSE(dossier.OperationInterneEnCours());
        EXPECT_FALSE(dossier.ControlsDisabled());
        EXPECT_TRUE(dossier.Arr.isEmpty());
        Enregistreur(*Base).Lignes["DOSSIER"].removeLast();
    }
    TTableTest sansCle("DOSSIER");
    sansCle.Open();
    sansCle.ChampsClePrimaire.clear();
    EXPECT_EQ(Message([&] { sansCle.Refresh(); }),
              "Rafraichissement impossible! Aucun champ identifié pour la recherche d'enregistrement !");
    EXPECT_FALSE(sansCle.ControlsDisabled());
}

// A query finds its record again by all its data fields but memos and blobs, nulls included.
TEST_F(DataSet, RafraichirUneRequete)
{
    class TRequeteTest : public TTableTest {
    public:
        TRequeteTest() : TTableTest("ECRITURE") {}

    protected:
        bool EstRequete() const override { return true; }
    } requete;
    requete.Open();
    requete.Last();  // ECR_CODE 41; the reopened query starts on 7
    requete.Refresh();
    EXPECT_EQ(requete.ChampsLocate, "ECR_CODE;JNL_CODE;ECR_DATE;ECR_LIB;ECR_VIDE;ECR_BLOQ;ECR_MONTANT;ECR_NUM");
    EXPECT_EQ(requete.FieldByName("ECR_CODE").AsInteger(), 41);
    EXPECT_EQ(requete.ChampAutoInc, "");  // a query without RequestLive does not read it
}

TEST_F(DataSet, EvenementsSuspendusPuisRendus)
{
    TTableTest dossier("DOSSIER");
    dossier.AddField("DOS_CODE", ftString, 10);
    int ancien = 0, nouveau = 0;
    dossier.Events().AfterPost = [&](TMemDataSet&) { ++ancien; };
    dossier.Events().AfterScroll = [&](TMemDataSet&) { ++ancien; };
    dossier.FieldByName("DOS_CODE").Events.OnChange = [&](TField&) { ++ancien; };
    auto sauves = dossier.DesactiverEvenements();
    EXPECT_TRUE(sauves->EvenementsDesactives());
    EXPECT_FALSE(dossier.Events().AfterPost);
    EXPECT_FALSE(dossier.FieldByName("DOS_CODE").Events.OnChange);
    dossier.Events().AfterScroll = [&](TMemDataSet&) { ++nouveau; };  // set meanwhile: it wins
    dossier.ReactiverEvenements(std::move(sauves));
    ASSERT_TRUE(dossier.Events().AfterPost && dossier.Events().AfterScroll && dossier.FieldByName("DOS_CODE").Events.OnChange);
    dossier.Events().AfterScroll(dossier);
    EXPECT_EQ(nouveau, 1);
    EXPECT_EQ(ancien, 0);

    TField& code = dossier.FieldByName("DOS_CODE");
    code.Events.OnGetText = [](TField&, QString&, bool) {};
    auto champs = dossier.SauverEvenementsChamps(feOnChange);
    ASSERT_EQ(champs->size(), 1u);
    EXPECT_FALSE(code.Events.OnChange);
    EXPECT_TRUE(code.Events.OnGetText);  // outside the mask: kept
    dossier.RestaurerEvenementsChamps(champs);
    EXPECT_TRUE(code.Events.OnChange);
    EXPECT_EQ(champs, nullptr);
}

TEST_F(DataSet, MaitreDUnDetail)
{
    TTableTest detail("DOSSIER");
    TDataSource vide(nullptr, "SourceVide");
    detail.SetMasterSource(&vide);
    EXPECT_EQ(Message([&] { detail.OuvrirDataSetMaitre(); }), "Il faut renseigner le dataset pour \"SourceVide\" !");
    TTableTest maitre("DOSSIER");
    TDataSource source(&maitre, "SourceMaitre");
    detail.SetMasterSource(&source);
    detail.OuvrirDataSetMaitre();
    EXPECT_TRUE(maitre.Active());
    detail.SetMasterSource(nullptr);
}

TEST(ChercherCle, ValeursTextesSurLesChampsDeLIndex)
{
    TMemDataSet table("Lettrage");
    table.AddField("CODE", ftString, 5);
    table.AddField("LETTRE", ftBoolean);
    table.Open();
    for (auto [code, lettre] : {std::pair{"A", true}, {"A", false}, {"B", true}}) {
        table.Append();
        table.FieldByName("CODE").SetAsString(code);
        table.FieldByName("LETTRE").SetAsBoolean(lettre);
        table.Post();
    }
    table.SetIndexFieldNames("CODE;LETTRE");
    EXPECT_TRUE(ChercherCle(table, {"A", "faux"}));
    EXPECT_FALSE(table.FieldByName("LETTRE").AsBoolean());
    EXPECT_TRUE(ChercherCle(table, {"B", "Vrai"}));
    EXPECT_EQ(table.FieldByName("CODE").AsString(), "B");
    EXPECT_FALSE(ChercherCle(table, {"B", "FAUX"}));
    EXPECT_TRUE(ChercherCle(table, {"A"}));
    for (const QStringList& valeurs : {QStringList{}, QStringList{"1", "2", "3", "4", "5"}})
        try {
            ChercherCle(table, valeurs);
            ADD_FAILURE();
        } catch (const TZUBDALException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("La recherche d'enregistrement dépasse la limite de champs pour la clé primaire (%1)!")
                                       .arg(valeurs.size()));
        }
}

TEST_F(DataSet, TraceDeDureeDOuverture)
{
    ZUBLog::Initialiser();
    TTableTest dossier("DOSSIER");
    dossier.DebutTrace();
    dossier.FinTrace("OuvrirTable");
    TStringList lignes;
    ZUBLog::RetournerFinTracer(lignes, 1);
    ASSERT_EQ(lignes.Count(), 1);
    const QRegularExpression forme(QStringLiteral(
        R"(TTableTest\.OuvrirTable \(tps ouverture et mise en memoire\) -> \d\d s \d\d\d ms$)"));
    EXPECT_TRUE(forme.match(lignes[0]).hasMatch()) << lignes[0].toStdString();
}

TEST(ChampsSQLite, ConversionsDesTextes)
{
    TMemDataSet ds("SQLite");
    ds.AddField("M", ftWideMemo);
    ds.AddField("I", ftInteger);
    ds.Open();
    ds.Append();
    TField& memo = ds.FieldByName("M");
    TField& entier = ds.FieldByName("I");
    const struct {
        const char* texte;
        double flottant;
    } flottants[] = {{"12.5", 12.5}, {"", 0}, {"-3", -3}, {"1e3", 1000}};
    for (const auto& c : flottants) {
        memo.SetAsString(c.texte);
        EXPECT_DOUBLE_EQ(TWideMemoFieldSQLite::AsFloat(memo), c.flottant) << c.texte;
    }
    memo.SetAsString("12,5");
    try {
        TWideMemoFieldSQLite::AsFloat(memo);
        FAIL();
    } catch (const TZUBDALException&) {
        FAIL() << "a plain exception is expected";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Erreur lors de la conversion de la valeur FLOAT : 12,5");
    }
    memo.SetAsString("");
    EXPECT_EQ(TWideMemoFieldSQLite::AsInteger(memo), 0);
    EXPECT_EQ(TWideMemoFieldSQLite::AsCurrency(memo), Currency(0));
    memo.SetAsString("17");
    EXPECT_EQ(TWideMemoFieldSQLite::AsInteger(memo), 17);
    memo.SetAsString("2.75");
    EXPECT_EQ(TWideMemoFieldSQLite::AsCurrency(memo), Currency(2.75));
    memo.SetAsString("999999999999.9997");  // every digit, which a double would not keep
    EXPECT_EQ(TWideMemoFieldSQLite::AsCurrency(memo), StrToCurr("999999999999,9997"));
    memo.SetAsString("2024-02-29 10:00:00");
    EXPECT_EQ(TWideMemoFieldSQLite::AsDateTime(memo).Valeur, EncodeDate(2024, 2, 29).Valeur);
    memo.SetAsString("2023-02-29");
    EXPECT_THROW(TWideMemoFieldSQLite::AsDateTime(memo), EConvertError);
    entier.SetAsInteger(0);
    EXPECT_EQ(TIntegerFieldSQLite::AsDateTime(entier).Valeur, 0.0);
    entier.SetAsInteger(45000);
    try {
        TIntegerFieldSQLite::AsDateTime(entier);
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), "Impossible de lire un champ Integer au format Date");
    }
}
