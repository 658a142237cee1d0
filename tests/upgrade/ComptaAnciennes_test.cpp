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

// A 2011 detail file aligned with the delivered model: the model's header, each value under its
// column; a file whose lines fit neither layout is refused and left as it is.
TEST_F(ComptaAnciennes, LesDetails2072SuiventLeModeleLivre)
{
    const auto ecrire = [&](const QString& Chemin, const QByteArray& Contenu) {
        QDir().mkpath(QFileInfo(Chemin).absolutePath());
        QFile fichier(Chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(Contenu);
    };
    const QString etats = ParametrageCommun().RepEtat;
    ecrire(QDir(etats).filePath(QStringLiteral("2011/2072C4_DET2-1.det")), "Liste#(Num) NUM TEXT(3);(Base) -BASE DOUBLE;(Nom) NOM TEXT(20)|(R) T\r\n");
    ecrire(QDir(etats).filePath(QStringLiteral("2011/2072S3_DET1-1.det")), "Liste#(A) A TEXT;(B) B TEXT\r\n");
    const QString dossier = QDir(Donnees).filePath(QStringLiteral("ADUPONT"));
    ecrire(QDir(dossier).filePath(QStringLiteral("2072C4_DET2-1_2011.det")), "Ancienne#(Num) NUM TEXT(3);(Nom) NOM TEXT(20)\r\n1;Durand\r\n");
    ecrire(QDir(dossier).filePath(QStringLiteral("2072S3_DET1-1_2011.det")), "Ancienne#(A) A TEXT\r\n1;2;3\r\n");

    MettreAJour({QStringLiteral("EXE=TMaj2072DET")}, 459, 1);

    QFile aligne(QDir(dossier).filePath(QStringLiteral("2072C4_DET2-1_2011.det")));
    ASSERT_TRUE(aligne.open(QIODevice::ReadOnly));
    EXPECT_EQ(CodePage::DecoderAnsi(aligne.readAll()), QStringLiteral("Liste#(Num) NUM TEXT(3);(Base) -BASE DOUBLE;(Nom) NOM TEXT(20)|(R) T\r\n1;;Durand;\r\n"));
    QFile refuse(QDir(dossier).filePath(QStringLiteral("2072S3_DET1-1_2011.det")));
    ASSERT_TRUE(refuse.open(QIODevice::ReadOnly));
    EXPECT_EQ(refuse.readAll(), QByteArray("Ancienne#(A) A TEXT\r\n1;2;3\r\n"));
    EXPECT_TRUE(Rapport().contains(QStringLiteral("comporte trop de différence pour être mis à jour !")));
}

} // namespace
