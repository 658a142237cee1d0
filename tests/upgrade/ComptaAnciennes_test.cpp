// Early accounting steps: bank statements rebuilt from reconciliation dates, the fiscal regime of
// property companies.
#include "DossierMiseAJour.h"

namespace {

using ComptaAnciennes = DossierMiseAJour;

TEST_F(ComptaAnciennes, RelevesDesDatesDeRapprochementEtRegimeDesSCI)
{
    if (Lignes(QStringLiteral("SELECT PAR_CODE FROM PARAMETRE_COMPTA")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_LONG_CPT) VALUES (0)"));
    Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_FIN_EX1 = #2023-12-31#"));
    Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE) VALUES (1, \"BQ\")"));
    Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_RAPP) VALUES (1, 1, #2024-02-29#)"));
    Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, ECR_CODE, LE_RAPP) VALUES (2, 1, #2024-02-29#)"));
    Sql(QStringLiteral("INSERT INTO HISTO_ECRITURE (HE_CODE, JNL_CODE) VALUES (1, \"BQ\")"));
    Sql(QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_CODE, HE_CODE, HLE_RAPP) VALUES (1, 1, #2023-06-30#)"));
    Sql(QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_CODE, HE_CODE, HLE_RAPP) VALUES (2, 1, #2024-01-31#)"));
    Sql(QStringLiteral("INSERT INTO RELEVE_BQ (JNL_CPT_CODE, RBQ_DATE, RBQ_SOLDE) VALUES (\"BQ\", #2024-01-31#, 250)"));
    SqlCommun(QStringLiteral("UPDATE DOSSIER SET PR_CODE = \"SCI\", DOS_REG_FISC = \"\""));
    Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS) VALUES (\"72CA81°001NOM\", 0)"));

    MettreAJour({QStringLiteral("EXE=TRecupDateRappro"), QStringLiteral("EXE=TMajRFSCI")});

    EXPECT_EQ(Lignes(QStringLiteral("SELECT JNL_CPT_CODE, YEAR(RBQ_DATE), MONTH(RBQ_DATE), RBQ_SOLDE FROM RELEVE_BQ ORDER BY RBQ_DATE")),
              (QStringList{QStringLiteral("BQ|2024|1|250"), QStringLiteral("BQ|2024|2|0")}));
    auto regime = ZUBBdd::CreerRequete(*Communs, QStringLiteral("SELECT DOS_REG_FISC FROM DOSSIER"), true);
    EXPECT_EQ(regime->Fields(0).AsString(), QStringLiteral("RN"));
}

} // namespace
