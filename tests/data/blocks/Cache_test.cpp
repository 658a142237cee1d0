// The record cache: a table's copy built from a loaded dataset, looked up by key, and kept in
// step with the writes of the dataset (insert, update, key change, delete).
#include "MoteurMemoire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Lookup, update and delete of a missing key give this same text, so the tests share one builder
// for it.
QString Introuvable(const QString& Table)
{
    return QStringLiteral("Enregistrement introuvable dans la table \"%1\" du cache !\r\n"
                          "L'enregistrement peut avoir été modifié/supprimé !")
        .arg(Table);
}

// The order counts: the copy creates its fields in this order. It is also the default list for
// Contenu, so a source and its copy are compared on the same columns.
const QStringList ChampsCaches = {"DOS_CODE", "CPT_NUM", "CPT_LIB", "CPT_SOLDE"};

// Every row of a dataset, restricted to some fields, as sorted texts; the cursor is kept.
QStringList Contenu(TMemDataSet& DataSet, const QStringList& Champs = ChampsCaches)
{
    const TBookmark marque = DataSet.GetBookmark();
    QStringList lignes;
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
        QStringList valeurs;
        for (const QString& champ : Champs) {
            const TField& f = DataSet.FieldByName(champ);
            // A null gets its own mark, otherwise it would look the same as an empty text.
            valeurs << (f.IsNull() ? QStringLiteral("<null>") : f.AsString());
        }
        lignes << valeurs.join(u'|');
    }
    // The bookmark may not be valid, for instance when the dataset has no current row, and going
    // to it is then skipped.
    if (DataSet.BookmarkValid(marque))
        DataSet.GotoBookmark(marque);
    // The copy is read in key order and the source in its own order. Sorting the texts lets the
    // two be compared by content alone.
    std::sort(lignes.begin(), lignes.end());
    return lignes;
}

// Comptes is the source dataset and Base holds the copies. The tests write to the dataset, then
// call the matching cache method of Base themselves, and finally compare both sides.
class Cache : public ::testing::Test {
protected:
    void SetUp() override
    {
        Comptes.Charger({{"DOS_CODE", "D1"}, {"CPT_NUM", "401000"}, {"CPT_LIB", "Fournisseurs"}, {"CPT_SOLDE", Currency(120)}});
        Comptes.Charger({{"DOS_CODE", "D1"}, {"CPT_NUM", "411000"}, {"CPT_LIB", "Clients"}, {"CPT_SOLDE", Currency(-35)}});
        // Account 401000 exists under D1 and D2, so a lookup that used only one of the two key
        // fields would find the wrong row. This row also gives no CPT_SOLDE.
        Comptes.Charger({{"DOS_CODE", "D2"}, {"CPT_NUM", "401000"}, {"CPT_LIB", "Fournisseurs D2"}});
    }

    // Returns a reference to the copy held by the base, to be used only while that copy stays
    // cached. A missing table throws because the ASSERT macros cannot be used in a function that
    // returns a value.
    TMemDataSet& Copie(const QString& Table = "COMPTE")
    {
        int idx = -1;
        if (!Base->TableIndexEnCache(Table, idx))
            throw Exception(Table + " n'est pas en cache");
        return Base->ObtenirTableIndexEnCache(idx);
    }

    void MettreEnCache() { Base->AjouterTableIndexEnCache(Comptes, ChampsCaches, Comptes.ChampsClePrimaire); }

    // The check reports a missing row by throwing, so the absence of an error means found. It also
    // raises no error for a table that is not cached: call MettreEnCache first, or the answer is
    // true for any key.
    bool Trouver(const QString& Dossier, const QString& Compte)
    {
        return Message([&] { Base->VerifierEnregCacheExiste("COMPTE", {Dossier, Compte}); }) == "(aucune erreur)";
    }

    TFabriquesMemoire Fabriques;
    std::unique_ptr<TZUBDataBase> Base = BaseMemoire("DB_CACHE", TTypeMoteurZUB::Jet);
    // The alias must be the name given to BaseMemoire above, which links the dataset to this base.
    TTableMemoire Comptes{"COMPTE", "DB_CACHE"};
};

} // namespace

TEST_F(Cache, AutoriserCacheSelonLaListeDesTablesExclues)
{
    // Names are compared whole and without regard to case: "COMPTE" excludes "compte", but
    // "COMPTE_AUX" leaves COMPTE cacheable. A star excludes every table.
    const struct {
        QStringList exclues;
        QString table;
        bool attendu;
    } cas[] = {
        {{}, "COMPTE", true},
        {{"JOURNAL"}, "COMPTE", true},
        {{"JOURNAL", "COMPTE"}, "compte", false},
        {{"*"}, "COMPTE", false},
        {{"*"}, "JOURNAL", false},
        {{"COMPTE_AUX"}, "COMPTE", true},
    };
    for (const auto& c : cas) {
        Base->SetTablesPasMettreEnCache(c.exclues);
        EXPECT_EQ(Base->AutoriserCache(c.table), c.attendu) << c.exclues.join(',').toStdString() << " / " << c.table.toStdString();
    }
}

TEST_F(Cache, CopieConstruiteAvecLesChampsDemandesEtIndexeeSurLaCle)
{
    // Starting from the last row shows that building the copy moves the source's cursor: it ends
    // on row 1 and is not put back where it was.
    Comptes.Last();
    MettreEnCache();
    EXPECT_EQ(Comptes.RecNo(), 1);

    TMemDataSet& copie = Copie("compte");
    EXPECT_EQ(copie.Name, "TableCacheCOMPTE");
    ASSERT_EQ(copie.FieldCount(), ChampsCaches.size());
    // Type, size and label follow the source field, but Required is turned off in the copy.
    for (int i = 0; i < copie.FieldCount(); ++i) {
        const TField& champ = copie.Fields(i);
        const TField& source = Comptes.FieldByName(ChampsCaches[i]);
        EXPECT_EQ(champ.FieldName(), source.FieldName());
        EXPECT_EQ(champ.DataType(), source.DataType()) << champ.FieldName().toStdString();
        EXPECT_EQ(champ.Size(), source.Size()) << champ.FieldName().toStdString();
        EXPECT_EQ(champ.DisplayLabel, source.DisplayLabel);
        EXPECT_FALSE(champ.Required);
        EXPECT_TRUE(champ.Visible);
    }
    EXPECT_EQ(copie.IndexName(), "PrimaryKey");
    const TIndexDef* index = copie.FindIndexDef("PrimaryKey");
    ASSERT_NE(index, nullptr);
    // The mask keeps the two options under test, so other option bits would not fail the check.
    EXPECT_EQ(index->Options & (ixPrimary | ixUnique), ixPrimary | ixUnique);
    EXPECT_EQ(copie.IndexFieldNames(), "DOS_CODE;CPT_NUM");
    EXPECT_EQ(Contenu(copie), Contenu(Comptes));

    // Looked up by its key texts, in key order.
    Base->VerifierEnregCacheExiste("COMPTE", {"D1", "411000"});
    // A successful check also places the copy's cursor on the row found, which is how its other
    // fields can be read straight afterwards.
    EXPECT_EQ(copie.FieldByName("CPT_LIB").AsString(), "Clients");
    EXPECT_EQ(Message([&] { Base->VerifierEnregCacheExiste("COMPTE", {"D3", "411000"}); }), Introuvable("COMPTE"));
}

TEST_F(Cache, CopieTenueAJourParChaqueEcriture)
{
    MettreEnCache();

    // Insert, from the posted row.
    Comptes.Append();
    Comptes.FieldByName("DOS_CODE").SetAsString("D2");
    Comptes.FieldByName("CPT_NUM").SetAsString("512000");
    Comptes.FieldByName("CPT_LIB").SetAsString("Banque");
    Comptes.Post();
    Base->AjouterEnregTableEnCache(Comptes);

    // Insert, from the array of new values indexed by field position.
    Comptes.Append();
    Comptes.FieldByName("DOS_CODE").SetAsString("D2");
    Comptes.FieldByName("CPT_NUM").SetAsString("530000");
    Comptes.FieldByName("CPT_SOLDE").SetAsCurrency(Currency(7));
    Comptes.Post();
    // Positions are those of the source dataset, not of the copy, so the array is filled over all
    // of the source's fields, including those the cache does not hold.
    TValeursChamps valeurs;
    for (int i = 0; i < Comptes.FieldCount(); ++i)
        valeurs << Comptes.Fields(i).Value();
    Base->AjouterEnregTableEnCache(Comptes, valeurs);

    // Update of a field that is not in the key.
    ASSERT_TRUE(Comptes.Locate("DOS_CODE;CPT_NUM", {"D1", "401000"}));
    Comptes.Edit();
    Comptes.FieldByName("CPT_LIB").SetAsString("Fournisseurs divers");
    Comptes.Post();
    // After Post, AnciennesValeurClePrimaire holds the key as it was before the edit. Here the key
    // did not change, so the former and current keys are equal.
    Base->ModifierEnregTableEnCache(Comptes, Comptes.AnciennesValeurClePrimaire.ToStringList());

    // Key change: found by its former key, then known by the new one only.
    ASSERT_TRUE(Comptes.Locate("DOS_CODE;CPT_NUM", {"D1", "411000"}));
    Comptes.Edit();
    Comptes.FieldByName("CPT_NUM").SetAsString("411100");
    Comptes.FieldByName("CPT_SOLDE").SetAsCurrency(Currency(-40));
    Comptes.Post();
    EXPECT_EQ(Comptes.AnciennesValeurClePrimaire.ToStringList(), QStringList({"D1", "411000"}));
    // The copy still knows the row as 411000, so the former key has to be passed. The new number
    // and balance are then taken from the dataset's current row.
    Base->ModifierEnregTableEnCache(Comptes, Comptes.AnciennesValeurClePrimaire.ToStringList());
    EXPECT_FALSE(Trouver("D1", "411000"));
    EXPECT_TRUE(Trouver("D1", "411100"));

    // Delete.
    ASSERT_TRUE(Comptes.Locate("DOS_CODE;CPT_NUM", {"D2", "401000"}));
    // Read before Delete, since afterwards the cursor is no longer on the deleted row and its key
    // could not be obtained.
    const QStringList cle = Comptes.ObtenirValeursClePrimaire().ToStringList();
    Comptes.Delete();
    Base->SupprimerEnregTableEnCache("COMPTE", cle);
    EXPECT_FALSE(Trouver("D2", "401000"));

    EXPECT_EQ(Contenu(Copie()), Contenu(Comptes));
    // Three rows loaded, two inserted and one deleted leave four; the two updates do not change
    // the count.
    EXPECT_EQ(Copie().RecordCount(), 4);
}

TEST_F(Cache, UneEcritureRefuseeLaisseLaCopieIntacte)
{
    MettreEnCache();
    const QStringList avant = Contenu(Copie());
    // Places the source on a row the copy already has, so that the last case, which adds the
    // current row, collides with an existing key.
    ASSERT_TRUE(Comptes.Locate("DOS_CODE;CPT_NUM", {"D1", "401000"}));
    const struct {
        const char* cas;
        std::function<void()> action;
        QString message;
    } cas[] = {
        {"modification d'une clé absente", [&] { Base->ModifierEnregTableEnCache(Comptes, {"D9", "401000"}); }, Introuvable("COMPTE")},
        {"suppression d'une clé absente", [&] { Base->SupprimerEnregTableEnCache("COMPTE", {"D1", "999999"}); }, Introuvable("COMPTE")},
        {"vérification d'une clé absente", [&] { Base->VerifierEnregCacheExiste("COMPTE", {"D2", "411000"}); }, Introuvable("COMPTE")},
        {"ajout d'une clé déjà présente", [&] { Base->AjouterEnregTableEnCache(Comptes); },
         "Violation de clé"},
    };
    for (const auto& c : cas) {
        // The key violation is checked by part of its text only. The second call of the action, in
        // the streamed message, runs only when the check fails.
        EXPECT_TRUE(Message(c.action).contains(c.message)) << c.cas << ": " << Message(c.action).toStdString();
        // A refused insert or update must not leave the copy in an editing state, or the next case
        // would start from an unfinished row.
        EXPECT_EQ(Copie().State(), dsBrowse) << c.cas;
        EXPECT_EQ(Contenu(Copie()), avant) << c.cas;
    }
}

TEST_F(Cache, TableNonCacheeLesEcrituresNeFontRien)
{
    ASSERT_TRUE(Comptes.Locate("DOS_CODE;CPT_NUM", {"D1", "401000"}));
    // With the table cached, these absent keys would raise the not-found error. Without a copy
    // each call returns quietly, so callers need not ask first whether the table is cached.
    EXPECT_EQ(Message([&] {
                  Base->AjouterEnregTableEnCache(Comptes);
                  Base->AjouterEnregTableEnCache(Comptes, {});
                  Base->ModifierEnregTableEnCache(Comptes, {"D9", "X"});
                  Base->SupprimerEnregTableEnCache("COMPTE", {"D9", "X"});
                  Base->VerifierEnregCacheExiste("COMPTE", {"D9", "X"});
              }),
              "(aucune erreur)");
    EXPECT_EQ(Base->NombreTablesEnCache(), 0);
}

TEST_F(Cache, ValeursAutoIncrementeesEtNullesCopieesTellesQuelles)
{
    TTableMemoire mouvements("MOUVEMENT", "DB_CACHE");
    mouvements.Charger({{"MVT_ID", 40}, {"CPT_NUM", "411000"}, {"MVT_MONTANT", Currency(10)}});
    const QStringList champs = {"MVT_ID", "CPT_NUM", "MVT_MONTANT"};
    Base->AjouterTableIndexEnCache(mouvements, champs, mouvements.ChampsClePrimaire);

    // The write-back gives the value the database chose; an element never assigned is null.
    TValeursChamps valeurs(mouvements.FieldCount() + 1);
    valeurs[mouvements.FieldByName("MVT_ID").Index()] = 41;
    valeurs[mouvements.FieldByName("CPT_NUM").Index()] = "401000";
    // The dataset still contains only row 40: the new row of the copy comes entirely from the
    // array, including the number 41.
    Base->AjouterEnregTableEnCache(mouvements, valeurs);

    EXPECT_EQ(Contenu(Copie("MOUVEMENT"), champs), QStringList({"40|411000|10", "41|401000|<null>"}));
    Base->VerifierEnregCacheExiste("MOUVEMENT", {"41"});
}

TEST_F(Cache, TableSansCleNonMiseEnCache)
{
    TTableMemoire journaux("JOURNAL", "DB_CACHE");
    journaux.Charger({{"JNL_CODE", "AC"}, {"JNL_LIB", "Achats"}});
    ASSERT_TRUE(journaux.ChampsClePrimaire.isEmpty());
    // Without key fields there is nothing to index or look up by, so the request is ignored
    // without an error and the table stays uncached.
    Base->AjouterTableIndexEnCache(journaux, {"JNL_CODE", "JNL_LIB"}, journaux.ChampsClePrimaire);
    int idx = -1;
    EXPECT_FALSE(Base->TableIndexEnCache("JOURNAL", idx));
}

TEST_F(Cache, CopieFermeeOuSupprimeeOuBaseFermee)
{
    MettreEnCache();
    TTableMemoire mouvements("MOUVEMENT", "DB_CACHE");
    // The source has no rows here, and its empty copy still counts as a cached table.
    Base->AjouterTableIndexEnCache(mouvements, {"MVT_ID"}, mouvements.ChampsClePrimaire);
    ASSERT_EQ(Base->NombreTablesEnCache(), 2);

    // A copy found closed is dropped.
    Copie("MOUVEMENT").Close();
    int idx = -1;
    // The lookup itself notices the closed copy and removes it, so asking for a table's index can
    // change the number of cached tables.
    EXPECT_FALSE(Base->TableIndexEnCache("MOUVEMENT", idx));
    EXPECT_EQ(Base->NombreTablesEnCache(), 1);

    // One name alone, blanks around it: that table only.
    Base->AjouterTableIndexEnCache(mouvements, {"MVT_ID"}, mouvements.ChampsClePrimaire);
    ASSERT_EQ(Base->NombreTablesEnCache(), 2);
    Base->SupprimerTableIndexEnCache(" MOUVEMENT ");
    EXPECT_FALSE(Base->TableIndexEnCache("MOUVEMENT", idx));
    EXPECT_EQ(Base->NombreTablesEnCache(), 1);
    Base->SupprimerTableIndexEnCache("");
    EXPECT_EQ(Base->NombreTablesEnCache(), 1);

    // Several names separated by commas; a name not cached is skipped.
    Base->AjouterTableIndexEnCache(mouvements, {"MVT_ID"}, mouvements.ChampsClePrimaire);
    // JOURNAL was never cached and stands in the middle of the list on purpose: skipping it must
    // not prevent COMPTE, which comes after it, from being removed.
    Base->SupprimerTableIndexEnCache("MOUVEMENT,JOURNAL,COMPTE");
    EXPECT_EQ(Base->NombreTablesEnCache(), 0);

    MettreEnCache();
    // Closing the base empties the cache, so copies have to be built again after it is reopened.
    Base->Close();
    EXPECT_EQ(Base->NombreTablesEnCache(), 0);
}
