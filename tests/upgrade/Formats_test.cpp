// The grammar of the upgrade script and of the data file, and the structure changes of a Jet file.
#include "ContexteCabinet.h"

#include "JetConnexion.h"
#include "U_ExecuterDB.h"
#include "U_ScriptMiseAJour.h"
#include "U_StructureDAO.h"

namespace {

TEST(FormatsMiseAJour, DeclarationEtNomsDeSection)
{
    EXPECT_EQ(DerniereVersionScript({QStringLiteral("; script"), QStringLiteral("c_commun = 352")}, QStringLiteral("C_COMMUN")),
              352);
    EXPECT_EQ(DerniereVersionScript({QStringLiteral("; version"), QStringLiteral("d_paie = 467")}, QStringLiteral("D_PAIE")), 467);
    EXPECT_THROW(DerniereVersionScript({QStringLiteral("#1")}, QStringLiteral("C_COMMUN")), EGestion);
    EXPECT_THROW(DerniereVersionScript({QStringLiteral("C_COMMUN=abc")}, QStringLiteral("C_COMMUN")), EConvertError);
    EXPECT_EQ(NomSectionScript(QStringLiteral("c_plaqpers")), QStringLiteral("C_PLAQ"));
    EXPECT_EQ(NomSectionScript(QStringLiteral("C_PLAQMT")), QStringLiteral("C_PLAQMT"));
    EXPECT_EQ(NomSectionScript(QStringLiteral("D_PAIE2019")), QStringLiteral("D_PAIE"));
}

TEST(FormatsMiseAJour, RecrituresDesLignesEtDesDonnees)
{
    EXPECT_EQ(RecrireLigneCommande(QStringLiteral("SQL = UPDATE T SET A = \"x = y\" WHERE B = NULL")),
              QStringLiteral("SQL=UPDATE T SET A=\"x=y\" WHERE B IS NULL"));
    EXPECT_EQ(InstructionModification(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("un deux trois")),
              QStringLiteral("UPDATE T SET C=\"deux trois\" WHERE C=\"un\""));
    EXPECT_EQ(InstructionInsertion(QStringLiteral("T"), QStringLiteral("A;B"), QStringLiteral("\"x;y\";1")),
              QStringLiteral("INSERT INTO T (A,B) VALUES (\"x,y\",1)"));
    const QStringList fichier{QStringLiteral("@T"), QStringLiteral("\"jamais\""), QStringLiteral(""), QStringLiteral("; note"),
                              QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("@VIDE"), QStringLiteral("@U"),
                              QStringLiteral("x"), QStringLiteral("B")};
    const TSectionDonnees t = LireSectionDonnees(fichier, QStringLiteral("T"));
    EXPECT_TRUE(t.Trouvee);
    EXPECT_EQ(t.Champs, QStringLiteral("A"));
    EXPECT_EQ(t.Lignes, QStringList{QStringLiteral("1")});
    const TSectionDonnees vide = LireSectionDonnees(fichier, QStringLiteral("VIDE"));
    EXPECT_TRUE(vide.Trouvee);
    EXPECT_TRUE(vide.Champs.isEmpty());
    EXPECT_FALSE(LireSectionDonnees(fichier, QStringLiteral("t")).Trouvee);
}

TEST(FormatsMiseAJour, LaTableRenommeeRemplaceLAncienNomEntreSeparateurs)
{
    const auto existe = [](const QString&) { return true; };
    EXPECT_EQ(RemplacerTableRenommee(QStringLiteral("UPDATE PARAMETRE SET A = 1"), u' ', QStringLiteral("D_COMPTA"), existe),
              QStringLiteral("UPDATE PARAMETRE_COMPTA SET A = 1"));
    EXPECT_EQ(RemplacerTableRenommee(QStringLiteral("MODIFIER;PARAMETRE;PAR_X"), u';', QStringLiteral("D_PAIE2020"), existe),
              QStringLiteral("MODIFIER;PARAMETRE_PAIE;PAR_X"));
    EXPECT_EQ(RemplacerTableRenommee(QStringLiteral("DELETE * FROM PARAMETRE"), u' ', QStringLiteral("D_COMPTA"), existe),
              QStringLiteral("DELETE * FROM PARAMETRE"));
    EXPECT_EQ(RemplacerTableRenommee(QStringLiteral("RENOMMER_TABLE;PARAMETRE;X"), u';', QStringLiteral("D_COMPTA"), existe),
              QStringLiteral("RENOMMER_TABLE;PARAMETRE;X"));
    EXPECT_EQ(RemplacerTableRenommee(QStringLiteral("UPDATE PARAMETRE SET A = 1"), u' ', QStringLiteral("D_COMPTA"),
                                     [](const QString&) { return false; }),
              QStringLiteral("UPDATE PARAMETRE SET A = 1"));
}

TEST(FormatsMiseAJour, CodesCabinetDossierDuChemin)
{
    QString cab, dos;
    ExtraireCodesCabinetDossier(QStringLiteral("C:\\Donnees\\AB 123\\D_COMPTA.MDB"), cab, dos);
    EXPECT_EQ(cab, QStringLiteral("AB"));
    EXPECT_EQ(dos, QStringLiteral("123"));
    ExtraireCodesCabinetDossier(QStringLiteral("/donnees/A123//D_PAIE2019.MDB"), cab, dos);
    EXPECT_EQ(cab, QStringLiteral("A"));
    EXPECT_EQ(dos, QStringLiteral("123"));
    EXPECT_THROW(ExtraireCodesCabinetDossier(QStringLiteral("D_COMPTA.MDB"), cab, dos), EGestion);
}

class StructureDAO : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fichier = Dossier.filePath(QStringLiteral("ESSAI.MDB"));
        JetConnexion creation;
        ASSERT_TRUE(creation.Ouvrir(Fichier, true));
        for (const char* sql : {"CREATE TABLE MERE (M_CODE TEXT(5), M_LIB TEXT(20), CONSTRAINT PrimaryKey PRIMARY KEY (M_CODE))",
                                "CREATE TABLE FILLE (F_NUM LONG, M_CODE TEXT(5), CONSTRAINT PrimaryKey PRIMARY KEY (F_NUM))",
                                "CREATE INDEX MCode ON FILLE (M_CODE)",
                                "INSERT INTO MERE (M_CODE, M_LIB) VALUES (\"A\", \"a\")",
                                "INSERT INTO FILLE (F_NUM, M_CODE) VALUES (1, \"A\")"})
            ASSERT_GE(creation.Executer(QString::fromLatin1(sql)), 0) << creation.DerniereErreur().toStdString();
    }

    QTemporaryDir Dossier;
    QString Fichier;
};

TEST_F(StructureDAO, UneRelationQueLesDonneesNeRespectentPasNeChangeRien)
{
    TStructureDAO db(Fichier);
    db.Execute(QStringLiteral("INSERT INTO FILLE (F_NUM, M_CODE) VALUES (2, \"Z\")"));
    EXPECT_THROW(db.CreerRelation({QStringLiteral("R"), QStringLiteral("MERE"), QStringLiteral("FILLE"),
                                   {{QStringLiteral("M_CODE"), QStringLiteral("M_CODE")}}}),
                 EDatabaseError);
    EXPECT_EQ(db.IndiceRelation(QStringLiteral("R")), -1);
    EXPECT_EQ(db.Champs(QStringLiteral("FILLE")), (QStringList{QStringLiteral("F_NUM"), QStringLiteral("M_CODE")}));
    EXPECT_GE(db.IndiceIndex(QStringLiteral("FILLE"), QStringLiteral("MCode")), 0);
    EXPECT_THROW(db.CreerRelation({QStringLiteral("S"), QStringLiteral("FILLE"), QStringLiteral("MERE"),
                                   {{QStringLiteral("M_CODE"), QStringLiteral("M_CODE")}}}),
                 EDatabaseError);
}

TEST_F(StructureDAO, LesIndexSuiventLaTableRenommeeEtUnChampExistantResteTel)
{
    TStructureDAO db(Fichier);
    db.RenommerTable(QStringLiteral("FILLE"), QStringLiteral("ENFANT"));
    EXPECT_EQ(db.IndiceTable(QStringLiteral("FILLE")), -1);
    EXPECT_EQ(db.Index(QStringLiteral("ENFANT")), (QStringList{QStringLiteral("MCode"), QStringLiteral("PrimaryKey")}));
    db.AjouterChampTexte(QStringLiteral("MERE"), QStringLiteral("M_LIB"), 99, QStringLiteral("\"x\""), false, true);
    const TStructureDAO::TProprietesChamp proprietes = db.Proprietes(QStringLiteral("MERE"), QStringLiteral("M_LIB"));
    EXPECT_FALSE(proprietes.Requis);
    EXPECT_TRUE(proprietes.Defaut.isEmpty());
    db.AjouterChampTexte(QStringLiteral("MERE"), QStringLiteral("M_NOTE"), 10, QStringLiteral("\"vide\""), false, true);
    const TStructureDAO::TProprietesChamp note = db.Proprietes(QStringLiteral("MERE"), QStringLiteral("M_NOTE"));
    EXPECT_TRUE(note.Requis);
    EXPECT_FALSE(note.VideAutorise);
    EXPECT_EQ(note.Defaut, QStringLiteral("'vide'"));
    EXPECT_THROW(db.ModifierChamp(QStringLiteral("MERE"), QStringLiteral("M_LIB"), QStringLiteral("Date()"), false, true),
                 EDatabaseError);
}

} // namespace
