// Opening and loading a table: the three load modes, the cache of whole tables, the fast opening
// and the refusals of the opening.
#include "MoteurTables.h"

#include "TDataSource.h"
#include "U_ZUBTable.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a database under the alias DB_TABLES and a recording engine whose call log shows
// which way a table was read.
class Chargement : public ::testing::Test {
protected:
    TBaseTables B;
    // Refers to the engine held by B, so it must stay declared after B.
    TMoteurTables& M = *B.Moteur;

    // Returns a closed table in partial mode unless told otherwise. Tests change its settings
    // before they open it.
    std::unique_ptr<TZUBTable> Table(const QString& Nom, TZUBModeChargement Mode = mcPartiel)
    {
        auto table = std::make_unique<TZUBTable>(QStringLiteral("Table") + Nom);
        table->SetDatabaseName(QStringLiteral("DB_TABLES"));
        table->SetTableName(Nom);
        table->SetModeChargement(Mode);
        return table;
    }
};

TEST_F(Chargement, UneTableCompleteLitToutEtSOffreAuCacheQueLaTablePartielleSuivanteCopie)
{
    B.RemplirComptes(3);
    auto complete = Table(QStringLiteral("COMPTE"), mcComplet);
    complete->Open();
    // A complete load goes through OuvrirTable and a partial one through ExecuterSQL, so counting
    // these two calls tells which way was taken.
    EXPECT_EQ(M.Compter(QStringLiteral("OuvrirTable COMPTE")), 1);
    EXPECT_EQ(complete->RecordCount(), 3);
    EXPECT_EQ(complete->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 1"));
    EXPECT_TRUE(complete->TableChargee());
    // The load leaves a copy of the rows with the database, where the next table of the same name
    // can find it.
    EXPECT_EQ(B.Base->NombreTablesEnCache(), 1);

    auto partielle = Table(QStringLiteral("COMPTE"));
    partielle->Open();
    EXPECT_EQ(M.Compter(QStringLiteral("ExecuterSQL")), 0) << "copied from the cache, not read again";
    // A partial table served from the cache has its three rows without a single query, although
    // its mode would normally make it read keys first.
    EXPECT_EQ(partielle->RecordCount(), 3);
    EXPECT_EQ(partielle->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C001"));
}

TEST_F(Chargement, UneTablePartielleNeLitQueLesChampsDIndexEtCompleteParGroupesDeCinquante)
{
    // 120 rows make two full groups of 50 and a short one of 20, so the test meets both sizes.
    B.RemplirComptes(120);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    // The opening asks for the key and the indexed field only, enough to count and order the rows.
    // The unusual case of the keyword is part of the text the engine receives, so the expected
    // string has to keep it.
    ASSERT_EQ(M.Compter(QStringLiteral("ExecuterSQL sELECT CPT_CODE,CPT_CLASSE FROM [COMPTE]")), 1) << M.Appels.join(u'\n').toStdString();
    EXPECT_EQ(table->RecordCount(), 120);
    // The label was not in the first query. It comes from the single group of 50 that the next
    // check finds in the log.
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 1"));
    EXPECT_EQ(M.Appels.filter(QStringLiteral("RecupererEnregistrements")), QStringList{QStringLiteral("RecupererEnregistrements COMPTE 50")});

    // 49 moves lead from row 1 to row 50, the last of the first group, so the number of fetches
    // must still be 1. The next move enters row 51 and needs the second group.
    for (int i = 1; i < 50; ++i)
        table->Next();
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 50"));
    EXPECT_EQ(M.Compter(QStringLiteral("RecupererEnregistrements")), 1);
    table->Next();
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_NOTE")).AsString(), QStringLiteral("Note 51"));
    EXPECT_EQ(M.Compter(QStringLiteral("RecupererEnregistrements")), 2);

    // The last record is completed with the 49 before it, reading backward.
    table->Last();
    EXPECT_EQ(M.Compter(QStringLiteral("RecupererEnregistrements")), 3);
    EXPECT_EQ(M.Appels.last(), QStringLiteral("RecupererEnregistrements COMPTE 20")) << "rows 101 to 120 were not complete yet";
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 120"));
}

TEST_F(Chargement, LesTablesDeVersionEtCellesDeLaBaseSontLuesEnComplet)
{
    auto version = Table(QStringLiteral("VERSION"));
    version->Open();
    // The helper asked for partial mode. The opening itself changes it, so the mode read after
    // Open may differ from the one that was set.
    EXPECT_EQ(version->ModeChargement(), mcComplet);

    // This list ignores case: the entry compte applies to the table COMPTE, unlike the names of
    // version tables tested below.
    B.Base->SetTablesChargeesEnComplet({QStringLiteral("compte")});
    auto compte = Table(QStringLiteral("COMPTE"));
    compte->Open();
    EXPECT_EQ(compte->ModeChargement(), mcComplet);

    // Names of version tables compare exactly.
    auto minuscules = Table(QStringLiteral("version"));
    minuscules->Open();
    EXPECT_EQ(minuscules->ModeChargement(), mcPartiel);
}

TEST_F(Chargement, UneTableSansCleNeSOuvrePasEnPartielMaisSOuvreEnComplet)
{
    // A partial table completes its rows through their key. Without a key it has no way to fetch
    // the missing fields, so the opening is refused; a complete load needs no key and succeeds
    // further down.
    auto partielle = Table(QStringLiteral("SANSCLE"));
    // Set before the attempt so that the test can see whether a failed opening gives the caller's
    // flag back.
    partielle->ReadOnly = true;
    try {
        partielle->Open();
        FAIL() << "opened";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Pas de clé primaire trouvée dans la table: \"SANSCLE\" !"));
    }
    EXPECT_FALSE(partielle->Active());
    EXPECT_EQ(partielle->FieldCount(), 0) << "fields made for the refused opening are removed";
    EXPECT_TRUE(partielle->ReadOnly);

    auto complete = Table(QStringLiteral("SANSCLE"), mcComplet);
    complete->Open();
    EXPECT_TRUE(complete->Active());
}

TEST_F(Chargement, LesRefusDeLOuverture)
{
    struct Cas {
        const char* nom;
        // Applied to a fresh table before its opening. The first two cases spoil the table, the
        // third changes the engine shared by the fixture.
        std::function<void(TZUBTable&)> preparer;
        QString message;
    };
    const Cas cas[] = {
        {"sans nom", [](TZUBTable& t) { t.SetTableName(QString()); }, QStringLiteral("La propriété \"TableName\" n'a pas été renseignée !")},
        {"alias inconnu", [](TZUBTable& t) { t.SetDatabaseName(QStringLiteral("DB_AUTRE")); },
         QStringLiteral("Base de données \"DB_AUTRE\" inconnue !")},
        {"moteur sans lecteur", [this](TZUBTable&) { M.SansLecteur = true; },
         QStringLiteral("Chargement partiel n'est pas supporté par ce moteur !")},
    };
    // Built without the helper, which would give it an alias. No alias and an unknown alias are
    // separate errors with separate messages.
    TZUBTable sansBase(QStringLiteral("SansBase"));
    sansBase.SetTableName(QStringLiteral("COMPTE"));
    try {
        sansBase.Open();
        ADD_FAILURE() << "sans connexion";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Connexion manquante !"));
    }
    for (const Cas& c : cas) {
        // The engine outlives the table of a case, so its flag is cleared at each turn; otherwise
        // a case placed after the one without a reader would fail for the wrong reason.
        M.SansLecteur = false;
        auto table = Table(QStringLiteral("COMPTE"));
        c.preparer(*table);
        try {
            table->Open();
            ADD_FAILURE() << c.nom;
        } catch (const TZUBDALException& e) {
            EXPECT_EQ(e.Message(), c.message) << c.nom;
        }
    }
}

TEST_F(Chargement, UneOuvertureRapideLitALaPremiereLectureOuAussitotAvecUnGestionnaireAfterOpen)
{
    B.RemplirComptes(2);
    auto table = Table(QStringLiteral("COMPTE"));
    table->FastOpen();
    EXPECT_TRUE(table->Active());
    // Checked before Eof on purpose of order: Eof needs the rows and loads them, so after it the
    // delay could no longer be seen.
    EXPECT_FALSE(table->TableChargee());
    EXPECT_FALSE(table->Eof());
    // Asking for the end of the table was enough to bring the rows in.
    EXPECT_TRUE(table->TableChargee());
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C001"));

    // An edit of a fast-opened table edits its first record.
    auto edition = Table(QStringLiteral("COMPTE"));
    edition->FastOpen();
    edition->Edit();
    EXPECT_EQ(edition->State(), dsEdit);
    EXPECT_EQ(edition->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C001"));
    edition->Cancel();

    auto avecGestionnaire = Table(QStringLiteral("COMPTE"));
    int ouvertures = 0;
    // A handler may read the table as soon as it runs, so its presence cancels the delay: the rows
    // are there when FastOpen returns.
    avecGestionnaire->Events().AfterOpen = [&](TMemDataSet&) { ++ouvertures; };
    avecGestionnaire->FastOpen();
    EXPECT_TRUE(avecGestionnaire->TableChargee());
    // Opening and loading are separate steps, but the handler must run once for the two.
    EXPECT_EQ(ouvertures, 1);
}

TEST_F(Chargement, UnFiltreSurUneTablePartielleLaRelitEnComplet)
{
    B.RemplirComptes(3);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    // CPT_LIB is not among the fields that a partial opening reads, so the filter could not be
    // judged on the rows in memory. Turning it on makes the table read itself again in complete
    // mode.
    table->SetFilter(QStringLiteral("CPT_LIB = 'Compte 2'"));
    table->SetFiltered(true);
    EXPECT_EQ(table->ModeChargement(), mcComplet);
    EXPECT_EQ(M.Compter(QStringLiteral("OuvrirTable COMPTE")), 1) << "reopened and read whole";
    EXPECT_TRUE(table->Filtered());
    // The filter holds on the rows read again.
    EXPECT_EQ(table->RecordCount(), 1);
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 2"));

    auto avecGestionnaire = Table(QStringLiteral("COMPTE"));
    // What a handler will read cannot be known in advance, so its presence alone, set before the
    // opening, is enough for a complete load.
    avecGestionnaire->SetOnFilterRecord([](TMemDataSet&, bool& accepter) { accepter = true; });
    avecGestionnaire->Open();
    EXPECT_EQ(avecGestionnaire->ModeChargement(), mcComplet);
}

TEST_F(Chargement, UnIndexDeChampsNonDeclareRecoitUnNomLibre)
{
    auto table = Table(QStringLiteral("COMPTE"));
    B.Base->SetConnected(true);
    // The fields are created while the table is still closed, because the index chosen next has to
    // be set before the opening and names one of them.
    B.Base->CreerChampsPersistantsTable(*table);
    table->SetIndexFieldNames(QStringLiteral("CPT_LIB"));
    table->Open();
    // CPT_LIB has no declared index, so a definition is made under the name INDEX_ZUB. The second
    // request finds that name taken and receives INDEX_ZUB_1.
    EXPECT_NE(table->FindIndexDef(QStringLiteral("INDEX_ZUB")), nullptr);
    table->Close();
    table->SetIndexFieldNames(QStringLiteral("CPT_LIB;CPT_CODE"));
    table->Open();
    // Stops the test on a null pointer, since the next line reads through it.
    ASSERT_NE(table->FindIndexDef(QStringLiteral("INDEX_ZUB_1")), nullptr);
    EXPECT_EQ(table->FindIndexDef(QStringLiteral("INDEX_ZUB_1"))->Fields, QStringLiteral("CPT_LIB;CPT_CODE"));
}

// The fields and indexes made for an opening go at its end; the index chosen by name is chosen again
// by the next opening, a refresh included.
TEST_F(Chargement, LIndexChoisiResteChoisiDUneOuvertureALAutre)
{
    B.RemplirComptes(25);
    auto table = Table(QStringLiteral("COMPTE"), mcComplet);
    table->SetIndexName(QStringLiteral("IDX_CLASSE"));
    table->Open();
    table->Close();
    // The fields are gone after the close, yet the chosen index name has to survive them, or the
    // second opening would fall back to another order.
    EXPECT_EQ(table->FieldCount(), 0);
    table->Open();
    EXPECT_EQ(table->IndexName(), QStringLiteral("IDX_CLASSE"));
    table->Refresh();
    EXPECT_EQ(table->IndexFieldNames(), QStringLiteral("CPT_CLASSE"));
    // Searches in the current index. On the class index "2" finds C020; if the order had gone back
    // to the key CPT_CODE, no code would equal "2" and the search would fail.
    ASSERT_TRUE(table->FindKey({Variant(QStringLiteral("2"))}));
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C020"));
}

TEST_F(Chargement, LesReglagesIncompatiblesSontRefuses)
{
    // A table in search mode has neither cache nor master. The pair is refused in both orders:
    // here the mode comes first, below the master does.
    auto recherche = Table(QStringLiteral("COMPTE"), mcRecherche);
    EXPECT_FALSE(recherche->SauvEnCache());
    EXPECT_THROW(recherche->SetSauvEnCache(true), TZUBDALException);
    TDataSource source;
    // The source has no dataset yet, so the refusal rests on the presence of a source and not on
    // its content.
    EXPECT_THROW(recherche->SetMasterSource(&source), TZUBDALException);

    auto detail = Table(QStringLiteral("LIGNE"));
    detail->SetMasterSource(&source);
    // Setting a master turns the cache off by itself; asking for it again afterwards is an error.
    EXPECT_FALSE(detail->SauvEnCache());
    EXPECT_THROW(detail->SetModeChargement(mcRecherche), TZUBDALException);
    EXPECT_THROW(detail->SetSauvEnCache(true), TZUBDALException);
    detail->SetMasterSource(nullptr);

    auto ouverte = Table(QStringLiteral("COMPTE"));
    ouverte->Open();
    // The name is fixed while the table is open: its fields and rows belong to COMPTE.
    EXPECT_THROW(ouverte->SetTableName(QStringLiteral("JOURNAL")), TZUBDALException);
}

TEST_F(Chargement, UneTableEnLectureSeuleLeResteApresSonChargement)
{
    B.RemplirComptes(2);
    auto table = Table(QStringLiteral("COMPTE"), mcComplet);
    // Loading writes rows into the dataset, which a read-only one would refuse. The flag must be
    // out of the way during the load and back afterwards.
    table->ReadOnly = true;
    table->Open();
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_TRUE(table->ReadOnly);
}

TEST_F(Chargement, LesTablesTemporairesDesFenetresAncreesSeRouvrentEnsemble)
{
    TBaseTables temp(QStringLiteral("DB_TEMP"));
    auto ancree = std::make_unique<TZUBTable>(QStringLiteral("Ancree"));
    ancree->SetDatabaseName(QStringLiteral("DB_TEMP"));
    ancree->SetTableName(QStringLiteral("COMPTE"));
    // Set before the opening. The second table lacks both this flag and the temporary database, so
    // the list must hold the first one alone.
    ancree->ProprietaireFenetreAncree = true;
    auto autre = Table(QStringLiteral("COMPTE"));
    ancree->Open();
    autre->Open();
    ASSERT_EQ(TZUBTable::ListeTablesAncrees(), std::vector<TZUBTable*>{ancree.get()});
    EXPECT_FALSE(ancree->SauvEnCache()) << "tables of the temporary database are not cached";

    // Closing the database closes the table but keeps it in the list, which is how
    // OuvrirTablesAncrees can find it and open it again.
    temp.Base->Close();
    EXPECT_FALSE(ancree->Active());
    TZUBTable::OuvrirTablesAncrees();
    EXPECT_TRUE(ancree->Active());
    // The list holds plain pointers, so a destroyed table that stayed in it would be used after
    // its end by the next call to OuvrirTablesAncrees.
    ancree.reset();
    EXPECT_TRUE(TZUBTable::ListeTablesAncrees().empty()) << "a destroyed table leaves the list";
}

} // namespace
