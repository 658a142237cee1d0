// The dossier's balance kept one movement at a time: the columns of N, N+1 and of the revision, the
// visas cleared by a movement on a reviewed account, the row of a new account, the account's
// activation, the semaphore that guards the writes, and the accounts whose review must be redone.
#include "DossierCompta.h"

#include "D_BDDCompta_Semaphore.h"
#include "EGestion.h"
#include "JetConnexion.h"
#include "U_ZUBValSQL.h"

namespace {

template <class Contexte>
class Balance : public DossierCompta<Contexte> {
protected:
    void SetUp() override
    {
        DossierCompta<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->SqlCommun(QStringLiteral("INSERT INTO CYCLE (CYC_CODE, CYC_AUTRES) VALUES ('G', FALSE)"));
        this->SqlCommun(QStringLiteral("INSERT INTO CYCLE (CYC_CODE, CYC_AUTRES) VALUES ('H', FALSE)"));
        this->SqlCommun(QStringLiteral("INSERT INTO RACINE_CYCLE (CYC_CODE, RC_RACINE) VALUES ('G', '6')"));
        this->SqlCommun(QStringLiteral("INSERT INTO RACINE_CYCLE (CYC_CODE, RC_RACINE) VALUES ('H', '641')"));
        for (const char* compte : {"401000", "411000", "606000", "641000", "706000", "120000", "129000"})
            this->Compte(QString::fromLatin1(compte));
        this->Compte(QStringLiteral("CDUPONT"), QStringLiteral("41 A"));
        this->Compte(QStringLiteral("FMARTIN"), QStringLiteral("40 A"));
    }

    // The revision date of the dossier; the exercise is 2024.
    void Revision(TDateTime Date)
    {
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (%1)").arg(ZUBValSQLJet::LaDate(Date)));
        this->OuvrirDossier();
    }

    void Mouvement(const char* Compte, const char* Debit, const char* Credit, TDateTime Date, bool RazVisas = true)
    {
        DataModuleBDDCompta().MAJBalance(QString::fromLatin1(Compte), Mt(Debit), Mt(Credit), Date, false, false, false,
                                         RazVisas);
    }

    // Visas of N and N+1 on the account's row.
    void Viser(const QString& Compte)
    {
        this->LigneBalance(Compte);
        this->Sql(QStringLiteral("UPDATE BALANCE SET BAL_REV = 'O', COL_CODE_REV = 'REV', COL_CODE_SUP = 'SUP', BAL_REV_NP1 = 'O', "
                                 "COL_CODE_REV_NP1 = 'REV', COL_CODE_SUP_NP1 = 'SUP' WHERE CPT_CODE = '%1'")
                      .arg(Compte));
    }
};

TYPED_TEST_SUITE(Balance, Moteurs);

// The last day of N goes to N, the next day to N+1; the revision date of 30/06 splits the
// revision totals; amounts add up exactly.
TYPED_TEST(Balance, LesColonnesSuiventLesDates)
{
    this->Revision(EncodeDate(2024, 6, 30));
    this->Mouvement("606000", "100.10", "0", EncodeDate(2024, 12, 31));
    this->Mouvement("606000", "0.20", "0", EncodeDate(2024, 6, 15));
    this->Mouvement("606000", "33.33", "0", EncodeDate(2025, 1, 1));
    this->Mouvement("606000", "0", "7.77", EncodeDate(2024, 6, 30));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_N"), Mt("100.30"));
    EXPECT_EQ(this->Solde("606000", "BAL_CRE_N"), Mt("7.77"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_NP1"), Mt("33.33"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_N_REV"), Mt("0.20"));
    EXPECT_EQ(this->Solde("606000", "BAL_CRE_N_REV"), Mt("7.77"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_NP1_REV"), Mt("133.43"));
    // The semaphore is given back after every movement.
    EXPECT_EQ(this->Compter(QStringLiteral("SEMAPHORE")), 0);
}

TYPED_TEST(Balance, SansRevisionDansLExerciceLesTotauxDeRevisionRestent)
{
    this->Revision(EncodeDate(2024, 1, 1));
    this->Mouvement("606000", "10", "0", EncodeDate(2024, 3, 1));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_N"), Mt("10"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_N_REV") + this->Solde("606000", "BAL_DEB_NP1_REV"), Currency());
}

// Revised after N: a movement of N changes no revision total but asks for the simulation entries
// to be rebuilt, and an income movement of N clears the N+1 visas of the result accounts.
TYPED_TEST(Balance, RevisionApresLExercice)
{
    this->Viser(QStringLiteral("120000"));
    this->Viser(QStringLiteral("129000"));
    this->Viser(QStringLiteral("706000"));
    this->Journal(QStringLiteral("OD"));
    this->Ligne(1, QStringLiteral("606000"), EncodeDate(2024, 12, 31), QStringLiteral("1"), QStringLiteral("0"),
                QStringLiteral("OD"), QStringLiteral("SIMU_1"));
    this->Revision(EncodeDate(2025, 3, 31));
    this->Mouvement("706000", "0", "50", EncodeDate(2024, 11, 2));
    EXPECT_EQ(this->Solde("706000", "BAL_CRE_N"), Mt("50"));
    EXPECT_EQ(this->Solde("706000", "BAL_CRE_N_REV") + this->Solde("706000", "BAL_CRE_NP1_REV"), Currency());
    EXPECT_TRUE(this->Valeur(QStringLiteral("SELECT PAR_INIT_ECR_SIMU FROM PARAMETRE_COMPTA")).AsBoolean());
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("(CPT_CODE LIKE '12%') AND (BAL_REV_NP1 = 'N') AND "
                                                                      "(COL_CODE_SUP_NP1 = '')")),
              2);
    // Their visa of N stays: the movement is not on them; the income account's own visa of N goes.
    EXPECT_EQ(this->TexteBalance(QStringLiteral("706000"), QStringLiteral("BAL_REV")), QStringLiteral("N"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("120000"), QStringLiteral("BAL_REV")), QStringLiteral("O"));
    // After N, the revision totals follow the revision date.
    this->Mouvement("706000", "0", "5", EncodeDate(2025, 2, 1));
    this->Mouvement("706000", "0", "6", EncodeDate(2025, 4, 1));
    EXPECT_EQ(this->Solde("706000", "BAL_CRE_N_REV"), Mt("5"));
    EXPECT_EQ(this->Solde("706000", "BAL_CRE_NP1_REV"), Mt("6"));
}

// A movement on a reviewed account clears its visa of N and the cycle's validation; without
// RazVisasRevCompte the visas stay.
TYPED_TEST(Balance, UnMouvementEfaceLesVisas)
{
    this->Viser(QStringLiteral("641000"));
    this->Viser(QStringLiteral("606000"));
    this->Sql(QStringLiteral("UPDATE BALANCE SET CYC_CODE = 'H' WHERE CPT_CODE = '641000'"));
    this->Sql(QStringLiteral("INSERT INTO CYCLE_VAL_SURV (CYC_CODE, CYC_CODE_VAL, CYC_CODE_SURV, CYC_CODE_VAL_NP1) VALUES "
                             "('H', 'V', 'S', 'V1')"));
    this->Revision(EncodeDate(2024, 12, 31));
    this->Mouvement("641000", "1", "0", EncodeDate(2024, 5, 1));
    this->Mouvement("606000", "1", "0", EncodeDate(2024, 5, 1), false);
    EXPECT_EQ(this->TexteBalance(QStringLiteral("641000"), QStringLiteral("BAL_REV")), QStringLiteral("N"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("641000"), QStringLiteral("COL_CODE_SUP")), QString());
    EXPECT_EQ(this->TexteBalance(QStringLiteral("641000"), QStringLiteral("BAL_REV_NP1")), QStringLiteral("O"));
    EXPECT_EQ(VarToStr(this->Valeur(QStringLiteral("SELECT CYC_CODE_VAL FROM CYCLE_VAL_SURV"))).trimmed(), QString());
    EXPECT_EQ(VarToStr(this->Valeur(QStringLiteral("SELECT CYC_CODE_VAL_NP1 FROM CYCLE_VAL_SURV"))).trimmed(), QStringLiteral("V1"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("606000"), QStringLiteral("BAL_REV")), QStringLiteral("O"));
}

// A first movement makes the account's row with its category and the cycle of its longest root;
// a zero movement makes the row and nothing else.
TYPED_TEST(Balance, LaLigneDUnNouveauCompte)
{
    this->Revision(EncodeDate(2024, 12, 31));
    struct Cas {
        const char* Compte;
        const char* Debit;
        const char* Categorie;
        const char* Cycle;
    };
    for (const Cas& c : {Cas{"CDUPONT", "5", "C", "K"}, Cas{"FMARTIN", "0", "F", "K"}, Cas{"641000", "1", "G", "H"},
                         Cas{"606000", "0", "G", "G"}}) {
        this->Mouvement(c.Compte, c.Debit, "0", EncodeDate(2024, 2, 1));
        const QString compte = QString::fromLatin1(c.Compte);
        EXPECT_EQ(this->TexteBalance(compte, QStringLiteral("CPT_CATEG")), QString::fromLatin1(c.Categorie)) << c.Compte;
        EXPECT_EQ(this->TexteBalance(compte, QStringLiteral("CYC_CODE")), QString::fromLatin1(c.Cycle)) << c.Compte;
        EXPECT_EQ(this->Solde(compte, QStringLiteral("BAL_DEB_N")), Mt(c.Debit)) << c.Compte;
    }
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 4);
}

TYPED_TEST(Balance, ActiverUnCompteInconnuEstRefuseAvantLaBalance)
{
    this->Revision(EncodeDate(2024, 12, 31));
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    try {
        module.MAJBalance(QStringLiteral("999999"), Mt("1"), Currency(), EncodeDate(2024, 1, 1), false, false, true, true);
        ADD_FAILURE() << "compte inconnu accepté";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Compte \"999999\" non trouvé !"));
    }
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 0);
    module.MAJBalance(QStringLiteral("606000"), Mt("1"), Currency(), EncodeDate(2024, 1, 1), false, false, true, true);
    EXPECT_EQ(VarToStr(this->Valeur(QStringLiteral("SELECT CPT_ACT FROM COMPTE WHERE CPT_CODE = '606000'"))), QStringLiteral("O"));
}

class BalanceJet : public Balance<ContexteJet> {
protected:
    // A trigger of the dossier's file, made or dropped beside the engine.
    void Declencheur(const char* Instruction)
    {
        JetConnexion connexion;
        ASSERT_TRUE(connexion.Ouvrir(FContexteSuite.Chemin));
        connexion.DefinirTraduction(false);
        ASSERT_GE(connexion.Executer(QString::fromUtf8(Instruction)), 0) << connexion.DerniereErreur().toStdString();
    }
};

// A movement whose balance row the database refuses leaves nothing behind: neither the next
// movement on the same account nor one on another account writes it later, once the refusal is
// gone, and neither is refused in its turn.
TEST_F(BalanceJet, UnMouvementRefuseNEstPasEcritPlusTard)
{
    Revision(EncodeDate(2024, 12, 31));
    const TDateTime date = EncodeDate(2024, 3, 1);
    Mouvement("606000", "5", "0", date);
    Mouvement("641000", "2", "0", date);
    Declencheur("CREATE TRIGGER essai_balance BEFORE UPDATE ON BALANCE WHEN NEW.BAL_DEB_N >= 1000 "
                "BEGIN SELECT RAISE(ABORT, 'balance refusée'); END");
    EXPECT_ANY_THROW(Mouvement("606000", "1000", "0", date));
    // Still refused while the trigger stands: the other account's movement goes through.
    Mouvement("641000", "3", "0", date);
    EXPECT_ANY_THROW(Mouvement("606000", "1000", "0", date));
    Declencheur("DROP TRIGGER essai_balance");
    Mouvement("641000", "4", "0", date);
    Mouvement("606000", "0.01", "0", date);
    EXPECT_EQ(Solde(QStringLiteral("606000"), QStringLiteral("BAL_DEB_N")), Mt("5.01"));
    EXPECT_EQ(Solde(QStringLiteral("641000"), QStringLiteral("BAL_DEB_N")), Mt("9"));
    TZUBTable& balance = DataModuleBDDCompta().TableBALANCEBrute();
    ASSERT_TRUE(balance.FindKey({Variant(QStringLiteral("606000"))}));
    EXPECT_EQ(balance.FieldByName(QStringLiteral("BAL_DEB_N")).AsCurrency(), Mt("5.01"));
}

// The semaphore held by another program of the same collaborator stays held when this one gives
// up waiting (one try, no wait here); one this object took is released at its end.
TEST_F(BalanceJet, LeSemaphoreDUnAutreProgrammeResteTenu)
{
    const QString tenu = QStringLiteral("(SE_CODE = 'MAJBALANCE') AND (SE_VAL = 'COL1')");
    Sql(QStringLiteral("INSERT INTO SEMAPHORE (SE_CODE, SE_VAL) VALUES ('MAJBALANCE', 'COL1')"));
    { TSemaphoreBalance semaphore(0, 1); }
    EXPECT_EQ(Compter(QStringLiteral("SEMAPHORE"), tenu), 1);
    Sql(QStringLiteral("DELETE FROM SEMAPHORE"));
    {
        TSemaphoreBalance semaphore(0, 1);
        EXPECT_EQ(Compter(QStringLiteral("SEMAPHORE"), tenu), 1);
    }
    EXPECT_EQ(Compter(QStringLiteral("SEMAPHORE")), 0);
}

// The accounts whose review must be redone are recorded for the next rebuild.
TYPED_TEST(Balance, ComptesARevoir)
{
    this->Viser(QStringLiteral("411000"));
    this->Viser(QStringLiteral("120000"));
    this->Revision(EncodeDate(2025, 3, 31));
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    module.GererDerevision(QStringLiteral("411000"), Mt("1"), Currency(), EncodeDate(2024, 4, 1), false);
    module.GererDerevision(QStringLiteral("706000"), Currency(), Mt("1"), EncodeDate(2024, 4, 1), false);
    module.GererDerevision(QStringLiteral("401000"), Currency(), Currency(), EncodeDate(2024, 4, 1), false);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE_DEREVISE")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE_DEREVISE"),
                            QStringLiteral("(CPT_CODE = '411000') AND (CD_N = TRUE) AND (CD_NP1 = TRUE)")),
              1);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE_DEREVISE"),
                            QStringLiteral("(CPT_CODE = '120000') AND (CD_N = TRUE) AND (CD_NP1 = TRUE)")),
              1);
}

} // namespace
