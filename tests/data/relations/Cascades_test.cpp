// The database's cascade entry points on real files: a deletion through the trees takes the
// dependents with it, deepest first and batch by batch; a key change follows into the direct
// dependents; a failure anywhere leaves every table as it was.
#include "DossierCompta.h"

#include "SysUtils.h"
#include "U_Relations.h"
#include "U_ZUBDataBase_Blocs.h"
#include "U_ZUBIntegrites.h"

namespace {

// Runs deletions and key changes through the relation trees, for each engine type of the suite,
// and judges them by counting rows afterwards. A test opens a table dataset, moves it to the
// record concerned and hands it to SuppressionCascade, or to ModificationCascade through
// ChangerCle. Most tests count both the rows that must go or change and those that must stay, so a
// cascade that reaches too far fails as well. The expected numbers all start from the rows that
// SetUp inserts, so changing those means revising the counts. The second fixture repeats the
// checks through the dataset's own Delete and Post.
template <class Moteur>
class Cascades : public DossierCompta<Moteur> {
protected:
    void SetUp() override
    {
        // This must come first: it prepares the database that the inserts below write to.
        DossierCompta<Moteur>::SetUp();
        this->Sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES ('AC', 'Achats')"));
        this->Sql(QStringLiteral("INSERT INTO JOURNAL (JNL_CODE, JNL_LIB) VALUES ('VT', 'Ventes')"));
        // Each entry gets two lines by default, numbered from its code times 100 (200 and 201 for
        // entry 2), and each line gets an analytic row and a due date. Three entries therefore
        // make 6 lines, 6 analytic rows and 6 due dates.
        this->Ecriture(1, QStringLiteral("AC"), 2024, 3);
        this->Ecriture(2, QStringLiteral("AC"), 2024, 4);
        this->Ecriture(3, QStringLiteral("VT"), 2024, 4);
        this->Histo(9, 2023, 6);
        this->Sql(QStringLiteral("INSERT INTO BORDEREAU (BOR_CODE, JNL_CODE) VALUES (5, 'AC')"));
    }

    // The current record's key change of a table dataset, as the write-back hands it over.
    void ChangerCle(TZUBTable& Table, const QString& Champ, const QString& Nouvelle, const QString& Autre,
                    const QString& AutreValeur, bool AvecAncienne = true)
    {
        // Names only the fields that changed; Autre may be empty when the key changes alone.
        TStringList modifies;
        modifies.Add(Champ);
        if (!Autre.isEmpty())
            modifies.Add(Autre);
        TStringList anciennes;
        // The former key goes in as a "JNL_CODE=AC" pair, read from the record while it still
        // holds the old value. Leaving it out is how a test provokes the refusal.
        if (AvecAncienne)
            anciennes.Add(Champ + u'=' + Table.FieldByName(Champ).AsString());
        // One value for each field, in the dataset's field order: first the current values, then
        // the new ones put in place by field index. A skipped field would shift all those after
        // it.
        TValeursChamps valeurs;
        for (int i = 0; i < Table.FieldCount(); ++i)
            valeurs << Table.Fields(i).Value();
        valeurs[Table.FieldByName(Champ).Index()] = Variant(Nouvelle);
        if (!Autre.isEmpty())
            valeurs[Table.FieldByName(Autre).Index()] = Variant(AutreValeur);
        ModificationCascade(*this->Base, Table, modifies, anciennes, valeurs);
    }
};

TYPED_TEST_SUITE(Cascades, Moteurs);

TYPED_TEST(Cascades, SupprimerUneEcritureEmporteSesLignesEtLeursDependants)
{
    auto ecritures = this->Table(QStringLiteral("ECRITURE"));
    // The cascade works on the current record, so a failed search has to stop the test; otherwise
    // another entry would be deleted.
    ASSERT_TRUE(ecritures->Locate(QStringLiteral("ECR_CODE"), {Variant(2)}));
    SuppressionCascade(*this->Base, *ecritures);

    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = 2")), 0);
    // 6 lines less the 2 of entry 2; the lines of entries 1 and 3 stay.
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 4);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE IN (200, 201)")), 0);
    // The cascade has closed the transaction it opened itself.
    EXPECT_FALSE(this->Base->Moteur()->BlocTransactionnelActif());
}

TYPED_TEST(Cascades, UneTableSansRelationNeSupprimeQueSaLigne)
{
    this->Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_DATE_VALIDITE, TVA_TAUX) VALUES ('N', DATESERIAL(2024, 1, 1), 20)"));
    auto tva = this->Table(QStringLiteral("TVA"));
    // With a single row in the table, the record the dataset opens on is the one to delete.
    ASSERT_EQ(tva->RecordCount(), 1);
    SuppressionCascade(*this->Base, *tva);
    EXPECT_EQ(this->Compter(QStringLiteral("TVA")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 6);
}

// A dependent that has dependents of its own reads its keys by batches of 200: 250 lines of one
// account all lose their analytic rows, and nothing of another account is touched.
TYPED_TEST(Cascades, UnCompteEmporteToutesSesLignesParLots)
{
    this->Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES ('401000', 'Fournisseurs')"));
    {
        // Groups the many inserts into one transaction. Without Valider they would be rolled back
        // at the end of the scope.
        TZUBBlocTransactionnel bloc(*this->Base);
        // Makes 250 lines numbered 1000 to 1249, one full batch of 200 and a second of 50, so a
        // cascade that stopped after its first batch would leave rows behind. The checks below
        // pick them out by LE_CODE >= 1000.
        this->Ecriture(10, QStringLiteral("AC"), 2024, 5, 1, 250, QStringLiteral("401000"));
        bloc.Valider();
    }
    this->Sql(QStringLiteral("INSERT INTO BALANCE (CPT_CODE) VALUES ('401000')"));
    auto comptes = this->Table(QStringLiteral("COMPTE"));
    SuppressionCascade(*this->Base, *comptes);

    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("CPT_CODE = '401000'")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE >= 1000")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE"), QStringLiteral("LE_CODE >= 1000")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 0);
    // The 6 analytic rows from SetUp belong to lines of another account.
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 6);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE")), 0);
}

// Every statement of a deletion is rolled back when one fails: here the last dependent of the
// lines is missing, after the analytic rows and due dates were deleted.
TYPED_TEST(Cascades, UneSuppressionQuiEchoueLaisseToutCommeAvant)
{
    this->Sql(QStringLiteral("DROP TABLE LIGNE_TVA_DECAISSEMENT"));
    auto ecritures = this->Table(QStringLiteral("ECRITURE"));
    // The cascade starts from the entry the dataset opens on; which one does not matter, since
    // each has lines to follow.
    EXPECT_THROW(SuppressionCascade(*this->Base, *ecritures), Exception);
    EXPECT_FALSE(this->Base->Moteur()->BlocTransactionnelActif());
    // These are the full counts from SetUp, so the rows deleted before the failure have come back.
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 6);
    EXPECT_EQ(this->Compter(QStringLiteral("ECHEANCE")), 6);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE")), 3);
}

TYPED_TEST(Cascades, DansLeBlocDeLAppelantLaSuppressionSeJoint)
{
    auto ecritures = this->Table(QStringLiteral("ECRITURE"));
    {
        TZUBBlocTransactionnel bloc(*this->Base);
        SuppressionCascade(*this->Base, *ecritures);
        // The cascade must neither commit nor close a transaction it did not open, or the caller
        // could no longer undo the whole.
        EXPECT_TRUE(this->Base->Moteur()->BlocTransactionnelActif()) << "the caller's block stays open";
        // Counted inside the block, where the deletion is visible though not yet committed. The
        // block then ends without Valider, which rolls it back.
        EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 4);
    }
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE")), 6) << "the caller's roll back undoes the cascade";
}

// A journal renamed with its label: the key follows into the entries, the history and the
// slips but not further down; the label reaches the renamed row.
TYPED_TEST(Cascades, UnJournalRenommeSuitDansSesDependantsDirects)
{
    auto journaux = this->Table(QStringLiteral("JOURNAL"));
    ASSERT_TRUE(journaux->Locate(QStringLiteral("JNL_CODE"), {Variant(QStringLiteral("AC"))}));
    this->ChangerCle(*journaux, QStringLiteral("JNL_CODE"), QStringLiteral("HA"), QStringLiteral("JNL_LIB"),
                     QStringLiteral("Achats HA"));

    EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE = 'HA' AND JNL_LIB = 'Achats HA'")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE = 'AC'")), 0);
    // Entries 1 and 2 were in AC; entry 3, in VT, must keep its code, as the last check shows.
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("JNL_CODE = 'HA'")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("HISTO_ECRITURE"), QStringLiteral("JNL_CODE = 'HA'")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("BORDEREAU"), QStringLiteral("JNL_CODE = 'HA'")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("JNL_CODE = 'VT'")), 1);
}

TYPED_TEST(Cascades, SeulsLesChampsHorsCleNeTouchentPasAuxDependants)
{
    auto journaux = this->Table(QStringLiteral("JOURNAL"));
    TStringList modifies;
    modifies.Add(QStringLiteral("JNL_LIB"));
    // Left empty on purpose: no key field changes, so no former value is needed, unlike in the
    // next test.
    TStringList anciennes;
    TValeursChamps valeurs;
    // All the fields are passed even though one changed; modifies alone says which of them to
    // write.
    for (int i = 0; i < journaux->FieldCount(); ++i)
        valeurs << journaux->Fields(i).Value();
    valeurs[journaux->FieldByName(QStringLiteral("JNL_LIB")).Index()] = Variant(QStringLiteral("Libellé"));
    ModificationCascade(*this->Base, *journaux, modifies, anciennes, valeurs);
    EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_LIB = 'Libellé'")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("JNL_CODE = 'AC'")), 2);
}

TYPED_TEST(Cascades, UneCleSansAncienneValeurEstRefuseeSansRienEcrire)
{
    auto journaux = this->Table(QStringLiteral("JOURNAL"));
    try {
        // The last argument leaves out the former key, without which the cascade cannot tell which
        // rows to change.
        this->ChangerCle(*journaux, QStringLiteral("JNL_CODE"), QStringLiteral("HA"), QStringLiteral("JNL_LIB"),
                         QStringLiteral("x"), false);
        FAIL() << "a key change without its former value was accepted";
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Valeur de la clé primaire introuvable !"));
    }
    // The condition covers both fields, so the label must not have been written either, even
    // though it needs no former value.
    EXPECT_EQ(this->Compter(QStringLiteral("JOURNAL"), QStringLiteral("JNL_CODE = 'HA' OR JNL_LIB = 'x'")), 0);
}

TYPED_TEST(Cascades, LeNoeudRefuseDesClesDeLongueursDifferentes)
{
    TTableIntegrite* journal = this->Base->RelationsIntegrites()->Relation(QStringLiteral("JOURNAL"));
    // The same key before and after is accepted and changes nothing.
    journal->Modifier(QStringLiteral("AC"), QStringLiteral("AC"));
    try {
        // The former key holds two parts joined by "£¤" and the new one a single part, so they
        // cannot be paired.
        journal->Modifier(QStringLiteral("AC£¤X"), QStringLiteral("HA"));
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Modification impossible : le nombre de données diffèrent"));
    }
    // Both entries of AC still carry it: neither the call with equal keys nor the refused one
    // changed them.
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("JNL_CODE = 'AC'")), 2);
}

} // namespace

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own with the same starting
// rows.
template <class Moteur>
class CascadesParLaTable : public Cascades<Moteur> {
};

TYPED_TEST_SUITE(CascadesParLaTable, Moteurs);

// The table dataset's own Delete and Post go through the trees: deleting an entry takes its lines
// and their dependents, and a journal's key change follows into its entries.
TYPED_TEST(CascadesParLaTable, DeleteEtPostDeLaTablePassentParLesArbres)
{
    auto ecritures = this->Table(QStringLiteral("ECRITURE"));
    ASSERT_TRUE(ecritures->Locate(QStringLiteral("ECR_CODE"), {Variant(2)}));
    // No cascade function is called here: the dataset has to go through the trees by itself.
    ecritures->Delete();
    EXPECT_EQ(this->Compter(QStringLiteral("LIGNE_ECRITURE"), QStringLiteral("ECR_CODE = 2")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE")), 4);

    auto journaux = this->Table(QStringLiteral("JOURNAL"));
    ASSERT_TRUE(journaux->Locate(QStringLiteral("JNL_CODE"), {Variant(QStringLiteral("VT"))}));
    // Between Edit and Post the dataset must keep track of the changed field, its former value and
    // the new ones, which ChangerCle assembles by hand in the other tests.
    journaux->Edit();
    journaux->FieldByName(QStringLiteral("JNL_CODE")).SetAsString(QStringLiteral("VE"));
    journaux->Post();
    // Entry 3 is the only one in VT, so exactly one row follows the new code and none keeps the
    // old.
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("JNL_CODE = 'VE'")), 1);
    EXPECT_EQ(this->Compter(QStringLiteral("ECRITURE"), QStringLiteral("JNL_CODE = 'VT'")), 0);
}

} // namespace
