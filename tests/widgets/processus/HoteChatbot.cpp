// A program hosting the chatbot (the folder given as first argument holds "ChatBot/ZUBChatBot"):
// it starts it, writes its process id and is killed at once, leaving the chatbot to its fate.
#include <U_ZUBChatbot.h>
#include <U_ZUBLog.h>

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv)
{
    ZUBLog::Initialiser();
    QCoreApplication application(argc, argv);
    if (argc < 2) return 2;
    ReglagesChatbot().RepertoireApplicationChatbot = QString::fromLocal8Bit(argv[1]);
    THoteChatbot& hote = THoteChatbot::Instance();
    hote.Ouvrir();
    if (!hote.EnCours()) return 3;
    std::printf("%lld\n", static_cast<long long>(hote.IdProcessus()));
    std::fflush(stdout);
    std::raise(SIGKILL);
    return 0;
}
