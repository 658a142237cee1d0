// The extra-accounting values moved to the codes of new form layouts, and the detail files
// renamed, widened or re-headed.
#include "DossierMiseAJour.h"

#include "CodePage.h"

namespace {

class ExtraComptable : public DossierMiseAJour {
protected:
    QString Chemin(const QString& Nom) const { return QDir(Donnees).filePath(QStringLiteral("ADUPONT/") + Nom); }

    void Valeur(const QString& Code, const QString& Libelle, const QString& Montant)
    {
        Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_MOIS, EC_LIB, EC_V0) VALUES (\"%1\", 0, \"%2\", %3)").arg(Code, Libelle, Montant));
    }

    void EcrireDet(const QString& Nom, const QByteArray& Contenu)
    {
        QFile fichier(Chemin(Nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(Contenu);
    }

    QStringList LireDet(const QString& Nom)
    {
        QFile fichier(Chemin(Nom));
        EXPECT_TRUE(fichier.open(QIODevice::ReadOnly)) << Nom.toStdString();
        return CodePage::DecoderAnsi(fichier.readAll()).split(QStringLiteral("\r\n"));
    }
};

TEST_F(ExtraComptable, LesValeursDu2036PassentAuxNouveauxCodes)
{
    Valeur(QStringLiteral("3623113"), QStringLiteral("Immeuble"), QStringLiteral("150"));
    Valeur(QStringLiteral("36241"), QStringLiteral("Total"), QStringLiteral("20"));
    Valeur(QStringLiteral("S3622A5"), QStringLiteral("Page 2"), QStringLiteral("7"));
    Valeur(QStringLiteral("S3622E61"), QStringLiteral("E6"), QStringLiteral("3"));
    MettreAJour({QStringLiteral("EXE=TMajRecup2036_2012")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT EC_CODE, EC_LIB, EC_V0 FROM EXTRA_COMPTABLE WHERE EC_CODE LIKE \"36°*\" OR EC_CODE = \"365NBPAGE\" "
                                    "ORDER BY EC_CODE")),
              (QStringList{QStringLiteral("365NBPAGE||1"), QStringLiteral("36°0122A5|Page 2|7"), QStringLiteral("36°0122E61||3"),
                           QStringLiteral("36°0122E62||0"), QStringLiteral("36°0123113|Immeuble|150"), QStringLiteral("36°01241|Total|20"),
                           QStringLiteral("36°01N1|1|")}));
    EXPECT_TRUE(Lignes(QStringLiteral("SELECT EC_CODE FROM EXTRA_COMPTABLE WHERE EC_CODE = \"S3622E61\"")).isEmpty());
}

// Codes and detail files get a three-digit page index, once; 2902 pages and 2069-RCI credits move
// to their new codes.
TEST_F(ExtraComptable, IndicesSurTroisChiffresEt2902EtCreditsRCI)
{
    Valeur(QStringLiteral("72CA81°01SIRET"), QStringLiteral("x"), QStringLiteral("1"));
    Valeur(QStringLiteral("S2902107"), QStringLiteral("y"), QStringLiteral("2"));
    Valeur(QStringLiteral("RCI_RES_101"), QStringLiteral("CIR recherche"), QStringLiteral("0"));
    Valeur(QStringLiteral("RCI_RES_301"), QString(), QStringLiteral("500"));
    Valeur(QStringLiteral("RCI_RES_102"), QStringLiteral("CIR bis"), QStringLiteral("0"));
    Valeur(QStringLiteral("RCI_RES_103"), QStringLiteral("XYZ autre"), QStringLiteral("0"));
    Valeur(QStringLiteral("RCI_RES_104"), QStringLiteral("MEC mécénat"), QStringLiteral("0"));
    EcrireDet(QStringLiteral("72CA81°01_DET1-1_2016.det"), "entete\r\n");
    MettreAJour({QStringLiteral("EXE=TMajFormatIndice"), QStringLiteral("EXE=TMajFormatIndice"), QStringLiteral("EXE=TMaj2902"),
                 QStringLiteral("EXE=TMajRecup2069RCI_2016")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT EC_CODE FROM EXTRA_COMPTABLE WHERE EC_CODE LIKE \"72CA81*\"")), QStringList{QStringLiteral("72CA81°001SIRET")});
    EXPECT_TRUE(QFile::exists(Chemin(QStringLiteral("72CA81°001_DET1-1_2016.det"))));
    EXPECT_FALSE(QFile::exists(Chemin(QStringLiteral("72CA81°01_DET1-1_2016.det"))));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT EC_CODE, EC_V0 FROM EXTRA_COMPTABLE WHERE EC_CODE LIKE \"S2902*\" OR EC_CODE = \"2902NBPAGE\"")),
              (QStringList{QStringLiteral("S2902°001A7|2"), QStringLiteral("2902NBPAGE|1")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT EC_CODE, EC_LIB, EC_V0 FROM EXTRA_COMPTABLE WHERE EC_CODE LIKE \"RCI_OBL*\" OR EC_CODE LIKE "
                                    "\"RCI_DIS*\" ORDER BY EC_CODE")),
              (QStringList{QStringLiteral("RCI_DIS_101|MEC mécénat|"), QStringLiteral("RCI_DIS_301||0"), QStringLiteral("RCI_OBL_101|CIR recherche|"),
                           QStringLiteral("RCI_OBL_301||500")}));
}

TEST_F(ExtraComptable, FichiersDeDetailElargisEtRecoiffes)
{
    EcrireDet(QStringLiteral("OGBIC03_DET11_2014.det"), "(Code) COD TEXT(3);(Taux) AUT2 DOUBLE;(Montant) MT DOUBLE\r\na;5;7\r\nb;6\r\n");
    EcrireDet(QStringLiteral("2035A_DET2-1_2017.det"), "ancien\r\nLoyer;12\r\n");
    MettreAJour({QStringLiteral("EXE=TMajOG_DET"), QStringLiteral("EXE=TMajOG_DET"), QStringLiteral("EXE=TMaj2035A")});
    EXPECT_EQ(LireDet(QStringLiteral("OGBIC03_DET11_2014.det")),
              (QStringList{QStringLiteral("(Code) COD TEXT(3);(Taux) AUT2 DOUBLE;(Taux n°6) AUT3 DOUBLE;(Taux n°7) AUT4 DOUBLE;(Montant) MT DOUBLE"),
                           QStringLiteral("a;5;0;0;7"), QStringLiteral("b;6;0;0"), QString()}));
    const QStringList bp = LireDet(QStringLiteral("2035A_DET2-1_2017.det"));
    ASSERT_GE(bp.size(), 2);
    EXPECT_TRUE(bp[0].startsWith(QStringLiteral("Merci d'utiliser le bouton BP")));
    EXPECT_EQ(bp[1], QStringLiteral("Loyer;12"));
}

} // namespace
