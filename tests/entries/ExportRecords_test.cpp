// The records of an exported entry, read back field by field through the interface import's
// layout and extraction.

#include "U_GenEcrExport.h"
#include "U_IntMelix.h"

#include <gtest/gtest.h>

namespace {

QString ChampRecord(const QString& Enregistrement, const char* Nom)
{
    QString valeur;
    ExtraireChampParNom(Enregistrement, QString::fromLatin1(Nom), COMPTA_ENREG_TYPE_2, valeur, false);
    return valeur;
}

TEcriture Entete()
{
    TEcriture e;
    e.ECR_CODE = CodeExportIN;
    e.ECR_ANNEE = 2024;
    e.ECR_MOIS = 5;
    e.ECR_MON = u'E';
    e.ECR_EXT = true;
    e.ECR_REF = QStringLiteral("REF-1");
    e.JNL_CODE = QStringLiteral("AC");
    e.ECR_GED = QStringLiteral("GED;12");
    return e;
}

TEST(ExportRecords, LigneRelueParLaDisposition)
{
    TLigneEcriture l;
    l.LE_JOUR = 7;
    l.LE_LIB = QStringLiteral("Facture été");
    l.LE_PIECE = QStringLiteral("P0001");
    l.CPT_CODE = QStringLiteral("606100");
    l.LE_CRE_ORG = Currency(-150);
    l.LE_REGL = u'C';
    l.LE_LETP1 = true;
    l.LE_LET = QStringLiteral("AB");
    l.TVA_CODE = QStringLiteral("T20");
    l.LE_QTE = Currency(3);
    l.UN_CODE = QStringLiteral("KG");

    const QString r = EnregistrementLigneIN(Entete(), l, u'2', QStringLiteral("Fournitures"));
    EXPECT_EQ(r.size(), 692);
    EXPECT_EQ(r.left(3), QStringLiteral("200"));
    EXPECT_EQ(ChampRecord(r, "INT_DAT"), QStringLiteral("240507"));
    EXPECT_EQ(ChampRecord(r, "INT_PIE"), QString());
    EXPECT_EQ(ChampRecord(r, "INT_LIB"), QStringLiteral("Facture été"));
    EXPECT_EQ(ChampRecord(r, "INT_CPT"), QStringLiteral("G606100"));
    EXPECT_EQ(ChampRecord(r, "INT_DC"), QStringLiteral("3"));
    EXPECT_EQ(ChampRecord(r, "INT_MT"), QStringLiteral("000000015000"));
    EXPECT_EQ(ChampRecord(r, "INT_REG"), QStringLiteral("C"));
    EXPECT_EQ(ChampRecord(r, "INT_ANO"), QStringLiteral("0"));
    EXPECT_EQ(ChampRecord(r, "INT_INT"), QStringLiteral("Fournitures"));
    EXPECT_EQ(ChampRecord(r, "INT_JAL"), QStringLiteral("AC"));
    EXPECT_EQ(ChampRecord(r, "INT_TJL"), QStringLiteral("2"));
    EXPECT_EQ(ChampRecord(r, "INT_DEVISE"), QStringLiteral("E"));
    EXPECT_EQ(ChampRecord(r, "INT_LP1"), QStringLiteral("*"));
    EXPECT_EQ(ChampRecord(r, "INT_PIE2"), QStringLiteral("P0001"));
    EXPECT_EQ(ChampRecord(r, "INT_REF"), QStringLiteral("REF-1"));
    EXPECT_EQ(ChampRecord(r, "INT_TVA"), QStringLiteral("T20"));
    EXPECT_EQ(ChampRecord(r, "INT_REF32"), QStringLiteral("REF-1"));
    EXPECT_EQ(ChampRecord(r, "INT_EXT"), QStringLiteral("O"));
    EXPECT_EQ(ChampRecord(r, "INT_QTE"), QStringLiteral("000000000300"));
    EXPECT_EQ(ChampRecord(r, "INT_ECR_GED"), QStringLiteral("GED;12"));
    EXPECT_EQ(ChampRecord(r, "INT_PIE3"), QStringLiteral("P0001"));
    EXPECT_EQ(ChampRecord(r, "INT_LIB2"), QStringLiteral("Facture été"));
    EXPECT_EQ(ChampRecord(r, "INT_UNI"), QStringLiteral("KG"));
    EXPECT_EQ(ChampRecord(r, "INT_LET_CODE"), QStringLiteral("AB"));
}

TEST(ExportRecords, TiersSansLettreEtReglementVide)
{
    TLigneEcriture l;
    l.LE_JOUR = 1;
    l.CPT_CODE = QStringLiteral("C0001");
    l.LE_DEB_ORG = Currency(12.5);
    const QString r = EnregistrementLigneIN(Entete(), l, u'O', QString());
    EXPECT_EQ(ChampRecord(r, "INT_CPT"), QStringLiteral("C0001"));
    EXPECT_EQ(ChampRecord(r, "INT_DC"), QStringLiteral("0"));
    EXPECT_EQ(ChampRecord(r, "INT_MT"), QStringLiteral("000000001250"));
    EXPECT_EQ(ChampRecord(r, "INT_ECH"), QStringLiteral("000000"));
    EXPECT_EQ(ChampRecord(r, "INT_REG"), QStringLiteral("00"));
    EXPECT_EQ(ChampRecord(r, "INT_LP1"), QString());
}

TEST(ExportRecords, AnalytiqueRelueParLaDisposition)
{
    TLigneEcriture l;
    l.LE_JOUR = 31;
    TAnalytique a;
    a.ANA_CRE = Currency(40);
    a.ANA_N1 = QStringLiteral("SECTION-LONGUE-01");
    a.ANA_N3 = QStringLiteral("N3");
    const QString r = EnregistrementAnalytiqueIN(Entete(), l, a);
    EXPECT_EQ(r.size(), 516);
    EXPECT_EQ(ChampRecord(r, "INT_DAT"), QStringLiteral("240531"));
    EXPECT_EQ(ChampRecord(r, "INT_CPT"), QStringLiteral("X"));
    EXPECT_EQ(ChampRecord(r, "INT_DC"), QStringLiteral("1"));
    EXPECT_EQ(ChampRecord(r, "INT_MT"), QStringLiteral("000000004000"));
    EXPECT_EQ(ChampRecord(r, "INT_ECH"), QStringLiteral("000000"));
    EXPECT_EQ(ChampRecord(r, "INT_REG"), QStringLiteral("00"));
    EXPECT_EQ(ChampRecord(r, "INT_JAL"), QString());
    EXPECT_EQ(ChampRecord(r, "INT_LONG_ANA1"), QStringLiteral("SECTION-LONGUE-01"));
    EXPECT_EQ(ChampRecord(r, "INT_LONG_ANA2"), QString());
    EXPECT_EQ(ChampRecord(r, "INT_LONG_ANA3"), QStringLiteral("N3"));
}

} // namespace
