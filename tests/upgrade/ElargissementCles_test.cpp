// The extra-accounting code of a dossier widened from 13 to 32 characters, and a failure of the
// widening putting the file back and stopping the run.
#include "CommunMiseAJour.h"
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
        script.write("D_COMPTA=459\r\n#459\r\nEXE=TCorrigerEccode\r\n");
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
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), 458);
    EXPECT_EQ(Largeur(), 13);
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COUNT(*) FROM EXTRA_COMPTABLE")), QStringList{QStringLiteral("2")});
    EXPECT_FALSE(QFile::exists(QDir(Donnees).filePath(QStringLiteral("ADUPONT/D_COMPTA.savscript"))));
    // The widening is tried again at the next opening, and passes once the duplicate is gone.
    Sql(QStringLiteral("DELETE * FROM EXTRA_COMPTABLE WHERE EC_V0 = 13"));
    Compta->Close();
    InitBDDAvecMiseAJour(Compta, Fichier);
    EXPECT_EQ(NumVersionBase(QStringLiteral("DB_D_COMPTA"), QString()), 459);
    EXPECT_EQ(Largeur(), 32);
}

using ElargissementClesCommun = CommunMiseAJour;

// On commons already widened the structure is left as it is (each change is guarded) while the
// single "ADMI" account becomes "ADMIN" with an empty password instead of none; the firm-code
// widening run again changes nothing.
TEST_F(ElargissementClesCommun, LesCodesDejaElargisRestentEtLAdministrateurEstRenomme)
{
    Sql(QStringLiteral("DELETE FROM COLLABORATEUR WHERE COL_CODE IN (\"ADMI\", \"ADMIN\")"));
    Sql(QStringLiteral("INSERT INTO COLLABORATEUR (CAB_CODE, COL_CODE, COL_MDP) VALUES (\"A\", \"ADMI\", NULL)"));
    if (Lignes(QStringLiteral("SELECT CAB_CODE FROM CABINET WHERE CAB_CODE = \"A\"")).isEmpty())
        Sql(QStringLiteral("INSERT INTO CABINET (CAB_CODE) VALUES (\"A\")"));
    Sql(QStringLiteral("INSERT INTO DOSSIER (CAB_CODE, DOS_CODE) VALUES (\"A\", \"DUPONT\")"));
    Sql(QStringLiteral("INSERT INTO SECURITE (SECU_CODE) VALUES (\"ESSAI\")"));
    MettreAJour({QStringLiteral("EXE=TMajSecuCol10"), QStringLiteral("EXE=TMajCodeCab10Commun")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COL_MDP FROM COLLABORATEUR WHERE COL_CODE = \"ADMIN\"")), QStringList{QString()});
    EXPECT_TRUE(Lignes(QStringLiteral("SELECT COL_CODE FROM COLLABORATEUR WHERE COL_CODE = \"ADMI\"")).isEmpty());
    EXPECT_EQ(Lignes(QStringLiteral("SELECT SOMME FROM CONTROLESECU")), QStringList{QStringLiteral("ZUB000000")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT CAB_CODE FROM DOSSIER WHERE DOS_CODE = \"DUPONT\"")), QStringList{QStringLiteral("A")});
    EXPECT_FALSE(QFile::exists(QDir(Commun).filePath(QStringLiteral("C_COMMUN.savscript"))));
    // The relations are back: a collaborator's security rows follow its code.
    Sql(QStringLiteral("INSERT INTO DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, CAB_CODE, DOS_CODE, SECU_CODE) VALUES (\"ADMIN\", \"A\", \"DUPONT\", \"ESSAI\")"));
    Sql(QStringLiteral("UPDATE COLLABORATEUR SET COL_CODE = \"ADM2\" WHERE COL_CODE = \"ADMIN\""));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COL_CODE FROM DOSSIER_COLLABORATEUR_SECURITE WHERE DOS_CODE = \"DUPONT\"")),
              QStringList{QStringLiteral("ADM2")});
}

// A password holding a double quote is left as it is: only a missing one is made empty.
TEST_F(ElargissementClesCommun, LeMotDePasseDeLAdministrateurResteTelQuel)
{
    Sql(QStringLiteral("DELETE FROM COLLABORATEUR WHERE COL_CODE IN (\"ADMI\", \"ADMIN\")"));
    Sql(QStringLiteral("INSERT INTO COLLABORATEUR (CAB_CODE, COL_CODE, COL_MDP) VALUES (\"A\", \"ADMI\", \"pa\"\"ss\")"));
    MettreAJour({QStringLiteral("EXE=TMajSecuCol10")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COL_MDP FROM COLLABORATEUR WHERE COL_CODE = \"ADMIN\"")), QStringList{QStringLiteral("pa\"ss")});
}

// Commons of the former layout, codes of collaborators and profiles on 4 characters: the codes
// widen to 10 with the former ones kept beside, the single "ADMI" becomes "ADMIN", and the
// relations are back, so a security row follows a collaborator renamed to a 10-character code.
TEST_F(ElargissementClesCommun, LesCodesSurQuatreCaracteresPassentADix)
{
    for (const char* table : {"DOSSIER_COLLABORATEUR_SECURITE", "SECURITE_FONCTION", "SECURITE", "COLLABORATEUR"})
        Sql(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table)));
    Sql(QStringLiteral("CREATE TABLE COLLABORATEUR (COL_CODE TEXT(4) NOT NULL, COL_LIB TEXT(50), COL_MDP TEXT(41), CAB_CODE TEXT(10), "
                       "CONSTRAINT PrimaryKey PRIMARY KEY (COL_CODE))"));
    Sql(QStringLiteral("CREATE TABLE SECURITE (SECU_CODE TEXT(4) NOT NULL, SECU_LIB TEXT(50), CONSTRAINT PrimaryKey PRIMARY KEY (SECU_CODE))"));
    Sql(QStringLiteral("CREATE TABLE SECURITE_FONCTION (SECU_CODE TEXT(4) NOT NULL, FONC_CODE TEXT(4) NOT NULL, "
                       "CONSTRAINT PrimaryKey PRIMARY KEY (SECU_CODE, FONC_CODE))"));
    Sql(QStringLiteral("CREATE TABLE DOSSIER_COLLABORATEUR_SECURITE (DCS_AUTO COUNTER, COL_CODE TEXT(4), SECU_CODE TEXT(4), CAB_CODE TEXT(10), "
                       "DOS_CODE TEXT(10), CONSTRAINT PrimaryKey PRIMARY KEY (DCS_AUTO))"));
    for (const char* ligne : {"COLLABORATEUR (COL_CODE, COL_MDP, CAB_CODE) VALUES (\"ADMI\", NULL, \"A\")",
                              "COLLABORATEUR (COL_CODE, COL_MDP, CAB_CODE) VALUES (\"JDUP\", \"x\", \"A\")",
                              "SECURITE (SECU_CODE, SECU_LIB) VALUES (\"COMP\", \"Comptables\")",
                              "SECURITE_FONCTION (SECU_CODE, FONC_CODE) VALUES (\"COMP\", \"QGEN\")",
                              "DOSSIER_COLLABORATEUR_SECURITE (COL_CODE, SECU_CODE, CAB_CODE, DOS_CODE) VALUES (\"JDUP\", \"COMP\", \"A\", \"DUPONT\")"})
        Sql(QStringLiteral("INSERT INTO ") + QString::fromLatin1(ligne));

    MettreAJour({QStringLiteral("EXE=TMajSecuCol10")});

    for (const auto& [table, champ] : {std::pair{"COLLABORATEUR", "COL_CODE"}, {"DOSSIER_COLLABORATEUR_SECURITE", "COL_CODE"},
                                       {"SECURITE", "SECU_CODE"}, {"SECURITE_FONCTION", "SECU_CODE"}, {"DOSSIER_COLLABORATEUR_SECURITE", "SECU_CODE"}})
        EXPECT_EQ(ZUBBdd::RecupererLongueurChamp(Fichier(), QString::fromLatin1(table), QString::fromLatin1(champ)), 10) << table << '.' << champ;
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COL_CODE & \"|\" & COL_CODE_4 FROM COLLABORATEUR ORDER BY COL_CODE")),
              (QStringList{QStringLiteral("ADMIN|ADMI"), QStringLiteral("JDUP|JDUP")}));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT SECU_CODE & \"|\" & FONC_CODE FROM SECURITE_FONCTION")), QStringList{QStringLiteral("COMP|QGEN")});
    Sql(QStringLiteral("UPDATE COLLABORATEUR SET COL_CODE = \"JDUPONT001\" WHERE COL_CODE = \"JDUP\""));
    Sql(QStringLiteral("UPDATE SECURITE SET SECU_CODE = \"COMPTABLES\" WHERE SECU_CODE = \"COMP\""));
    EXPECT_EQ(Lignes(QStringLiteral("SELECT COL_CODE & \"|\" & SECU_CODE FROM DOSSIER_COLLABORATEUR_SECURITE")),
              QStringList{QStringLiteral("JDUPONT001|COMPTABLES")});
    EXPECT_EQ(Lignes(QStringLiteral("SELECT SECU_CODE FROM SECURITE_FONCTION")), QStringList{QStringLiteral("COMPTABLES")});
}

} // namespace
