// The entry and lettering steps, run after the temporary columns a script's structure lines left.
#include "DossierMiseAJour.h"

namespace {

using EcrituresLettrage = DossierMiseAJour;

TEST_F(EcrituresLettrage, LesValeursTemporairesEtLesReferencesSontReprises)
{
    // Lettering codes widened: the lines and the accounts get theirs back; the history, already
    // lettered, is left alone.
    Sql(QStringLiteral("ALTER TABLE LIGNE_ECRITURE ADD COLUMN TMP_LE_LET TEXT(5)"));
    Sql(QStringLiteral("ALTER TABLE HISTO_LIGNE_ECRITURE ADD COLUMN TMP_HLE_LET TEXT(5)"));
    Sql(QStringLiteral("ALTER TABLE COMPTE ADD COLUMN TMP_CPT_DER_LET TEXT(5)"));
    Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, CPT_CODE, LE_LET, TMP_LE_LET, LE_CHAMP_LIBRE1) VALUES (1, \"601\", \"\", \"ABCDE\", \"x\")"));
    Sql(QStringLiteral("INSERT INTO HISTO_LIGNE_ECRITURE (HLE_CODE, CPT_CODE, HLE_LET, TMP_HLE_LET, HLE_CHAMP_LIBRE1) VALUES (1, \"602\", \"AB\", \"ZZZZZ\", \"y\")"));
    Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_DER_LET, TMP_CPT_DER_LET) VALUES (\"601\", \"Achats\", \"\", \"AAAAB\")"));
    Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB) VALUES (\"602\", \"Achats\")"));
    // The basket check moved into the status (the current structure still has the column).
    Sql(QStringLiteral("INSERT INTO ECRITURE (ECR_CODE, JNL_CODE, ECR_VERIF_PANIERE, ECR_STATUT) VALUES (1, \"AC\", \"O\", 0)"));
    // Partial lettering: the firm allows it and the dossier used it.
    TZUBDataBase& cabinet = Base(QStringLiteral("DB_C_COMPTA"));
    InitBDD(&cabinet, QDir(Commun).filePath(QStringLiteral("C_COMPTA.MDB")), false);
    ZUBBdd::ExecuterSQL(cabinet, QStringLiteral("INSERT INTO CABINET_PARAMETRE (CAB_CODE, CAB_LET_PARTIEL) VALUES (\"A\", \"O\")"));
    cabinet.Close();
    Sql(QStringLiteral("ALTER TABLE PARAMETRE_COMPTA ADD COLUMN TMP_PAR_LET_PARTIEL BIT"));
    if (Lignes(QStringLiteral("SELECT PAR_CODE FROM PARAMETRE_COMPTA")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_LONG_CPT) VALUES (0)"));
    Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_LET_PARTIEL = \"1\", TMP_PAR_LET_PARTIEL = TRUE"));
    // Free fields: the current line marks its account; the history line with field 1 only does not.
    if (Lignes(QStringLiteral("SELECT COUNT(*) FROM PARAMETRE_SAISIE")) == QStringList{QStringLiteral("0")})
        Sql(QStringLiteral("INSERT INTO PARAMETRE_SAISIE (PS_CHAMP_LIBRE1_GESTION) VALUES (TRUE)"));
    Sql(QStringLiteral("UPDATE PARAMETRE_SAISIE SET PS_CHAMP_LIBRE1_GESTION = TRUE"));
    // Reciprocal accounts and an archive row numbered 0.
    Sql(QStringLiteral("INSERT INTO COMPTE_RECIPROQUE (CR_CODE, CR_LOT, CR_NUM, CR_CAB_PARA) VALUES (5, 1, 50, \"\")"));
    Sql(QStringLiteral("INSERT INTO DETAIL_CR_POINTAGE (CR_CODE, CR_NUM) VALUES (5, 0)"));
    Sql(QStringLiteral("INSERT INTO ARCHIVAGE (ARC_CODE, ARC_MOIS, ARC_ANNEE, ARC_DEB, CPT_CODE) VALUES (0, 3, 2024, 12.5, \"601\")"));

    MettreAJour({QStringLiteral("EXE=TRecupLettrage5Caracteres"), QStringLiteral("EXE=TMajSuppChampsECR_HE_VERIF_PANIERE"),
                 QStringLiteral("EXE=TMajGestLettragePartiel"), QStringLiteral("EXE=TMajCptChampLibre"),
                 QStringLiteral("EXE=TMajTransfertCRCodeDetailCRPointage"), QStringLiteral("EXE=TMajCabinetReciprocite"),
                 QStringLiteral("EXE=TMajTableArchivage"), QStringLiteral("EXE=TMajCorrectionZUBQueryBuilder")});

    EXPECT_EQ(Lignes(QStringLiteral("SELECT LE_LET FROM LIGNE_ECRITURE")), QStringList{QStringLiteral("ABCDE")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT HLE_LET FROM HISTO_LIGNE_ECRITURE")), QStringList{QStringLiteral("AB")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE, CPT_DER_LET, CPT_CH_LIBRE1 FROM COMPTE ORDER BY CPT_CODE")),
              (QStringList{QStringLiteral("601|AAAAB|True"), QStringLiteral("602||")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT ECR_STATUT, ECR_VERIF FROM ECRITURE")), QStringList{QStringLiteral("6|O")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT PAR_LET_PARTIEL FROM PARAMETRE_COMPTA")), QStringList{QStringLiteral("C")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CR_NUM FROM DETAIL_CR_POINTAGE")), QStringList{QStringLiteral("50")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CR_CAB_PARA FROM COMPTE_RECIPROQUE")), QStringList{QStringLiteral("A")});
    const QStringList archives = Lignes(QStringLiteral("SELECT ARC_CODE, ARC_MOIS, ARC_ANNEE, ARC_DEB, CPT_CODE FROM ARCHIVAGE"));
    ASSERT_EQ(archives.size(), 1);
    EXPECT_FALSE(archives[0].startsWith(QStringLiteral("0|")));
    EXPECT_TRUE(archives[0].endsWith(QStringLiteral("|3|2024|12,5|601"))) << archives[0].toStdString();
}

// Account labels come back where empty (trimmed), in every run; the lettering codes only in the
// run from the stored version 347 to a script ending at 348.
TEST_F(EcrituresLettrage, LibellesEtLettragesRepris)
{
    struct Cas {
        int VersionStockee;
        const char* Script;
        const char* Lettrage;
    };
    const Cas cas[] = {
        {347, "D_COMPTA=348\r\n#348\r\nEXE=TMajCptLibLet\r\n", "AAAAB"},
        {346, "D_COMPTA=348\r\n#347\r\nEXE=TMajCptLibLet\r\n#348\r\n", ""},
        {347, "D_COMPTA=349\r\n#348\r\nEXE=TMajCptLibLet\r\n#349\r\n", ""},
    };
    Sql(QStringLiteral("ALTER TABLE COMPTE ADD COLUMN TMP_CPT_LIB TEXT(50)"));
    Sql(QStringLiteral("ALTER TABLE COMPTE ADD COLUMN TMP_CPT_DER_LET TEXT(5)"));
    Sql(QStringLiteral("ALTER TABLE LIGNE_ECRITURE ADD COLUMN TMP_LE_LET TEXT(5)"));
    Sql(QStringLiteral("ALTER TABLE HISTO_LIGNE_ECRITURE ADD COLUMN TMP_HLE_LET TEXT(5)"));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Script);
        Sql(QStringLiteral("DELETE * FROM COMPTE"));
        Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, TMP_CPT_LIB, CPT_DER_LET, TMP_CPT_DER_LET) VALUES (\"601\", \"\", \"  Achats \"\"A\"\"  \", \"\", \"AAAAB\")"));
        Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, TMP_CPT_LIB) VALUES (\"602\", \"Gardé\", \"Autre\")"));
        Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, TMP_CPT_LIB) VALUES (\"603\", \"\", \"   \")"));
        Sql(QStringLiteral("DELETE * FROM VERSION"));
        Sql(QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (%1)").arg(c.VersionStockee));
        QFile script(QDir(BaseEssai).filePath(QStringLiteral("DB_D_COMPTA.ver")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(c.Script);
        script.close();
        Compta->Close();
        InitBDDAvecMiseAJour(Compta, Fichier);
        EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
        EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE, CPT_LIB, CPT_DER_LET FROM COMPTE ORDER BY CPT_CODE")),
                  (QStringList{QStringLiteral("601|Achats \"A\"|") + QString::fromLatin1(c.Lettrage), QStringLiteral("602|Gardé|"), QStringLiteral("603||")}));
    }
}

} // namespace
