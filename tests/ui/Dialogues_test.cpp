/*
 * Checks how message dialogs are answered when nobody can click. ZubMessageDlg::Afficher and
 * AfficherMessage hand the question to the interface in force: with none set, the default button
 * answers and the exchange goes to stderr and the report; with a scenario, answers queued
 * beforehand are used in order and a missing or impossible one is a failure. The interface is
 * global to the process, so each test sets its own before asking, usually through a guard that
 * owns it. Calls from another thread bypass it altogether.
 */
#include <CodePage.h>
#include <Exceptions.h>
#include <InterfaceSansEcran.h>
#include <InterfaceScenario.h>
#include <TStringList.h>
#include <U_ZUBLog.h>
#include <ZubMessageDlg.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(BoutonParDefaut, OkPuisOuiPuisReessayerPuisLePremier)
{
    struct Cas {
        TMsgDlgButtons boutons;
        TMsgDlgBtn attendu;
    };
    // The order is OK, Yes, Retry, then the first button present, so Abort and Ignore without
    // Retry give Abort. An empty set still yields mbOK, so callers always have an answer.
    const Cas cas[] = {
        {{mbOK}, mbOK},
        {mbOKCancel, mbOK},
        {mbYesNoCancel, mbYes},
        {mbAbortRetryIgnore, mbRetry},
        {mbAbortIgnore, mbAbort},
        {{mbNo, mbCancel}, mbNo},
        {{}, mbOK},
    };
    for (const Cas& c : cas) EXPECT_EQ(BoutonParDefaut(c.boutons), c.attendu);
}

class SansEcranTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dossier.isValid());
        // The log is reset before the report is opened in the temporary folder, so that the report
        // holds this test's lines only.
        ZUBLog::Initialiser();
        ASSERT_TRUE(ZUBLog::CreerFichierLog(Dossier.path(), "rapport.rpt"));
        // With no interface set, dialogs fall back on the automatic answers tested here.
        DefinirInterfaceUtilisateur(nullptr);
    }
    // Runs before Dossier is destroyed along with the folder that holds the report.
    void TearDown() override { ZUBLog::Initialiser(); }

    QString Rapport() const
    {
        // The report is written in the ANSI code page, hence the decoding. A report that cannot be
        // opened gives an empty text, which makes the caller's check fail.
        QFile f(Dossier.path() + "/rapport.rpt");
        return f.open(QIODevice::ReadOnly) ? CodePage::DecoderAnsi(f.readAll()) : QString();
    }

    QTemporaryDir Dossier;
};

TEST_F(SansEcranTest, QuestionReponduParSonBoutonParDefaut)
{
    struct Cas {
        TMsgDlgButtons boutons;
        std::uint16_t defaut;
        int reponse;
    };
    // A default of 0 means that the caller proposes no answer, and the button order decides.
    const Cas cas[] = {
        {mbYesNo, 0, mrYes},
        {mbYesNo, mrNo, mrNo},
        // A caller's answer that is not a button of the dialog is not taken.
        {mbYesNo, mrCancel, mrYes},
        {mbOKCancel, 0, mrOk},
        {{mbNo, mbCancel}, 0, mrNo},
    };
    for (const Cas& c : cas) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ZubMessageDlg::Afficher("Supprimer ?", mtConfirmation, c.boutons, 0, c.defaut), c.reponse);
        // The capture must be ended in each turn, before the next one starts.
        const std::string erreur = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(erreur.find("Supprimer ?"), std::string::npos) << erreur;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(AfficherMessage("Fichier absent", mtWarning, {mbOK}), mrOk);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              QString("Avertissement (sans affichage) : Fichier absent -> réponse automatique : OK\n")
                  .toLocal8Bit()
                  .toStdString());
    // The answer No comes from the case where the caller proposed mrNo. The report line ends in CR
    // LF, whereas stderr gets a bare line feed.
    EXPECT_TRUE(Rapport().contains("Confirmation (sans affichage) : Supprimer ? -> réponse automatique : Non\r\n"));
}

TEST_F(SansEcranTest, HorsDuFilPrincipalRienNestMontre)
{
    auto scenario = std::make_unique<TInterfaceScenario>();
    // Ownership moves to the guard on the next line. This pointer stays valid as long as the guard
    // does.
    TInterfaceScenario* s = scenario.get();
    TGardeInterfaceUtilisateur garde(std::move(scenario));
    int reponse = 0;
    // The join makes it correct to read reponse afterwards. mrOk is returned although the dialog
    // has only Yes and No, and the empty scenario is never consulted: being asked, it would have
    // reported a failure.
    std::thread([&] { reponse = ZubMessageDlg::Afficher("Continuer ?", mtConfirmation, mbYesNo); }).join();
    EXPECT_EQ(reponse, mrOk);
    EXPECT_TRUE(s->Dialogues().isEmpty());
    TStringList cache;
    ZUBLog::AjouterErreursEnCache(cache);
    ASSERT_GT(cache.Count(), 0);
    EXPECT_EQ(cache[cache.Count() - 1], "TRACE|_MessageDlg -> Continuer ?");
}

// An interface whose dialogs answer a given value.
class TInterfaceFixe : public TInterfaceSansEcran {
public:
    explicit TInterfaceFixe(int r) : Reponse(r) {}
    int AfficherDialogue(const TDemandeDialogue&) override { return Reponse; }
    int Reponse;
};

TEST(AfficherMessage, ReponseHorsDe16BitsRefusee)
{
    // 70000 exceeds 65535, the largest 16-bit value. Afficher returns an int and passes it on;
    // AfficherMessage raises ERangeError rather than returning the truncated 4464.
    TGardeInterfaceUtilisateur garde(std::make_unique<TInterfaceFixe>(70000));
    EXPECT_EQ(ZubMessageDlg::Afficher("x", mtInformation, {mbOK}), 70000);
    EXPECT_THROW(AfficherMessage("x", mtInformation, {mbOK}), ERangeError);
}

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto scenario = std::make_unique<TInterfaceScenario>();
        // Replaces the default reaction, which ends the process, so that a test can count the
        // failures and go on.
        scenario->SurEchec = [this](const QString& m) { Echecs << m; };
        Scenario = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }

    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
    QStringList Echecs;
};

TEST_F(ScenarioTest, ReponsesDonneesDansLOrdre)
{
    Scenario->Repondre(mrNo).Repondre(mrOk);
    EXPECT_EQ(ZubMessageDlg::Afficher("Première ?", mtConfirmation, mbYesNo), mrNo);
    EXPECT_EQ(AfficherMessage("Seconde", mtError, {mbOK}), mrOk);
    // The scenario records each dialog shown, so both the questions and the use of the answers can
    // be checked.
    ASSERT_EQ(Scenario->Dialogues().size(), 2);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, "Première ?");
    EXPECT_EQ(Scenario->Dialogues()[1].Type, mtError);
    EXPECT_EQ(Scenario->ReponsesRestantes(), 0);
    EXPECT_TRUE(Echecs.isEmpty());
}

TEST_F(ScenarioTest, DialogueSansBoutonsMontreOk)
{
    // An empty button set is treated as a single OK button; otherwise mrOk would be refused as an
    // answer not offered.
    Scenario->Repondre(mrOk);
    EXPECT_EQ(ZubMessageDlg::Afficher("Information", mtInformation, TMsgDlgButtons()), mrOk);
    EXPECT_TRUE(Echecs.isEmpty());
}

TEST_F(ScenarioTest, QuestionSansReponseEchoueBruyamment)
{
    EXPECT_THROW(ZubMessageDlg::Afficher("Imprévue ?", mtConfirmation, mbYesNo), EScenarioDialogue);
    ASSERT_EQ(Echecs.size(), 1);
    EXPECT_TRUE(Echecs[0].contains("Imprévue ?"));

    // An answer is queued this time, but Cancel is not among Yes and No, so it is refused like a
    // missing one.
    Scenario->Repondre(mrCancel);
    EXPECT_THROW(ZubMessageDlg::Afficher("Oui ou non ?", mtConfirmation, mbYesNo), EScenarioDialogue);
    EXPECT_EQ(Echecs.size(), 2);
}

TEST(ScenarioParDefaut, QuestionSansReponseArreteLeProcessus)
{
    // No SurEchec is set here, so the default reaction applies. The statement runs in a child
    // process, and the question must appear in what that process writes to stderr.
    EXPECT_DEATH(
        {
            TGardeInterfaceUtilisateur garde(std::make_unique<TInterfaceScenario>());
            ZubMessageDlg::Afficher("Personne ?", mtConfirmation, mbYesNo);
        },
        "Personne");
}

} // namespace
