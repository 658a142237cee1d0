// The steps that convert coded values of the dossier and the firm commons, fix single parameters,
// drop over-long print settings and copy the dossier password into the dossier's parameters.
#include "DossierMiseAJour.h"

namespace {

class ParametresDossier : public DossierMiseAJour {
protected:
    // The dossier protected by a password, given in this run so that the dossier gate opens.
    QString Proteger()
    {
        const QString crypte = CrypterMotDePasse(QStringLiteral("SECRET"), CleCryptageMotDePasse, false);
        SqlCommun(QStringLiteral("UPDATE DOSSIER SET DOS_MDP = \"%1\"").arg(crypte));
        MotsDePasseDossierSaisis().Add(QStringLiteral("A¤DUPONT¤SECRET"));
        return crypte;
    }
};

TEST_F(ParametresDossier, CodesConvertisParametresCorrigesEtMotDePasseCopie)
{
    const QString crypte = Proteger();
    SqlCommun(QStringLiteral("UPDATE DOSSIER SET STA_CODE = \"12135\""));
    Sql(QStringLiteral("INSERT INTO LISTE_SOCIETE_MEMBRE (STA_CODE) VALUES (\"4\")"));
    Sql(QStringLiteral("INSERT INTO LISTE_SOCIETE_MEMBRE (STA_CODE) VALUES (\"3\")"));
    Sql(QStringLiteral("INSERT INTO EXTRA_COMPTABLE (EC_CODE, EC_LIB) VALUES (\"A\", \"ZZZ\")"));
    Sql(QStringLiteral("INSERT INTO DIVIDENDE (DIV_PAIEMENT, DIV_PRVT_SOCIAUX) VALUES (#2018-01-01#, 15.5)"));
    Sql(QStringLiteral("INSERT INTO DIVIDENDE (DIV_PAIEMENT, DIV_PRVT_SOCIAUX) VALUES (#2017-12-31#, 15.5)"));
    // Both IMM_BN and IMM_BA: the first in the group's order wins; no nature column: unchanged.
    Sql(QStringLiteral("INSERT INTO IMMEUBLE (IMM_CODE, IMM_BN, IMM_BA, IMM_RR, IMM_NBA, IMM_NATURE_A) VALUES (1, TRUE, TRUE, TRUE, TRUE, \"X\")"));
    Sql(QStringLiteral("INSERT INTO PARAM_EDITION_DA (PED_NOM) VALUES (\"%1\")").arg(QString(125, u'a')));
    Sql(QStringLiteral("INSERT INTO PARAM_EDITION_DA (PED_NOM) VALUES (\"%1\")").arg(QString(126, u'b')));
    if (Lignes(QStringLiteral("SELECT PAR_CODE FROM PARAMETRE_COMPTA")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_LONG_CPT) VALUES (0)"));
    Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_MON_EX1 = \"\", PAR_DEB_EX1 = #2024-01-01#, PAR_MDP = \"\""));

    MettreAJour({QStringLiteral("EXE=TMajConvStatut"), QStringLiteral("EXE=TMajConvLibExtraStatutSocMembres"),
                 QStringLiteral("EXE=TMaj27772018"), QStringLiteral("EXE=TMajConversionInfosImmeubles"),
                 QStringLiteral("EXE=TMajDoublonDossierAnnuel"), QStringLiteral("EXE=TMajControlePAR_MON_EX1"),
                 QStringLiteral("EXE=TMajMdpParamCompta")});

    auto dossier = ZUBBdd::CreerRequete(*Communs, QStringLiteral("SELECT STA_CODE FROM DOSSIER"), true);
    EXPECT_EQ(dossier->Fields(0).AsString(), QStringLiteral("6533"));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT STA_CODE FROM LISTE_SOCIETE_MEMBRE ORDER BY STA_CODE")),
              (QStringList{QStringLiteral("0004"), QStringLiteral("4")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT EC_LIB FROM EXTRA_COMPTABLE")), QStringList{QStringLiteral("AUTR")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT YEAR(DIV_PAIEMENT), DIV_PRVT_SOCIAUX FROM DIVIDENDE ORDER BY DIV_PAIEMENT")),
              (QStringList{QStringLiteral("2017|15,5"), QStringLiteral("2018|17,2")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT IMM_DEDUCTION_SPE, IMM_DEDUCTION_AMORT, IMM_NATURE_A, IMM_NATURE_B FROM IMMEUBLE")),
              QStringList{QStringLiteral("9|4|X|NB")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT LEN(PED_NOM) FROM PARAM_EDITION_DA")), QStringList{QStringLiteral("125")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT PAR_MON_EX1, PAR_MDP FROM PARAMETRE_COMPTA")), QStringList{QStringLiteral("E|") + crypte});
}

// A password already in the parameters, or a first exercise without start, is left alone.
TEST_F(ParametresDossier, CeQuiEstDejaRempliResteEnPlace)
{
    Proteger();
    if (Lignes(QStringLiteral("SELECT PAR_CODE FROM PARAMETRE_COMPTA")).isEmpty())
        Sql(QStringLiteral("INSERT INTO PARAMETRE_COMPTA (PAR_LONG_CPT) VALUES (0)"));
    Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_MON_EX1 = \"\", PAR_DEB_EX1 = NULL, PAR_MDP = \"#ancien\""));
    MettreAJour({QStringLiteral("EXE=TMajControlePAR_MON_EX1"), QStringLiteral("EXE=TMajMdpParamCompta")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT PAR_MON_EX1, PAR_MDP FROM PARAMETRE_COMPTA")), QStringList{QStringLiteral("|#ancien")});
}

// The payroll base of a protected dossier gets the password as stored where it holds none; one
// that holds a password keeps it.
TEST_F(ParametresDossier, LeMotDePasseVaDansLesParametresDePaie)
{
    const QString crypte = Proteger();
    ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("DB_D_PAIE.STRUCT")), QDir(BaseEssai).filePath(QStringLiteral("DB_D_PAIE.STRUCT"))));
    const QString fichier = QDir(Racine.filePath(QStringLiteral("Paie/ADUPONT"))).filePath(QStringLiteral("D_PAIE2024.MDB"));
    QDir().mkpath(QFileInfo(fichier).path());
    ASSERT_TRUE(QFile::copy(QDir(RepBase()).filePath(QStringLiteral("D_PAIE.MDB")), fichier));
    TZUBDataBase& paie = Base(QStringLiteral("DB_D_PAIE"));
    const struct {
        const char* Avant;
        QString Apres;
    } cas[] = {{"", crypte}, {"#ancien", QStringLiteral("#ancien")}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.Avant);
        InitBDD(&paie, fichier, false);
        if (ZUBBdd::CreerRequete(paie, QStringLiteral("SELECT PAR_MDP FROM PARAMETRE_PAIE"), true)->Eof())
            ZUBBdd::ExecuterSQL(paie, QStringLiteral("INSERT INTO PARAMETRE_PAIE (PAR_MDP) VALUES (\"\")"));
        ZUBBdd::ExecuterSQL(paie, QStringLiteral("UPDATE PARAMETRE_PAIE SET PAR_MDP = \"%1\"").arg(QString::fromLatin1(c.Avant)));
        MettreAJourBase(paie, fichier, QStringLiteral("D_PAIE"), {QStringLiteral("EXE=TMajMdpParamPaie")},
                        NumVersionBase(QStringLiteral("DB_D_PAIE"), QString()) + 1, 0);
        auto mdp = ZUBBdd::CreerRequete(paie, QStringLiteral("SELECT PAR_MDP FROM PARAMETRE_PAIE"), true);
        EXPECT_EQ(mdp->Fields(0).AsString(), c.Apres);
        mdp.reset();
        paie.Close();
    }
}

} // namespace
