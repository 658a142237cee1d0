// The small steps of the dossier accounting base that set new parameters from existing data.
#include "DossierMiseAJour.h"

namespace {

using ParametresCompta = DossierMiseAJour;

// The boxes of the simplified agricultural regimes differ from the others'; the boxes of 2014
// follow the former box, those of March 2014 the collected-VAT account.
TEST_F(ParametresCompta, LesCasesDeTVASuiventLeRegimeDuDossier)
{
    struct Cas {
        const char* Regime;
        int Version;
        QStringList Attendu;
    };
    const Cas cas[] = {
        {"AST", 459, {QStringLiteral("A|04|5C"), QStringLiteral("B|05|04"), QStringLiteral("C|13|"), QStringLiteral("D|08|04")}},
        {"RN", 460, {QStringLiteral("A|04|04"), QStringLiteral("B|05|5A"), QStringLiteral("C|13|"), QStringLiteral("D|08|5A")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.Regime);
        SqlCommun(QStringLiteral("UPDATE DOSSIER SET DOS_REG = \"%1\"").arg(QString::fromLatin1(c.Regime)));
        Sql(QStringLiteral("DELETE * FROM TVA"));
        Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_TAUX, TVA_CA3_COL, TVA_CA12_COL, TVA_CPT_COLLECTEE) VALUES "
                           "(\"A\", 5.5, \"04\", \"04\", \"\")"));
        Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_TAUX, TVA_CA3_COL, TVA_CA12_COL, TVA_CPT_COLLECTEE) VALUES "
                           "(\"B\", 20, \"05\", \"05\", \"\")"));
        Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_TAUX, TVA_CA3_COL, TVA_CA12_COL, TVA_CPT_COLLECTEE) VALUES "
                           "(\"C\", 19.6, \"08\", \"\", \"\")"));
        Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_TAUX, TVA_CA3_COL, TVA_CA12_COL, TVA_CPT_COLLECTEE) VALUES "
                           "(\"D\", 20, \"X\", \"X\", \"445710\")"));
        MettreAJour({QStringLiteral("EXE=TMajCodeTVA2014"), QStringLiteral("EXE=TMajCodeTVA201403")}, c.Version);
        EXPECT_EQ(Lignes(QStringLiteral("SELECT TVA_CODE, TVA_CA3_COL, TVA_CA12_COL FROM TVA ORDER BY TVA_CODE")), c.Attendu);
    }
}

TEST_F(ParametresCompta, RegimesRelancesAssociesUnitesEtAnalytique)
{
    SqlCommun(QStringLiteral("UPDATE DOSSIER SET DOS_REG = \" AST \", CPT_CODE = \"411DUP\", DOS_NIV_REL = 2"));
    if (Lignes(QStringLiteral("SELECT PAR_CODE FROM PARAMETRE_COMPTA")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_LONG_CPT) VALUES (0)"));
    Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_REL_DOSSIER = TRUE, PAR_LONG_CPT = 8, PAR_ANA12345 = TRUE, "
                       "PAR_ANA6 = FALSE, PAR_ANA7 = TRUE"));
    Sql(QStringLiteral("INSERT INTO CERFA_TVA (CT_DOS_REG) VALUES (\"\")"));
    Sql(QStringLiteral("INSERT INTO ASSOCIE (ASS_NUM_CPT) VALUES (\"\")"));
    Sql(QStringLiteral("INSERT INTO ASSOCIE (ASS_NUM_CPT) VALUES (\"455\")"));
    for (const char* compte : {"411DUP", "411AUTRE"})
        Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CATEG, CPT_NIV_REL, CPT_ANA) VALUES (\"%1\", \"Client\", \"C\", 1, \"\")")
                .arg(QString::fromLatin1(compte)));
    for (const char* compte : {"601", "706", "900"})
        Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_ANA) VALUES (\"%1\", \"Compte\", \"\")").arg(QString::fromLatin1(compte)));
    Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_COL_OGBIC03) VALUES (\"E\", \"[6] Exo\")"));
    Sql(QStringLiteral("INSERT INTO UNITE (UN_CODE, UN_LIB) VALUES (\"KG\", \"Kilogramme\")"));
    int ligne = 0;
    for (const char* unite : {"kg", "l", "L", ""})
        Sql(QStringLiteral("INSERT INTO LIGNE_ECRITURE (LE_CODE, UN_CODE) VALUES (%1, \"%2\")")
                .arg(QString::number(++ligne), QString::fromLatin1(unite)));

    MettreAJour({QStringLiteral("EXE=TMajCerfaTVADosReg"), QStringLiteral("EXE=TMajRecupDOS_NIV_REL"), QStringLiteral("EXE=TMajCptAssocie"),
                 QStringLiteral("EXE=TMajUnite"), QStringLiteral("EXE=TMajAnaCpt"), QStringLiteral("EXE=TMajColOGCodeTVAExo")});

    EXPECT_EQ(Lignes(QStringLiteral("SELECT CT_DOS_REG FROM CERFA_TVA")), QStringList{QStringLiteral("AST")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE, CPT_NIV_REL, CPT_ANA FROM COMPTE ORDER BY CPT_CODE")),
              (QStringList{QStringLiteral("411AUTRE|1|O"), QStringLiteral("411DUP|2|O"), QStringLiteral("601||N"),
                           QStringLiteral("706||O"), QStringLiteral("900||N")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT ASS_NUM_CPT FROM ASSOCIE ORDER BY ASS_NUM_CPT")),
              (QStringList{QStringLiteral("455"), QStringLiteral("45700000")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT UN_CODE, UN_LIB, UN_MAXQTE FROM UNITE ORDER BY UN_CODE")),
              (QStringList{QStringLiteral("KG|Kilogramme|"), QStringLiteral("L|l|999999")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT TVA_COL_OGBIC03 FROM TVA")), QStringList{QStringLiteral("[8] Exo")});
}

// Every grouping code the accounts use gets its row, named after the code; a grouping already
// there keeps its label.
TEST_F(ParametresCompta, RegroupementsManquants)
{
    Sql(QStringLiteral("DELETE * FROM REGROUPEMENT"));
    Sql(QStringLiteral("INSERT INTO REGROUPEMENT (REG_CODE, REG_LIBELLE) VALUES (\"R1\", \"Ventes\")"));
    for (const char* ligne : {"\"601RG1\", \"R1\"", "\"602RG2\", \"R2\"", "\"603RG2\", \"R2\"", "\"604RG\", \"\""})
        Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_REGROUP_EC) VALUES (%1)").arg(QString::fromLatin1(ligne)));
    MettreAJour({QStringLiteral("EXE=TMajRegroup")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT REG_CODE, REG_LIBELLE FROM REGROUPEMENT ORDER BY REG_CODE")),
              (QStringList{QStringLiteral("R1|Ventes"), QStringLiteral("R2|Regroupement R2")}));
}

} // namespace
