// A dossier accounting base at the oldest version the delivered script starts from, opened the
// way the suite opens it: the script brings it to the structure of a fresh base, its rows converted.
#include "DossierMiseAJour.h"

#include "SchemaBase.h"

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
        ancienne.ExecuteBloc({QStringLiteral("DELETE * FROM VERSION"), QStringLiteral("INSERT INTO VERSION (VER_NUM) VALUES (451)"),
                              QStringLiteral("INSERT INTO COMPTE (CPT_CODE, CPT_LIB, CPT_NOTA, CPT_PERM, CPT_CALCUL) VALUES (\"401\", "
                                             "\"Fournisseurs\", \"Voir \"\"contrat\"\"\", TRUE, \"x\tLoyer\t12*100\ty\")")});
    }
    InitBDDAvecMiseAJour(Compta, Fichier);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), 453);
    EXPECT_FALSE(Rapport().contains(QStringLiteral("commande(s) en erreur"))) << Rapport().toStdString();
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE, NC_EXE, NC_PER, NC_NOTE FROM NOTES_COMPTE")),
              QStringList{QStringLiteral("401|0|True|Voir 'contrat'")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CPT_CODE, NCC_TXT, NCC_FORMULE FROM NOTES_CAL_COMPTE")),
              QStringList{QStringLiteral("401|Loyer|12*100")});
    Compta->Close();
    // Only the differences are shown: each schema has a few thousand lines.
    EXPECT_EQ(DifferencesSchema(Fichier, QDir(RepBase()).filePath(QStringLiteral("D_COMPTA.MDB"))), QString());
}

} // namespace
