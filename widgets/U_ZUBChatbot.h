#pragma once
// The assistance chatbot: a separate program of the suite ("ChatBot/ZUBChatBot" under the
// application folder) that a button of each database window starts in a window of its own. One
// process runs at a time; it is ended with the program that started it. The program is offered
// only when ChatbotActif is on and, with an application folder, its marker "ChatBot/chatbot.zub"
// exists; the import program leaves it off.

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

class QToolButton;
class QWidget;

struct TReglagesChatbot {
    bool ChatbotActif = false;
    QString RepertoireApplicationChatbot;
    // About the logged-in collaborator; the first must be set for the button to show.
    QStringList ProprietesCollabChatbot = QStringList(7, QString());
    bool ProprieteCollabChatbot = false;
    QString ParametresChatbot;
};
// The process-wide settings, filled by the program before its windows are made.
TReglagesChatbot& ReglagesChatbot();

// The chatbot is offered to the database windows.
bool ChatbotPropose();
// The chatbot program's path under the application folder.
QString ProgrammeChatbot();
// What stands for the chatbot's runtime here: the program file exists and may be run.
bool ProgrammeChatbotPresent();

// The chatbot process of the program, started once and kept.
class THoteChatbot : public QObject {
    Q_OBJECT
public:
    static THoteChatbot& Instance();
    ~THoteChatbot() override;
    bool EnCours() const;
    bool EstEnErreur() const { return FEstEnErreur; }
    int NbLancements() const { return FNbLancements; }
    // The running program's process id; 0 when none.
    qint64 IdProcessus() const;
    // Starts the program when it is not running; "Impossible d'ouvrir le Chatbot. Veuillez
    // réessayer ultérieurement." when it is missing (nothing is started then) or cannot start.
    void Ouvrir();
    void Fermer();

private:
    THoteChatbot() = default;
    QProcess* FProcessus = nullptr;
    bool FEstEnErreur = false;
    int FNbLancements = 0;
};

// The chatbot button of a database window, at the top right corner of its window.
class TZUBChatbot : public QObject {
    Q_OBJECT
public:
    explicit TZUBChatbot(QWidget* Fenetre);
    QString TitreOuverture() const { return FTitre; }
    QString TexteOuverture() const { return FTexte; }
    // The button; null when the chatbot is not offered to this window.
    QToolButton* Bouton() const { return FBouton; }
    void AfficherChatBot();
    static void ViderProprietesCollab();

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void PlacerBouton();

    QPointer<QWidget> FFenetre;
    QToolButton* FBouton = nullptr;
    QString FTitre;
    QString FTexte;
};
