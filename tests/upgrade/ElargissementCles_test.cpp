// The extra-accounting code of a dossier widened from 13 to 32 characters, and a failure of the
// widening putting the file back and stopping the run.
#include "DossierMiseAJour.h"

namespace {

class ElargissementCles : public DossierMiseAJour {
protected:
    // The table as the former layout had it; without its key when Doublon, holding a duplicate.
    void AncienneTable(bool Doublon)
    {
        Sql(QStringLiteral("DROP TABLE EXTRA_COMPTABLE"));
        Sql(QStringLiteral("CREATE TABLE EXTRA_COMPTABLE (EC_CODE TEXT(13), EC_MOIS LONG, EC_LIB TEXT(255), EC_V0 CURRENCY%1)")
                .arg(Doublon ? QString() : QStringLiteral(", CONSTRAINT PrimaryKey PRIMARY KEY (EC_CODE, EC_MOIS)")));
        Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_V0) VALUES (\"2033B1\", 0, 12)"));
        if (Doublon)
            Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_V0) VALUES (\"2033B1\", 0, 13)"));
        Compta->Close();
    }

    void EcrireScript()
    {
        QFile script(QDir(BaseEssai).filePath(QStringLiteral("DB_D_COMPTA.ver")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("D_COMPTA=454\r\n#454\r\nEXE=TCorrigerEccode\r\n");
    }

    int Largeur() { return ZUBBdd::RecupererLongueurChamp(Fichier, QStringLiteral("EXTRA_COMPTABLE"), QStringLiteral("EC_CODE")); }
};

TEST_F(ElargissementCles, LeCodeExtraComptablePasseA32Caracteres)
{
    AncienneTable(false);
    MettreAJour({QStringLiteral("EXE=TCorrigerEccode")});
    EXPECT_EQ(Largeur(), 32);
    EXPECT_EQ(Lignes(QStringLiteral("SELECT EC_CODE, EC_CODE_13, EC_V0 FROM EXTRA_COMPTABLE")), QStringList{QStringLiteral("2033B1|2033B1|12")});
    Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS) VALUES (\"72CA81°001SIRETXXXXXXXXXX\", 0)"));
    EXPECT_THROW(Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS) VALUES (\"2033B1\", 0)")), Exception);
}

TEST_F(ElargissementCles, UnEchecRemetLeFichierEtArreteLaMiseAJour)
{
    AncienneTable(true);
    EcrireScript();
    Scenario->Repondre(mrOk);
    EXPECT_THROW(InitBDDAvecMiseAJour(Compta, Fichier), EAbort);
    InitBDD(Compta, Fichier, false);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), 453);
    EXPECT_EQ(Largeur(), 13);
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM EXTRA_COMPTABLE")), QStringList{QStringLiteral("2")});
    EXPECT_FALSE(QFile::exists(QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_COMPTA.savscript"))));
}

} // namespace
