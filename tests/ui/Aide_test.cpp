// The online help's pages and the contextual help file.
#include <InterfaceScenario.h>
#include <U_AideEnLigne.h>
#include <U_ZUBParametre.h>
#include <ZubMessageDlg.h>

#include <CodePage.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Aide : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        // The variable is set before Initialiser and removed after Finaliser, so the parameters
        // see the temporary path for their whole life.
        qputenv("MELIX_REGISTRE", Dossier.filePath("registre").toLocal8Bit());
        ZUBParametre::Initialiser(QStringList{"programme"});
    }
    void TearDown() override
    {
        ZUBParametre::Finaliser();
        qunsetenv("MELIX_REGISTRE");
    }
    // Writes the text in the ANSI code page, as the help files are, and returns its full path. The
    // file is closed when f is destroyed on return, so its content is complete before a test reads
    // it.
    QString Ecrire(const QString& Nom, const QString& Texte)
    {
        QFile f(Dossier.filePath(Nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage::EncoderAnsi(Texte));
        return f.fileName();
    }
    QTemporaryDir Dossier;
    QStringList Ouvertes;
    // Stands in for the opening of an address: it records the address and answers true, as an
    // opening that worked. It captures the fixture, so it must not be called after the test ends.
    TOuvreurAdresse Enregistreur = [this](const QString& Adresse) {
        Ouvertes << Adresse;
        return true;
    };
};

TEST_F(Aide, PagesDesFenetres)
{
    // Names match ignoring letter case; of two spellings of one name, the first line holds.
    const QString cor = Ecrire("ZEVAide.cor", "FormComptes=x;comptes.htm#creer\r\nFORMCOMPTES=x;autre.htm\r\n"
                                              "formjournaux=x;journaux.htm\r\n"
                                              "FormSans=sans-point-virgule\r\nFormVide=\r\n");
    TAideEnLigne aide(cor, Enregistreur);
    EXPECT_TRUE(aide.AideDispo());
    // AppelAide returns 33 when the address was handed to the opener with success, and 0 when
    // nothing was opened.
    EXPECT_EQ(aide.AppelAide("FormComptes", QString()), 33);
    EXPECT_EQ(aide.AppelAide("FormJournaux", "?p=1"), 33);
    EXPECT_EQ(aide.AppelAide("FormSans", QString()), 33);  // the base address with only the query
    EXPECT_EQ(aide.AppelAide("page.htm", QString()), 33);  // a page named directly
    // The first entry shows that the earlier of the two FormComptes lines won, and the second that
    // the query is added after the page.
    EXPECT_EQ(Ouvertes, QStringList({"comptes.htm#creer", "journaux.htm?p=1", "", ""}));

    // A window without a page shows a message, so a scripted interface replaces the real one for
    // the rest of the test. The cast below is valid because the guard has just installed that very
    // type.
    TGardeInterfaceUtilisateur garde(std::make_unique<TInterfaceScenario>());
    auto& scenario = static_cast<TInterfaceScenario&>(InterfaceUtilisateur());
    scenario.Repondre(mrOk).Repondre(mrOk);
    // An entry with nothing after its equals sign and a missing entry are treated alike: a message
    // each, hence the two prepared answers, and no address opened.
    EXPECT_EQ(aide.AppelAide("FormVide", QString()), 0);
    EXPECT_EQ(aide.AppelAide("FormInconnue", QString()), 0);
    ASSERT_EQ(scenario.Dialogues().size(), 2);
    EXPECT_EQ(scenario.Dialogues()[0].Message, "Aucune rubrique d'aide n'est associée à cette fenêtre !");
    EXPECT_EQ(Ouvertes.size(), 4);
}

TEST_F(Aide, CheminsDesProgrammes)
{
    // The boolean chooses between the two roots, AideProd for false and AideAlpha for true, and
    // the program's name chooses the folder. The extension may be absent, and a name outside the
    // known programs gives an empty path.
    EXPECT_EQ(TAideEnLigne::CheminAide("zodavad.exe", false), "/AideProd/Payvane/");
    EXPECT_EQ(TAideEnLigne::CheminAide("zididorez", true), "/AideAlpha/Ledvane/");
    EXPECT_EQ(TAideEnLigne::CheminAide("_zubbanque.exe", false), "/AideProd/Ledvane/");
    EXPECT_EQ(TAideEnLigne::CheminAide("zevsecurite.exe", false), "/AideProd/Securites/");
    EXPECT_EQ(TAideEnLigne::CheminAide("C:\\Prog\\Zodavad.EXE", false), "/AideProd/Payvane/");  // one program
    EXPECT_EQ(TAideEnLigne::CheminAide("zubimportmultidossier", false), "");
}

TEST_F(Aide, SansAide)
{
    // This replaces the parameters given in SetUp. Both help files below have usable entries, so
    // it is the /AIDE- option alone that makes the help unavailable.
    ZUBParametre::Initialiser(QStringList{"programme", "/AIDE-"});
    TAideEnLigne aide(Ecrire("ZEVAide.cor", "FormComptes=x;comptes.htm\r\n"), Enregistreur);
    EXPECT_FALSE(aide.AideDispo());
    EXPECT_EQ(aide.AppelAide("FormComptes", QString()), 0);
    TAideContextuelle contexte(Ecrire("ZEVAide.ctx", "#EDIT\r\ntexte\r\n"));
    EXPECT_FALSE(contexte.AideDispo());
}

TEST_F(Aide, FichierContextuel)
{
    // Lines before the first entry are ignored; keys are upper-cased and trimmed; lines are
    // joined with the line-break marker, one marker ending a text is dropped (not the last
    // entry's); the file is Windows-1252.
    const QHash<QString, QString> e = TAideContextuelle::LireEntrees(
        "commentaire\n#FormComptes.EditCode \nSaisir le numéro\nde compte\n#EditLibelle\nLibellé\n\n#Vide\n#Dernier\nfin\n\n");
    EXPECT_EQ(e.size(), 4);
    EXPECT_EQ(e.value("FORMCOMPTES.EDITCODE"), QString("Saisir le numéro¤de compte"));
    // The blank line after "Libellé" first gives "Libellé¤", and that final marker is then
    // dropped.
    EXPECT_EQ(e.value("EDITLIBELLE"), QString("Libellé"));
    EXPECT_EQ(e.value("VIDE"), QString());
    EXPECT_EQ(e.value("DERNIER"), QString("fin¤"));

    TAideContextuelle aide(Ecrire("ZEVAide.ctx", "#FormComptes.EditCode\r\nSaisir le numéro\r\nde compte\r\n#EditLibelle\r\nLibellé\r\n#Vide\r\n"));
    EXPECT_TRUE(aide.AideDispo());
    // Texte turns the marker back into a line feed for display.
    EXPECT_EQ(aide.Texte("FormComptes", "EditCode"), "Saisir le numéro\nde compte");
    // No entry names AutreFiche, so the entry for the control alone answers, whatever the case of
    // the letters.
    EXPECT_EQ(aide.Texte("AutreFiche", "editlibelle"), "Libellé");
    EXPECT_EQ(aide.Texte("FormComptes", "Vide", "la bulle"), "la bulle");  // an empty text falls back to the hint
    // Neither the window's control nor the control alone has an entry, and no hint is given, so
    // the result is empty.
    EXPECT_EQ(aide.Texte("FormComptes", "Inconnu"), "");
}

TEST_F(Aide, CreationAuDemarrage)
{
    Ecrire("ZEVAide.ctx", "#A\r\nb\r\n");
    // The directory holds only the contextual file, so just one of the two helps is created; the
    // absence of the other is not an error.
    CreerAides(Dossier.path(), Enregistreur);
    EXPECT_EQ(AideEnLigne(), nullptr);  // no reference file
    ASSERT_NE(AideContextuelle(), nullptr);
    EXPECT_EQ(AideContextuelle()->Texte("", "A"), "b");
    // The contextual help is held outside the fixture, so it is removed here to keep it from
    // reaching the tests that follow.
    DefinirAideContextuelle(nullptr);
}

} // namespace
