#pragma once
// What the accounting windows' offscreen tests share: the one QApplication of the program, the
// pictures taken when MELIX_CAPTURES names a folder (scripts/screenshots), key typing, and a
// Jet dossier whose message boxes are answered by a scenario.
#include "../DossierCompta.h"
#include "../../widgets/captures/Capture.h"

#include "InterfaceScenario.h"

#include <QApplication>
#include <QKeyEvent>

inline QApplication& ApplicationFenetresCompta()
{
    static int argc = 1;
    static char nom[] = "tests_accounting_fenetres";
    static char* argv[] = {nom, nullptr};
    static QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance())
                                           ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                           : new QApplication(argc, argv);
    return *application;
}

inline void CapturerFenetre(QWidget& Fenetre, const char* Nom)
{
    const QString dossier = qEnvironmentVariable("MELIX_CAPTURES");
    if (!dossier.isEmpty()) EnregistrerCapture(Fenetre, dossier, QString::fromLatin1(Nom));
}

inline void Taper(QWidget& Controle, const QString& Texte)
{
    for (const QChar c : Texte) {
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&Controle, &appui);
    }
}

class FenetreCompta : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        ApplicationFenetresCompta();
        DossierCompta<ContexteJet>::SetUp();
        if (HasFatalFailure()) return;
        Scenario = new TInterfaceScenario;
        Scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::unique_ptr<IInterfaceUtilisateur>(Scenario));
    }
    void TearDown() override
    {
        Garde.reset();
        DossierCompta<ContexteJet>::TearDown();
    }
    QString DernierMessage() const { return Scenario->Dialogues().isEmpty() ? QString() : Scenario->Dialogues().last().Message; }
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
};
