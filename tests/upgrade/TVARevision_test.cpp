// The VAT and review-base steps: VAT-return boxes renumbered, the VAT due day, the VAT
// reconciliation rows of the review base rebuilt and dated from the accounting dates.
#include "DossierMiseAJour.h"
#include "SchemaBase.h"

namespace {

class TVARevision : public DossierMiseAJour {
protected:
    void SetUp() override
    {
        DossierMiseAJour::SetUp();
        Revision = &Base(QStringLiteral("DB_D_REVISION"));
    }

    QStringList LignesRevision(const QString& Requete)
    {
        QStringList lignes;
        auto requete = ZUBBdd::CreerRequete(*Revision, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next()) {
            QStringList valeurs;
            for (int i = 0; i < requete->FieldCount(); ++i)
                valeurs << requete->Fields(i).AsString();
            lignes << valeurs.join(u'|');
        }
        return lignes;
    }

    // The firm's catalogue of reconciliation lines: 30 dated at the end of the first exercise,
    // 31 at the revision date, 32 not concerned by the dates.
    void Catalogue()
    {
        TZUBDataBase& commun = Base(QStringLiteral("DB_C_REVISION"));
        InitBDD(&commun, QDir(Commun).filePath(QStringLiteral("C_REVISION.MDB")), false);
        ZUBBdd::ExecuterSQL(commun, QStringLiteral("DELETE * FROM RAPPROCHEMENT_TVA"));
        for (const char* ligne : {"30, \"A\", \"T\", \"D\", \"+\", \"D\"", "31, \"A\", \"T\", \"F\", \"+\", \"D\"",
                                  "32, \"B\", \"T\", \"F\", \"+\", \"\""})
            ZUBBdd::ExecuterSQL(commun, QStringLiteral("INSERT INTO RAPPROCHEMENT_TVA (RT_CODE, RT_ASSISTANT, RT_TYPE_RAPP, RT_DEB_FIN, "
                                                       "RT_SIGNE, RT_COL_DED) VALUES (%1)")
                                            .arg(QString::fromLatin1(ligne)));
        commun.Close();
    }

    void AnciensRapprochements()
    {
        InitBDD(Revision, QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_REVISION.MDB")), false);
        ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("DELETE * FROM RAPPROCHEMENT_TVA"));
        for (const char* ligne : {"\"A\", \"T\", \"D\", \"+\", 12.5", "\"A\", \"T\", \"F\", \"+\", 7"})
            ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("INSERT INTO RAPPROCHEMENT_TVA_OLD (RT_ASSISTANT, RT_TYPE_RAPP, RT_DEB_FIN, "
                                                          "RT_SIGNE, RT_TX1) VALUES (%1)")
                                               .arg(QString::fromLatin1(ligne)));
        ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("INSERT INTO TVTS (TVTS_GENRE, TVTS_DATE_PREMIER, TVTS_WLTP) VALUES (\"VP\", #2021-05-01#, FALSE)"));
        ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("INSERT INTO TVTS (TVTS_GENRE, TVTS_DATE_PREMIER, TVTS_WLTP) VALUES (\"VP\", #2019-05-01#, FALSE)"));
    }

    TZUBDataBase* Revision = nullptr;
};

TEST_F(TVARevision, LesCasesDeTVASontRenumeroteesEtLeJourDEcheanceRepris)
{
    for (const char* ligne : {"\"A\", \"37\"", "\"B\", \"43\"", "\"C\", \"8A\"", "\"D\", \"99\""})
        Sql(QStringLiteral("INSERT INTO TVA (TVA_CODE, TVA_CA3_COL) VALUES (%1)").arg(QString::fromLatin1(ligne)));
    Sql(QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_CA3) VALUES (\"445\", \"TVA\", \"3A\")"));
    Sql(QStringLiteral("INSERT INTO LIGNE_CERFA_TVA (CT_CODE, LCT_REF, LCT_TEXTE) VALUES (1, \"JOUR\", \"18\")"));
    Sql(QStringLiteral("INSERT INTO LIGNE_CERFA_TVA (CT_CODE, LCT_REF, LCT_TEXTE) VALUES (2, \"JOUR\", \"20\")"));
    SqlCommun(QStringLiteral("UPDATE DOSSIER SET DOS_JOUR_ECHEANCE_TVA = NULL"));
    MettreAJour({QStringLiteral("EXE=TMajTVA2022Ca3"), QStringLiteral("EXE=TMajTVA2023Ca3"), QStringLiteral("EXE=TMajJourEcheanceTVA")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT TVA_CODE, TVA_CA3_COL FROM TVA ORDER BY TVA_CODE")),
              (QStringList{QStringLiteral("A|13"), QStringLiteral("B|13"), QStringLiteral("C|P1"), QStringLiteral("D|99")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CA3 FROM COMPTE WHERE CPT_CODE = \"445\"")), QStringList{QStringLiteral("B3")});
    auto jour = ZUBBdd::CreerRequete(*Communs, QStringLiteral("SELECT DOS_JOUR_ECHEANCE_TVA FROM DOSSIER"), true);
    EXPECT_EQ(jour->Fields(0).AsString(), QStringLiteral("20"));
}

TEST_F(TVARevision, LesRapprochementsSontRefaitsEtDatesDepuisLaCompta)
{
    Catalogue();
    AnciensRapprochements();
    if (Lignes(QStringLiteral("SELECT PAR_CODE FROM PARAMETRE_COMPTA")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_LONG_CPT) VALUES (0)"));
    Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_FIN_EX1 = #2024-12-31#, PAR_REV_DATE = #2025-03-31#"));
    Compta->Close();
    MettreAJourRevision(*Revision, {QStringLiteral("EXE=TRecupererRapprochementTVA"), QStringLiteral("EXE=TMajDateRevORITVADecaiss"),
                                    QStringLiteral("EXE=TMajTVS2020")});
    EXPECT_EQ(LignesRevision(QStringLiteral("SELECT RT_CODE, YEAR(RT_DATE_REVISION), MONTH(RT_DATE_REVISION), RT_TX1 FROM "
                                            "RAPPROCHEMENT_TVA WHERE RT_CODE <= 32 ORDER BY RT_CODE")),
              (QStringList{QStringLiteral("29|||"), QStringLiteral("30|2024|12|12,5"), QStringLiteral("31|2025|3|7"),
                           QStringLiteral("32|||")}));
    EXPECT_EQ(LignesRevision(QStringLiteral("SELECT COUNT(*) FROM RAPPROCHEMENT_TVA")), QStringList{QStringLiteral("22")});
    EXPECT_EQ(LignesRevision(QStringLiteral("SELECT YEAR(TVTS_DATE_PREMIER), TVTS_WLTP FROM TVTS ORDER BY TVTS_DATE_PREMIER")),
              (QStringList{QStringLiteral("2019|False"), QStringLiteral("2021|True")}));
}

// A review base at the oldest version its script starts from, before the reconciliation rows were
// keyed on the firm's catalogue: opened through the delivered script, its old rows are converted
// and it ends with the structure of a fresh base.
TEST_F(TVARevision, LaBaseDeRevisionLaPlusAncienneFinitCommeUneBaseNeuve)
{
    Catalogue();
    if (Lignes(QStringLiteral("SELECT PAR_CODE FROM PARAMETRE_COMPTA")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_LONG_CPT) VALUES (0)"));
    Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_FIN_EX1 = #2024-12-31#, PAR_REV_DATE = #2025-03-31#"));
    Compta->Close();
    const QString fichier = QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_REVISION.MDB"));
    Revision->Close();
    ASSERT_TRUE(QFile::remove(fichier));
    ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("anciennes/D_REVISION.MDB")), fichier));
    ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("DB_D_REVISION.ver")),
                            QDir(BaseEssai).filePath(QStringLiteral("DB_D_REVISION.ver"))));
    {
        TStructureDAO ancienne(fichier);
        EXPECT_EQ(ancienne.IndiceTable(QStringLiteral("RAPPROCHEMENT_TVA")), -1);
        QStringList lignes;
        for (const char* ligne : {"\"A\", \"T\", \"D\", \"+\", 12.5", "\"A\", \"T\", \"F\", \"+\", 7"})
            lignes << QStringLiteral("INSERT INTO RAPPROCHEMENT_TVA_OLD (RT_ASSISTANT, RT_TYPE_RAPP, RT_DEB_FIN, RT_SIGNE, RT_TX1) VALUES (%1)")
                          .arg(QString::fromLatin1(ligne));
        lignes << QStringLiteral("INSERT INTO TVTS (TVTS_GENRE, TVTS_DATE_PREMIER, TVTS_WLTP) VALUES (\"VP\", #2021-05-01#, FALSE)");
        // Form rows keyed by a number, as the code columns were typed before they became texts.
        for (const char* table : {"TVTS_CERFA (TVTS_CODE, TVTS_TXT)", "DAS2_CERFA (DAS2_CODE, DAS2_TXT)",
                                  "CFE_1447 (CFE_CODE, CFE_TEXTE)", "CFE_1327 (CFE_CODE, CFE_TEXTE)"})
            lignes << QStringLiteral("INSERT INTO %1 VALUES (7, \"texte 7\")").arg(QString::fromLatin1(table));
        ancienne.ExecuteBloc(lignes);
    }
    InitBDDAvecMiseAJour(Revision, fichier);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_REVISION"), QString()), 233);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    EXPECT_EQ(LignesRevision(QStringLiteral("SELECT RT_CODE, YEAR(RT_DATE_REVISION), MONTH(RT_DATE_REVISION), RT_TX1 FROM "
                                            "RAPPROCHEMENT_TVA WHERE RT_CODE BETWEEN 30 AND 32 ORDER BY RT_CODE")),
              (QStringList{QStringLiteral("30|2024|12|12,5"), QStringLiteral("31|2025|3|7"), QStringLiteral("32|||")}));
    EXPECT_EQ(LignesRevision(QStringLiteral("SELECT TVTS_WLTP FROM TVTS")), QStringList{QStringLiteral("True")});
    // The old numbers are kept as their text, beside which the codes the declarations read fit.
    for (const char* requete : {"SELECT TVTS_CODE, TVTS_TXT FROM TVTS_CERFA", "SELECT DAS2_CODE, DAS2_TXT FROM DAS2_CERFA",
                                "SELECT CFE_CODE, CFE_TEXTE FROM CFE_1447", "SELECT CFE_CODE, CFE_TEXTE FROM CFE_1327"})
        EXPECT_EQ(LignesRevision(QString::fromLatin1(requete)), QStringList{QStringLiteral("7|texte 7")}) << requete;
    ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("INSERT INTO TVTS_CERFA (TVTS_CODE, TVTS_TXT) VALUES (\"TV_FAIT_LE\", \"15/10/2024\")"));
    Revision->Close();
    EXPECT_EQ(DifferencesSchema(fichier, QDir(RepBase()).filePath(QStringLiteral("D_REVISION.MDB"))), QString());
}

// A form table whose rows cannot go back under the new key (two rows of one code in a table that
// lost its key) fails after the table was dropped: the step is counted as failed and every table
// keeps its rows where they were, none left behind in a TMP_ copy.
TEST_F(TVARevision, UnCodeDeFormulaireEnDoubleLaisseLesTablesIntactes)
{
    MettreAJourRevision(*Revision,
                        {QStringLiteral("SQL=DROP TABLE TVTS_CERFA"),
                         QStringLiteral("SQL=CREATE TABLE TVTS_CERFA (TVTS_CODE LONG, TVTS_TXT MEMO)"),
                         QStringLiteral("SQL=INSERT INTO TVTS_CERFA (TVTS_CODE, TVTS_TXT) VALUES (7, \"premier\")"),
                         QStringLiteral("SQL=INSERT INTO TVTS_CERFA (TVTS_CODE, TVTS_TXT) VALUES (7, \"second\")"),
                         QStringLiteral("SQL=INSERT INTO DAS2_CERFA (DAS2_CODE, DAS2_TXT) VALUES (\"D2_FAIT_LE\", \"garde\")")});
    Revision->Close();
    MettreAJourRevision(*Revision, {QStringLiteral("EXE=TMajCodesFormulairesTexte")}, 1);
    EXPECT_EQ(LignesRevision(QStringLiteral("SELECT TVTS_CODE, TVTS_TXT FROM TVTS_CERFA ORDER BY TVTS_TXT")),
              (QStringList{QStringLiteral("7|premier"), QStringLiteral("7|second")}));
    EXPECT_EQ(LignesRevision(QStringLiteral("SELECT DAS2_CODE, DAS2_TXT FROM DAS2_CERFA WHERE DAS2_CODE = \"D2_FAIT_LE\"")),
              QStringList{QStringLiteral("D2_FAIT_LE|garde")});
    Revision->Close();
    TStructureDAO base(QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_REVISION.MDB")));
    for (const char* table : {"TMP_TVTS_CERFA", "TMP_DAS2_CERFA", "TMP_CFE_1447", "TMP_CFE_1327"})
        EXPECT_EQ(base.IndiceTable(QString::fromLatin1(table)), -1) << table;
}

// Without the accounting dates both steps that read them stop, with no window (an unattended run
// would wait on it) and writing no zero date: no row is rebuilt, and a row waiting for its date
// keeps none.
TEST_F(TVARevision, SansDatesComptablesAucunRapprochementNEstDate)
{
    Catalogue();
    AnciensRapprochements();
    ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("INSERT INTO RAPPROCHEMENT_TVA (RT_CODE) VALUES (31)"));
    Sql(QStringLiteral("DROP TABLE PARAMETRE_COMPTA"));
    Compta->Close();
    MettreAJourRevision(*Revision, {QStringLiteral("EXE=TRecupererRapprochementTVA"), QStringLiteral("EXE=TMajDateRevORITVADecaiss")}, 2);
    EXPECT_TRUE(Scenario->Dialogues().empty());
    EXPECT_EQ(LignesRevision(QStringLiteral("SELECT RT_CODE, RT_DATE_REVISION FROM RAPPROCHEMENT_TVA")), QStringList{QStringLiteral("31|")});
}

// The group turnovers of the CVAE review table are reset for the years the exercise's end has
// gone past: none up to 2015, the first from 2016, all three from 2018.
TEST_F(TVARevision, LesChiffresDAffairesDeGroupeDeLaCVAESuiventLaFinDExercice)
{
    const struct {
        const char* Fin;
        const char* Attendu;
    } cas[] = {{"#2015-12-31#", "100|200|300"}, {"#2016-12-31#", "0|200|300"}, {"#2017-06-30#", "0|0|300"}, {"#2018-12-31#", "0|0|0"}};
    for (const auto& c : cas) {
        SqlCommun(QStringLiteral("UPDATE DOSSIER SET DOS_FIN_EX0 = %1 WHERE DOS_CODE = \"DUPONT\"").arg(QString::fromLatin1(c.Fin)));
        InitBDD(Revision, QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_REVISION.MDB")), false);
        ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("DELETE * FROM CET_CVAE"));
        ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("INSERT INTO CET_CVAE (CVAE_CAGR_N1, CVAE_CAGR_N2, CVAE_CAGR_N3) VALUES (\"100\", \"200\", \"300\")"));
        MettreAJourRevision(*Revision, {QStringLiteral("EXE=TMajCVAEInitMtGroupe")});
        EXPECT_EQ(LignesRevision(QStringLiteral("SELECT CVAE_CAGR_N1, CVAE_CAGR_N2, CVAE_CAGR_N3 FROM CET_CVAE")),
                  QStringList{QString::fromLatin1(c.Attendu)})
            << c.Fin;
    }
}

// Amounts of the fees declaration reset for the entry lines of payees booked to class-6 accounts,
// kept for payees marked "C", those of class 4, and details without entry line.
TEST_F(TVARevision, LesMontantsDAS2DesTiersEnClasse6SontRemisAZero)
{
    Sql(QStringLiteral("INSERT INTO TIERS (TIER_CODE, CPT_CODE) VALUES (1, \"622600\")"));
    Sql(QStringLiteral("INSERT INTO TIERS (TIER_CODE, CPT_CODE) VALUES (2, \"401000\")"));
    Sql(QStringLiteral("INSERT INTO TIERS (TIER_CODE, CPT_CODE) VALUES (3, \"622700\")"));
    Compta->Close();
    InitBDD(Revision, QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_REVISION.MDB")), false);
    const auto revision = [&](const QString& Requete) { ZUBBdd::ExecuterSQL(*Revision, Requete); };
    revision(QStringLiteral("INSERT INTO DAS2 (TIER_CODE, TIER_COM) VALUES (1, \"\")"));
    revision(QStringLiteral("INSERT INTO DAS2 (TIER_CODE, TIER_COM) VALUES (2, \"\")"));
    revision(QStringLiteral("INSERT INTO DAS2 (TIER_CODE, TIER_COM) VALUES (3, \"C\")"));
    for (const char* ligne : {"1, 10, 0, 100", "1, 0, 0, 50", "2, 11, 0, 70", "3, 12, 0, 30"})
        revision(QStringLiteral("INSERT INTO DAS2_DETAIL (TIER_CODE, LE_CODE, HLE_CODE, DAS2_D_MT) VALUES (%1)").arg(QString::fromLatin1(ligne)));
    MettreAJourRevision(*Revision, {QStringLiteral("EXE=TMajReinitCpt6DAS2")});
    EXPECT_EQ(LignesRevision(QStringLiteral("SELECT TIER_CODE, LE_CODE, DAS2_D_MT FROM DAS2_DETAIL ORDER BY TIER_CODE, LE_CODE")),
              (QStringList{QStringLiteral("1|0|50"), QStringLiteral("1|10|0"), QStringLiteral("2|11|70"), QStringLiteral("3|12|30")}));
}

// The WL2 amount goes into the corporate-tax statement once, with the form's name as it is
// written (two trailing blanks); an amount of zero adds nothing, and a statement that has the line
// keeps it. A review base whose IS_ETAT is a number gets no line cut to "2058": the step fails.
TEST_F(TVARevision, LeMontantWL2EstRepriseUneFoisDansLImpotSurLesSocietes)
{
    Sql(QStringLiteral("DELETE * FROM EXTRA_COMPTABLE WHERE EC_CODE = \"BIC_2058A_WL2\""));
    Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_V0) VALUES (\"BIC_2058A_WL2\", 1234.5)"));
    const QString requete = QStringLiteral("SELECT IS_REF, IS_ETAT, IS_LIB, IS_MT_SAIS, LEN(IS_ETAT) FROM IMPOT_SOCIETE");
    // Read back right-trimmed, as every text of a file base; its stored length shows the blanks.
    const QString ligneWL2 = QStringLiteral("WL2|2058-A|Ligne reprise de l'extracomptable|1234,5|8");
    // The form name as a number, as review bases had it before it became a text.
    MettreAJourRevision(*Revision,
                        {QStringLiteral("SQL=DROP TABLE IMPOT_SOCIETE"),
                         QStringLiteral("SQL=CREATE TABLE IMPOT_SOCIETE (IS_REF TEXT(50) NOT NULL PRIMARY KEY, IS_ETAT LONG, "
                                        "IS_LIB TEXT(50), IS_MT_SAIS CURRENCY)"),
                         QStringLiteral("EXE=TMajExtraComptableWL2")},
                        1);
    EXPECT_TRUE(LignesRevision(requete).isEmpty());
    EXPECT_TRUE(Rapport().contains(QStringLiteral("ne peut recevoir le nom d'état"))) << Rapport().toStdString();

    ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("DROP TABLE IMPOT_SOCIETE"));
    ZUBBdd::ExecuterSQL(*Revision, QStringLiteral("CREATE TABLE IMPOT_SOCIETE (IS_REF TEXT(50) NOT NULL PRIMARY KEY, IS_ETAT TEXT(10), "
                                                  "IS_LIB TEXT(50), IS_MT_SAIS CURRENCY)"));
    Revision->Close();
    // A fresh error report for the runs that must not fail.
    ZUBLog::Finaliser();
    QFile::remove(Racine.filePath(QStringLiteral("rapport.rpt")));
    ZUBLog::Initialiser();
    ASSERT_TRUE(ZUBLog::CreerFichierLog(Racine.path(), QStringLiteral("rapport.rpt"), true));
    const struct {
        const char* Montant;
        QStringList Attendu;
    } cas[] = {{"0", {}}, {"1234.5", {ligneWL2}}, {"99", {ligneWL2}}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Montant);
        Sql(QStringLiteral("UPDATE EXTRA_COMPTABLE SET EC_V0 = %1 WHERE EC_CODE = \"BIC_2058A_WL2\"").arg(QString::fromLatin1(c.Montant)));
        MettreAJourRevision(*Revision, {QStringLiteral("EXE=TMajExtraComptableWL2")});
        EXPECT_EQ(LignesRevision(requete), c.Attendu);
        Revision->Close();
    }
}

} // namespace
