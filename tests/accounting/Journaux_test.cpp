// The journal, firm and note functions of the accounting data module, and the account length and
// revision date that the account edits read.
#include "DossierCompta.h"

#include "EGestion.h"
#include "U_EditCompte.h"

namespace {

template <class Contexte>
class Journaux : public DossierCompta<Contexte> {
protected:
    void SetUp() override
    {
        DossierCompta<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->Journal(QStringLiteral("AC"), 1);
        this->Journal(QStringLiteral("BQ"), 3);
        this->Sql(QStringLiteral("UPDATE JOURNAL SET ARBOGED_ID = 12, JNL_DER_MOIS = 3, JNL_DER_ANNEE = 2024, "
                                 "JNL_DATE_BLOQ = DATESERIAL(2024, 2, 29) WHERE JNL_CODE = 'AC'"));
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE, PAR_LONG_CPT) VALUES (DATESERIAL(2024, 9, 30), 8)"));
    }
};

TYPED_TEST_SUITE(Journaux, Moteurs);

TYPED_TEST(Journaux, NoeudsDocumentairesDesJournaux)
{
    this->OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    EXPECT_EQ(module.ArbogedIdJournal(QStringLiteral("AC")), 12);
    // Nature 3 answers at once, without the firm's parameters.
    module.TableCABINET_PARAMETRE().Close();
    EXPECT_EQ(module.ArbogedIDNature(QStringLiteral("BQ")), -1);
    module.TableCABINET_PARAMETRE().Open();
    EXPECT_EQ(module.ArbogedIDNature(QStringLiteral("AC")), -1);  // the firm's default node
    this->SqlCommun(QStringLiteral("UPDATE CABINET_PARAMETRE SET ARBOGED_ID_AC = 40, ARBOGED_ID_VE = 41"));
    module.TableCABINET_PARAMETRE().Refresh();
    EXPECT_EQ(module.ArbogedIDNature(1), 40);
    EXPECT_EQ(module.ArbogedIDNature(2), 41);
    try {
        module.ArbogedIDNature(QStringLiteral("ZZ"));
        ADD_FAILURE() << "journal inconnu accepté";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Journal \"ZZ\" introuvable !"));
    }
}

TYPED_TEST(Journaux, DatesAfficheesDesJournaux)
{
    this->OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    module.CalculerDateJnl(true);
    TZUBTable& journaux = module.TableJOURNAL();
    ASSERT_TRUE(journaux.FindKey({Variant(QStringLiteral("AC"))}));
    EXPECT_EQ(journaux.FieldByName(QStringLiteral("JNL_DATE")).AsString(), QStringLiteral("03/2024"));
    EXPECT_EQ(journaux.FieldByName(QStringLiteral("DATE_BLOCAGE")).AsString(), QStringLiteral("29/02/2024"));
    ASSERT_TRUE(journaux.FindKey({Variant(QStringLiteral("BQ"))}));
    EXPECT_EQ(journaux.FieldByName(QStringLiteral("JNL_DATE")).AsString(), QString());
}

TYPED_TEST(Journaux, ModeDeReglementEtCategoriesDeNotes)
{
    this->OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    module.ChargerModeReglBqDossier();
    EXPECT_EQ(module.ModeReglBqDossier(), u'R');
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("INSERT INTO BANQUE (BQE_CODE, BQE_REGL) VALUES (4, '')"));
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE DOSSIER SET BQE_CODE = 4"));
    module.ChargerModeReglBqDossier();
    EXPECT_EQ(module.ModeReglBqDossier(), u'R');
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("UPDATE BANQUE SET BQE_REGL = 'V'"));
    module.ChargerModeReglBqDossier();
    EXPECT_EQ(module.ModeReglBqDossier(), u'V');

    this->SqlCommun(QStringLiteral("INSERT INTO CATEGORIE_NOTE (CN_CODE, CN_LIB) VALUES ('X', 'Note X')"));
    module.ChargerCategorieNotes();
    TMemDataSet& categories = module.kbmMemTableCATEGORIE_NOTE;
    EXPECT_EQ(categories.RecordCount(), 3);
    categories.Last();
    EXPECT_EQ(categories.FieldByName(QStringLiteral("CN_CODE")).AsString(), QStringLiteral("NCC"));
    EXPECT_EQ(categories.FieldByName(QStringLiteral("CN_LIB")).AsString(), QStringLiteral("Note de calcul"));

    // The web copy is closed: only the module's flag changes.
    module.SetParNetvane(true);
    EXPECT_TRUE(module.ParNetvane());
}

TYPED_TEST(Journaux, LongueurDesComptesEtDateDeRevision)
{
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    module.DatabaseD_COMPTA().Close();
    EXPECT_EQ(ObtenirLongueurCompte(), -1);
    EXPECT_EQ(AjouterZerosTerminauxCompte(QStringLiteral("401")), QStringLiteral("401"));
    EXPECT_EQ(ObtenirDateRevision(), TDateTime(0));
    module.DatabaseD_COMPTA().Open();
    this->OuvrirDossier();
    EXPECT_EQ(ObtenirLongueurCompte(), 8);
    EXPECT_EQ(AjouterZerosTerminauxCompte(QStringLiteral("401")), QStringLiteral("40100000"));
    EXPECT_EQ(AjouterZerosTerminauxCompte(QStringLiteral("401000000")), QStringLiteral("401000000"));
    EXPECT_EQ(ObtenirDateRevision(), EncodeDate(2024, 9, 30));
    struct Cas {
        int Dossier;
        int Cabinet;
        int Attendu;
    };
    for (const Cas& c : {Cas{0, 10, 10}, Cas{0, 0, -1}, Cas{7, 10, 7}}) {
        TZUBTable& parametres = module.TablePARAMETRE();
        parametres.Edit();
        parametres.FieldByName(QStringLiteral("PAR_LONG_CPT")).SetAsInteger(c.Dossier);
        parametres.Post();
        TZUBTable& cabinet = module.TableCABINET_PARAMETRE();
        cabinet.Edit();
        cabinet.FieldByName(QStringLiteral("CAB_LONG_CPT")).SetAsInteger(c.Cabinet);
        cabinet.Post();
        EXPECT_EQ(ObtenirLongueurCompte(), c.Attendu) << c.Dossier << ' ' << c.Cabinet;
    }
    // Without dossiers in the commons, the length is the default one.
    ZUBBdd::ExecuterSQL(*this->Commun, QStringLiteral("DELETE * FROM DOSSIER"));
    EXPECT_EQ(ObtenirLongueurCompte(), 12);
}

} // namespace
