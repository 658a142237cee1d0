#pragma once
// What the window tests share: the programs' application object on the offscreen platform, the windowed interface
// installed explicitly, a registry and an error report of their own, replay waits recorded
// instead of slept, and a responder that answers message boxes as they appear.

#include <InterfaceQt.h>
#include <ScriptMacro.h>
#include <U_ApplicationZUB.h>
#include <U_ZUBLog.h>
#include <U_ZUBParametre.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// The application object of the test program, created once, with the programs' guard of user
// actions. It is never destroyed: at exit Qt's own statics may already be gone.
inline QApplication& Application()
{
    static int argc = 1;
    static char nom[] = "tests_widgets";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = new TApplicationZUB(argc, argv);
    return *application;
}

// Answers each message box as it is shown by clicking the button of the next caption given.
class TRepondeur : public QObject {
public:
    struct TMessage {
        QString Titre;
        QString Texte;
        QStringList Boutons;
    };

    TRepondeur() { Application().installEventFilter(this); }
    ~TRepondeur() override { Application().removeEventFilter(this); }

    TRepondeur& Repondre(const QString& Bouton)
    {
        FReponses << Bouton;
        return *this;
    }
    const QList<TMessage>& Messages() const { return FMessages; }
    int ReponsesRestantes() const { return static_cast<int>(FReponses.size()); }

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override
    {
        auto* boite = qobject_cast<QMessageBox*>(Objet);
        if (boite && Evenement->type() == QEvent::Show && boite->isModal()) {
            TMessage message{boite->windowTitle(), boite->text(), {}};
            for (QAbstractButton* b : boite->buttons()) message.Boutons << b->text();
            FMessages << message;
            const QString reponse = FReponses.isEmpty() ? QString() : FReponses.takeFirst();
            QTimer::singleShot(0, boite, [boite, reponse] {
                for (QAbstractButton* b : boite->buttons())
                    if (b->text() == reponse) return b->click();
                ADD_FAILURE() << "pas de réponse prévue pour : " << boite->text().toStdString();
                boite->buttons().first()->click();
            });
        }
        return false;
    }

private:
    QStringList FReponses;
    QList<TMessage> FMessages;
};

class FenetresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application();
        ASSERT_TRUE(Dossier.isValid());
        qputenv("MELIX_REGISTRE", Dossier.filePath("registre").toLocal8Bit());
        ZUBLog::Initialiser();
        ASSERT_TRUE(ZUBLog::CreerFichierLog(Dossier.path(), "rapport.rpt"));
        ZUBParametre::Initialiser(QStringList{"programme"});
        LibererMacro();
        AttenteMacroPrecedente = DefinirAttenteMacro([this](int ms) {
            Attentes << ms;
            if (SurAttente) SurAttente(ms);
        });
        Interface = new TInterfaceQt;
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::unique_ptr<IInterfaceUtilisateur>(Interface));
    }
    void TearDown() override
    {
        Garde.reset();
        DefinirAttenteMacro(AttenteMacroPrecedente);
        LibererMacro();
        ZUBParametre::Finaliser();
        ZUBLog::Initialiser();
        qunsetenv("MELIX_REGISTRE");
    }

    // Loads a macro script made of these lines.
    void ChargerScript(const QStringList& Lignes)
    {
        const QString chemin = Dossier.filePath("script.mac");
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Lignes.join("\r\n").toLocal8Bit());
        f.close();
        ChargerMacro(chemin);
    }

    // Runs Action once the modal loop that comes next has started.
    static void PendantAffichage(std::function<void()> Action)
    {
        QTimer::singleShot(0, &Application(), std::move(Action));
    }

    QTemporaryDir Dossier;
    TInterfaceQt* Interface = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
    std::function<void(int)> AttenteMacroPrecedente;
    QList<int> Attentes;
    std::function<void(int)> SurAttente;
    TRepondeur Repondeur;
};
