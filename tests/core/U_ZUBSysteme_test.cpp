/*
 * Checks what ZUBSysteme tells about the running program, the machine, the processes and the
 * installation. Where the answer depends on the machine, the tests check its form and not its
 * value. Several of them need the test executable to be named tests_core.
 */
#include "U_ZUBSysteme.h"

#include "TStringList.h"
#include "U_ZUBRegistre.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ZUBSysteme, ProgramComputerAndUser)
{
    EXPECT_EQ(ZUBSysteme::ObtenirNomExecutable(), "tests_core");
    const QString ordinateur = ZUBSysteme::ObtenirNomOrdinateur();
    EXPECT_FALSE(ordinateur.isEmpty());
    EXPECT_LE(ordinateur.size(), 15);
    EXPECT_FALSE(ordinateur.contains('.'));
    EXPECT_EQ(ordinateur, ordinateur.trimmed());
    EXPECT_FALSE(ZUBSysteme::ObtenirNomUtilisateur().isEmpty());
}

// A program is told by its file name alone: folder, quotes, extension and letter case aside.
TEST(ZUBSysteme, ProgramNameWithoutFolderExtensionOrCase)
{
    // Both kinds of slash end a folder, even inside quotes. The dot of "suite.d" belongs to a
    // folder and is not taken for an extension, and a leading dot as in ".cache" belongs to the
    // name.
    const std::pair<const char*, const char*> cas[] = {
        {"zididorez", "zididorez"},
        {"ZIDIDOREZ.EXE", "zididorez"},
        {"/opt/suite/Zididorez", "zididorez"},
        {"\"C:\\Programmes\\zididorez.exe\"", "zididorez"},
        {"/opt/suite.d/zodavad", "zodavad"},
        {".cache", ".cache"},
        {"", ""},
    };
    for (const auto& [executable, nom] : cas)
        EXPECT_EQ(ZUBSysteme::NomProgramme(QString::fromLatin1(executable)), QLatin1String(nom)) << executable;
    EXPECT_TRUE(ZUBSysteme::EstProgramme("tests_core"));
    EXPECT_TRUE(ZUBSysteme::EstProgramme("TESTS_CORE.exe"));
    EXPECT_FALSE(ZUBSysteme::EstProgramme("tests_cor"));
    EXPECT_FALSE(ZUBSysteme::EstProgramme(""));
}

TEST(ZUBSysteme, RunningProcesses)
{
    TStringList liste;
    // Put in beforehand to show that the list is emptied before it is filled.
    liste.Add("ancien");
    ZUBSysteme::ObtenirListeProcessus(liste);
    EXPECT_EQ(liste.IndexOf("ancien"), -1);
    EXPECT_GE(liste.IndexOf("tests_core"), 0);
    EXPECT_TRUE(ZUBSysteme::EstProcessusActif("TESTS_CORE"));
    EXPECT_FALSE(ZUBSysteme::EstProcessusActif("absent-programme.exe"));
    EXPECT_FALSE(ZUBSysteme::EstIDEEnExecution(true));
}

TEST(ZUBSysteme, PackagedInstallationReadsTheMachineSetting)
{
    QTemporaryDir dossier;
    // There is no fixture here, so the variable is set and removed by hand around the checks.
    setenv("MELIX_REGISTRE", dossier.path().toLocal8Bit().constData(), 1);
    EXPECT_FALSE(ZUBSysteme::EstExecutionMSIX());
    // Just the exact text "OUI" counts: neither lower case nor a trailing blank is accepted.
    // Before the first write the absent setting reads as false.
    const struct {
        const char* valeur;
        bool msix;
    } cas[] = {{"OUI", true}, {"oui", false}, {"OUI ", false}, {"NON", false}};
    for (const auto& c : cas) {
        ZUBRegistre::Ecrire(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane", "MSIX", c.valeur);
        EXPECT_EQ(ZUBSysteme::EstExecutionMSIX(), c.msix) << c.valeur;
    }
    // The user's own setting does not count.
    ZUBRegistre::Ecrire(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane", "MSIX", "NON");
    ZUBRegistre::Ecrire(HKEY_CURRENT_USER, "SOFTWARE\\Orvane", "MSIX", "OUI");
    EXPECT_FALSE(ZUBSysteme::EstExecutionMSIX());
    unsetenv("MELIX_REGISTRE");
}
