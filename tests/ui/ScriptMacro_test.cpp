// The macro script as the seam reads it: loading and normalising, instructions read by the
// dialogs, section skipping, the control file, and message dialogs answered by the script.
#include <InterfaceScenario.h>
#include <ScriptMacro.h>
#include <U_ZUBChemin.h>
#include <U_ZUBParametre.h>
#include <ZubMessageDlg.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MacroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        ZUBParametre::Initialiser(QStringList{"programme"});
        auto scenario = std::make_unique<TInterfaceScenario>();
        scenario->SurEchec = [this](const QString& m) { Echecs << m; };
        Scenario = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }
    void TearDown() override
    {
        LibererMacro();
        ZUBParametre::Finaliser();
        EXPECT_TRUE(Echecs.isEmpty()) << Echecs.join('\n').toStdString();
    }

    void Charger(const QByteArray& Texte)
    {
        const QString chemin = Dossier.filePath("script.mac");
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Texte);
        f.close();
        ChargerMacro(chemin);
    }

    QTemporaryDir Dossier;
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
    QStringList Echecs;
};

TEST_F(MacroTest, ChargementNormaliseLesLignes)
{
    // Scripts are ANSI files.
    Charger("; commentaire\r\n\r\n  #FormTest  \r\nDebut Premier essai\r\nmessage Texte Gard\xe9\r\n"
            "EditNom saisir dupont\r\nFinCR fin du test\r\n");
    EXPECT_EQ(EtatMacro().Script, (QStringList{"#FORMTEST", "DEBUT Premier essai", "MESSAGE Texte Gardé",
                                               "EDITNOM SAISIR DUPONT", "FINCR FIN DU TEST"}));
    EXPECT_TRUE(MacroEnCours());

    // A missing file leaves no script: the program runs normally.
    ChargerMacro(Dossier.filePath("absent.mac"));
    EXPECT_FALSE(MacroEnCours());
    EXPECT_TRUE(EtatMacro().Script.isEmpty());
}

TEST_F(MacroTest, InstructionLueEtConsommee)
{
    Charger("IMPRIMANTE  Bureau ; 2\nCONFIRMATION OUI\n");
    QString valeur = "x";
    EXPECT_FALSE(LireInstructionMacro("CONFIRMATION", valeur));
    EXPECT_TRUE(valeur.isEmpty());
    EXPECT_EQ(EtatMacro().Index, 0);
    EXPECT_TRUE(LireInstructionMacro("IMPRIMANTE", valeur));
    EXPECT_EQ(valeur, "BUREAU");
    EXPECT_EQ(EtatMacro().Index, 1);
}

TEST_F(MacroTest, FinDeSectionCompteLesBlocs)
{
    Charger("#A\nDEBUT a\nX CLIQUER\nDEBUT imbrique\nFINCR x\nFIN imbrique\nFIN a\n#B\nDEBUT b\nY CLIQUER\n");
    EXPECT_EQ(FinDeSectionMacro(0), 7);
    // A block without its FIN runs to the end of the script.
    EXPECT_EQ(FinDeSectionMacro(7), 10);
}

TEST_F(MacroTest, FichierDeControle)
{
    Charger("#A\n");
    const auto ecrire = [](const QByteArray& Contenu) {
        QFile f(CheminControleMacro());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenu);
    };
    EXPECT_EQ(LireControleMacro(), TControleMacro::Continuer);
    ecrire("PAUSE");
    EXPECT_EQ(LireControleMacro(), TControleMacro::Pause);
    ecrire("LECTURE");
    EXPECT_EQ(LireControleMacro(), TControleMacro::Lecture);
    ecrire("STOP");
    EXPECT_EQ(LireControleMacro(), TControleMacro::Stop);
    ecrire("stop");
    EXPECT_EQ(LireControleMacro(), TControleMacro::Continuer);
    // Loading a script deletes the control file.
    Charger("#A\n");
    EXPECT_FALSE(QFile::exists(CheminControleMacro()));
}

// The report shows what a user or a file gave: control and invisible characters as their codes,
// line breaks kept, a text already shown so left as it is.
TEST_F(MacroTest, CompteRenduMontreLesCaracteresCaches)
{
    const struct {
        QString Ligne;
        QString Attendue;
    } cas[] = {
        {QStringLiteral("Compte \x1B[2J401\a"), QStringLiteral("Compte \\x1B[2J401\\x07")},
        {QStringLiteral("Dossier A") + QChar(0xFEFF) + QChar(0x2060) + QStringLiteral("B"), QStringLiteral("Dossier A\\uFEFF\\u2060B")},
        {QStringLiteral("Erreur\r\nLigne 2\tcolonne \"3\""), QStringLiteral("Erreur\r\nLigne 2\tcolonne 3")},
        {QStringLiteral("D\\x1Bj\\u00E0 montr\\u00E9"), QStringLiteral("D\\x1Bj\\u00E0 montr\\u00E9")},
    };
    for (const auto& c : cas) {
        ViderCompteRendu();
        AjouterCompteRendu(c.Ligne);
        EXPECT_EQ(EtatMacro().CompteRendu, QStringList{c.Attendue}) << c.Attendue.toStdString();
        // Escaping twice changes nothing.
        ViderCompteRendu();
        AjouterCompteRendu(c.Attendue);
        EXPECT_EQ(EtatMacro().CompteRendu, QStringList{c.Attendue}) << c.Attendue.toStdString();
    }
    // A message answered by the script goes the same way.
    Charger("X CLIQUER\n");
    ViderCompteRendu();
    EXPECT_EQ(ZubMessageDlg::Afficher(QStringLiteral("Fichier \x1B]0;x\a introuvable"), mtInformation, {mbOK}), mrOk);
    EXPECT_EQ(EtatMacro().CompteRendu, QStringList{QStringLiteral("Fichier \\x1B]0;x\\x07 introuvable")});
}

TEST_F(MacroTest, DialoguesReponduParLeScript)
{
    Charger("CONFIRMATION NON\nX CLIQUER\nCONFIRMATION PEUTETRE\nY CLIQUER\n");
    // OK alone: the message goes to the report, the line stays.
    EXPECT_EQ(ZubMessageDlg::Afficher("Import \"terminé\"", mtInformation, {mbOK}), mrOk);
    EXPECT_EQ(EtatMacro().CompteRendu, QStringList{"Import terminé"});
    EXPECT_EQ(EtatMacro().Index, 0);
    // A confirmation line answers the question and is consumed.
    EXPECT_EQ(ZubMessageDlg::Afficher("Supprimer ?", mtConfirmation, mbYesNo), mrNo);
    EXPECT_EQ(EtatMacro().Index, 1);
    // Any other line: the caller's default, the line stays.
    EXPECT_EQ(ZubMessageDlg::Afficher("Continuer ?", mtConfirmation, mbYesNo, 0, mrYes), mrYes);
    EXPECT_EQ(EtatMacro().Index, 1);
    EXPECT_EQ(Scenario->DialoguesBrefs().size(), 3);
    EXPECT_TRUE(Scenario->Dialogues().isEmpty());
    // Without a default the person answers.
    Scenario->Repondre(mrYes);
    EXPECT_EQ(ZubMessageDlg::Afficher("Sûr ?", mtConfirmation, mbYesNo), mrYes);
    // An answer outside the list: the line is consumed and the person answers.
    DefinirIndexMacro(2);
    Scenario->Repondre(mrNo);
    EXPECT_EQ(ZubMessageDlg::Afficher("Encore ?", mtConfirmation, mbYesNo), mrNo);
    EXPECT_EQ(EtatMacro().Index, 3);
    EXPECT_EQ(Scenario->Dialogues().size(), 2);
}

TEST_F(MacroTest, AfficherFmtFormateLeMessage)
{
    Scenario->Repondre(mrOk);
    ZubMessageDlg::AfficherFMT("Le dossier %s est ouvert (%d utilisateurs)", {QStringLiteral("DUPONT"), 2},
                               mtInformation, {mbOK});
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, "Le dossier DUPONT est ouvert (2 utilisateurs)");
}

} // namespace
