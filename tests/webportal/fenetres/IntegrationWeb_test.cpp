// The integration's windows offscreen: the three-bar progress window runs its treatment once
// shown and closes after it, an error shown and kept inside; the control of totals lists the
// accounts, filters on the gaps, and prints the accounts with a gap (checked by pdftoppm and
// pdftotext).
#include "FenetresPortail.h"

#include "EGestion.h"
#include "F_ControlRecupWeb.h"
#include "F_ProgressionRecupEcrWeb.h"
#include "InterfaceScenario.h"
#include "mdBUTTONS.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Tests two windows of the web integration without a user at the screen. For each test the fixture
// starts the application and installs a scripted scenario in place of the user's dialogs. The
// progress test passes a treatment that throws, then reads the bars, the caption and the dialog
// left behind. The totals test carries one calculation through the grid, its two check boxes and
// the PDF, whose content is read back with external tools.
class FenetresIntegrationWeb : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application();
        auto scenario = std::make_unique<TInterfaceScenario>();
        scenario->SurEchec = [](const QString& Message) { ADD_FAILURE() << Message.toStdString(); };
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // tests use it to queue answers and read the dialogs.
        Scenario = scenario.get();
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::move(scenario));
    }
    void TearDown() override { Garde.reset(); }

    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
};

TTotauxCompteWeb Totaux(const char* Code, const char* Libelle, double Debit, double Credit)
{
    return {QString::fromLatin1(Code), QString::fromUtf8(Libelle), Currency(Debit), Currency(Credit)};
}

}  // namespace

TEST_F(FenetresIntegrationWeb, ProgressionTroisBarresPuisFermeture)
{
    TFormProgressionRecupEcrWeb fenetre;
    EXPECT_EQ(fenetre.windowTitle(), u"Intégration des données d'Webvane dans Ledvane");
    // The answer is queued before the run because the error dialog comes up inside Executer,
    // before control returns to the test.
    Scenario->Repondre(mrOk);
    bool vue = false;
    fenetre.Executer([&] {
        vue = fenetre.isVisible();
        fenetre.SetMaxBarreEcritures(4);
        fenetre.SetPositionBarreEcritures(3);
        fenetre.SetMaxBarreLet(10);
        fenetre.SetPositionBarreLet(10);
        fenetre.SetIntituleLettrage(QStringLiteral("Récupération du lettrage..."));
        fenetre.SetIntituleRapp(QStringLiteral("Récupération du rapprochement bancaire..."));
        Capturer(fenetre, "ProgressionRecupEcrWeb");
        // Thrown after the setters, so the checks below also show that the position 3 of 4 and the
        // caption outlive the failure.
        throw EGestion(QStringLiteral("Table LETTRE verrouillée"));
    });
    EXPECT_TRUE(vue);
    EXPECT_FALSE(fenetre.isVisible());
    EXPECT_EQ(fenetre.PositionBarreEcritures(), 3);
    EXPECT_EQ(fenetre.LabelSynchroLettrage->text(), u"Récupération du lettrage...");
    ASSERT_EQ(Scenario->Dialogues().size(), 1);
    EXPECT_EQ(Scenario->Dialogues()[0].Message, u"Table LETTRE verrouillée");
}

TEST_F(FenetresIntegrationWeb, ControleDesTotauxEtSonEdition)
{
    TControleIntegrationWeb controle;
    // Calculer returns false when the two sides differ. 401000 and 606100 match; 512000 is only in
    // the first list and 445660 only in the second, which makes two gaps.
    ASSERT_FALSE(controle.Calculer({Totaux("401000", "Fournisseurs", 0, 120), Totaux("512000", "Banque", 350.5, 0),
                                    Totaux("606100", "Fournitures", 100, 0)},
                                   {Totaux("401000", "Fournisseurs", 0, 120), Totaux("445660", "TVA déductible", 20, 0),
                                    Totaux("606100", "Fournitures", 100, 0)}));
    TFormControlRecupWeb fenetre;
    fenetre.Remplir(controle);
    EXPECT_EQ(fenetre.LabelMessage->text(), u"Le contrôle a décelé des écarts.");
    EXPECT_TRUE(fenetre.CheckBoxEcarts->isChecked());
    EXPECT_TRUE(fenetre.BitBtnEdition->isEnabled());
    // Only the two gaps are listed at first, in account order: 445660 before 512000.
    ASSERT_EQ(fenetre.DBGridCtrl->rowCount(), 2);
    EXPECT_EQ(fenetre.DBGridCtrl->item(0, 0)->text(), u"445660");
    EXPECT_EQ(fenetre.DBGridCtrl->item(1, 0)->text(), u"512000");
    EXPECT_TRUE(fenetre.DBGridCtrl->isColumnHidden(5));
    fenetre.show();
    Capturer(fenetre, "ControlRecupWeb");
    fenetre.CheckBoxEcarts->setChecked(false);
    // Without the filter the grid holds the union of both lists: 401000, 445660, 512000 and
    // 606100.
    EXPECT_EQ(fenetre.DBGridCtrl->rowCount(), 4);
    EXPECT_FALSE(fenetre.CheckBoxEcarts->isEnabled());
    fenetre.CheckBoxMasses->setChecked(true);
    EXPECT_FALSE(fenetre.DBGridCtrl->isColumnHidden(9));
    Capturer(fenetre, "ControlRecupWeb_Masses");

    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("controle.pdf"));
    // The grid shows all four accounts at this point, yet 401000 must be missing from the PDF: the
    // printing does not follow the grid's filter.
    ASSERT_TRUE(fenetre.Editer(pdf));
    QProcess texte;
    texte.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also fails when pdftotext can't be started, so the tool must be installed.
    ASSERT_TRUE(texte.waitForFinished());
    const QString contenu = QString::fromUtf8(texte.readAllStandardOutput());
    EXPECT_TRUE(contenu.contains(QStringLiteral("Contrôle de l'intégration Webvane")));
    EXPECT_TRUE(contenu.contains(QStringLiteral("445660"))) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("512000")));
    EXPECT_FALSE(contenu.contains(QStringLiteral("401000"))) << "only the accounts with a gap are printed";
    QProcess image;
    image.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                                             dossier.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(image.waitForFinished());
    EXPECT_EQ(image.exitCode(), 0);
    // pdftoppm pads the page number to the width of the page count, so the first page is page-1 or
    // page-01.
    const QString page = QFile::exists(dossier.filePath(QStringLiteral("page-1.png"))) ? dossier.filePath(QStringLiteral("page-1.png"))
                                                                                        : dossier.filePath(QStringLiteral("page-01.png"));
    // A missing file has size 0, so this also catches an image that was not written.
    EXPECT_GT(QFileInfo(page).size(), 1000);
    const QString captures = qEnvironmentVariable("MELIX_CAPTURES");
    // The temporary directory is deleted at the end of the test, so the page is kept only when
    // MELIX_CAPTURES is set.
    if (!captures.isEmpty())
        QFile::copy(page, QDir(captures).filePath(QStringLiteral("EditionControlRecupWeb.png")));
}
