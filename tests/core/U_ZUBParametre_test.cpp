/*
 * Checks the command line that ZUBParametre keeps as one text, with a blank before each argument,
 * and the searches and edits made on it. A test loads arguments with Initialiser, or appends to an
 * empty line with Ajouter, then compares the whole text or reads one switch back. That line is
 * shared by the process and must be cleared between tests. Loading it also writes a trace line
 * through ZUBLog, which is why the log is reset as well.
 */
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>
#include <TStringList.h>

#include <gtest/gtest.h>

namespace {

class ParametreTest : public ::testing::Test {
protected:
    // The last test counts exactly one cached trace line, so lines left by earlier tests must be
    // gone.
    void SetUp() override { ZUBLog::Initialiser(); }
    void TearDown() override
    {
        // Tests that begin with Ajouter expect an empty line, so what this test loaded has to go.
        ZUBParametre::Finaliser();
        ZUBLog::Initialiser();
    }
};

TEST_F(ParametreTest, LigneConstruiteDesArguments)
{
    struct Cas {
        QStringList arguments;
        QString ligne;
    };
    // The name is put in capitals up to the first "=", the value keeps its case, and accented
    // letters are left alone: "/été" gives "/éTé". A blank anywhere puts quotes around the whole
    // argument, not just its value. An empty argument still brings its leading blank, hence the
    // two blanks between /A and /B.
    const Cas cas[] = {
        {{"/fichier=C:\\Mes Docs\\e.txt", "/Auto"}, " \"/FICHIER=C:\\Mes Docs\\e.txt\" /AUTO"},
        {{"/config:3"}, " /CONFIG:3"},
        {{"/x=Été"}, " /X=Été"},
        {{"/été"}, " /éTé"},
        {{"/a=b=c d"}, " \"/A=b=c d\""},
        {{""}, " "},
        {{"/a", "", "/b"}, " /A  /B"},
        {{}, ""},
    };
    for (const Cas& c : cas) {
        ZUBParametre::Initialiser(c.arguments);
        EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), c.ligne) << c.arguments.join(u'|').toStdString();
    }
}

TEST_F(ParametreTest, ExisteEtLireReconnaissentLeSwitchEntier)
{
    struct Cas {
        QStringList arguments;
        QString param;
        QChar separateur;
        bool existe;
        QString valeur;
    };
    const QString long600(600, u'v');
    // Existe does not depend on the separator, but Lire does: "/CONFIG:2" read with "=" is present
    // with an empty value. The name may be given with its separator, as "/UUID=", and its case is
    // ignored. In "C:\\a=b.txt" the first "=" ends the name and the second belongs to the value.
    // An empty name is reported absent.
    const Cas cas[] = {
        {{"/fichier=C:\\Mes Docs\\e.txt", "/Auto"}, "/FICHIER", u'=', true, "C:\\Mes Docs\\e.txt"},
        {{"/fichier=C:\\Mes Docs\\e.txt", "/Auto"}, "/auto", u'=', true, ""},
        // A longer switch does not make the shorter one present.
        {{"/FICHIER_LOG=C:\\l.log"}, "/fichier", u'=', false, ""},
        {{"/FICHIER_LOG=C:\\l.log", "/FICHIER=e.txt"}, "/FICHIER", u'=', true, "e.txt"},
        {{"/FICHIER=e.txt", "/FICHIER_LOG=C:\\l.log"}, "/FICHIER", u'=', true, "e.txt"},
        {{"/FICHIER=e.txt", "/FICHIER_LOG=C:\\l.log"}, "/FICHIER_LOG", u'=', true, "C:\\l.log"},
        // A switch name inside another argument's value is not the switch.
        {{"/FICHIER=/data/auto/x.txt"}, "/AUTO", u'=', false, ""},
        // A switch without value does not take the next switch's value.
        {{"/AUTO", "/FICHIER=a.txt"}, "/AUTO", u'=', true, ""},
        {{"/CONFIG:2"}, "/CONFIG", u':', true, "2"},
        {{"/CONFIG:2"}, "/CONFIG", u'=', true, ""},
        {{"/UUID=abc", "/B"}, "/UUID=", u'=', true, "abc"},
        {{"/FICHIER=C:\\a=b.txt"}, "/FICHIER", u'=', true, "C:\\a=b.txt"},
        {{"/THEME-"}, "/THEME-", u'=', true, ""},
        {{"/COULEUR=12"}, "/COULEUR", u'=', true, "12"},
        // Every character a command line carries, and any length, come back as typed.
        {{"/V=" + long600}, "/V", u'=', true, long600},
        {{"/FICHIER=/home/l'Haÿ-les-Roses/entrées Haÿ.txt"}, "/FICHIER", u'=', true, "/home/l'Haÿ-les-Roses/entrées Haÿ.txt"},
        {{"/MDPC=aÿb", "/UTIL=ÿ"}, "/MDPC", u'=', true, "aÿb"},
        {{"/MDPC=aÿb", "/UTIL=ÿ"}, "/UTIL", u'=', true, "ÿ"},
        {{"/DOSSIER=\t\"x\" y "}, "/DOSSIER", u'=', true, "\t\"x\" y "},
        {{"/A"}, "/B", u'=', false, ""},
        {{"/A"}, "", u'=', false, ""},
    };
    for (const Cas& c : cas) {
        ZUBParametre::Initialiser(c.arguments);
        const std::string trace = (c.arguments.join(u'|') + " ? " + c.param + c.separateur).toStdString();
        EXPECT_EQ(ZUBParametre::Existe(c.param), c.existe) << trace;
        EXPECT_EQ(ZUBParametre::Lire(c.param, c.separateur, u' '), c.valeur) << trace;
    }
}

TEST_F(ParametreTest, AjouterNeMetPasEnMajusculesEtGardeLesBlancsDeLaValeur)
{
    ZUBParametre::Ajouter("/dossier=", "MON DOSSIER");
    // With true the text goes in as it stands, its blank unquoted, whereas the list form below
    // puts quotes around "/C D".
    ZUBParametre::Ajouter("/A B", true);
    ZUBParametre::Ajouter(QStringList{"/C D", "/E"});
    EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), " \"/dossier=MON DOSSIER\" /A B \"/C D\" /E");
    // The search ignores case, and the value comes back without the quotes that enclose the
    // argument in the line.
    EXPECT_EQ(ZUBParametre::Lire("/DOSSIER"), "MON DOSSIER");
}

TEST_F(ParametreTest, AjouterDeuxListesExigeUneValeurParParametre)
{
    // The pairs are added one after the other and the exception comes at the third name, which has
    // no value. Nothing is undone: /A=1 and /B=2 stay in the line.
    EXPECT_THROW(ZUBParametre::Ajouter(QStringList{"/A=", "/B=", "/C="}, QStringList{"1", "2"}), ERangeError);
    EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), " /A=1 /B=2");
}

TEST_F(ParametreTest, AjouterOuRemplacerEtSupprimer)
{
    struct Cas {
        QStringList arguments;
        QString ligne;
    };
    // A switch already present is replaced where it stands, so /B keeps its place after it; an
    // absent one is appended at the end.
    const Cas remplacer[] = {
        {{"/UTIL=MARTIN", "/B"}, " /UTIL=DUPONT /B"},
        {{"/B"}, " /B /UTIL=DUPONT"},
        // A value typed with a blank is found and replaced.
        {{"/UTIL=JEAN MARTIN"}, " /UTIL=DUPONT"},
        {{"/UTIL=JEAN ÿ"}, " /UTIL=DUPONT"},
        // Only the switch itself, never a longer one.
        {{"/UTIL_SQL=X", "/UTIL=Y"}, " /UTIL_SQL=X /UTIL=DUPONT"},
    };
    for (const Cas& c : remplacer) {
        ZUBParametre::Initialiser(c.arguments);
        ZUBParametre::AjouterOuRemplacer("/UTIL=", "DUPONT", u'=');
        EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), c.ligne) << c.arguments.join(u'|').toStdString();
    }

    // Just the first /UTIL= goes, and the blank before it stays, which leaves two blanks after /A.
    // X is also the beginning of XY, so a removal that matched the text too loosely would damage
    // the second switch.
    ZUBParametre::Initialiser({"/A", "/UTIL=X", "/UTIL=XY", "/B"});
    ZUBParametre::Supprimer("/UTIL=", u'=');
    EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), " /A  /UTIL=XY /B");

    ZUBParametre::Initialiser({"/CONFIG:2", "/X"});
    ZUBParametre::AjouterOuRemplacer("/CONFIG:", "5", u':');
    EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), " /CONFIG:5 /X");
}

TEST_F(ParametreTest, ToutSupprimerEtAjouter)
{
    ZUBParametre::Initialiser({"/X", "/Y"});
    // The former /X and /Y are dropped before the new arguments go in. The three forms, a list,
    // names with values and a single pair, start from an empty line in the same way.
    ZUBParametre::ToutSupprimerEtAjouter(QStringList{"/A", "/B"});
    EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), " /A /B");
    ZUBParametre::ToutSupprimerEtAjouter(QStringList{"/A=", "/B="}, QStringList{"1", "2"});
    EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), " /A=1 /B=2");
    ZUBParametre::ToutSupprimerEtAjouter("/CONFIG:", "3");
    EXPECT_EQ(ZUBParametre::ObtenirChaineComplete(), " /CONFIG:3");
}

TEST_F(ParametreTest, LesMotsDePasseSontMasquesDansLaTrace)
{
    // Covers lower case, a longer name and a switch that begins with a dash. The values have 7
    // characters and the mask has 8, so the mask does not follow the length of what it hides.
    ZUBParametre::Initialiser({"/mdpc=secret1", "/MDPC_SQL=secret2", "/PASSCRYPTE=secret3", "/UUID=secret4",
                               "-connexion=secret5", "/UTIL=DUPONT"});
    const QString masquee = ZUBParametre::ObtenirChaineMasquee();
    EXPECT_FALSE(masquee.contains("secret"));
    EXPECT_TRUE(masquee.contains(" /MDPC=******** "));
    EXPECT_TRUE(masquee.contains(" -CONNEXION=******** "));
    EXPECT_TRUE(masquee.contains("/UTIL=DUPONT"));
    // The line itself keeps the values for its readers.
    EXPECT_EQ(ZUBParametre::Lire("/MDPC"), "secret1");

    TStringList cache;
    ZUBLog::AjouterErreursEnCache(cache);
    // The single line was traced by Initialiser itself; reading and masking add none. It must
    // carry the masked text, since the cache can end up in a report.
    ASSERT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache[0], "TRACE|Paramètres -> " + masquee);
}

} // namespace
