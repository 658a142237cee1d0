// The tax-form detail files of a dossier and its report-model selection rows kept in step with
// new form versions.
#include "DossierMiseAJour.h"

#include "CodePage.h"

namespace {

class FichiersDetail : public DossierMiseAJour {
protected:
    QString Chemin(const QString& Nom) const { return QDir(Donnees).filePath(QStringLiteral("ADUPONT/") + Nom); }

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

TEST_F(FichiersDetail, EntetesLignesEtFichiersPerimes)
{
    EcrireDet(QStringLiteral("2072C3_DET1-1_2017.det"), "ancien;entete\r\n1;Rue \xe9t\xe9;75000\r\n");
    EcrireDet(QStringLiteral("2083M4_DET1-1_2019.det"), "");
    EcrireDet(QStringLiteral("2033B_DET2-1_2019.det"),
              "entete\r\nAUT-R\xe9int\xe9grations diverses;120\r\nAUT-R\xe9int\xe9grations diverses bis;5\r\nAUT-R\xe9int\xe9grations diverses\r\n");
    EcrireDet(QStringLiteral("2072C10_DET1-1_2021.det"), QByteArray("entete\r\n") + QByteArray(38, ';') + "\r\n");

    MettreAJour({QStringLiteral("EXE=TMajChangeNomChamp2072C3_DET"), QStringLiteral("EXE=TMajGestionMotsReserves_DET"),
                 QStringLiteral("EXE=TMaj2033B_DET2_1"), QStringLiteral("EXE=TMajSupp2072C10")});

    const QStringList c3 = LireDet(QStringLiteral("2072C3_DET1-1_2017.det"));
    ASSERT_EQ(c3.size(), 3);
    EXPECT_TRUE(c3[0].startsWith(QStringLiteral("Merci d'utiliser le bouton 2072-AN 3 - Liste Immeubles")));
    EXPECT_TRUE(c3[0].contains(QStringLiteral("(Adresse  au 1er janvier de l'année)")));
    EXPECT_EQ(c3[1], QStringLiteral("1;Rue été;75000"));
    const QStringList m4 = LireDet(QStringLiteral("2083M4_DET1-1_2019.det"));
    ASSERT_EQ(m4.size(), 2);
    EXPECT_TRUE(m4[0].endsWith(QStringLiteral("(Montant de la base éligible) -MB DOUBLE;")));
    EXPECT_EQ(LireDet(QStringLiteral("2033B_DET2-1_2019.det")),
              (QStringList{QStringLiteral("entete"), QStringLiteral("AUT-Réintégrations diverses bis;5"), QString()}));
    EXPECT_FALSE(QFile::exists(Chemin(QStringLiteral("2072C10_DET1-1_2021.det"))));
}

// A file of the current layout (37 separators) is kept.
TEST_F(FichiersDetail, UnFichierAuNouveauFormatResteEnPlace)
{
    EcrireDet(QStringLiteral("2072C10_DET1-1_2021.det"), QByteArray("entete\r\n") + QByteArray(37, ';') + "\r\n");
    MettreAJour({QStringLiteral("EXE=TMajSupp2072C10")});
    EXPECT_TRUE(QFile::exists(Chemin(QStringLiteral("2072C10_DET1-1_2021.det"))));
}

TEST_F(FichiersDetail, LesSelectionsDesModelesSontRenumeroteesEtRefaites)
{
    const auto info = [&](int Modele, const QString& Texte) {
        Sql(QStringLiteral("INSERT INTO INFOS_MODELE (MOD_CODE, IM_INFO) VALUES (%1, \"%2\")").arg(QString::number(Modele), Texte));
    };
    Sql(QStringLiteral("INSERT INTO INFOS_MODELE (IM_CODE, MOD_CODE, IM_INFO) VALUES (0, 9, \"SELECTION=C2050;Bilan;-1;-1;0;;Vrai;;;Vrai\")"));
    info(1, QStringLiteral("SELECTION=C2900;Ancien;-1;-1;0;;Vrai;;;Vrai"));
    info(1, QStringLiteral("SELECTION=C2079CIOP2_A;Page A;-1;-1;7;;Vrai;;;Vrai"));
    info(1, QStringLiteral("SELECTION=C2079CIOPX;Autre;-1;-1;8;;Vrai;;;Vrai"));
    info(1, QStringLiteral("SELECTION=C2079CIOP2_B;Page B;-1;-1;9;;Vrai;;;Vrai"));
    info(2, QStringLiteral("SELECTION=C2079CIOPX;Autre;-1;-1;3;;Vrai;;;Vrai"));

    MettreAJour({QStringLiteral("EXE=TMajTableInfosModele"), QStringLiteral("EXE=TMajModel2021"), QStringLiteral("EXE=TMajInfosModele2079CIOP")});

    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM INFOS_MODELE WHERE IM_CODE = 0")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT IM_INFO FROM INFOS_MODELE WHERE MOD_CODE = 9")),
              QStringList{QStringLiteral("SELECTION=C2050;Bilan;-1;-1;0;;Vrai;;;Vrai")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT IM_INFO FROM INFOS_MODELE WHERE MOD_CODE = 1 ORDER BY IM_CODE")),
              (QStringList{QStringLiteral("SELECTION=C2079CIOP2_A;Page A;-1;-1;0;;Vrai;;;Vrai"),
                           QStringLiteral("SELECTION=C2079CIOP2_B;Page B;-1;-1;1;;Vrai;;;Vrai"),
                           QStringLiteral("SELECTION=C2079CIOPP3;2079CIOP - Ct d'impôt IOM secteur productif Page 2;-1;-1;2;;Vrai;;;Vrai"),
                           QStringLiteral("SELECTION=C2079CIOPP3_DET1;2079CIOP - Détail liste des sociétés;-1;-1;3;;Vrai;;;Vrai"),
                           QStringLiteral("SELECTION=C2079CIOPP3_DET2;2079CIOP - Détail liste des associés;-1;-1;4;;Vrai;;;Vrai")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT IM_INFO FROM INFOS_MODELE WHERE MOD_CODE = 2 ORDER BY IM_CODE")).size(), 3);
}

} // namespace
