// Grouping codes as their window manages them: a code typed "ab c1" stored as AB_C1, a blank or
// existing code refused with its message, a code used by three accounts removed after two
// questions, from the accounts too or not.
#include "DossierCompta.h"

#include "InterfaceScenario.h"
#include "U_GestionRegroupements.h"

namespace {

template <class Contexte>
class Regroupements : public DossierCompta<Contexte> {
protected:
    void SetUp() override
    {
        DossierCompta<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        for (const char* c : {"601000", "602000", "606100", "707000"}) this->Compte(QString::fromLatin1(c));
        this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_REGROUP_EC = 'ACHATS' WHERE CPT_CODE LIKE '60%'"));
        this->Sql(QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIBELLE) VALUES ('ACHATS', 'Achats')"));
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 12, 31))"));
        this->OuvrirDossier();
        auto ui = std::make_unique<TInterfaceScenario>();
        ui->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        Dialogues = ui.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(ui));
    }
    void TearDown() override
    {
        Garde.reset();
        DossierCompta<Contexte>::TearDown();
    }
    int Lies() { return this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_REGROUP_EC = 'ACHATS'")); }

    TInterfaceScenario* Dialogues = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
};

TYPED_TEST_SUITE(Regroupements, Moteurs);

TYPED_TEST(Regroupements, AjoutEtRefus)
{
    this->Dialogues->Repondre(mrOk).Repondre(mrOk);
    EXPECT_TRUE(AjouterRegroupement(QStringLiteral("ab c1"), QStringLiteral("Essai")));
    EXPECT_FALSE(AjouterRegroupement(QStringLiteral("AB_C1"), QStringLiteral("Double")));
    EXPECT_FALSE(AjouterRegroupement(QStringLiteral("-/"), QStringLiteral("Vide")));
    ASSERT_EQ(this->Dialogues->Dialogues().size(), 2);
    EXPECT_EQ(this->Dialogues->Dialogues()[0].Message, QStringLiteral("Code déjà existant, veuillez modifier votre saisie."));
    EXPECT_EQ(this->Dialogues->Dialogues()[1].Message,
              QStringLiteral("Opération annulée, la saisie d'un code regroupement est obligatoire"));
    ModifierLibelleRegroupement(QStringLiteral("AB_C1"), QStringLiteral("Libellé \"cité\""));
    const TRegroupements liste = LireRegroupements();
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].first, QStringLiteral("AB_C1"));
    EXPECT_EQ(liste[0].second, QStringLiteral("Libellé \"cité\""));
}

TYPED_TEST(Regroupements, SuppressionDUnCodeUtilise)
{
    // No to going on: nothing removed.
    this->Dialogues->Repondre(mrNo);
    EXPECT_FALSE(SupprimerRegroupement(QStringLiteral("ACHATS")));
    EXPECT_EQ(this->Compter(QStringLiteral("REGROUPEMENT")), 1);
    // Yes, then No: the code goes, the accounts keep it.
    this->Dialogues->Repondre(mrYes).Repondre(mrNo);
    EXPECT_TRUE(SupprimerRegroupement(QStringLiteral("ACHATS")));
    EXPECT_EQ(this->Compter(QStringLiteral("REGROUPEMENT")), 0);
    EXPECT_EQ(this->Lies(), 3);
    // Yes, then Yes: removed from the three accounts too.
    this->Sql(QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIBELLE) VALUES ('ACHATS', 'Achats')"));
    this->Dialogues->Repondre(mrYes).Repondre(mrYes);
    EXPECT_TRUE(SupprimerRegroupement(QStringLiteral("ACHATS")));
    EXPECT_EQ(this->Lies(), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("REGROUPEMENT")), 0);
    EXPECT_EQ(this->Dialogues->Dialogues().size(), 5);
}

} // namespace
