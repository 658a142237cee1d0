// The batch copy on real Jet and SQLite files: mappings and same-name copies, conversions between
// field types, nulls, the keyed modes, emptying, creation of the destination, errors accumulated
// over runs and an append run rolled back whole when a row is refused.
#include "ContexteFichier.h"
#include "TexteNombre.h"

#include "InterfaceScenario.h"
#include "InterfaceUtilisateur.h"
#include "TDateTime.h"
#include "U_ZUBBatchMove.h"
#include "U_ZUBLog.h"

// Starts each test with two accounts in COMPTE: C1 complete (Un, 12, 10.5, a date) and C2 with a
// null number and label. Source and Cible are handed over closed, so a test that needs an open
// destination opens it itself.
template <class Moteur>
class BatchMove : public BaseFichier<Moteur> {
protected:
    void SetUp() override
    {
        // The base class goes first: the rows and tables below need the database it prepares.
        BaseFichier<Moteur>::SetUp();
        this->AjouterCompte(QStringLiteral("C1"), QStringLiteral("Un"), 12, QStringLiteral("10.5"));
        this->AjouterCompte(QStringLiteral("C2"), QStringLiteral("Deux"));
        // Nulls are set by a separate statement after the insertion, to give the copy a null
        // number and a null text to handle.
        ZUBBdd::ExecuterSQL(Alias, QStringLiteral("UPDATE COMPTE SET CPT_NUM = NULL, CPT_LIB = NULL WHERE CPT_CODE = \"C2\""));
        ZUBBdd::ExecuterSQL(Alias, QStringLiteral("UPDATE COMPTE SET CPT_DATE = DATESERIAL(2024, 1, 15) WHERE CPT_CODE = \"C1\""));
        Source = this->Table(QStringLiteral("COMPTE"));
        Cible = this->Table(QStringLiteral("CIBLE"));
    }

    QString ValeurCible(const QString& Code, const QString& Champ)
    {
        // Reads through the alias rather than through Cible's current record, so the result does
        // not depend on where that table is positioned or whether it is open.
        return ZUBBdd::RecupererValeurChampStr(Alias, QStringLiteral("CIBLE"), QStringLiteral("CODE"), Code, Champ);
    }

    void AjouterCible(const QString& Code, const QString& Libelle)
    {
        // NUM_TEXTE starts at "0", which lets a test tell an update (it becomes "12") from a
        // rollback (it is "0" again). The arguments are inserted as they are, so they must hold no
        // double quote.
        ZUBBdd::ExecuterSQL(Alias, QStringLiteral("INSERT INTO CIBLE (CODE, CPT_LIB, NUM_TEXTE) VALUES (\"%1\", \"%2\", \"0\")")
                                       .arg(Code, Libelle));
    }

    // Owned here and lent to the batch as plain pointers. As members of the derived class they are
    // destroyed before the base class and its database.
    std::unique_ptr<TZUBTable> Source;
    std::unique_ptr<TZUBTable> Cible;
};
// Runs each test below once per engine of the list. The members come from a base that depends on
// the engine, which is why the tests reach them through this->.
TYPED_TEST_SUITE(BatchMove, MoteursFichiers, NomsMoteurs);

TYPED_TEST(BatchMove, ParametresIncorrects)
{
    TZUBBatchMove copie;
    copie.SetSource(this->Source.get());
    // The same table as source and destination is refused, as is a null destination further down.
    copie.SetDestination(this->Source.get());
    try {
        copie.Execute();
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Paramètres du batch incorrects !"));
    }
    copie.SetDestination(nullptr);
    EXPECT_THROW(copie.Execute(), TZUBDALException);

    copie.SetDestination(this->Cible.get());
    // A mapping reads destination=source, so the unknown name is looked up in COMPTE, the table
    // the message names.
    copie.SetMappings({QStringLiteral("CODE=CPT_ABSENT")});
    try {
        copie.Execute();
        FAIL();
    } catch (const TZUBDALException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TableCOMPTE: Mappage du BatchMove n'est pas correct. Champ \"CPT_ABSENT\" non trouvé."));
    }
    // The mapping error must leave both tables closed, as they were before the run.
    EXPECT_FALSE(this->Source->Active());
    EXPECT_FALSE(this->Cible->Active());
}

TYPED_TEST(BatchMove, AjoutAvecMappageConversionsEtNulls)
{
    // Opened beforehand to check that a run leaves an open destination open, while the source it
    // had to open is closed again.
    this->Cible->Open();
    TZUBBatchMove copie;
    copie.SetSource(this->Source.get());
    copie.SetDestination(this->Cible.get());
    // The second mapping is in lower case on purpose: field names match whatever their case.
    // CPT_LIB and CPT_SOLDE appear in no mapping and are copied by name.
    copie.SetMappings({QStringLiteral("CODE=CPT_CODE"), QStringLiteral("num_texte=cpt_num"),
                       QStringLiteral("DATE_TEXTE=CPT_DATE")});
    copie.Execute();

    EXPECT_EQ(copie.NbProbleme(), 0);
    EXPECT_FALSE(this->Source->Active());  // closed again, as it was
    ASSERT_TRUE(this->Cible->Active());
    EXPECT_EQ(this->Cible->RecordCount(), 2);
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C1"), QStringLiteral("CPT_LIB")), QStringLiteral("Un"));
    // The integer 12 is converted to text for the destination field.
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C1"), QStringLiteral("NUM_TEXTE")), QStringLiteral("12"));
    EXPECT_EQ(ZUBBdd::RecupererValeurChampCurr(Alias, QStringLiteral("CIBLE"), QStringLiteral("CODE"), QStringLiteral("C1"),
                                               QStringLiteral("CPT_SOLDE")),
              StrToCurr(QStringLiteral("10,5")));
    // A date is not written into a text field; a field mapped elsewhere is not copied by name.
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C1"), QStringLiteral("DATE_TEXTE")), QString());
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C1"), QStringLiteral("CPT_DATE")), QString());

    // A null number stays null; a null text is written as an empty text.
    ASSERT_TRUE(this->Cible->FindKey({Variant(QStringLiteral("C2"))}));
    EXPECT_TRUE(this->Cible->FieldByName(QStringLiteral("NUM_TEXTE")).IsNull());
    // Qt compares a null and an empty QString as equal, so the text check alone could not tell a
    // null field from an empty one; IsNull does.
    EXPECT_FALSE(this->Cible->FieldByName(QStringLiteral("CPT_LIB")).IsNull());
    EXPECT_EQ(this->Cible->FieldByName(QStringLiteral("CPT_LIB")).AsString(), QString());
}

TYPED_TEST(BatchMove, MiseAJourParCleEtAjoutDesAutres)
{
    // Gives C2 back the label that SetUp set to null, so that copying it can be seen.
    ZUBBdd::ExecuterSQL(Alias, QStringLiteral("UPDATE COMPTE SET CPT_LIB = \"Deux\" WHERE CPT_CODE = \"C2\""));
    // C1 now exists on both sides and will be updated; C2 is missing from CIBLE and will be
    // appended.
    this->AjouterCible(QStringLiteral("C1"), QStringLiteral("Ancien"));
    TZUBBatchMove copie;
    copie.SetSource(this->Source.get());
    copie.SetDestination(this->Cible.get());
    copie.SetMode(batAppendUpdate);
    copie.SetMappings({QStringLiteral("CODE=CPT_CODE"), QStringLiteral("NUM_TEXTE=CPT_NUM")});
    copie.Execute();

    EXPECT_EQ(copie.NbProbleme(), 0);
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("CIBLE")), 2);
    // Found by key: the mapped field is updated, the unmapped one left as it was.
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C1"), QStringLiteral("NUM_TEXTE")), QStringLiteral("12"));
    // CPT_LIB has the same name on both sides, yet an update with mappings does not touch it;
    // copied by name, it would read "Un".
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C1"), QStringLiteral("CPT_LIB")), QStringLiteral("Ancien"));
    // Appended: fields of the same name are copied too.
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C2"), QStringLiteral("CPT_LIB")), QStringLiteral("Deux"));

    // batUpdate alone appends nothing; without mappings every field of the same name but the key
    // is written.
    ZUBBdd::ExecuterSQL(Alias, QStringLiteral("DELETE FROM CIBLE WHERE CODE = \"C2\""));
    // CIBLE now holds C1 and Un. With CODE=CPT_LIB as the key, the account labelled "Un" finds the
    // second row, and the one labelled "Deux" finds none.
    ZUBBdd::ExecuterSQL(Alias, QStringLiteral("INSERT INTO CIBLE (CODE, CPT_LIB) VALUES (\"Un\", \"x\")"));
    TZUBBatchMove miseAJour;
    miseAJour.SetSource(this->Source.get());
    miseAJour.SetDestination(this->Cible.get());
    miseAJour.SetMode(batUpdate);
    miseAJour.SetMappings({QStringLiteral("CODE=CPT_LIB")});
    miseAJour.Execute();
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("CIBLE")), 2);
    // CPT_LIB serves here to find the row; its "x" is not overwritten by "Un".
    EXPECT_EQ(this->ValeurCible(QStringLiteral("Un"), QStringLiteral("CPT_LIB")), QStringLiteral("x"));
}

TYPED_TEST(BatchMove, ViderUneTableMaisPasUneRequete)
{
    this->AjouterCible(QStringLiteral("C9"), QStringLiteral("Neuf"));
    // The query reads the same table, but with a query as destination batDelete removes nothing
    // and raises no error: the row C9 is still counted.
    auto requete = ZUBBdd::CreerRequete(Alias, QStringLiteral("SELECT * FROM CIBLE"), false);
    TZUBBatchMove copie;
    copie.SetSource(this->Source.get());
    copie.SetDestination(requete.get());
    copie.SetMode(batDelete);
    copie.Execute();
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("CIBLE")), 1);

    // The same mode on a table object empties it, and none of the source's two rows is copied in.
    this->Cible->BatchMove(*this->Source, batDelete);
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("CIBLE")), 0);
}

TYPED_TEST(BatchMove, ErreursCumuleesSurPlusieursPassages)
{
    this->Cible->Open();
    // A value the destination field refuses is noted, and the copy goes on.
    this->Cible->FieldByName(QStringLiteral("NUM_TEXTE")).Events.OnValidate = [](TField& Champ) {
        // Matches C1, whose number 12 arrives as text. C2's number is null and passes.
        if (Champ.AsString() == u"12")
            throw TZUBDALException(QStringLiteral("Valeur refusée"));
    };
    TZUBBatchMove copie;
    copie.SetSource(this->Source.get());
    copie.SetDestination(this->Cible.get());
    copie.SetMappings({QStringLiteral("CODE=CPT_CODE"), QStringLiteral("NUM_TEXTE=CPT_NUM")});
    copie.Execute();
    EXPECT_EQ(copie.NbProbleme(), 1);
    // The refusal costs C1 the one value, not its row: both rows are written.
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("CIBLE")), 2);

    // Both keys now exist, so a second plain append would be refused. In this mode the rows are
    // found by key, and the same 12 is refused again.
    copie.SetMode(batAppendUpdate);
    copie.Execute();
    // Execute does not reset the count: one problem from each run makes 2, with as many entries in
    // Erreurs.
    EXPECT_EQ(copie.NbProbleme(), 2);
    EXPECT_EQ(copie.Erreurs().Count(), 2);
}

TYPED_TEST(BatchMove, AjoutRefuseAnnuleToutLePassage)
{
    // The source gives C1 first, then C2, whose key is already taken here.
    this->AjouterCible(QStringLiteral("C2"), QStringLiteral("Existant"));
    this->Cible->Open();
    TZUBBatchMove copie;
    copie.SetSource(this->Source.get());
    copie.SetDestination(this->Cible.get());
    copie.SetMappings({QStringLiteral("CODE=CPT_CODE")});
    EXPECT_ANY_THROW(copie.Execute());
    // C1 was written before C2 was refused: the block is rolled back, nothing of the run stays.
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("CIBLE")), 1);
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C2"), QStringLiteral("CPT_LIB")), QStringLiteral("Existant"));
    ASSERT_TRUE(this->Cible->Active());
    // The open table must agree with the database after the rollback: one record, and no insertion
    // left pending.
    EXPECT_EQ(this->Cible->RecordCount(), 1);
    EXPECT_EQ(this->Cible->State(), dsBrowse);
}

// A keyed run refused at its second record: the first record's update is rolled back too.
TYPED_TEST(BatchMove, MiseAJourRefuseeAnnuleToutLePassage)
{
    this->AjouterCible(QStringLiteral("C1"), QStringLiteral("Ancien1"));
    this->AjouterCible(QStringLiteral("C2"), QStringLiteral("Ancien2"));
    this->Cible->Open();
    // Counts the posts so that the first record goes through and the second is refused, which
    // leaves an update to undo.
    int posts = 0;
    this->Cible->Events().BeforePost = [&posts](TMemDataSet&) {
        if (++posts == 2)
            throw TZUBDALException(QStringLiteral("Enregistrement refusé"));
    };
    TZUBBatchMove copie;
    copie.SetSource(this->Source.get());
    copie.SetDestination(this->Cible.get());
    copie.SetMode(batUpdate);
    copie.SetMappings({QStringLiteral("CODE=CPT_CODE"), QStringLiteral("NUM_TEXTE=CPT_NUM")});
    EXPECT_THROW(copie.Execute(), TZUBDALException);
    // The handler refers to the local posts, while the table outlives this function, so it is
    // detached before leaving.
    this->Cible->Events().BeforePost = nullptr;
    // The failed run must also close its transaction, or later writes would join it.
    EXPECT_FALSE(this->Base->Moteur()->BlocTransactionnelActif());
    // C1 had been given 12 before the refusal; "0" is the value AjouterCible wrote.
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C1"), QStringLiteral("NUM_TEXTE")), QStringLiteral("0"));
    EXPECT_EQ(this->ValeurCible(QStringLiteral("C2"), QStringLiteral("NUM_TEXTE")), QStringLiteral("0"));
    ASSERT_TRUE(this->Cible->Active());
    EXPECT_EQ(this->Cible->State(), dsBrowse);
    // Checks the open table's own copy as well: it must not go on showing the 12 that was rolled
    // back.
    ASSERT_TRUE(this->Cible->Locate(QStringLiteral("CODE"), {Variant(QStringLiteral("C1"))}));
    EXPECT_EQ(this->Cible->FieldByName(QStringLiteral("NUM_TEXTE")).AsString(), QStringLiteral("0"));
}

TYPED_TEST(BatchMove, CopieAvecCreationDeLaTable)
{
    TZUBTable copieTable(QStringLiteral("TableCopie"));
    copieTable.SetDataBase(this->Base.get());
    copieTable.SetTableName(QStringLiteral("TMP_COPIE"));
    // Created without indexes: a table without key is read whole.
    copieTable.SetModeChargement(mcComplet);
    TZUBBatchMove copie;
    copie.SetSource(this->Source.get());
    copie.SetDestination(&copieTable);
    // batCopy creates the destination from the source, so the fields keep their source names and
    // no mapping is needed.
    copie.SetMode(batCopy);
    copie.Execute();

    EXPECT_EQ(copie.NbProbleme(), 0);
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("TMP_COPIE")), 2);
    EXPECT_EQ(ZUBBdd::RecupererValeurChampStr(Alias, QStringLiteral("TMP_COPIE"), QStringLiteral("CPT_CODE"),
                                              QStringLiteral("C1"), QStringLiteral("CPT_LIB")),
              QStringLiteral("Un"));
    EXPECT_EQ(ZUBBdd::RecupererValeurChampInteger(Alias, QStringLiteral("TMP_COPIE"), QStringLiteral("CPT_CODE"),
                                                  QStringLiteral("C1"), QStringLiteral("CPT_NUM")),
              12);
}

TYPED_TEST(BatchMove, AvecBarreDeProgression)
{
    ZUBLog::Initialiser();
    TGardeInterfaceUtilisateur garde(std::make_unique<TInterfaceScenario>());
    // The cast holds because the guard above has just installed a TInterfaceScenario; the guard
    // must therefore be declared first and stay alive to the end.
    auto& scenario = static_cast<TInterfaceScenario&>(InterfaceUtilisateur());
    TZUBBatchMove copie;
    copie.SetSource(this->Source.get());
    copie.SetDestination(this->Cible.get());
    copie.SetMappings({QStringLiteral("CODE=CPT_CODE")});
    copie.SetBarreProgression(true);
    copie.Execute();
    // One wait for the whole run, not one per record.
    EXPECT_EQ(scenario.NombreAttentes(), 1);
    EXPECT_EQ(ZUBBdd::CompterNbEnregTable(*this->Base, QStringLiteral("CIBLE")), 2);
}
