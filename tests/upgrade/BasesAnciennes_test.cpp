// The dossier accounting base and the firm's three commons at the oldest versions the delivered
// scripts start from, opened the way the suite opens them: the scripts bring each to the
// structure of a fresh base, and its converted rows equal the dump kept in the tests' data.
#include "DossierMiseAJour.h"

#include "DonneesAnciennes.h"
#include "SchemaBase.h"

#include <QFileInfo>

namespace {

// The dump compared whole with the one kept in the tests' data.
void ComparerAuDump(const QStringList& Dump, const QString& Nom)
{
    EXPECT_EQ(Dump.join(u'\n') + u'\n', LireDump(Nom)) << Nom.toStdString();
}

// The rows of a query, their values joined by "|".
QStringList LignesRequete(TZUBDataBase& Base, const QString& Requete)
{
    QStringList lignes;
    auto requete = ZUBBdd::CreerRequete(Base, Requete, true);
    for (requete->First(); !requete->Eof(); requete->Next()) {
        QStringList valeurs;
        for (int i = 0; i < requete->FieldCount(); ++i)
            valeurs << requete->Fields(i).AsString();
        lignes << valeurs.join(u'|');
    }
    return lignes;
}

// The dump of converted rows: each query on a line of its own after "> ", then its rows.
QStringList Dump(TZUBDataBase& Base, const QStringList& Requetes)
{
    QStringList dump;
    for (const QString& requete : Requetes)
        dump << QStringLiteral("> ") + requete << LignesRequete(Base, requete);
    return dump;
}

class BasesAnciennes : public DossierMiseAJour {
protected:
    // The dossier's accounting file replaced by the generated old base, the delivered script in
    // the test's Base folder.
    void RemplacerParAncienne()
    {
        Compta->Close();
        ASSERT_TRUE(QFile::remove(Fichier));
        ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("anciennes/D_COMPTA.MDB")), Fichier));
        ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("DB_D_COMPTA.ver")),
                                QDir(BaseEssai).filePath(QStringLiteral("DB_D_COMPTA.ver"))));
    }
};

TEST_F(BasesAnciennes, LaBaseLaPlusAncienneFinitCommeUneBaseNeuve)
{
    RemplacerParAncienne();
    {
        TStructureDAO ancienne(Fichier);
        EXPECT_EQ(ancienne.IndiceTable(QStringLiteral("NOTES_COMPTE")), -1);
        ancienne.ExecuteBloc(LignesAnciennes);
    }
    EcrireDetailsAnciens(QFileInfo(Fichier).absolutePath());
    // The statements base the program keeps open, whose labels the report-model steps read.
    // Opened directly: the suite's opening would leave its statements module behind for the next tests.
    TZUBDataBase& plaq = Base(QStringLiteral("DB_C_PLAQMT"));
    plaq.CreerMoteur(TTypeMoteurZUB::SQLite, QDir(RepBase()).filePath(QStringLiteral("C_PLAQMT.DB")));
    plaq.Open();
    InitBDDAvecMiseAJour(Compta, Fichier);
    plaq.Close();
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), 458);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    // Compacted at the end of the last section: the ".AOK" copy holds the file as it stood before,
    // and the compacted file is no larger.
    const QFileInfo copie(QDir(QFileInfo(Fichier).absolutePath()).filePath(QStringLiteral("D_COMPTA.AOK")));
    ASSERT_TRUE(copie.exists());
    EXPECT_LE(QFileInfo(Fichier).size(), copie.size()) << "compactée " << QFileInfo(Fichier).size() << ", copie " << copie.size();
    const QString dump = Dump([&](const QString& Requete) { return Lignes(Requete); }, QFileInfo(Fichier).absolutePath());
    EXPECT_EQ(dump, LireDump(QStringLiteral("D_COMPTA.dump")));
    Compta->Close();
    // Only the differences are shown: each schema has a few thousand lines.
    EXPECT_EQ(DifferencesSchema(Fichier, QDir(RepBase()).filePath(QStringLiteral("D_COMPTA.MDB"))), QString());
}

// The firm's commons at their oldest versions, in place of the firm's files, opened through the
// suite's opening with the delivered scripts.
class BasesAnciennesCommuns : public ContexteCabinet {
protected:
    // The old file put in place, its version rows and old-format rows written, then opened.
    void Ouvrir(TZUBDataBase& Base, const QString& Nom, const QStringList& Lignes)
    {
        const QString fichier = QDir(Commun).filePath(Nom);
        ASSERT_TRUE(QFile::remove(fichier));
        ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("anciennes/") + Nom), fichier));
        if (!Lignes.isEmpty()) {
            TStructureDAO ancienne(fichier);
            ancienne.ExecuteBloc(Lignes);
        }
        InitBDDAvecMiseAJour(&Base, fichier);
    }

    // Differences expected: what a fresh base made by the generator lacks (relations, which
    // structure files do not describe; required flags).
    void ComparerAvecNeuve(TZUBDataBase& Base, const QString& Nom, const QString& Attendues = QString())
    {
        Base.Close();
        EXPECT_EQ(DifferencesSchema(QDir(Commun).filePath(Nom), QDir(RepBase()).filePath(Nom)), Attendues);
    }
};

// Old-format rows of the firm commons: 4-character collaborator and profile codes, a one-letter
// firm code, a right row without firm code, a label holding a double quote, former agricultural
// roots, a profile whose function draws the rights granted since.
const QStringList LignesCommun{
    QStringLiteral("INSERT INTO CABINET (CAB_CODE) VALUES (\"A\")"),
    QStringLiteral("INSERT INTO SECURITE (SECU_CODE, SECU_LIB) VALUES (\"COMP\", \"Comptable\")"),
    QStringLiteral("INSERT INTO SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMP\", \"QGEN\")"),
    QStringLiteral("INSERT INTO COLLABORATEUR (CAB_CODE, COL_CODE, COL_LIB, COL_MDP) VALUES (\"A\", \"ADMI\", \"Administrateur\", NULL)"),
    QStringLiteral("INSERT INTO COLLABORATEUR (CAB_CODE, COL_CODE, COL_LIB, COL_MDP) VALUES (\"A\", \"JEAN\", \"Jean \"\"Le\"\"\", \"clair\")"),
    QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE) VALUES (\"A\", \"DUPONT\")"),
    QStringLiteral("INSERT INTO DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, SECU_CODE, DOS_CODE, CAB_CODE) VALUES (\"JEAN\", \"COMP\", \"DUPONT\", NULL)"),
    QStringLiteral("INSERT INTO RACINE_REFERENCE (PR_CODE, RR_RAC, RR_LIB) VALUES (\"AGR\", \"37\", \"Produits\")"),
    QStringLiteral("INSERT INTO RACINE_REFERENCE (PR_CODE, RR_RAC, RR_LIB) VALUES (\"AGR\", \"207\", \"Fonds\")"),
    QStringLiteral("INSERT INTO RACINE_REFERENCE (PR_CODE, RR_RAC, RR_LIB) VALUES (\"BIC\", \"37\", \"Produits\")"),
    QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (350)")};

// The passwords are left out: scrambling draws a new salt each time.
const QStringList RequetesCommun{
    QStringLiteral("SELECT CAB_CODE, CAB_CODE_1 FROM CABINET ORDER BY CAB_CODE"),
    QStringLiteral("SELECT CAB_CODE, CAB_CODE_1, DOS_CODE FROM DOSSIER ORDER BY CAB_CODE, DOS_CODE"),
    QStringLiteral("SELECT COL_CODE, COL_CODE_4, COL_LIB, CAB_CODE FROM COLLABORATEUR ORDER BY COL_CODE"),
    QStringLiteral("SELECT SECU_CODE, SECU_CODE_4, SECU_LIB FROM SECURITE ORDER BY SECU_CODE"),
    QStringLiteral("SELECT SECU_CODE, FONC_CODE FROM SECURITE_FONCTION ORDER BY SECU_CODE, FONC_CODE"),
    QStringLiteral("SELECT COL_CODE, COL_CODE_4, SECU_CODE, SECU_CODE_4, CAB_CODE, CAB_CODE_1, DOS_CODE FROM DOSSIER_COLLABORATEUR_SECURITE"),
    QStringLiteral("SELECT SOMME FROM CONTROLESECU"),
    QStringLiteral("SELECT PR_CODE, RR_RAC, RR_LIB FROM RACINE_REFERENCE ORDER BY PR_CODE, RR_RAC"),
    QStringLiteral("SELECT PR_CODE, RR_RAC, RR_LIB FROM RACINE_REFERENCE_NPC ORDER BY PR_CODE, RR_RAC")};

// Old-format rows of the accounting commons: one-letter firm codes, the generation date of a
// statement kept as a text, no ceiling of CO2.
const QStringList LignesCompta{
    QStringLiteral("INSERT INTO CABINET_PARAMETRE (CAB_CODE) VALUES (\"A\")"),
    QStringLiteral("INSERT INTO EDI2561 (CAB_CODE, EDI2561_GEN) VALUES (\"A\", \"15/03/2024\")"),
    QStringLiteral("INSERT INTO ZUB_BANQUE (CAB_CODE) VALUES (\"A\")"),
    QStringLiteral("INSERT INTO GEN_EDI_TDFC (CAB_CODE, GET_MILLESIME, GET_NUM) VALUES (\"A\", 2023, 3)"),
    QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (187)")};

const QStringList RequetesCompta{
    QStringLiteral("SELECT CAB_CODE, CAB_CODE_1 FROM CABINET_PARAMETRE ORDER BY CAB_CODE"),
    QStringLiteral("SELECT CAB_CODE, DOS_CODE, YEAR(EDI2561_GEN), MONTH(EDI2561_GEN), DAY(EDI2561_GEN) FROM EDI2561"),
    QStringLiteral("SELECT CAB_CODE FROM ZUB_BANQUE"),
    QStringLiteral("SELECT CAB_CODE, DOS_CODE, GET_MILLESIME, GET_NUM, GET_NIVEAU_ACC, GET_NIVEAU_ACS FROM GEN_EDI_TDFC"),
    QStringLiteral("SELECT YEAR(PLC_DATE), PLC_TX_CO2, PLC_MONTANT FROM PLAFOND_CO2 ORDER BY PLC_DATE, PLC_TX_CO2")};

// The review commons' first version predates the new chart: a firm's row of the former chart.
const QStringList LignesRevision{QStringLiteral("INSERT INTO TF_PARAM (TFP_CHG_AVA, TFP_RAC_CHG) VALUES (\"4486\", \"635\")"),
                                 QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (1)")};

// Each of the fourteen review-tool tables, its rows with their chart flag.
const QStringList RequetesRevision{
    QStringLiteral("SELECT TFP_CHG_AVA, TFP_RAC_CHG, TFP_CHG_PAY, TFP_UTIL_NPC FROM TF_PARAM ORDER BY TFP_CODE"),
    QStringLiteral("SELECT TGAP_PARAM_CHARGE, TGAP_PARAM_APAYER, TGAP_UTIL_NPC FROM TGAP_PARAM"),
    QStringLiteral("SELECT CET_UTIL_NPC FROM CET_PARAM"), QStringLiteral("SELECT CPC_UTIL_NPC FROM CHARGE_PARAM_COMPTE"),
    QStringLiteral("SELECT EPC_UTIL_NPC FROM EMPRUNT_PARAM_COMPTE"), QStringLiteral("SELECT FRAISFI_UTIL_NPC FROM FRAISFI_PARAM"),
    QStringLiteral("SELECT PROVCP_UTIL_NPC FROM PROVCP_CPT"), QStringLiteral("SELECT REM_UTIL_NPC FROM REM_A_PAYER_CPT"),
    QStringLiteral("SELECT RTTCOMP_UTIL_NPC FROM RTTCOMP_CPT"), QStringLiteral("SELECT TVTS_UTIL_NPC FROM TVTS_PARAM"),
    QStringLiteral("SELECT VP_UTIL_NPC FROM VMP_PARAM"), QStringLiteral("SELECT SPC_UTIL_NPC FROM SUB_PARAM_COMPTE"),
    QStringLiteral("SELECT TIC_UTIL_NPC FROM TIC_PARAM"), QStringLiteral("SELECT TVVI_UTIL_NPC FROM TVVI_PARAM")};

TEST_F(BasesAnciennesCommuns, LesCommunsLesPlusAnciensFinissentCommeDesBasesNeuves)
{
    TZUBDataBase& communs = Base(QStringLiteral("DB_C_COMMUN"));
    Ouvrir(communs, QStringLiteral("C_COMMUN.MDB"), LignesCommun);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_C_COMMUN"), QString()), 352);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    ComparerAuDump(Dump(communs, RequetesCommun), QStringLiteral("C_COMMUN.dump"));
    ComparerAvecNeuve(communs, QStringLiteral("C_COMMUN.MDB"),
                      QStringLiteral("+ relation CABINETDOSSIER CABINET DOSSIER CAB_CODE=CAB_CODE\n"
                                     "+ relation COLLABORATEURDOSSIER_COLLABORATEUR_SECURITE COLLABORATEUR "
                                     "DOSSIER_COLLABORATEUR_SECURITE COL_CODE=COL_CODE\n"
                                     "+ relation SECURITEDOSSIER_COLLABORATEUR_SECURITE SECURITE DOSSIER_COLLABORATEUR_SECURITE "
                                     "SECU_CODE=SECU_CODE\n"
                                     "+ relation SECURITESECURITE_FONCTION SECURITE SECURITE_FONCTION SECU_CODE=SECU_CODE"));
}

TEST_F(BasesAnciennesCommuns, LesCommunsComptablesLesPlusAnciensFinissentCommeUneBaseNeuve)
{
    TZUBDataBase& compta = Base(QStringLiteral("DB_C_COMPTA"));
    Ouvrir(compta, QStringLiteral("C_COMPTA.MDB"), LignesCompta);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_C_COMPTA"), QString()), 191);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    ComparerAuDump(Dump(compta, RequetesCompta), QStringLiteral("C_COMPTA.dump"));
    // The ceilings' rate, part of their key, is made required by its step as the structure file
    // says; the generator of fresh bases applies no required flag.
    ComparerAvecNeuve(compta, QStringLiteral("C_COMPTA.MDB"),
                      QStringLiteral("- PLAFOND_CO2.PLC_TX_CO2 INTEGER [] 0 1\n+ PLAFOND_CO2.PLC_TX_CO2 INTEGER [] 1 1"));
}

TEST_F(BasesAnciennesCommuns, LesCommunsDeRevisionLesPlusAnciensFinissentCommeUneBaseNeuve)
{
    TZUBDataBase& revision = Base(QStringLiteral("DB_C_REVISION"));
    Ouvrir(revision, QStringLiteral("C_REVISION.MDB"), LignesRevision);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_C_REVISION"), QString()), 2);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    ComparerAuDump(Dump(revision, RequetesRevision), QStringLiteral("C_REVISION.dump"));
    ComparerAvecNeuve(revision, QStringLiteral("C_REVISION.MDB"));
}

} // namespace
