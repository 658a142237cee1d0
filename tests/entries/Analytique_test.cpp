// Analytic rows of lines: a distribution key of 33,33 x 3 summing exactly to the line, a key
// without rows, the default key of automatic mode; the repair of analytic rows that do not add up.

#include "DossierEcritures.h"

#include "TexteNombre.h"
#include "TStringList.h"
#include "U_GenEcrRepartition.h"
#include "U_VerifEcrituresDossier.h"

namespace {

template <class Contexte>
class Analytique : public DossierEcritures<Contexte> {
protected:
    void SetUp() override
    {
        DossierEcritures<Contexte>::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        this->Sql(QStringLiteral("UPDATE COMPTE SET CPT_ANA = 'O' WHERE CPT_CODE LIKE '6%'"));
        this->Sql(QStringLiteral("INSERT INTO CLE_REPARTITION (CR_CODE, CR_LIB, CR_AUTO) VALUES ('TIERS', 'Tiers', TRUE)"));
        for (int i = 0; i < 3; ++i)
            this->Sql(QStringLiteral("INSERT INTO LIGNE_REPARTITION (CR_CODE, LR_ORDRE, LR_N1, LR_REPARTITION) VALUES "
                                     "('TIERS', %1, 'S%2', %3)")
                          .arg(QString::number(i), QString::number(i + 1), i == 2 ? QStringLiteral("33.34") : QStringLiteral("33.33")));
    }
    void OuvrirAnalytique(int Niveaux = 1)
    {
        this->Ouvrir(QStringLiteral("PAR_NIV_ANA, PAR_ANA6"), QStringLiteral("%1, TRUE").arg(Niveaux));
    }
    // A two-line entry of day Jour: 606100 debit Montant against 512000; the 606100 line's code.
    int Charge(const char* Montant, bool Analytique = true)
    {
        auto g = this->NouveauGenerateur();
        g->SetAnalytique(Analytique);
        EXPECT_EQ(g->InitEcriture(2024, 3, u'E', QStringLiteral("OD"), false, QString(), QString(), tesDefaut, 0, 0),
                  eeOk);
        EXPECT_EQ(this->Ligne(*g, 1, "606100", Montant, "0"), eeOk);
        EXPECT_EQ(this->Ligne(*g, 1, "512000", "0", Montant), eeOk);
        EXPECT_EQ(g->Valider(true), eeOk);
        return g->LLignes(0).LE_CODE;
    }
    Currency SommeAnalytique(int LeCode, const char* Condition = "1 = 1")
    {
        return this->Somme(QStringLiteral("SELECT SUM(ANA_DEB_ORG - ANA_CRE_ORG) FROM ANALYTIQUE WHERE LE_CODE = %1 AND "
                                          "%2")
                               .arg(QString::number(LeCode), QString::fromLatin1(Condition)));
    }
};

TYPED_TEST_SUITE(Analytique, Moteurs);

// The account's automatic key applies when the line is written; the last row takes the rest.
TYPED_TEST(Analytique, CleDeRepartitionExacte)
{
    this->Sql(QStringLiteral("UPDATE COMPTE SET CR_CODE = 'TIERS' WHERE CPT_CODE = '606100'"));
    this->OuvrirAnalytique();
    EXPECT_EQ(CleRepartitionAutoCompte(QStringLiteral("606100")), QStringLiteral("TIERS"));
    EXPECT_EQ(CleRepartitionAutoCompte(QStringLiteral("606200")), QString());
    const int ligne = this->Charge("100");
    auto parts = ZUBBdd::CreerRequete(this->Base(),
                                      QStringLiteral("SELECT ANA_N1, ANA_DEB_ORG FROM ANALYTIQUE WHERE LE_CODE = %1 ORDER BY "
                                                     "ANA_N1")
                                          .arg(ligne),
                                      true);
    QStringList obtenu;
    for (parts->First(); !parts->Eof(); parts->Next())
        obtenu << parts->FieldByName(QStringLiteral("ANA_N1")).AsString() + u'='
                      + CurrToStr(parts->FieldByName(QStringLiteral("ANA_DEB_ORG")).AsCurrency());
    EXPECT_EQ(obtenu, (QStringList{QStringLiteral("S1=33,33"), QStringLiteral("S2=33,33"), QStringLiteral("S3=33,34")}));
    EXPECT_EQ(this->SommeAnalytique(ligne), Mt("100"));
}

// A key without rows leaves the whole amount on one row with empty sections; a zero line gets none.
TYPED_TEST(Analytique, CleSansLigne)
{
    this->Sql(QStringLiteral("INSERT INTO CLE_REPARTITION (CR_CODE, CR_AUTO) VALUES ('VIDE', TRUE)"));
    this->OuvrirAnalytique();
    const int ligne = this->Charge("90", false);
    RepartirLigneSelonCle(ligne, QStringLiteral("VIDE"));
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE = %1").arg(ligne)), 1);
    EXPECT_EQ(this->SommeAnalytique(ligne, "(ANA_N1 = '' OR ANA_N1 IS NULL)"), Mt("90"));
}

// With the check only analytic, a line whose real rows credit 60 of a 100 credit line receives a
// rebalancing row of 40 on the "#ANA" sections, which are created; a line of a non-analytic
// account loses its rows; rows that balance are left alone.
TYPED_TEST(Analytique, ReequilibrageDesLignes)
{
    this->OuvrirAnalytique(2);
    const int ligne = this->Charge("100", false);
    this->Sql(QStringLiteral("INSERT INTO ANALYTIQUE (LE_CODE, ANA_N1, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, ANA_CRE_PIV) VALUES (%1, 'S1', 60, 60, 0, 0)")
                  .arg(ligne));
    this->Sql(QStringLiteral("INSERT INTO ANALYTIQUE (LE_CODE, ANA_N1, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, ANA_CRE_PIV) VALUES (%1, 'S1', 5, 5, 0, 0)")
                  .arg(ligne + 1));
    VerifierEcrituresDossier(nullptr, nullptr, true);
    EXPECT_EQ(this->SommeAnalytique(ligne, "ANA_N1 = '#ANA'"), Mt("40"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT ANA_N2 FROM ANALYTIQUE WHERE ANA_N1 = '#ANA'")).AsString(),
              QStringLiteral("#ANA"));
    EXPECT_EQ(this->Compter(QStringLiteral("SECTION_ANA"), QStringLiteral("SEC_N1 = '#ANA'")), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE = %1").arg(ligne + 1)), 0);
    // Run again: nothing more.
    VerifierEcrituresDossier(nullptr, nullptr, true);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE = %1").arg(ligne)), 2);
    EXPECT_EQ(this->Compter(QStringLiteral("SECTION_ANA"), QStringLiteral("SEC_N1 = '#ANA'")), 2);
}

// Rebalancing rows whose line now adds up without them are removed and not replaced.
TYPED_TEST(Analytique, ReequilibrageDevenuInutile)
{
    this->OuvrirAnalytique();
    const int ligne = this->Charge("100", false);
    this->Sql(QStringLiteral("INSERT INTO ANALYTIQUE (LE_CODE, ANA_N1, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, ANA_CRE_PIV) VALUES (%1, 'S1', 100, 100, 0, 0)")
                  .arg(ligne));
    this->Sql(QStringLiteral("INSERT INTO ANALYTIQUE (LE_CODE, ANA_N1, ANA_DEB_ORG, ANA_DEB_PIV, ANA_CRE_ORG, ANA_CRE_PIV) VALUES (%1, '#ANA', 7, 7, 0, 0)")
                  .arg(ligne));
    VerifierEcrituresDossier(nullptr, nullptr, true);
    EXPECT_EQ(this->Compter(QStringLiteral("ANALYTIQUE"), QStringLiteral("LE_CODE = %1").arg(ligne)), 1);
    EXPECT_EQ(this->SommeAnalytique(ligne), Mt("100"));
}

// With a report, a day past the month's end, an amount finer than the cent and a piece holding a
// refused character are repaired and reported; without one they are left.
TYPED_TEST(Analytique, ReparationsDesLignes)
{
    this->Ouvrir();
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_NUM_FEC) "
                             "VALUES (5, 'OD', 2024, 4, 'E', 0)"));
    this->Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_ORG, LE_CRE_ORG, "
                             "LE_DEB_PIV, LE_CRE_PIV, LE_PIECE) VALUES (50, 5, '512000', 31, 10.004, 0, 10, 0, 'A&B')"));
    VerifierEcrituresDossier(nullptr, nullptr, false);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_JOUR FROM LIGNE_ECRITURE")).AsInteger(), 31);
    TStringList rapport;
    VerifierEcrituresDossier(nullptr, &rapport, false);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_JOUR FROM LIGNE_ECRITURE")).AsInteger(), 30);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_DEB_ORG FROM LIGNE_ECRITURE")).AsCurrency(), Mt("10"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_PIECE FROM LIGNE_ECRITURE")).AsString(), QStringLiteral("A B"));
    EXPECT_EQ(rapport.Count(), 3);
    EXPECT_EQ(rapport[0], QStringLiteral("- L'écriture du journal \"OD\" au 4/2024"));
    EXPECT_EQ(rapport[1], QStringLiteral("  comportait une ligne avec le jour supérieur (31) au nombre de jour du mois (30)"));
    EXPECT_EQ(rapport[2], QStringLiteral("- L'écriture du journal \"OD\" avec le numéro de pièce A&B a été remplacé par "
                                         "ce numéro de pièce : A B"));
}

} // namespace

namespace {

// An exercise ending on the 15th: its last month is read twice, and a piece repaired in the first
// reading is not reported again in the second.
TYPED_TEST(Analytique, ExerciceFinissantLe15)
{
    this->FCommun->Dossier[QStringLiteral("DOS_FIN_EX0")] = EncodeDate(2024, 6, 15);
    this->Ouvrir();
    this->Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_ANNEE, ECR_MOIS, ECR_MON, ECR_NUM_FEC) "
                             "VALUES (5, 'OD', 2024, 6, 'E', 0)"));
    this->Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_ORG, LE_CRE_ORG, "
                             "LE_DEB_PIV, LE_CRE_PIV, LE_PIECE) VALUES (50, 5, '512000', 10, 10, 0, 10, 0, 'A&B')"));
    // Day 20 lies past the end day: only the second reading sees it.
    this->Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, CPT_CODE, LE_JOUR, LE_DEB_ORG, LE_CRE_ORG, "
                             "LE_DEB_PIV, LE_CRE_PIV, LE_PIECE) VALUES (51, 5, '606100', 20, 0, 10, 0, 10, 'X&Y')"));
    TStringList rapport;
    VerifierEcrituresDossier(nullptr, &rapport, false);
    EXPECT_EQ(rapport.Count(), 2);
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_PIECE FROM LIGNE_ECRITURE WHERE LE_CODE = 50")).AsString(),
              QStringLiteral("A B"));
    EXPECT_EQ(this->Valeur(QStringLiteral("SELECT LE_PIECE FROM LIGNE_ECRITURE WHERE LE_CODE = 51")).AsString(),
              QStringLiteral("X Y"));
}

} // namespace
