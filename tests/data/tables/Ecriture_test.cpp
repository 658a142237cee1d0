// Editing a table and writing it back: the record read again before an edit, only the changed
// fields sent, inserts with and without an auto-increment value, deletions, the record cache kept
// in step, and the refusals of a post.
#include "MoteurTables.h"

#include "TDataSource.h"
#include "U_ZUBTable.h"

#include <gtest/gtest.h>

namespace {

// Same database and recording engine as the loading tests, but tables open in complete mode by
// default. The checks compare the write statements sent and the rows the engine holds after them.
class Ecriture : public ::testing::Test {
protected:
    TBaseTables B;
    // Bound to the engine held by B, so the order of these two members matters.
    TMoteurTables& M = *B.Moteur;

    std::unique_ptr<TZUBTable> Table(const QString& Nom, TZUBModeChargement Mode = mcComplet)
    {
        auto table = std::make_unique<TZUBTable>(QStringLiteral("Table") + Nom);
        table->SetDatabaseName(QStringLiteral("DB_TABLES"));
        table->SetTableName(Nom);
        table->SetModeChargement(Mode);
        return table;
    }
    // Gives direct access to a row of the engine. A change made through it reaches the database
    // side without the open table or the cache knowing, which is how the tests play another user.
    TLigne& LigneCompte(int Index) { return M.Table(QStringLiteral("COMPTE"))[Index]; }
    // Keeps the write calls of the engine's log, in their order, and leaves the reads out. A test
    // can then compare the exact statements without depending on how many reads came before.
    QStringList Ecritures() const
    {
        QStringList ecritures;
        for (const QString& a : M.Appels)
            if (a.startsWith(QStringLiteral("Ajouter")) || a.startsWith(QStringLiteral("Modifier"))
                || a.startsWith(QStringLiteral("Supprimer")) || a.startsWith(QStringLiteral("ViderTable")))
                ecritures << a;
        return ecritures;
    }
};

TEST_F(Ecriture, LEditionRelitLEnregistrementEtNEnvoieQueLesChampsModifies)
{
    B.RemplirComptes(2);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    // Another user changed the label meanwhile.
    LigneCompte(0)[QStringLiteral("CPT_LIB")] = Variant(QStringLiteral("Changé ailleurs"));
    table->Edit();
    // The new label is visible although the table was loaded before the change: Edit has read the
    // record again.
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Changé ailleurs"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_NOTE")).AsString(), QStringLiteral("Note 1"));
    table->FieldByName(QStringLiteral("CPT_CLASSE")).SetAsString(QStringLiteral("7"));
    table->Post();
    // The label that came with the second read is not a change of this user, so it is not sent.
    // Sending the whole record would write over what others do between the edit and the post.
    EXPECT_EQ(Ecritures(), QStringList{QStringLiteral("Modifier uPDATE [COMPTE] SET [CPT_CLASSE] = '7' WHERE CPT_CODE = 'C001'")});
    EXPECT_EQ(LigneCompte(0).value(QStringLiteral("CPT_CLASSE")).AsString(), QStringLiteral("7"));
}

TEST_F(Ecriture, UnEnregistrementSupprimeAilleursNePeutPlusEtreEditeSaufSansRelecture)
{
    B.RemplirComptes(2);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    // The table still shows C001 as its current record, but the database no longer has it.
    M.Table(QStringLiteral("COMPTE")).removeFirst();
    try {
        table->Edit();
        FAIL() << "edited";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Enregistrement/Clé de la table \"COMPTE\" a été modifié/supprimé !"));
    }
    // The failed edit must leave the table browsing. A table stuck in edit state could be posted
    // against a row that does not exist.
    EXPECT_EQ(table->State(), dsBrowse);
    // EditAsync does not read the record again, so it enters edit state even on a row that is
    // gone. The change is then cancelled and nothing is written.
    table->EditAsync();
    EXPECT_EQ(table->State(), dsEdit);
    table->Cancel();
    // The refused edit left no internal operation behind: a deletion is still possible.
    table->Next();
    EXPECT_NO_THROW(table->Delete());
}

TEST_F(Ecriture, UnMemoModifieEstEnvoyeEtLeMemeTexteNEnvoieRien)
{
    B.RemplirComptes(1);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    table->Edit();
    // The field is assigned, but with the text it already has. The comparison is made on values,
    // so the post sends no statement at all.
    table->FieldByName(QStringLiteral("CPT_NOTE")).SetAsString(QStringLiteral("Note 1"));
    table->Post();
    EXPECT_TRUE(Ecritures().isEmpty()) << Ecritures().join(u'\n').toStdString();

    table->Edit();
    // Given as bytes this time; the statement must still carry it as quoted text.
    table->FieldByName(QStringLiteral("CPT_NOTE")).SetAsBytes(QByteArray("Nouvelle note"));
    table->Post();
    // The log covers both posts, so a size of 1 also confirms that the first one wrote nothing.
    ASSERT_EQ(Ecritures().size(), 1);
    EXPECT_TRUE(Ecritures().front().contains(QStringLiteral("SET [CPT_NOTE] = 'Nouvelle note'"))) << Ecritures().front().toStdString();
}

TEST_F(Ecriture, UnCompteurEstDonneParLaBaseAvantQueLEnregistrementNeSoitStocke)
{
    auto table = Table(QStringLiteral("JOURNAL"));
    table->Open();
    // Counts the runs of the handler: without it, a handler that was not called would skip its own
    // check and the test would still pass.
    int postes = 0;
    table->Events().AfterPost = [&](TMemDataSet& t) {
        ++postes;
        // The value 100 comes from the engine. The insert must therefore reach the database before
        // the record is stored in memory, or the handler would see a record without its number.
        EXPECT_EQ(t.FieldByName(QStringLiteral("JNL_ID")).AsInteger(), 100);
    };
    table->Append();
    table->FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("ACH"));
    table->Post();
    EXPECT_EQ(postes, 1);
    // The handler expects 100 and would fail on the next record, whose number is 7.
    table->Events().AfterPost = nullptr;
    EXPECT_EQ(table->FieldByName(QStringLiteral("JNL_ID")).AsInteger(), 100);
    ASSERT_EQ(M.Table(QStringLiteral("JOURNAL")).size(), 1);
    EXPECT_EQ(M.Table(QStringLiteral("JOURNAL"))[0].value(QStringLiteral("JNL_ID")).AsInteger(), 100);

    // A counter given by the caller is written with the row, after the post in memory.
    table->Append();
    table->FieldByName(QStringLiteral("JNL_ID")).SetAsInteger(7);
    table->FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("VEN"));
    // Tells the table to keep the caller's 7 instead of taking the number from the database. It is
    // set after the field and before the post that reads it.
    table->ChampAutoIncForce = true;
    table->Post();
    // The expected text stops after 'VEN', so the value sent for the label, which was not filled
    // in, is left open.
    EXPECT_TRUE(Ecritures().last().contains(QStringLiteral("[JNL_ID],[JNL_CODE],[JNL_LIB]) VALUES (7,'VEN',"))) << Ecritures().last().toStdString();
}

TEST_F(Ecriture, UnChampNulDeDefautNULLEstEnvoyeNul)
{
    auto table = Table(QStringLiteral("LIGNE"));
    table->Open();
    table->Append();
    table->FieldByName(QStringLiteral("LIG_CPT")).SetAsString(QStringLiteral("C001"));
    table->FieldByName(QStringLiteral("LIG_NUM")).SetAsInteger(1);
    table->Post();
    ASSERT_EQ(Ecritures().size(), 1);
    // LIG_LIB was not assigned, yet it is named in the statement with an explicit null instead of
    // being left out.
    EXPECT_EQ(Ecritures().front(), QStringLiteral("Ajouter iNSERT INTO [LIGNE] ([LIG_CPT],[LIG_NUM],[LIG_LIB]) VALUES ('C001',1,null)"));
}

TEST_F(Ecriture, LaSuppressionEcritLaBaseEtLeCacheAvantLaMemoire)
{
    B.RemplirComptes(3);
    // A partial opening also leaves a copy in the cache, so the deletion has three places to
    // change: the database, the cached copy and the table in memory.
    auto partielle = Table(QStringLiteral("COMPTE"), mcPartiel);
    partielle->Open();
    ASSERT_EQ(B.Base->NombreTablesEnCache(), 1);
    ASSERT_TRUE(partielle->FindKey({Variant(QStringLiteral("C002"))}));
    partielle->Delete();
    EXPECT_EQ(Ecritures(), QStringList{QStringLiteral("Supprimer dELETE FROM [COMPTE] WHERE CPT_CODE = 'C002'")});
    EXPECT_EQ(M.Table(QStringLiteral("COMPTE")).size(), 2);
    EXPECT_EQ(partielle->RecordCount(), 2);
    // Filled in by TableIndexEnCache, whose result says whether the table is in the cache at all.
    // The index is usable only after a true answer.
    int idx = -1;
    ASSERT_TRUE(B.Base->TableIndexEnCache(QStringLiteral("COMPTE"), idx));
    EXPECT_EQ(B.Base->ObtenirTableIndexEnCache(idx).RecordCount(), 2);

    // A cached copy that lacks the record does not keep in memory a row the database deleted.
    TMemDataSet& cache = B.Base->ObtenirTableIndexEnCache(idx);
    ASSERT_TRUE(cache.Locate(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C003"))}));
    // Removes C003 from the cached copy alone, so that the copy and the database disagree before
    // the next deletion.
    cache.Delete();
    ASSERT_TRUE(partielle->FindKey({Variant(QStringLiteral("C003"))}));
    partielle->Delete();
    EXPECT_EQ(M.Table(QStringLiteral("COMPTE")).size(), 1);
    // The database went from 2 rows to 1, and memory must follow even though the cache had no such
    // row to delete.
    EXPECT_EQ(partielle->RecordCount(), 1);
    EXPECT_FALSE(B.Base->TableIndexEnCache(QStringLiteral("COMPTE"), idx)) << "the copy that disagreed is dropped";
}

TEST_F(Ecriture, LeCacheSuitLesModificationsEtLesAjouts)
{
    B.RemplirComptes(2);
    auto table = Table(QStringLiteral("COMPTE"), mcPartiel);
    table->Open();
    // A handler that moves the table does not turn the cache's record into another one.
    table->Events().AfterPost = [](TMemDataSet& t) { t.Last(); };
    table->Edit();
    table->FieldByName(QStringLiteral("CPT_CLASSE")).SetAsString(QStringLiteral("9"));
    table->Post();
    table->Events().AfterPost = nullptr;
    table->Append();
    table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C500"));
    table->FieldByName(QStringLiteral("CPT_CLASSE")).SetAsString(QStringLiteral("5"));
    table->Post();

    // none
    int idx = -1;
    ASSERT_TRUE(B.Base->TableIndexEnCache(QStringLiteral("COMPTE"), idx));
    TMemDataSet& cache = B.Base->ObtenirTableIndexEnCache(idx);
    // Two rows loaded and one added: the insert has reached the copy as well.
    EXPECT_EQ(cache.RecordCount(), 3);
    EXPECT_EQ(cache.Lookup(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C001"))}, QStringLiteral("CPT_CLASSE")).AsString(),
              QStringLiteral("9"));
    // C002 is the row the handler moved to. It must keep its class "0"; a cache updated from the
    // current record after the handler would have received the wrong row.
    EXPECT_EQ(cache.Lookup(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C002"))}, QStringLiteral("CPT_CLASSE")).AsString(),
              QStringLiteral("0"));
    EXPECT_EQ(cache.Lookup(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C500"))}, QStringLiteral("CPT_CLASSE")).AsString(),
              QStringLiteral("5"));
}

TEST_F(Ecriture, ViderLaTableVideLaBaseEtOubliLeCache)
{
    B.RemplirComptes(2);
    auto table = Table(QStringLiteral("COMPTE"), mcPartiel);
    table->Open();
    ASSERT_EQ(B.Base->NombreTablesEnCache(), 1);
    // Works on the database as well as on memory. The cached copy is dropped, not emptied.
    table->EmptyTable();
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_TRUE(M.Table(QStringLiteral("COMPTE")).isEmpty());
    EXPECT_EQ(B.Base->NombreTablesEnCache(), 0);
    table->Close();
    table->Open();
    // One query for the first opening and one for the second. A copy left in the cache would have
    // served the second opening and the count would have stayed at 1.
    EXPECT_EQ(M.Compter(QStringLiteral("ExecuterSQL sELECT")), 2) << "read again rather than copied";
}

TEST_F(Ecriture, LesRefusDuPostLaissentLaBaseIntacte)
{
    B.RemplirComptes(1);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    table->Edit();
    table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("X"));
    // Changed in the middle of an edit. Post checks it before it writes, so the refusal leaves
    // nothing to undo in the database.
    table->AutoReposition = false;
    try {
        table->Post();
        FAIL() << "posted";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible d'exécuter cette action, la propriété AutoReposition a été modifié !"));
    }
    table->AutoReposition = true;
    table->Cancel();
    B.Base->Close();
    EXPECT_FALSE(table->Active()) << "closing the database closes its tables";
    // The label was changed in memory, but neither the refused post, nor the cancel, nor the
    // closing of the database sent it.
    EXPECT_TRUE(Ecritures().isEmpty());
}

TEST_F(Ecriture, UnNouveauDetailPrendLesValeursDuMaitreEtResteDansSaPlage)
{
    TMemDataSet maitre(QStringLiteral("Maitre"));
    // The field has the same name as in the detail table, which lets a single name describe both
    // sides of the link.
    maitre.AddField(QStringLiteral("LIG_CPT"), ftString, 10);
    maitre.Open();
    maitre.Append();
    maitre.FieldByName(QStringLiteral("LIG_CPT")).SetAsString(QStringLiteral("C001"));
    maitre.Post();
    TDataSource source(&maitre);
    auto detail = Table(QStringLiteral("LIGNE"), mcPartiel);
    // The index starts with the link field, so the lines of one master record lie next to each
    // other in it and form one range. LIG_NUM then orders them inside that range.
    detail->SetIndexFieldNames(QStringLiteral("LIG_CPT;LIG_NUM"));
    detail->SetMasterSource(&source);
    detail->SetMasterFields(QStringLiteral("LIG_CPT"));
    detail->Open();
    EXPECT_EQ(detail->RecordCount(), 0);

    detail->Append();
    // The value is copied from the master at Append, before the user fills in anything. Without
    // it, the new line would lie outside the range of C001.
    EXPECT_EQ(detail->FieldByName(QStringLiteral("LIG_CPT")).AsString(), QStringLiteral("C001"));
    detail->FieldByName(QStringLiteral("LIG_NUM")).SetAsInteger(1);
    detail->Post();
    // The posted line is still in the range and thus still counted.
    EXPECT_EQ(detail->RecordCount(), 1);
    // The flag must be back to false after the post, or the detail would stop following its
    // master.
    EXPECT_FALSE(detail->DesactiverChargementDetail);
    ASSERT_EQ(M.Table(QStringLiteral("LIGNE")).size(), 1);
    EXPECT_EQ(M.Table(QStringLiteral("LIGNE"))[0].value(QStringLiteral("LIG_CPT")).AsString(), QStringLiteral("C001"));
}

TEST_F(Ecriture, UnRefusDeLaBaseRemonteEtLaissePosterDeNouveau)
{
    auto table = Table(QStringLiteral("JOURNAL"));
    table->Open();
    table->Append();
    table->FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("ACH"));
    // Makes the engine refuse the statements that match this text, so it has to use the same
    // unusual case as the generated SQL.
    M.EchecSur = QStringLiteral("iNSERT");
    // JOURNAL takes its counter from the database, so the insert is sent before memory is changed.
    // A refusal then leaves the record in insert state, with nothing to remove.
    EXPECT_THROW(table->Post(), TZUBDALException);
    EXPECT_EQ(table->State(), dsInsert) << "the record refused by the database is not stored";
    EXPECT_EQ(table->RecordCount(), 0);
    M.EchecSur.clear();
    // The record kept its values, so it can be posted again without being filled in a second time.
    table->Post();
    EXPECT_EQ(M.Table(QStringLiteral("JOURNAL")).size(), 1);

    B.RemplirComptes(1);
    auto comptes = Table(QStringLiteral("COMPTE"));
    comptes->Open();
    comptes->Delete();
    M.EchecSur = QStringLiteral("dELETE");
    // Puts an account back on the database side. The table has to be closed and opened to see it,
    // as the earlier deletion left it empty.
    B.RemplirComptes(1);
    comptes->Close();
    comptes->Open();
    EXPECT_THROW(comptes->Delete(), TZUBDALException);
    EXPECT_EQ(comptes->RecordCount(), 1) << "a deletion refused by the database keeps the record";
}

// An update or an insert is written after the record is stored in memory: when the database
// refuses it, memory goes back to what the database holds.
TEST_F(Ecriture, UneEcritureRefuseeApresLaMemoireEstDefaiteEnMemoire)
{
    B.RemplirComptes(2);
    auto table = Table(QStringLiteral("COMPTE"));
    table->Open();
    table->Edit();
    // Changing the key as well as the label makes the undo harder: the index has moved the record
    // under C900 and has to bring it back under C001.
    table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C900"));
    table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Refusé"));
    M.EchecSur = QStringLiteral("uPDATE");
    EXPECT_THROW(table->Post(), TZUBDALException);
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C001"));
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 1"));
    EXPECT_FALSE(table->FindKey({Variant(QStringLiteral("C900"))})) << "the index follows the values put back";
    EXPECT_TRUE(table->FindKey({Variant(QStringLiteral("C001"))}));
    // The engine's own row confirms that the refused update changed nothing there either.
    EXPECT_EQ(LigneCompte(0).value(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 1"));

    M.EchecSur = QStringLiteral("iNSERT");
    // COMPTE has no counter to wait for, so this insert is stored in memory first. The refusal has
    // to take the row out again, and the count goes back from 3 to 2.
    table->Append();
    table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C500"));
    EXPECT_THROW(table->Post(), TZUBDALException);
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_FALSE(table->FindKey({Variant(QStringLiteral("C500"))}));
    EXPECT_EQ(M.Table(QStringLiteral("COMPTE")).size(), 2);

    // Nothing is left behind that would turn the next writes wrong.
    M.EchecSur.clear();
    // A record other than the refused one is edited, to show that old values or pending state from
    // the two failures do not leak into the next statement.
    ASSERT_TRUE(table->FindKey({Variant(QStringLiteral("C002"))}));
    table->Edit();
    table->FieldByName(QStringLiteral("CPT_LIB")).SetAsString(QStringLiteral("Admis"));
    table->Post();
    EXPECT_EQ(M.Table(QStringLiteral("COMPTE"))[1].value(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Admis"));
}

TEST_F(Ecriture, UnChangementDeCleEstAdresseParLAncienneCle)
{
    B.RemplirComptes(2);
    auto table = Table(QStringLiteral("COMPTE"), mcPartiel);
    table->Open();
    table->Edit();
    table->FieldByName(QStringLiteral("CPT_CODE")).SetAsString(QStringLiteral("C900"));
    table->Post();
    // SET carries the new key and WHERE the old one. With C900 in the condition, the statement
    // would match no row and the change would be lost.
    EXPECT_EQ(Ecritures(), QStringList{QStringLiteral("Modifier uPDATE [COMPTE] SET [CPT_CODE] = 'C900' WHERE CPT_CODE = 'C001'")});
    EXPECT_EQ(LigneCompte(0).value(QStringLiteral("CPT_CODE")).AsString(), QStringLiteral("C900"));
    int idx = -1;
    ASSERT_TRUE(B.Base->TableIndexEnCache(QStringLiteral("COMPTE"), idx));
    TMemDataSet& cache = B.Base->ObtenirTableIndexEnCache(idx);
    // Lookup gives null when no record matches. Null for C001 and a value for C900 together show
    // that the cached row was changed in place and not added a second time.
    EXPECT_TRUE(cache.Lookup(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C001"))}, QStringLiteral("CPT_CODE")).IsNull());
    EXPECT_FALSE(cache.Lookup(QStringLiteral("CPT_CODE"), {Variant(QStringLiteral("C900"))}, QStringLiteral("CPT_CODE")).IsNull());
    // The record under its new key is edited again from the database.
    table->Edit();
    // The second read has to use C900. With the old key it would find no row, and Edit would
    // refuse the record as deleted.
    EXPECT_EQ(table->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QStringLiteral("Compte 1"));
    table->Cancel();
}

} // namespace
