// The platform's error window and the way a platform error reaches it.

#include "F_MessageZUBUqaClientCom.h"
#include "ScriptMacro.h"
#include "U_ErreurUqaClient.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the error window's detail text, then the route from a platform error to the function that
// displays it. The first test fills one window several times with short and complete texts. The
// second uses this dialogue, whose two texts are set by hand, and calls AfficherErreurAvance once
// with a macro loaded and once without, collecting what the installed display function receives.
class TDialogueErreur : public TDialogueUqaClient {
public:
    QString Court;
    QString Complet;
    QString GetMessageErreur() const override { return Court; }
    QString GetMessageErreurComplet() const override { return Complet; }
};

TEST(MessageZUBUqaClientCom, LeDetailEstLeTexteCompletSinonLeCourt)
{
    int argc = 1;
    char nom[] = "test";
    char* argv[] = {nom};
    QApplication application(argc, argv);
    TFormMessageZUBUqaClientCom fenetre;
    struct Cas {
        const char* Court;
        const char* Complet;
        const char* Detail;
    };
    // The detail is trimmed before the choice: a complete text of three blanks counts as empty, so
    // " Refus " is used and becomes "Refus". With both texts empty there is no detail and its
    // button is disabled.
    const Cas cas[] = {
        {"Refus", "  Refus : droits insuffisants  ", "Refus : droits insuffisants"},
        {" Refus ", "   ", "Refus"},
        {"", "", ""},
    };
    for (const Cas& c : cas) {
        fenetre.Remplir(QStringLiteral("Envoi impossible"), QString::fromUtf8(c.Court), QString::fromUtf8(c.Complet));
        EXPECT_EQ(fenetre.MsgErreur, QString::fromUtf8(c.Detail));
        EXPECT_EQ(fenetre.XPBitBtnDetail->isEnabled(), *c.Detail != '\0') << c.Court;
        EXPECT_EQ(fenetre.StaticTextMessage->text(), QStringLiteral("Envoi impossible"));
    }
}

TEST(MessageZUBUqaClientCom, RienPendantUneMacroSinonLAfficheurInstalle)
{
    QStringList recu;
    // The function captures the local list by reference, so it must be uninstalled before the test
    // returns, as the last line does.
    DefinirAfficheurErreurUqaClient([&recu](const QString& Base, const QString& Erreur, const QString& Complet) {
        recu << Base << Erreur << Complet;
    });
    TDialogueErreur dialogue;
    dialogue.Court = QStringLiteral("court");
    dialogue.Complet = QStringLiteral("complet");

    QTemporaryDir dossier;
    const QString script = dossier.filePath(QStringLiteral("macro.txt"));
    QFile fichier(script);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write("#FormAutre\nCLIQUER BitBtnOK\n");
    // Closing writes the buffered text to disk, so that the macro loader finds the whole script.
    fichier.close();
    ChargerMacro(script);
    ASSERT_TRUE(MacroEnCours());
    AfficherErreurAvance(dialogue, QStringLiteral("Tableau de bord"));
    EXPECT_TRUE(recu.isEmpty());
    // With the macro gone, the same call with the same dialogue must now deliver the title, the
    // short text and the complete text, in that order.
    LibererMacro();

    AfficherErreurAvance(dialogue, QStringLiteral("Tableau de bord"));
    EXPECT_EQ(recu, (QStringList{QStringLiteral("Tableau de bord"), QStringLiteral("court"), QStringLiteral("complet")}));
    DefinirAfficheurErreurUqaClient(nullptr);
}

} // namespace
