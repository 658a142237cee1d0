// The dossier-identity record: the firm's dossier row, the accounting parameters and the entry
// settings it writes, its analytic levels, the emptiness of the dossier, and a failed copy that
// leaves the three rows as they were.

#include "DossierImport.h"

#include "D_BDDCommun.h"
#include "EGestion.h"
#include "F_ParamIntAna.h"

#include <memory>

namespace {

template <class Contexte>
class Dossier : public DossierImport<Contexte> {
protected:
    void SetUp() override
    {
        DossierImport<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->AutoriserImport();
    }

    QString Ligne(std::initializer_list<std::pair<const char*, QString>> Valeurs)
    {
        return Enregistrement(COMPTA_ENREG_TYPE_6, Valeurs);
    }
    Variant Fiche(const char* Colonne)
    {
        return this->ValeurCommun(QStringLiteral("SELECT %1 FROM DOSSIER WHERE CAB_CODE = 'A' AND DOS_CODE = '123'")
                                      .arg(QString::fromLatin1(Colonne)));
    }
    Variant Parametre(const char* Colonne)
    {
        return this->Valeur(QStringLiteral("SELECT %1 FROM PARAMETRE_COMPTA").arg(QString::fromLatin1(Colonne)));
    }
    Variant Saisie(const char* Colonne)
    {
        return this->Valeur(QStringLiteral("SELECT %1 FROM PARAMETRE_SAISIE").arg(QString::fromLatin1(Colonne)));
    }
};

TYPED_TEST_SUITE(Dossier, Moteurs);

TYPED_TEST(Dossier, LaFicheLesParametresEtLesReglagesDeSaisieSontRepris)
{
    TImportEssai& import = *this->Import;
    import.ImporterDossier(this->Ligne({{"IND_NUM", QStringLiteral("123")},
                                        {"IND_NOM", QStringLiteral("Société d'essai")},
                                        {"IND_DEX", QStringLiteral("20250101")},
                                        {"IND_FEX", QStringLiteral("20251231")},
                                        {"IND_DEX1", QStringLiteral("00000000")},
                                        {"IND_SIR", QStringLiteral("12345678900012")},
                                        {"IND_QTE", QStringLiteral("O")},
                                        {"IND_CPTDEB", QStringLiteral("G658000")},
                                        {"IND_CPTCRE", QStringLiteral("758000")},
                                        {"IND_JAL", QStringLiteral("o-d")},
                                        {"IND_CANA", QStringLiteral("2")},
                                        {"IND_NON_HIERARCHIQUE", QStringLiteral("O")},
                                        {"IND_MULTI_DEV", QStringLiteral("O")},
                                        {"IND_LONG", QStringLiteral("08")},
                                        {"IND_CHAMP_LIBRE1_GESTION", QStringLiteral("O")},
                                        {"IND_CHAMP_LIBRE1_NOM", QStringLiteral("Chantier")},
                                        {"IND_CHAMP_LIBRE1_NB_DEC", QStringLiteral("2")},
                                        {"IND_DECL_2258", QStringLiteral("O")}}));
    EXPECT_EQ(this->CompteRendu.Count(), 0) << (this->CompteRendu.Count() ? this->CompteRendu[0].toStdString() : "");
    EXPECT_EQ(VarToStr(this->Fiche("DOS_RS")), QStringLiteral("Société d'essai"));
    EXPECT_EQ(this->Fiche("DOS_DEB_EX0").AsDateTime(), EncodeDate(2025, 1, 1));
    EXPECT_EQ(this->Fiche("DOS_FIN_EX0").AsDateTime(), EncodeDate(2025, 12, 31));
    EXPECT_EQ(VarToStr(this->Fiche("DOS_SIREN")), QStringLiteral("123456789"));
    EXPECT_EQ(VarToStr(this->Fiche("DOS_NIC")), QStringLiteral("00012"));
    EXPECT_EQ(VarToStr(this->Fiche("DOS_MON_EX0")), QStringLiteral("E"));
    EXPECT_EQ(VarToStr(this->Fiche("DOS_IMP")), QStringLiteral("S"));
    EXPECT_TRUE(this->Fiche("DOS_MORALE").AsBoolean());
    EXPECT_TRUE(this->Fiche("DOS_DECL_2258").AsBoolean());
    EXPECT_EQ(this->Parametre("PAR_DEB_EX1").AsDateTime(), TDateTime());
    EXPECT_TRUE(this->Parametre("PAR_QTE").AsBoolean());
    EXPECT_TRUE(this->Parametre("PAR_MULTI_DEVISE").AsBoolean());
    EXPECT_EQ(VarToStr(this->Parametre("PAR_CPT_ECART_DEB")), QStringLiteral("658000"));
    EXPECT_EQ(VarToStr(this->Parametre("PAR_CPT_ECART_CRE")), QStringLiteral("758000"));
    EXPECT_EQ(VarToStr(this->Parametre("PAR_REV_JNL")), QStringLiteral("OD"));
    EXPECT_EQ(this->Parametre("PAR_LONG_CPT").AsInteger(), 8);
    // Two analytic levels without positions, classes 6 and 7, no adaptation.
    EXPECT_EQ(this->Parametre("PAR_NIV_ANA").AsInteger(), 2);
    EXPECT_TRUE(this->Parametre("PAR_ANA6").AsBoolean());
    EXPECT_TRUE(this->Parametre("PAR_ANA7").AsBoolean());
    EXPECT_FALSE(this->Parametre("PAR_ANA12345").AsBoolean());
    EXPECT_TRUE(this->Parametre("PAR_ANA_NON_HIERARCHIQUE").AsBoolean());
    EXPECT_TRUE(import.InfosAnalytique.AnaParametre);
    EXPECT_EQ(import.InfosAnalytique.NbNivAna, 2);
    EXPECT_FALSE(import.InfosAnalytique.AdapterGeneAna);
    // No revision date in the record: the end of the new exercise.
    EXPECT_EQ(this->Parametre("PAR_REV_DATE").AsDateTime(), EncodeDate(2025, 12, 31));
    EXPECT_TRUE(this->Saisie("PS_CHAMP_LIBRE1_GESTION").AsBoolean());
    EXPECT_EQ(VarToStr(this->Saisie("PS_CHAMP_LIBRE1_NOM")), QStringLiteral("Chantier"));
    EXPECT_EQ(this->Saisie("PS_CHAMP_LIBRE1_NB_DEC").AsInteger(), 2);
    EXPECT_TRUE(import.DossierVide);
    // The open dossier's record is reloaded from the row.
    EXPECT_EQ(DataModuleBDDCommun().EnregDossier().DOS_RS, QStringLiteral("Société d'essai"));
}

TYPED_TEST(Dossier, LesNiveauxAnalytiquesNeChangentQueParLePremierEnregistrementQuiLesPorte)
{
    struct Cas {
        const char* Valeur;
        const char* NonHierarchique;
        int Niveaux;
        bool NonHierarchiqueAttendu;
    };
    // "N" or blank change nothing; one level is never non-hierarchical.
    const Cas cas[] = {{"N", "O", 0, false}, {"", "O", 0, false}, {"1", "O", 1, false}, {"3", "", 1, false}};
    for (const Cas& c : cas) {
        this->Import->ImporterDossier(this->Ligne({{"IND_NUM", QStringLiteral("123")},
                                                   {"IND_CANA", QString::fromLatin1(c.Valeur)},
                                                   {"IND_NON_HIERARCHIQUE", QString::fromLatin1(c.NonHierarchique)}}));
        const Variant niveaux = this->Parametre("PAR_NIV_ANA");
        EXPECT_EQ(niveaux.IsNull() ? 0 : niveaux.AsInteger(), c.Niveaux) << c.Valeur;
        const Variant nonHierarchique = this->Parametre("PAR_ANA_NON_HIERARCHIQUE");
        EXPECT_EQ(!nonHierarchique.IsNull() && nonHierarchique.AsBoolean(), c.NonHierarchiqueAttendu) << c.Valeur;
    }
}

// "O" asks for the levels in the analytic dialog: only its OK gives the dossier new levels; a
// cancelled dialog, or none to show, leaves the dossier's own.
TYPED_TEST(Dossier, LeDialogueAnalytiqueAnnuleLaisseLesNiveauxDuDossier)
{
    TImportEssai& import = *this->Import;
    import.ImporterDossier(this->Ligne({{"IND_NUM", QStringLiteral("123")}, {"IND_CANA", QStringLiteral("2")}}));
    ASSERT_EQ(this->Parametre("PAR_NIV_ANA").AsInteger(), 2);
    struct Cas {
        const char* Nom;
        TAfficherParamIntAna Dialogue;
        int Niveaux;
        bool Charges;
    };
    const Cas cas[] = {
        {"sans fenêtre", nullptr, 2, true},
        {"annulé", [](TFormParamIntAna&) { return false; }, 2, true},
        {"validé",
         [](TFormParamIntAna& Dialogue) {
             Dialogue.EditDebN1 = QStringLiteral("2");
             Dialogue.EditLgN1 = QStringLiteral("3");
             return true;
         },
         1, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Nom);
        // A new import: no analytic parameters given yet.
        import.InfosAnalytique = TInfosAnalytique();
        const std::shared_ptr<void> remise(nullptr, [precedent = DefinirAfficherParamIntAna(c.Dialogue)](void*) {
            DefinirAfficherParamIntAna(precedent);
        });
        import.ImporterDossier(this->Ligne({{"IND_NUM", QStringLiteral("123")}, {"IND_CANA", QStringLiteral("O")}}));
        EXPECT_EQ(this->Parametre("PAR_NIV_ANA").AsInteger(), c.Niveaux);
        EXPECT_EQ(this->Parametre("PAR_ANA6").AsBoolean(), c.Charges);
    }
}

TYPED_TEST(Dossier, UneCopieEnEchecLaisseLesLignesInchangees)
{
    this->Ecrire();
    TImportEssai& import = *this->Import;
    try {
        import.ImporterDossier(this->Ligne({{"IND_NUM", QStringLiteral("123")},
                                            {"IND_NOM", QStringLiteral("Nouveau nom")},
                                            {"IND_DAT", QStringLiteral("20240630")},
                                            {"IND_CHAMP_LIBRE1_NB_DEC", QStringLiteral("X")}}));
        ADD_FAILURE() << "the copy did not fail";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible de reprendre le dossier !"));
    }
    EXPECT_TRUE(VarToStr(this->Fiche("DOS_RS")).isEmpty());
    EXPECT_EQ(this->Parametre("PAR_REV_DATE").AsDateTime(), EncodeDate(2024, 12, 31));

    // With an entry in the dossier, it is no longer empty.
    import.ImporterDossier(this->Ligne({{"IND_NUM", QStringLiteral("123")}, {"IND_NOM", QStringLiteral("Nouveau nom")}}));
    EXPECT_EQ(VarToStr(this->Fiche("DOS_RS")), QStringLiteral("Nouveau nom"));
    EXPECT_FALSE(import.DossierVide);

    // A dossier without its row in the firm's commons.
    this->FCommun->Dossier[QStringLiteral("DOS_CODE")] = QStringLiteral("999");
    try {
        import.ImporterDossier(this->Ligne({{"IND_NUM", QStringLiteral("999")}}));
        ADD_FAILURE() << "a missing row was not reported";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Enregistrement \"999\" dans la table dossier non trouvé !"));
    }
}

}   // namespace
