// Early accounting steps: bank statements rebuilt from reconciliation dates, the fiscal regime of
// property companies.
#include "DossierMiseAJour.h"

#include "CodePage.h"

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

// The 2036 details of 2010: one line per associate or expense line holding a value, numbered
// across the pages; a file already there is kept.
TEST_F(ComptaAnciennes, LesDetails2036SontEcritsDepuisLesValeurs)
{
    const auto valeur = [&](const QString& Code, const QString& Libelle, const QString& Montant) {
        Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_LIB, EC_V0) VALUES (\"%1\", 0, \"%2\", %3)").arg(Code, Libelle, Montant));
    };
    valeur(QStringLiteral("S362311"), QStringLiteral("Dupont"), QStringLiteral("NULL"));
    valeur(QStringLiteral("S362313"), QString(), QStringLiteral("10"));
    valeur(QStringLiteral("36°0012311"), QStringLiteral("Martin"), QStringLiteral("NULL"));
    valeur(QStringLiteral("S365101"), QString(), QStringLiteral("100"));
    MettreAJour({QStringLiteral("EXE=TMaj2036DET")});
    const auto lire = [&](const QString& Nom) {
        QFile fichier(QDir(Donnees).filePath(QStringLiteral("ADUPONT/") + Nom));
        EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << Nom.toStdString();
        return CodePage::DecoderAnsi(fichier.readAll()).split(QStringLiteral("\r\n"));
    };
    const QStringList repartition = lire(QStringLiteral("20362_DET2-1_2010.det"));
    ASSERT_EQ(repartition.size(), 4);
    EXPECT_TRUE(repartition[0].startsWith(QStringLiteral("Merci d'utiliser le bouton Saisie du détail de la répartition du résultat")));
    EXPECT_EQ(repartition[1], QStringLiteral("1;Dupont;;;;;;;;10;0;0;0"));
    EXPECT_EQ(repartition[2], QStringLiteral("9;Martin;;;;;;;;0;0;0;0"));
    // No value of the first expense page of the new layout: no expense file.
    EXPECT_FALSE(QFile::exists(QDir(Donnees).filePath(QStringLiteral("ADUPONT/20363_DET1-1_2010.det"))));
}

} // namespace
