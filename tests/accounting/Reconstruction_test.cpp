// The balance rebuilt from the entries: the totals of N, N+1 and of the revision equal the sum of
// the lines, accounts without movements lose their row while those with archives or history keep
// one at zero, reviews to redo clear their visas, accounts with movements are marked active, and
// the accounts' "active" mark can be recomputed whole.
#include "DossierCompta.h"

namespace {

template <class Contexte>
class Reconstruction : public DossierCompta<Contexte> {
protected:
    void SetUp() override
    {
        DossierCompta<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->SqlCommun(QStringLiteral("INSERT INTO CYCLE (CYC_CODE, CYC_AUTRES) VALUES ('G', FALSE)"));
        this->SqlCommun(QStringLiteral("INSERT INTO RACINE_CYCLE (CYC_CODE, RC_RACINE) VALUES ('G', '6')"));
        for (const char* compte : {"401000", "512000", "606000", "607000", "701000", "218000", "445660"})
            this->Compte(QString::fromLatin1(compte));
        this->Compte(QStringLiteral("CDUPONT"), QStringLiteral("41 A"));
        this->Compte(QStringLiteral("41 A"), QString(), true);
        this->Journal(QStringLiteral("OD"));
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 6, 30))"));
    }
};

TYPED_TEST_SUITE(Reconstruction, Moteurs);

TYPED_TEST(Reconstruction, LaBalanceEgaleLaSommeDesLignes)
{
    const struct {
        int Code;
        const char* Compte;
        TDateTime Date;
        const char* Debit;
        const char* Credit;
    } lignes[] = {
        {1, "606000", EncodeDate(2024, 3, 10), "100.01", "0"},
        {2, "606000", EncodeDate(2024, 8, 1), "0.02", "0"},
        {3, "606000", EncodeDate(2025, 2, 1), "5", "1"},
        {4, "CDUPONT", EncodeDate(2024, 6, 30), "0", "40.5"},
        {5, "701000", EncodeDate(2024, 12, 31), "0", "1000"},
        {6, "701000", EncodeDate(2027, 1, 2), "0", "7"},
    };
    for (const auto& l : lignes)
        this->Ligne(l.Code, QString::fromLatin1(l.Compte), l.Date, QString::fromLatin1(l.Debit), QString::fromLatin1(l.Credit));
    // A stale row, a row without any movement, and a review to redo on 606000.
    this->LigneBalance(QStringLiteral("606000"), QStringLiteral("999"));
    this->Sql(QStringLiteral("UPDATE BALANCE SET BAL_REV = 'O', COL_CODE_SUP = 'SUP' WHERE CPT_CODE = '606000'"));
    this->LigneBalance(QStringLiteral("607000"), QStringLiteral("3"));
    this->Sql(QStringLiteral("INSERT INTO COMPTE_DEREVISE (CPT_CODE, CD_N, CD_NP1) VALUES ('606000', TRUE, FALSE)"));
    // Accounts known only by their archive or their history keep a row at zero.
    this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, CPT_CODE, ARC_DEB_CUM) VALUES (12, 2023, '218000', 10)"));
    this->Sql(QStringLiteral("INSERT INTO HISTO_ECRITURE (HE_CODE, JNL_CODE, HE_ANNEE, HE_MOIS) VALUES (1, 'OD', 2023, 5)"));
    this->Sql(QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_CODE, HE_CODE, CPT_CODE, HLE_JOUR, HLE_DEB_PIV) VALUES "
                             "(1, 1, '445660', 3, 8)"));
    this->OuvrirDossier();
    DataModuleBDDCompta().CreerBalance();

    EXPECT_EQ(this->Solde("606000", "BAL_DEB_N"), Mt("100.03"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_NP1"), Mt("5"));
    EXPECT_EQ(this->Solde("606000", "BAL_CRE_NP1"), Mt("1"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_N_REV"), Mt("100.01"));
    EXPECT_EQ(this->Solde("606000", "BAL_DEB_NP1_REV"), Mt("5.02"));
    EXPECT_EQ(this->Solde("CDUPONT", "BAL_CRE_N_REV"), Mt("40.5"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("CDUPONT"), QStringLiteral("CPT_CATEG")), QStringLiteral("C"));
    // Beyond 24 months after N the lines are not counted.
    EXPECT_EQ(this->Solde("701000", "BAL_CRE_NP1"), Currency());
    EXPECT_EQ(this->Solde("701000", "BAL_CRE_N"), Mt("1000"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("606000"), QStringLiteral("BAL_REV")), QStringLiteral("N"));
    EXPECT_EQ(this->TexteBalance(QStringLiteral("606000"), QStringLiteral("COL_CODE_SUP")), QString());
    EXPECT_EQ(this->TexteBalance(QStringLiteral("606000"), QStringLiteral("CYC_CODE")), QStringLiteral("G"));
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE = '607000'")), 0);
    for (const char* compte : {"218000", "445660"}) {
        EXPECT_EQ(this->Compter(QStringLiteral("BALANCE"), QStringLiteral("CPT_CODE = '%1'").arg(QString::fromLatin1(compte))), 1)
            << compte;
        EXPECT_EQ(this->Solde(QString::fromLatin1(compte), QStringLiteral("BAL_DEB_N")), Currency()) << compte;
        EXPECT_EQ(this->TexteBalance(QString::fromLatin1(compte), QStringLiteral("CPT_CATEG")), QStringLiteral("G"));
    }
    EXPECT_EQ(this->Compter(QStringLiteral("BALANCE")), 5);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE_DEREVISE")), 0);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_ACT = 'O'")), 5);
    EXPECT_EQ(this->Compter(QStringLiteral("SEMAPHORE")), 0);
    // The module's tables show the rebuilt balance.
    TZUBTable& balance = DataModuleBDDCompta().TableBALANCEBrute();
    ASSERT_TRUE(balance.FindKey({Variant(QStringLiteral("606000"))}));
    EXPECT_EQ(balance.FieldByName(QStringLiteral("BAL_DEB_N")).AsCurrency(), Mt("100.03"));
    EXPECT_FALSE(balance.FindKey({Variant(QStringLiteral("607000"))}));
}

TYPED_TEST(Reconstruction, ComptesActifsRecadres)
{
    this->Ligne(1, QStringLiteral("606000"), EncodeDate(2024, 3, 10), QStringLiteral("1"), QStringLiteral("0"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ACT = 'O' WHERE CPT_CODE IN ('401000', '512000')"));
    this->Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_MOIS, ARC_ANNEE, CPT_CODE) VALUES (12, 2023, '512000')"));
    this->OuvrirDossier();
    TDataModuleBDDCompta& module = DataModuleBDDCompta();
    EXPECT_TRUE(module.DossierAvecCompteActif());
    module.RecadrerCompteActiveDesactive();
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("CPT_ACT = 'O'")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("COMPTE"), QStringLiteral("(CPT_ACT = 'O') AND (CPT_CODE IN ('606000', '512000'))")), 2);
}

} // namespace
