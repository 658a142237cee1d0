// The chatbot's switches and its one process, ended with its host.
#include "Fenetres.h"

#include <U_ZUBChatbot.h>

#include <QDir>
#include <QToolButton>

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
    void Programme()
    {
        ASSERT_TRUE(QDir(Dossier.path()).mkpath("ChatBot"));
        QFile programme(Dossier.filePath("ChatBot/ZUBChatBot"));
        ASSERT_TRUE(programme.open(QIODevice::WriteOnly));
        programme.write("#!/bin/sh\nexec cat\n");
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
    hote.Ouvrir();
    EXPECT_TRUE(hote.EnCours());
    hote.Ouvrir();  // running: nothing more starts
    EXPECT_EQ(hote.NbLancements(), 1);
    hote.Fermer();
    EXPECT_FALSE(hote.EnCours());

    QFile::remove(Dossier.filePath("ChatBot/ZUBChatBot"));
    Repondeur.Repondre("OK");
    hote.Ouvrir();
    EXPECT_TRUE(hote.EstEnErreur());
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, "Impossible d'ouvrir le Chatbot. Veuillez réessayer ultérieurement.");
}

} // namespace
