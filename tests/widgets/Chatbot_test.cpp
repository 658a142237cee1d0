// The chatbot's switches and its one process, ended with its host.
#include "CheminsConstruits.h"
#include "Fenetres.h"

#include <U_FicheBDD.h>
#include <U_ZUBChatbot.h>

#include <QDir>
#include <QProcess>
#include <QToolButton>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class ChatbotTest : public FenetresTest {
protected:
    void TearDown() override
    {
        THoteChatbot::Instance().Fermer();
        ReglagesChatbot() = TReglagesChatbot();
        FenetresTest::TearDown();
    }
    // A stand-in chatbot program that runs until it is ended.
    void Programme(const QByteArray& Script = "#!/bin/sh\nexec cat\n")
    {
        ASSERT_TRUE(QDir(Dossier.path()).mkpath("ChatBot"));
        QFile programme(Dossier.filePath("ChatBot/ZUBChatBot"));
        ASSERT_TRUE(programme.open(QIODevice::WriteOnly));
        programme.write(Script);
        programme.close();
        programme.setPermissions(programme.permissions() | QFile::ExeOwner);
    }
};

TEST_F(ChatbotTest, InterrupteursEtMarqueur)
{
    QWidget fenetre;
    {
        TZUBChatbot chatbot(&fenetre);  // off: no button, the suite's titles
        EXPECT_EQ(chatbot.Bouton(), nullptr);
        EXPECT_EQ(chatbot.TitreOuverture(), "Chatbot de ZUB Groupe");
    }
    ReglagesChatbot().ChatbotActif = true;
    ReglagesChatbot().ProprietesCollabChatbot[0] = "COL1";
    ReglagesChatbot().RepertoireApplicationChatbot = Dossier.path();
    EXPECT_FALSE(ChatbotPropose());  // no marker
    Programme();
    QFile(Dossier.filePath("ChatBot/chatbot.zub")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(ChatbotPropose());
    TZUBChatbot chatbot(&fenetre);
    ASSERT_NE(chatbot.Bouton(), nullptr);
    EXPECT_EQ(chatbot.TitreOuverture(), "Chatbot de la comptabilité");
    TZUBChatbot::ViderProprietesCollab();
    EXPECT_TRUE(ReglagesChatbot().ProprietesCollabChatbot.first().isEmpty());
}

TEST_F(ChatbotTest, UnSeulProcessus)
{
    ReglagesChatbot().RepertoireApplicationChatbot = Dossier.path();
    Programme();
    THoteChatbot& hote = THoteChatbot::Instance();
    // The host counts the starts of the whole program: the tests before may have started it.
    const int avant = hote.NbLancements();
    hote.Ouvrir();
    EXPECT_TRUE(hote.EnCours());
    hote.Ouvrir();  // running: nothing more starts
    EXPECT_EQ(hote.NbLancements(), avant + 1);
    hote.Fermer();
    EXPECT_FALSE(hote.EnCours());

    QFile::remove(Dossier.filePath("ChatBot/ZUBChatBot"));
    EXPECT_FALSE(ProgrammeChatbotPresent());
    Repondeur.Repondre("OK");
    hote.Ouvrir();
    EXPECT_TRUE(hote.EstEnErreur());
    EXPECT_EQ(hote.NbLancements(), avant + 1);  // a missing program is not even started
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Impossible d'ouvrir le Chatbot. Veuillez réessayer ultérieurement.");
}

// Each database window of a program that switches the chatbot on carries its button; off (this
// program), none does.
TEST_F(ChatbotTest, BoutonSurLesFenetres)
{
    {
        TFicheBDD fenetre;
        EXPECT_EQ(fenetre.findChild<QToolButton*>("BoutonChatbot"), nullptr);
    }
    ReglagesChatbot().ChatbotActif = true;
    ReglagesChatbot().ProprietesCollabChatbot[0] = "COL1";
    ReglagesChatbot().RepertoireApplicationChatbot = Dossier.path();
    Programme();
    QFile(Dossier.filePath("ChatBot/chatbot.zub")).open(QIODevice::WriteOnly);
    TFicheBDD fenetre;
    QToolButton* bouton = fenetre.findChild<QToolButton*>("BoutonChatbot");
    ASSERT_NE(bouton, nullptr);
    bouton->click();  // the configured program starts, in a window of its own
    EXPECT_TRUE(THoteChatbot::Instance().EnCours());
}

// The chatbot ends with the program that started it, even when that one is killed outright.
TEST_F(ChatbotTest, FinitAvecSonHote)
{
    // Not reading its input: it would end when the host's pipe closes, death signal or not.
    Programme("#!/bin/sh\nexec sleep 86400\n");
    QProcess hote;
    hote.start(CheminConstruit("MELIX_HOTE_CHATBOT"), {Dossier.path()});
    ASSERT_TRUE(hote.waitForFinished(-1));
    EXPECT_EQ(hote.exitStatus(), QProcess::CrashExit);
    const pid_t chatbot = hote.readAllStandardOutput().trimmed().toInt();
    ASSERT_GT(chatbot, 0);
    const int suivi = static_cast<int>(::syscall(SYS_pidfd_open, chatbot, 0));
    if (suivi < 0) {
        EXPECT_EQ(errno, ESRCH);  // already gone
        return;
    }
    // Blocks until the chatbot ends (the test's own time limit catches a chatbot left running).
    pollfd attente{suivi, POLLIN, 0};
    EXPECT_EQ(::poll(&attente, 1, -1), 1);
    ::close(suivi);
}

} // namespace
