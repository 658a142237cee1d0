// A dossier accounting base at the oldest version the delivered script starts from, opened the
// way the suite opens it: the script brings it to the structure of a fresh base, its rows converted.
#include "DossierMiseAJour.h"

#include "DonneesAnciennes.h"
#include "SchemaBase.h"

#include <QFileInfo>

namespace {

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
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), 453);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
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

    QStringList Valeurs(TZUBDataBase& Base, const QString& Requete)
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

    // Differences expected: what a fresh base made by the generator lacks (relations, which
    // structure files do not describe; required flags).
    void ComparerAvecNeuve(TZUBDataBase& Base, const QString& Nom, const QString& Attendues = QString())
    {
        Base.Close();
        EXPECT_EQ(DifferencesSchema(QDir(Commun).filePath(Nom), QDir(RepBase()).filePath(Nom)), Attendues);
    }
};

TEST_F(BasesAnciennesCommuns, LesCommunsLesPlusAnciensFinissentCommeDesBasesNeuves)
{
    TZUBDataBase& communs = Base(QStringLiteral("DB_C_COMMUN"));
    Ouvrir(communs, QStringLiteral("C_COMMUN.MDB"),
           LignesAnciennesCommun);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_C_COMMUN"), QString()), 352);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    const QStringList collaborateurs = Valeurs(communs, QStringLiteral("SELECT COL_CODE, COL_CODE_4, COL_LIB FROM COLLABORATEUR ORDER BY COL_CODE"));
    EXPECT_EQ(collaborateurs, (QStringList{QStringLiteral("ADMIN|ADMI|Administrateur"), QStringLiteral("JEAN|JEAN|Jean \"Le\"")}));
    EXPECT_EQ(Valeurs(communs, QStringLiteral("SELECT COL_CODE, SECU_CODE, CAB_CODE, DOS_CODE FROM DOSSIER_COLLABORATEUR_SECURITE")),
              QStringList{QStringLiteral("JEAN|COMP|A|DUPONT")});
    EXPECT_EQ(Valeurs(communs, QStringLiteral("SELECT PR_CODE, RR_RAC, RR_LIB FROM RACINE_REFERENCE WHERE RR_RAC = \"37\" ORDER BY PR_CODE")),
              (QStringList{QStringLiteral("AGR|37|Stocks de marchandises"), QStringLiteral("BIC|37|Produits")}));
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
    Ouvrir(compta, QStringLiteral("C_COMPTA.MDB"),
           LignesAnciennesCompta);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_C_COMPTA"), QString()), 189);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    EXPECT_EQ(Valeurs(compta, QStringLiteral("SELECT CAB_CODE, CAB_CODE_1 FROM CABINET_PARAMETRE")), QStringList{QStringLiteral("A|A")});
    EXPECT_EQ(Valeurs(compta, QStringLiteral("SELECT CAB_CODE, EDI2561_GEN FROM EDI2561")), QStringList{QStringLiteral("A|17/05/2023")});
    EXPECT_EQ(Valeurs(compta, QStringLiteral("SELECT CAB_CODE FROM ZUB_BANQUE")), QStringList{QStringLiteral("A")});
    // Four ceilings a year under the key widened to the rate.
    EXPECT_EQ(Valeurs(compta, QStringLiteral("SELECT COUNT(*) FROM PLAFOND_CO2")), QStringList{QStringLiteral("20")});
    // The ceilings' rate, part of their key, is made required by its step as the structure file
    // says; the generator of fresh bases applies no required flag.
    ComparerAvecNeuve(compta, QStringLiteral("C_COMPTA.MDB"),
                      QStringLiteral("- PLAFOND_CO2.PLC_TX_CO2 INTEGER [] 0 1\n+ PLAFOND_CO2.PLC_TX_CO2 INTEGER [] 1 1"));
}

// The review commons' first version predates the new chart.
TEST_F(BasesAnciennesCommuns, LesCommunsDeRevisionLesPlusAnciensFinissentCommeUneBaseNeuve)
{
    TZUBDataBase& revision = Base(QStringLiteral("DB_C_REVISION"));
    Ouvrir(revision, QStringLiteral("C_REVISION.MDB"),
           LignesAnciennesRevision);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_C_REVISION"), QString()), 2);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    // The firm's row kept for the former chart, its variant for the new chart made beside it; a
    // table the old base lacked gets its variant from empty settings.
    EXPECT_EQ(Valeurs(revision, QStringLiteral("SELECT TFP_CHG_AVA, TFP_RAC_CHG, TFP_CHG_PAY, TFP_UTIL_NPC FROM TF_PARAM ORDER BY TFP_CODE")),
              (QStringList{QStringLiteral("4486|635||False"), QStringLiteral("4486|635|44812|True")}));
    EXPECT_EQ(Valeurs(revision, QStringLiteral("SELECT TGAP_PARAM_CHARGE, TGAP_PARAM_APAYER, TGAP_UTIL_NPC FROM TGAP_PARAM")),
              QStringList{QStringLiteral("|44812|True")});
    ComparerAvecNeuve(revision, QStringLiteral("C_REVISION.MDB"));
}

} // namespace
