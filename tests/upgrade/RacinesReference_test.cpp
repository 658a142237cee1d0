// The reference chart roots of the firm commons: agricultural roots relabelled, removed and
// added, and the roots of every chart but BIC copied into the new chart's table.
#include "CommunMiseAJour.h"

namespace {

class RacinesReference : public CommunMiseAJour {
protected:
    void SetUp() override
    {
        CommunMiseAJour::SetUp();
        Sql(QStringLiteral("DELETE * FROM RACINE_REFERENCE"));
        Sql(QStringLiteral("DELETE * FROM RACINE_REFERENCE_NPC"));
    }

    void Ajouter(const char* Table, const char* Plan, const char* Rac, const char* Lib)
    {
        Sql(QStringLiteral("INSERT INTO %1 (PR_CODE, RR_RAC, RR_LIB) VALUES (\"%2\", \"%3\", \"%4\")")
                .arg(QString::fromLatin1(Table), QString::fromLatin1(Plan), QString::fromLatin1(Rac), QString::fromUtf8(Lib)));
    }
};

TEST_F(RacinesReference, LesRacinesAgricolesSontRefaitesEtCopieesPourLeNouveauPlan)
{
    Ajouter("RACINE_REFERENCE", "AGR", "37", "Produits");
    Ajouter("RACINE_REFERENCE", "AGR", "35", "Libellé du cabinet");
    Ajouter("RACINE_REFERENCE", "BIC", "37", "Produits");
    Ajouter("RACINE_REFERENCE", "AGR", "207", "Fonds");
    Ajouter("RACINE_REFERENCE", "AGR", "708", "Produits activités annexex");
    Ajouter("RACINE_REFERENCE", "BNC", "706", "Honoraires");
    Ajouter("RACINE_REFERENCE_NPC", "AGR", "708", "Déjà copiée");
    MettreAJour({QStringLiteral("EXE=TMajRacineRefAGR"), QStringLiteral("EXE=TMajRacineReferenceNPC")});

    const auto libelle = [&](const char* Table, const char* Plan, const char* Rac) {
        return Lignes(QStringLiteral("SELECT RR_LIB FROM %1 WHERE PR_CODE = \"%2\" AND RR_RAC = \"%3\"")
                          .arg(QString::fromLatin1(Table), QString::fromLatin1(Plan), QString::fromLatin1(Rac)))
            .join(u',');
    };
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "37"), QStringLiteral("Stocks de marchandises"));
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "35"), QStringLiteral("Libellé du cabinet"));
    EXPECT_EQ(libelle("RACINE_REFERENCE", "BIC", "37"), QStringLiteral("Produits"));
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "708"), QStringLiteral("Produits activités annexes"));
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "207"), QString());
    EXPECT_EQ(libelle("RACINE_REFERENCE", "AGR", "2071"), QStringLiteral("Fonds agricole résiduel"));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM RACINE_REFERENCE WHERE PR_CODE = \"AGR\"")), QStringList{QStringLiteral("37")});
    // Every non-BIC root once, the one already there kept as it was.
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM RACINE_REFERENCE_NPC")), QStringList{QStringLiteral("38")});
    EXPECT_EQ(libelle("RACINE_REFERENCE_NPC", "AGR", "708"), QStringLiteral("Déjà copiée"));
    EXPECT_EQ(libelle("RACINE_REFERENCE_NPC", "BNC", "706"), QStringLiteral("Honoraires"));
    EXPECT_EQ(libelle("RACINE_REFERENCE_NPC", "BIC", "37"), QString());
}

// The review-tool rows of the new chart: made from the firm's row of the former chart (texts with a
// double quote, a Jet boolean, integers and amounts copied), fixed accounts set, and made from
// nothing where the firm has no row. A second run leaves one row of the new chart per table.
TEST_F(RacinesReference, LesParametresDesOutilsDeRevisionOntLeurLigneNPC)
{
    TZUBDataBase& revision = Base(QStringLiteral("DB_C_REVISION"));
    const QString fichier = QDir(Commun).filePath(QStringLiteral("C_REVISION.MDB"));
    InitBDD(&revision, fichier, false);
    const auto executer = [&](const QString& Requete) { ZUBBdd::ExecuterSQL(revision, Requete); };
    const auto lignes = [&](const QString& Requete) {
        QStringList resultat;
        auto requete = ZUBBdd::CreerRequete(revision, Requete, true);
        for (requete->First(); !requete->Eof(); requete->Next()) {
            QStringList valeurs;
            for (int i = 0; i < requete->FieldCount(); ++i)
                valeurs << requete->Fields(i).AsString();
            resultat << valeurs.join(u'|');
        }
        return resultat;
    };
    for (const char* table : {"EMPRUNT_PARAM_COMPTE", "TF_PARAM", "CET_PARAM", "FRAISFI_PARAM"})
        executer(QStringLiteral("DELETE * FROM %1").arg(QString::fromLatin1(table)));
    executer(QStringLiteral("INSERT INTO EMPRUNT_PARAM_COMPTE (EPC_EMP_ETAB_CREDIT, EPC_CCA, EPC_UTIL_CPT_EMP, EPC_UTIL_NPC) "
                            "VALUES (\"164\", \"Compte \"\"courant\"\"\", TRUE, FALSE)"));
    executer(QStringLiteral("INSERT INTO CET_PARAM (CET_PARAM_IMPOT_TP, CET_TAUX_PLAF, CET_UTIL_NPC) VALUES (\"635\", 1.5, FALSE)"));
    executer(QStringLiteral("INSERT INTO FRAISFI_PARAM (FRAISFI_EXPL_RAC, FRAISFI_EXPL_TYP, FRAISFI_UTIL_NPC) VALUES (\"661\", 2, FALSE)"));
    for (int passage = 0; passage < 2; ++passage) {
        MettreAJourBase(revision, fichier, QStringLiteral("C_REVISION"), {QStringLiteral("EXE=TMajORI_NPC")});
        EXPECT_EQ(lignes(QStringLiteral("SELECT EPC_EMP_ETAB_CREDIT, EPC_CCA, EPC_UTIL_CPT_EMP, EPC_INT_ETAB_CREDIT, EPC_COM_ETAB_AUTRE "
                                        "FROM EMPRUNT_PARAM_COMPTE WHERE EPC_UTIL_NPC = TRUE")),
                  QStringList{QStringLiteral("164|Compte \"courant\"|True|1648|16882")});
        EXPECT_EQ(lignes(QStringLiteral("SELECT TFP_CHG_AVA, TFP_CHG_PAY FROM TF_PARAM WHERE TFP_UTIL_NPC = TRUE")), QStringList{QStringLiteral("|44812")});
        EXPECT_EQ(lignes(QStringLiteral("SELECT CET_PARAM_IMPOT_TP, CET_TAUX_PLAF, CET_PARAM_DEGREV_IMPOT FROM CET_PARAM WHERE CET_UTIL_NPC = TRUE")),
                  QStringList{QStringLiteral("635|1,5|7584")});
        EXPECT_EQ(lignes(QStringLiteral("SELECT FRAISFI_EXPL_RAC, FRAISFI_EXPL_TYP, FRAISFI_BANQ_RAC FROM FRAISFI_PARAM WHERE FRAISFI_UTIL_NPC = TRUE")),
                  QStringList{QStringLiteral("661|2|512")});
        const auto Drapeau = [](const char* Table) {
            return QString::fromLatin1(Table).section(u'_', 0, 0).replace(QStringLiteral("VMP"), QStringLiteral("VP")) + QStringLiteral("_UTIL_NPC");
        };
        for (const char* table : {"VMP_PARAM", "TGAP_PARAM", "TVVI_PARAM", "TIC_PARAM"})
            EXPECT_EQ(lignes(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = TRUE").arg(QString::fromLatin1(table), Drapeau(table))),
                      QStringList{QStringLiteral("1")})
                << table;
        EXPECT_EQ(lignes(QStringLiteral("SELECT COUNT(*) FROM SUB_PARAM_COMPTE WHERE SPC_UTIL_NPC = TRUE AND SPC_QUOTE_PART = \"747\"")),
                  QStringList{QStringLiteral("1")});
    }
    EXPECT_EQ(lignes(QStringLiteral("SELECT COUNT(*) FROM EMPRUNT_PARAM_COMPTE")), QStringList{QStringLiteral("2")});
}

} // namespace
