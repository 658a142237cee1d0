// The windows the database generator opens while it writes. Without them (an unattended run) a
// created account is reported and keeps the generator's values, and a line asked for the
// breakdown form goes on the default key, reported; with them the account editor comes back
// until the account is saved, and the breakdown form's rows land in ANALYTIQUE.

#include "DossierEcritures.h"

#include "TStringList.h"
#include "TexteNombre.h"
#include "U_FenetresComptables.h"
#include "U_GenEcrSaisieAna.h"
#include "U_SaisieAnaEcriture.h"

namespace {

// Scripted windows: the editor's answers in turn; the breakdown form applies a key and closes.
class TFenetresScriptees : public IFenetresComptables {
public:
    bool EditeurCompteAffiche() const override { return true; }
    bool SaisieAnalytiqueAffichee() const override { return true; }
    bool ModifierCompteCree(const QString& CptCode, bool) override
    {
        Comptes << CptCode;
        const bool r = Reponses.isEmpty() || Reponses.takeFirst();
        return r;
    }
    void SaisirAnalytique(TDemandeSaisieAnalytique& Demande) override
    {
        auto& d = dynamic_cast<TDemandeSaisieAna&>(Demande);
        TModeleSaisieAna modele = ChargerSaisieAna(d);
        modele.AppliquerCleRepartition(LireCleRepartition(QStringLiteral("TIERS")), false);
        ASSERT_FALSE(modele.RefusFermeture(false).has_value());
        EcrireSaisieAna(d, modele, {QStringLiteral("S1//")});
        ++Saisies;
    }
    QStringList Comptes;
    QList<bool> Reponses;
    int Saisies = 0;
};

template <class Contexte>
class FenetresComptables : public DossierEcritures<Contexte> {
protected:
    void SetUp() override
    {
        DossierEcritures<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O' WHERE CPT_CODE LIKE '6%'"));
        this->Sql(QStringLiteral("INSERT INTO CLE_REPARTITION (CR_CODE, CR_LIB, CR_AUTO) VALUES ('TIERS', 'Tiers', FALSE)"));
        for (int i = 0; i < 3; ++i)
            this->Sql(QStringLiteral("INSERT INTO LIGNE_REPARTITION (CR_CODE, LR_ORDRE, LR_N1, LR_REPARTITION) VALUES "
                                     "('TIERS', %1, 'S%2', 33.33)")
                          .arg(QString::number(i), QString::number(i + 1)));
        this->Ouvrir(QStringLiteral("PAR_NIV_ANA, PAR_ANA6"), QStringLiteral("1, TRUE"));
    }
    void TearDown() override
    {
        DefinirFenetresComptables(nullptr);
        DossierEcritures<Contexte>::TearDown();
    }
    TFenetresScriptees& Installer()
    {
        auto f = std::make_unique<TFenetresScriptees>();
        TFenetresScriptees& r = *f;
        DefinirFenetresComptables(std::move(f));
        return r;
    }
    // An entry 622600 (new account) and 606100 against 512000, with the breakdown asked for.
    std::unique_ptr<TGenererEcriture> Ecrire(TStringList& Messages)
    {
        auto g = this->NouveauGenerateur();
        g->SetAnalytique(true);
        g->SetAfficherSaisieAna(true);
        g->SetCreerCompte(true);
        g->SetAutoriserCreationCptSansFct(true);
        g->SetListMsgGen(&Messages);
        EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0), eeOk);
        EXPECT_EQ(this->Ligne(*g, 1, "622600", "20", "0", QStringLiteral("Honoraires")), eeOk);
        EXPECT_EQ(this->Ligne(*g, 1, "606100", "100", "0"), eeOk);
        EXPECT_EQ(this->Ligne(*g, 1, "512000", "0", "120"), eeOk);
        EXPECT_EQ(g->Valider(true), eeOk);
        return g;
    }
    QStringList Analytique(int LeCode)
    {
        auto r = ZUBBdd::CreerRequete(this->Base(),
                                      QStringLiteral("SELECT ANA_N1, ANA_DEB_ORG FROM ANALYTIQUE WHERE LE_CODE = %1 ORDER BY ANA_N1")
                                          .arg(LeCode),
                                      true);
        QStringList obtenu;
        for (r->First(); !r->Eof(); r->Next())
            obtenu << r->FieldByName(QStringLiteral("ANA_N1")).AsString().trimmed() + u'='
                          + CurrToStr(r->FieldByName(QStringLiteral("ANA_DEB_ORG")).AsCurrency());
        return obtenu;
    }
};

TYPED_TEST_SUITE(FenetresComptables, Moteurs);

TYPED_TEST(FenetresComptables, SansFenetres)
{
    TStringList messages;
    auto g = this->Ecrire(messages);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT CPT_LIB FROM COMPTE WHERE CPT_CODE = '622600'")).AsString(),
              QStringLiteral("Honoraires"));
    EXPECT_EQ(this->Analytique(g->LLignes(1).LE_CODE), QStringList{QStringLiteral("#ANA=100")});
    EXPECT_TRUE(messages.IndexOf(QStringLiteral("Compte Créé: [622600] Honoraires")) >= 0);
    EXPECT_TRUE(messages.IndexOf(QStringLiteral("Aucune clé de répartition automatique trouvé pour le compte '606100', "
                                                "utilisation de la clé par défaut '#ANA'")) >= 0);
}

TYPED_TEST(FenetresComptables, AvecFenetres)
{
    TFenetresScriptees& fenetres = this->Installer();
    fenetres.Reponses = {false, true};
    this->Dialogues->Repondre(mrOk);
    TStringList messages;
    auto g = this->Ecrire(messages);
    // Left unsaved once: told, and shown again.
    EXPECT_EQ(fenetres.Comptes, (QStringList{QStringLiteral("622600"), QStringLiteral("622600")}));
    ASSERT_EQ(this->Dialogues->Dialogues().size(), 1);
    EXPECT_EQ(this->Dialogues->Dialogues()[0].Message, QStringLiteral("Vous devez impérativement valider le compte !"));
    EXPECT_EQ(messages.IndexOf(QStringLiteral("Compte Créé: [622600] Honoraires")), -1);
    // The created 622600 is not analytic: only 606100 goes through the form.
    EXPECT_EQ(fenetres.Saisies, 1);
    EXPECT_EQ(this->Analytique(g->LLignes(1).LE_CODE),
              (QStringList{QStringLiteral("S1=33,33"), QStringLiteral("S2=33,33"), QStringLiteral("S3=33,34")}));
    this->VerifierCoherence();
}

} // namespace
