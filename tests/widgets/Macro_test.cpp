// Macro replay on real windows: a small dialog driven by control names, its replay report, the
// skipped sections, the errors that end a replay, the control file, /NOMS; and message dialogs
// answered by the script or by the user.
#include "Fenetres.h"

#include <U_DialogueImpression.h>
#include <U_FicheMacro.h>
#include <TexteMontrable.h>
#include <U_UtilsDiversExecuter.h>
#include <ZubMessageDlg.h>
#include <mdBUTTONS.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Replays macro scripts against a small dialog and against message and print dialogs, then checks
// the controls, the report and whether a macro is still running. A script is loaded first; the
// replay starts either inside exec() or through an explicit ExecuterMacro() on a window. Lines
// reach controls by object name, so the names set in the constructor are part of the scripts. The
// macro state is shared through EtatMacro(), and waits are recorded in Attentes or handed to
// SurAttente, which lets a test act in the middle of a replay.
class TFormSaisie : public TFicheMacro {
public:
    TFormSaisie()
    {
        setObjectName("FormSaisie");
        EditNom = new QLineEdit(this);
        EditNom->setObjectName("EditNom");
        EditNote = new QLineEdit(this);
        EditNote->setObjectName("EditNote");
        EditNote->setText("Avant");
        CheckActif = new QCheckBox(this);
        CheckActif->setObjectName("CheckActif");
        ComboMode = new QComboBox(this);
        ComboMode->setObjectName("ComboMode");
        ComboMode->addItems({"Aucun", "Partiel", "Complet"});
        // Connected after addItems, whose move of the index from -1 to 0 would otherwise be
        // counted.
        connect(ComboMode, &QComboBox::currentIndexChanged, this, [this] { ++ChangementsMode; });
        BtnOK = new TXPBitBtn("&OK", this);
        BtnOK->setObjectName("BtnOK");
        BtnOK->SetModalResult(mrOk);
        BtnAutre = new TXPBitBtn("Autre", this);
        BtnAutre->setObjectName("BtnAutre");
        connect(BtnAutre, &QPushButton::clicked, this, [this] { ++ClicsAutre; });
        auto* menu = new QMenu(this);
        ActionImprimer = menu->addAction("Imprimer");
        ActionImprimer->setObjectName("ActionImprimer");
    }
    QLineEdit* EditNom;
    QLineEdit* EditNote;
    QCheckBox* CheckActif;
    QComboBox* ComboMode;
    TXPBitBtn* BtnOK;
    TXPBitBtn* BtnAutre;
    QAction* ActionImprimer;
    int ChangementsMode = 0;
    int ClicsAutre = 0;
};

class MacroFenetreTest : public FenetresTest {};

TEST_F(MacroFenetreTest, ScriptPiloteUneFenetreParSesNomsDeControles)
{
    // Typed text is put in upper case; a leading + appends to what is there, so Avant becomes
    // "Avant, APRES". INDEX counts from zero.
    ChargerScript({"; un commentaire", "#FormSaisie", "DEBUT Saisie du client", "TIMER 200",
                   "EditNom SAISIR dupont", "EditNote SAISIR +, apres", "CheckActif CLIQUER VRAI",
                   "ComboMode INDEX 2", "BtnAutre CLIQUER OUI", "BtnOK CLIQUER", "FIN Client saisi"});
    TFormSaisie fenetre;
    EXPECT_EQ(fenetre.exec(), mrOk);
    EXPECT_EQ(fenetre.EditNom->text(), "DUPONT");
    EXPECT_EQ(fenetre.EditNote->text(), "Avant, APRES");
    EXPECT_TRUE(fenetre.CheckActif->isChecked());
    EXPECT_EQ(fenetre.ComboMode->currentIndex(), 2);
    EXPECT_EQ(fenetre.ChangementsMode, 1);
    // OUI after this button's name leaves it unpressed, yet the line is still one of the six
    // actions waited for.
    EXPECT_EQ(fenetre.ClicsAutre, 0);
    // 200 ms after each of the six actions.
    EXPECT_EQ(Attentes, (QList<int>{200, 200, 200, 200, 200, 200}));
    EXPECT_EQ(EtatMacro().CompteRendu, (QStringList{"Saisie du client", "Client saisi"}));
    EXPECT_FALSE(MacroEnCours());
}

TEST_F(MacroFenetreTest, SectionDUneAutreFenetreSauteeEtErreursEnvoyeesALaFin)
{
    // The nested section is skipped from DEBUT to its FIN, then EditNom SAISIR martin runs. The
    // unknown control ends the replay there: the next line is not played and the jump goes to the
    // closing FINCR.
    ChargerScript({"#FormSaisie", "#FormAbsente", "DEBUT absente", "EditX SAISIR x", "FIN absente",
                   "EditNom SAISIR martin", "Inconnu CLIQUER", "EditNom SAISIR trop tard", "FINCR Fin"});
    TFormSaisie fenetre;
    fenetre.show();
    fenetre.ExecuterMacro();
    EXPECT_EQ(fenetre.EditNom->text(), "MARTIN");
    // FINCR puts its text in upper case in the report, while FIN keeps it as written, as the next
    // script shows.
    EXPECT_EQ(EtatMacro().CompteRendu,
              (QStringList{"Macro->Composant INCONNU non trouvé !", "FIN"}));
    EXPECT_FALSE(MacroEnCours());

    // An action word that is none of the five.
    ChargerScript({"#FormSaisie", "EditNom EFFACER", "EditNom SAISIR non", "FIN Fin"});
    fenetre.ExecuterMacro();
    EXPECT_EQ(EtatMacro().CompteRendu, (QStringList{"Macro->Instruction EFFACER non connue !", "Fin"}));
    EXPECT_EQ(fenetre.EditNom->text(), "MARTIN");

    // A section opened by DEBUT and never closed: the skip runs to the script's end.
    ChargerScript({"#FormSaisie", "#FormAbsente", "DEBUT sans fin", "EditNom SAISIR jamais"});
    fenetre.ExecuterMacro();
    EXPECT_EQ(fenetre.EditNom->text(), "MARTIN");
    EXPECT_FALSE(MacroEnCours());
}

TEST_F(MacroFenetreTest, PauseLectureEtStopParLeFichierDeControle)
{
    ChargerScript({"#FormSaisie", "EditNom SAISIR un", "EditNote SAISIR deux", "CheckActif CLIQUER VRAI",
                   "FINCR Compte-rendu"});
    const auto ecrire = [](const QByteArray& Contenu) {
        QFile f(CheminControleMacro());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Contenu);
    };
    ecrire("PAUSE");
    int pauses = 0;
    QStringList imprimes;
    DefinirImpressionCompteRenduMacro([&](const QString& Titre, const QStringList& Lignes) { imprimes = Lignes; });
    SurAttente = [&](int ms) {
        // 500 ms is the wait between two reads of the control file during a pause; other waits are
        // ignored.
        if (ms != 500) return;
        // The operator resumes after two reads, then stops after the next action.
        if (++pauses == 2) ecrire("LECTURE");
    };
    TFormSaisie fenetre;
    fenetre.show();
    // The first typed value changes the text, which writes STOP; it is seen before EditNote is
    // reached, so that field keeps Avant.
    QObject::connect(fenetre.EditNom, &QLineEdit::textChanged, [&] { ecrire("STOP"); });
    fenetre.ExecuterMacro();
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(fenetre.EditNom->text(), "UN");
    EXPECT_EQ(fenetre.EditNote->text(), "Avant");
    EXPECT_FALSE(QFile::exists(CheminControleMacro()));
    EXPECT_EQ(EtatMacro().CompteRendu, (QStringList{"Traitement stoppé par l'utilisateur", "COMPTE-RENDU"}));
    EXPECT_EQ(imprimes, EtatMacro().CompteRendu);
    // The function captures a local list by reference, so it must be removed before the test ends.
    DefinirImpressionCompteRenduMacro(nullptr);
}

class TCommandeMacro : public TExecuter {
public:
    // Static, because the replay creates the command object itself and the test has no hold on it.
    static inline int Executions = 0;
    void Executer() override { ++Executions; }
};

TEST_F(MacroFenetreTest, CommandeEnregistreeExecutee)
{
    EnregistrerClasseExecuter<TCommandeMacro>("TCommandeMacro");
    // The unknown command is named in upper case in the error, and the bare FIN adds no line to
    // the report.
    ChargerScript({"#FormSaisie", "EXECUTER TCommandeMacro;param", "EXECUTER TInconnue", "FIN"});
    TFormSaisie fenetre;
    fenetre.show();
    fenetre.ExecuterMacro();
    // Taken out by name so that the class does not stay registered for the tests that follow.
    RetirerClasseExecuter("TCommandeMacro");
    EXPECT_EQ(TCommandeMacro::Executions, 1);
    EXPECT_EQ(EtatMacro().CompteRendu, (QStringList{"Macro->Instruction EXECUTER TINCONNUE non connue !"}));
}

TEST_F(MacroFenetreTest, ModeNomsMontreLesNomsDesControles)
{
    ZUBParametre::Initialiser(QStringList{"programme", "/NOMS"});
    ChargerScript({});
    TFormSaisie fenetre;
    fenetre.AppliquerPresentation();
    EXPECT_EQ(fenetre.ActionImprimer->text(), "Imprimer (ActionImprimer)");
    EXPECT_EQ(fenetre.EditNom->toolTip(), "EditNom");
    EXPECT_TRUE(fenetre.KeyPreview());
}

TEST_F(MacroFenetreTest, QuestionReponduParLeScriptOuParLUtilisateur)
{
    // The first word matches the kind of dialog, the second the button to press. This one line is
    // the whole script, so the macro is over once it is used, without any FIN.
    ChargerScript({"CONFIRMATION NON"});
    EXPECT_EQ(ZubMessageDlg::Afficher("Supprimer ?", mtConfirmation, mbYesNo), mrNo);
    EXPECT_FALSE(MacroEnCours());
    // Shown for a moment, without waiting for anybody.
    EXPECT_EQ(Attentes, QList<int>{ZubMessageDlg::DureeMessageMacro});
    EXPECT_TRUE(Repondeur.Messages().isEmpty());

    // With no script left, the same question goes to the user, played here by an answer queued
    // beforehand.
    Repondeur.Repondre("Non");
    EXPECT_EQ(ZubMessageDlg::Afficher("Supprimer ?", mtConfirmation, mbYesNo), mrNo);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Titre, "Confirmation");
}

// What a message echoes (a code read in a file) shows its control and invisible characters as codes,
// once: a value escaped by the message's author stays as it is; the message's own line breaks stay;
// a tag stays text.
TEST_F(MacroFenetreTest, UnMessageMontreSesCaracteresCachesParLeurCode)
{
    const QString lu = QStringLiteral("<b>DU\x1B[2JPONT\u2060");
    // The first value is raw and must be escaped on display; the second is escaped already and its
    // backslashes must not be doubled.
    const QString message = QStringLiteral("Dossier « %1 » introuvable.\nCode tel qu'écrit : %2\r\nSonnerie : \a").arg(lu, TexteMontrable(lu));
    const QString montre = QStringLiteral("Dossier « <b>DU\\x1B[2JPONT\\u2060 » introuvable.\nCode tel qu'écrit : "
                                          "<b>DU\\x1B[2JPONT\\u2060\r\nSonnerie : \\x07");
    Repondeur.Repondre("OK");
    EXPECT_EQ(ZubMessageDlg::Afficher(message, mtError, {mbOK}), mrOk);
    ASSERT_EQ(Repondeur.Messages().size(), 1);
    EXPECT_EQ(Repondeur.Messages()[0].Texte, montre);

    // Replayed by a script: shown for a moment, the same way.
    ChargerScript({"ERREUR OK"});
    QString bref;
    // Starts at a value other than the one expected, so PlainText can only come from the box.
    Qt::TextFormat format = Qt::AutoText;
    // The box is on screen only during the short wait, so its text is read from there.
    SurAttente = [&](int) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* boite = qobject_cast<QMessageBox*>(w); boite && boite->isVisible()) {
                bref = boite->text();
                format = boite->textFormat();
            }
    };
    ZubMessageDlg::Afficher(message, mtError, {mbOK});
    EXPECT_EQ(bref, montre);
    // The tag the code holds is shown as written.
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(MacroFenetreTest, DialogueDImpressionReponduParLeScript)
{
    ChargerScript({"IMPRIMANTE Imprimante absente;3", "FIN"});
    QPrinter imprimante;
    QPrintDialog dialogue(&imprimante);
    EXPECT_TRUE(ExecuterDialogueImpression(dialogue));
    EXPECT_EQ(imprimante.copyCount(), 3);
    // Only the IMPRIMANTE line has been consumed; the position now points at FIN.
    EXPECT_EQ(EtatMacro().Index, 1);
}

} // namespace
