// The counterpart excl.-VAT accounts counted by entries: loaded in the account's order, counted,
// saved in one block (a new counterpart with its use, a loaded one with its uses added), the
// automatic order skipping the counterparts never used.
#include "DossierCompta.h"

#include "U_CompteurHT.h"

namespace {

template <class Contexte>
class CompteurHT : public DossierCompta<Contexte> {
protected:
    void SetUp() override
    {
        DossierCompta<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->Compte(QStringLiteral("401000"));
        this->Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_REV_DATE) VALUES (DATESERIAL(2024, 12, 31))"));
        this->Ht("606100", 5, 2);
        this->Ht("607000", 0, 1);
        this->Ht("611000", 3, 3);
    }
    void Ht(const char* Compte, int Frequence, int Ordre)
    {
        this->Sql(QStringLiteral("INSERT INTO AUTRE_COMPTE_HT (CPT_CODE, ACH_CPT_CODE, ACH_FREQUENCE, ACH_ORDRE) VALUES "
                                 "('401000', '%1', %2, %3)")
                      .arg(QString::fromLatin1(Compte), QString::number(Frequence), QString::number(Ordre)));
    }
    QString Parcours(TGestionCompteurHT& c)
    {
        QStringList r;
        for (c.First(); !c.Eof(); c.AllerAuSuivant()) r << c.CompteHTCourant();
        return r.join(u',');
    }
    int Frequence(const char* Compte)
    {
        return this->Valeur(QStringLiteral("SELECT ACH_FREQUENCE FROM AUTRE_COMPTE_HT WHERE CPT_CODE = '401000' AND "
                                           "ACH_CPT_CODE = '%1'")
                                .arg(QString::fromLatin1(Compte)))
            .AsInteger();
    }
};

TYPED_TEST_SUITE(CompteurHT, Moteurs);

TYPED_TEST(CompteurHT, OrdreDuCompte)
{
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_HT_AUTO = TRUE WHERE CPT_CODE = '401000'"));
    this->OuvrirDossier();
    TGestionCompteurHTJet c;
    c.Charger(QStringLiteral(" 401000 "));
    ASSERT_TRUE(c.Actif());
    EXPECT_TRUE(c.CptHtAuto());
    // By frequency; 607000, never used, is skipped.
    EXPECT_EQ(this->Parcours(c), QStringLiteral("606100,611000"));
    this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_HT_AUTO = FALSE WHERE CPT_CODE = '401000'"));
    DataModuleBDDCompta().TableCOMPTE().Refresh();
    c.Charger(QStringLiteral("401000"));
    EXPECT_EQ(this->Parcours(c), QStringLiteral("607000,606100,611000"));
    c.Raz();
    EXPECT_FALSE(c.Actif());
    EXPECT_TRUE(c.CompteHTCourant().isEmpty());
}

TYPED_TEST(CompteurHT, ComptageEtEnregistrement)
{
    this->OuvrirDossier();
    TGestionCompteurHTJet c;
    c.Charger(QStringLiteral("401000"));
    c.AllerAuSuivant(); // 606100 in the manual order
    c.Incrementer(QStringLiteral("606100"));
    c.Incrementer(QStringLiteral("606100 "));
    c.Incrementer(QStringLiteral("622600"));   // new: order 999999, one use
    c.Decrementer(QStringLiteral("628000"));   // absent: nothing
    EXPECT_EQ(c.CompteHTCourant(), QStringLiteral("606100"));
    EXPECT_EQ(c.Lignes().size(), 4u);
    c.Enregistrer();
    EXPECT_EQ(c.CompteHTCourant(), QStringLiteral("606100"));
    EXPECT_EQ(this->Frequence("606100"), 7);
    EXPECT_EQ(this->Frequence("611000"), 3);
    EXPECT_EQ(this->Frequence("622600"), 1);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ACH_ORDRE FROM AUTRE_COMPTE_HT WHERE ACH_CPT_CODE = '622600'")).AsInteger(),
              999999);
    EXPECT_EQ(this->Compter(QStringLiteral("AUTRE_COMPTE_HT")), 4);
    // From the end of the list, the counted row leaves the list on its last row.
    c.Charger(QStringLiteral("401000"));
    while (!c.Eof()) c.AllerAuSuivant();
    c.Incrementer(QStringLiteral("606100"));
    EXPECT_EQ(c.CompteHTCourant(), QStringLiteral("622600"));
}

// Saving counts nobody made writes nothing; a failing save reaches no caller.
TYPED_TEST(CompteurHT, RienACompterEtEchec)
{
    this->OuvrirDossier();
    TGestionCompteurHTJet c;
    c.Charger(QStringLiteral("401000"));
    c.Enregistrer();
    EXPECT_EQ(this->Frequence("606100"), 5);
    c.Incrementer(QStringLiteral("606100"));
    this->Sql(QStringLiteral("DROP TABLE AUTRE_COMPTE_HT"));
    EXPECT_NO_THROW(c.Enregistrer());
}

} // namespace
