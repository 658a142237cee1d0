#include "U_ZUBExecuter.h"

#include "AttenteFichiers.h"
#include "InterfaceScenario.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ZUBExecuterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRacine.isValid());
        setenv("MELIX_LECTEURS", ("C:=" + FRacine.path()).toLocal8Bit().constData(), 1);
    }
    void TearDown() override { unsetenv("MELIX_LECTEURS"); }

    QString R(const QString& relatif) const { return FRacine.filePath(relatif); }

    // An executable shell script at `relatif`.
    void Script(const QString& relatif, const QByteArray& corps) const
    {
        QDir().mkpath(QFileInfo(R(relatif)).path());
        QFile f(R(relatif));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + corps + "\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    QByteArray Lire(const QString& relatif) const
    {
        QFile f(R(relatif));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir FRacine;
};

} // namespace

TEST_F(ZUBExecuterTest, WaitsForTheExitCode)
{
    EXPECT_EQ(ZUBExecuter::ExecDOS(R"(/bin/sh -c "exit 3")", false, SW_HIDE), 3);
    EXPECT_EQ(ZUBExecuter::ExecDOS("sh -c true", false, SW_HIDE), 0);   // found along PATH
    EXPECT_EQ(ZUBExecuter::ExecDOS(R"(C:\absent\prog.exe)", false, SW_HIDE), -1);
    EXPECT_EQ(ZUBExecuter::ExecWin(R"(C:\absent\prog.exe)", false, SW_HIDE, false), 0);
}

TEST_F(ZUBExecuterTest, ArgumentsReachTheChildUnchanged)
{
    // The child writes its first argument to the file named by its second.
    Script("Program Files/echo.exe", R"(printf '%s' "$1" > "$2")");
    const QString argument = R"(a"b;c d $(touch pirate) `x` | & >)";
    const QString ligne = R"("C:\Program Files\echo.exe" "a\"b;c d $(touch pirate) `x` | & >" ")" + R("sortie")
                          + "\"";
    ASSERT_EQ(ZUBExecuter::ExecDOS(ligne, true, SW_SHOWNORMAL), 0);
    EXPECT_EQ(QString::fromUtf8(Lire("sortie")), argument);
    EXPECT_FALSE(QFile::exists(R("pirate")));

    // No command interpreter between the line and the program.
    EXPECT_EQ(ZUBExecuter::ExecDOS("/bin/true ;touch " + R("pirate"), false, SW_HIDE), 0);
    EXPECT_FALSE(QFile::exists(R("pirate")));
}

TEST_F(ZUBExecuterTest, ExistenceControlNamesTheMissingProgram)
{
    Script("Program Files/x.exe", "exit 7");
    EXPECT_EQ(ZUBExecuter::ExecDOS(R"("C:\Program Files\x.exe" /a)", true, SW_HIDE), 7);
    // Unquoted, the path is still found when nothing checks it first.
    EXPECT_EQ(ZUBExecuter::ExecDOS(R"(C:\Program Files\x.exe /a)", false, SW_HIDE), 7);
    try {
        ZUBExecuter::ExecWin(R"(C:\Program Files\x.exe /a)", true, SW_HIDE, false);
        FAIL();
    } catch (const EZUBExecuter& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8("Programme \"C:\\Program\" non trouvé !"));
    }
}

TEST_F(ZUBExecuterTest, CrashedProgramHasNoExitCode)
{
    EXPECT_THROW(ZUBExecuter::ExecDOS(R"(/bin/sh -c "kill -9 $$")", false, SW_HIDE), ERangeError);
}

TEST_F(ZUBExecuterTest, ReleasedProcessGivesNoHandle)
{
    Script("fin.sh", "exit 0");
    EXPECT_EQ(ZUBExecuter::ExecWin(R"(C:\fin.sh)", true, SW_HIDE, true), 0);
    const THandleProcessus pid = ZUBExecuter::ExecWin(R"(C:\fin.sh)", true, SW_HIDE, false);
    ASSERT_GT(pid, 0);
    int statut = -1;
    EXPECT_EQ(waitpid(pid_t(pid), &statut, 0), pid);
    EXPECT_EQ(statut, 0);
}

TEST_F(ZUBExecuterTest, ShellRunTellsWhetherTheCommandStarted)
{
    Script("ecrit.sh", R"(printf '%s|%s' "$1" "$2" > "$3")");
    auto scenario = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* dialogues = scenario.get();
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    dialogues->Repondre(mrOk).Repondre(mrOk);

    ZUBExecuter::ExecShellAttendre(R"(C:\ecrit.sh)", R"(/a "b c" )" + R("sortie"), false, true, SW_SHOWNORMAL);
    EXPECT_EQ(Lire("sortie"), "/a|b c");
    ZUBExecuter::ExecShellAttendre(R"(C:\absent.exe)", "", true, true, SW_SHOWNORMAL);

    ASSERT_EQ(dialogues->Dialogues().size(), 2);
    EXPECT_EQ(dialogues->Dialogues()[0].Message, QString::fromUtf8("La commande été exécutée avec succès !"));
    EXPECT_EQ(dialogues->Dialogues()[0].Type, mtInformation);
    EXPECT_EQ(dialogues->Dialogues()[1].Message, QString::fromUtf8("Erreur à l'exécution de la commande !"));
    EXPECT_EQ(dialogues->Dialogues()[1].Type, mtWarning);
}

TEST_F(ZUBExecuterTest, LancePrgWarnsOfAMissingProgram)
{
    auto scenario = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* dialogues = scenario.get();
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    dialogues->Repondre(mrOk);

    ZUBExecuter::LancePrg(R"(C:\absent.exe)", "/x", true);
    ASSERT_EQ(dialogues->Dialogues().size(), 1);
    EXPECT_EQ(dialogues->Dialogues()[0].Message, "C:\\absent.exe /x introuvable !");
    EXPECT_EQ(dialogues->Dialogues()[0].Type, mtWarning);
    // Without the check nothing is shown, and a start failure is silent.
    ZUBExecuter::LancePrg(R"(C:\absent.exe)", "/x", false);
    EXPECT_EQ(dialogues->Dialogues().size(), 1);
}

TEST_F(ZUBExecuterTest, LancePrgRunsInTheProgramsFolder)
{
    Script("Outils/ici.sh", R"(pwd > "$1")");
    ZUBExecuter::LancePrg(R"(C:\Outils\ici.sh)", R("Outils/sortie"), true);
    // The program is not waited for: its output is awaited here.
    EXPECT_TRUE(AttendreDansDossiers({R("Outils")}, [&] { return !Lire("Outils/sortie").isEmpty(); }));
    EXPECT_EQ(QString::fromLocal8Bit(Lire("Outils/sortie")).trimmed(), QDir(R("Outils")).canonicalPath());
}
