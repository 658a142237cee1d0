// The preparation of the commons: the environment chosen or refused, the dossier switch upper-
// cased, and the client platform's SQL system account.
#include "CabinetTest.h"
#include "EGestion.h"
#include "U_ConfigRep.h"
#include "U_CreationComposants.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Turns the stop of the program into a number a test can compare: the exit code carried by the
// exception, or -1 when the call returned normally. Other exceptions pass through and fail the
// test.
int CodeArret(const std::function<void()>& Appel)
{
    try {
        Appel();
    } catch (const EArretApplication& e) {
        return e.CodeSortie();
    }
    return -1;
}

} // namespace

TEST(Preparation, SansEnvironnementLeProgrammeSArreteAvecUnMessage)
{
    TCabinetTest t;
    ZUBParametre::Initialiser({QStringLiteral("/CABINET=1")});
    // The answer is queued before the call, because the message is shown while InitialiserCommun
    // runs.
    t.Scenario->Repondre(mrOk);
    EXPECT_EQ(CodeArret([] { DataModuleBDDCommun().InitialiserCommun(); }), 1);
    EXPECT_TRUE(t.Scenario->Dialogues().last().Message.startsWith(
        QStringLiteral("Aucun environnement n'est configuré sur ce poste.")));
}

TEST(Preparation, UnNumeroDeConfigurationIncorrectArreteLeProgramme)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    // The workstation has an active environment.
    TConfigRep environnement;
    environnement.Libelle = QStringLiteral("Production");
    environnement.WinCommun = t.Chemin(QStringLiteral("Commun"));
    // Saves the same environment under two numbers, 0 and -1; neither is the 7 asked for at the
    // end of the test.
    for (int numero : {0, -1}) {
        environnement.NumConfig = numero;
        environnement.Enregistrer(false, true);
    }
    // Without this guard the test could pass for the wrong reason: a workstation with no
    // environment also stops with exit code 1, as the previous test shows.
    ASSERT_TRUE(EnvironnementConfigure());
    ZUBParametre::Initialiser({QStringLiteral("/CONFIG:abc")});
    t.Scenario->Repondre(mrOk);
    EXPECT_EQ(CodeArret([] { DataModuleBDDCommun().Parametrer(); }), 1);
    // The switch was given as "abc" and the message quotes "ABC": the value is upper-cased before
    // it is reported.
    EXPECT_EQ(t.Scenario->Dialogues().last().Message,
              QStringLiteral("Le numéro de configuration indiqué est incorrect (\"ABC\") !"));
    // 7 is a well-formed number, but the loop above saved nothing under it. This case raises
    // EGestion instead of stopping the program, so CodeArret is not used.
    ZUBParametre::Initialiser({QStringLiteral("/CONFIG:7")});
    EXPECT_THROW(DataModuleBDDCommun().Parametrer(), EGestion);
}

TEST(Preparation, LeDossierDemandeEstEnMajuscules)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({QStringLiteral("/DOSSIER=dupont")});
    DataModuleBDDCommun().InitialiserCommun();
    // Read back from the parameters themselves: the upper-cased code replaces the one typed, so
    // later readers of the switch get "DUPONT".
    EXPECT_EQ(ZUBParametre::Lire(QStringLiteral("/DOSSIER")), QStringLiteral("DUPONT"));
    EXPECT_EQ(DataModuleBDDCommun().DatabaseC_COMMUN.NomTableVersion(), QStringLiteral("VERSION"));
}

// The firm's images folder, as its environment names it, is where the report engine reads the
// pictures a template names by another machine's path.
TEST(Preparation, LesImagesDesEtatsViennentDuDossierDesImagesDeLEnvironnement)
{
    TCabinetTest t;
    t.Creer(DescriptionTest(QString()));
    t.Parametres({});
    ASSERT_TRUE(QFileInfo(t.Chemin(QStringLiteral("Etats"))).isDir());
    // RepertoireImages gives access to a shared value. It is emptied first, so that the folder
    // found below can only come from InitialiserCommun.
    RepertoireImages().clear();
    DataModuleBDDCommun().InitialiserCommun();
    // Canonical paths are compared so that a symbolic link or a relative segment in either path
    // does not make the same folder look different.
    EXPECT_EQ(QFileInfo(RepertoireImages()).canonicalFilePath(), QFileInfo(t.Chemin(QStringLiteral("Etats"))).canonicalFilePath());
    // The folder is resolved here and the file name checked apart, because canonicalFilePath
    // returns an empty string for a file that does not exist, and logo.png is not created by this
    // test.
    EXPECT_EQ(QFileInfo(CheminImage(QStringLiteral("C:\\Cabinet\\Images\\logo.png"))).dir().canonicalPath(),
              QFileInfo(t.Chemin(QStringLiteral("Etats"))).canonicalFilePath());
    EXPECT_EQ(QFileInfo(CheminImage(QStringLiteral("C:\\Cabinet\\Images\\logo.png"))).fileName(), QStringLiteral("logo.png"));
    // The value outlives the test, so it is emptied again for the tests that follow.
    RepertoireImages().clear();
}

TEST(Preparation, CompteSystemeDeLaPlateforme)
{
    TCabinetTest t;
    auto plateforme = std::make_unique<TBibliothequeUqaClientFactice>();
    // The reference is taken before ownership moves to DefinirBibliothequeUqaClient; the test
    // still needs the object to count its connections.
    TBibliothequeUqaClientFactice& stand = *plateforme;
    stand.SetCompteSysteme(QStringLiteral("systeme"), QStringLiteral("secret"));
    stand.Plateforme().Collaborateurs << CollaborateurPlateforme(QStringLiteral("JEAN"), QString(), QString(), QStringLiteral("mdp"));
    stand.Plateforme().CollaborateurConnecte = QStringLiteral("JEAN");
    DefinirBibliothequeUqaClient(std::move(plateforme));
    // /UTIL_SQL= alone does not give the account: the platform is asked, once.
    ZUBParametre::Initialiser({QStringLiteral("/UTIL_SQL=autre")});
    TZUBConnexionSysteme compte = DataModuleBDDCommun().GetCompteSysteme();
    EXPECT_EQ(compte.Login, QStringLiteral("systeme"));
    EXPECT_EQ(compte.Password, QStringLiteral("secret"));
    // The count is taken after the first request. An unchanged count after the second shows that
    // the account was kept, however many connections the first one needed.
    const int connexions = stand.NbConnexionsCreees();
    compte = DataModuleBDDCommun().GetCompteSysteme();
    EXPECT_EQ(stand.NbConnexionsCreees(), connexions);
    // The module keeps the account it obtained. It is released so that the next request starts
    // from the new switches and not from "systeme".
    LibererDataModuleBDDCommun();
    // Both switches give it without the platform.
    ZUBParametre::Initialiser({QStringLiteral("/UTIL_SQL=sa"), QStringLiteral("/MDPC_SQL=x")});
    EXPECT_EQ(DataModuleBDDCommun().GetCompteSysteme().Login, QStringLiteral("sa"));
}

TEST(Preparation, CompteSystemeSansPlateforme)
{
    TCabinetTest t;
    ZUBParametre::Initialiser(QStringList());
    // A try block is used where EXPECT_THROW would not do, because the text of the message is
    // checked too; FAIL covers the case where nothing is thrown.
    try {
        DataModuleBDDCommun().GetCompteSysteme();
        FAIL() << "compte système obtenu sans plateforme";
    } catch (const EGestion& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossible de dialoguer avec UQAClient pour récupérer le compte système !"));
    }
}
