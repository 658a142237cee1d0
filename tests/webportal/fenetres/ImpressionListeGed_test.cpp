// End to end: the integration-error list's "&Imprimer..." previews its lines, and the preview's
// document-management choice files the printout into the platform's store, the dossier described
// first through the fake document-management program.
#include "../DossierGed.h"
#include "FenetresPortail.h"

#include "F_ChoixImpression.h"
#include "F_IntErreurs.h"
#include "F_PrevisuGen.h"
#include "U_Docvane.h"
#include "U_EditionDossier.h"
#include "U_EditionDossierEnvironnement.h"
#include "U_ImpressionTextes.h"
#include "U_PlansGed.h"
#include "U_UtilsGestion_Parametrage.h"
#include "mdBUTTONS.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace {

// Puts the real printing and filing services in place over the base fixture's platform and fake
// program. They are installed through free functions and would stay in force for later tests, so
// TearDown takes them out before the base fixture is dismantled.
class ImpressionListeGed : public DossierGed<ContexteJet> {
protected:
    void SetUp() override
    {
        Application();
        DossierGed<ContexteJet>::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so it has to be
        // tested here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        AutoriserFonction("TGED");
        AffecterProgrammeGed(ProgrammeGedDocvane);
        // The workstation's environment names the document store, as the filing is offered then only.
        FProgrammeGedAvant = ParametrageCommun().ProgrammeGed;
        ParametrageCommun().ProgrammeGed = ProgrammeGedDocvane;
        InstallerEditionDossierEnvironnement();
        InstallerArchivageGedEditions();
        // Built before it is handed over by reference, and uninstalled in TearDown before the
        // member is destroyed.
        Contexte = std::make_unique<TContexteImpression>();
        InstallerImpressionTextes(*Contexte, true);
    }
    void TearDown() override
    {
        DesinstallerImpressionTextes();
        DefinirArchivageGedEdition(nullptr);
        DefinirEditionDossier(nullptr);
        ParametrageCommun().ProgrammeGed = FProgrammeGedAvant;
        DossierGed<ContexteJet>::TearDown();
    }
    decltype(TParametrageCommun::ProgrammeGed) FProgrammeGedAvant{};

    // Made once the application exists (its printer needs it).
    std::unique_ptr<TContexteImpression> Contexte;
};

} // namespace

TEST_F(ImpressionListeGed, LaListeImprimeeEstClasseeDansLaGed)
{
    // The label of node 0, the one the printout is filed under; it returns in the final report.
    Plateforme->Ged.Libelles.insert(QStringLiteral("0"), QStringLiteral("Dossier permanent"));
    bool gedProposee = false;
    {
        TFormIntErreurs liste;
        liste.ListBoxErreurs->addItems({QStringLiteral("Ligne 3 : compte 999 inconnu"), QStringLiteral("Ligne 4 : journal XX inconnu")});
        // The click on the print button does not return while the modal preview is open. The timer
        // is therefore set beforehand and fires inside the preview's own event loop. The inner
        // timer does the same for the choice window.
        QTimer::singleShot(0, &Application(), [&] {
            auto* apercu = qobject_cast<TFormPrevisuGen*>(QApplication::activeModalWidget());
            ASSERT_NE(apercu, nullptr);
            TFormChoixImpression& choix = *apercu->FormChoixImpression();
            QTimer::singleShot(0, &Application(), [&] {
                // Read before the boxes are changed and checked once the windows are closed.
                gedProposee = choix.CheckBoxGed->isEnabled();
                // With the other outputs off, the document store is the only destination; the
                // manual choice leads to the ajouteDocumentManuel call looked for below.
                choix.CheckBoxImprimer->setChecked(false);
                choix.CheckBoxPdf->setChecked(false);
                choix.CheckBoxMail->setChecked(false);
                choix.CheckBoxGed->setChecked(true);
                choix.RadioButtonGedManuel->setChecked(true);
                choix.XPBitBtnGenerer->click();
            });
            apercu->ToolButtonImprimer->click();
            // Reached once the choice window has closed; closing the preview lets the first click
            // return.
            apercu->ToolButtonFermer->click();
        });
        liste.BitBtnImprimer->click();
    }
    EXPECT_TRUE(gedProposee) << "the preview offers the document store";
    EXPECT_TRUE(Programme->Lance()) << "the dossier is described to the store first";
    const QStringList depots = Plateforme->Journal.filter(QStringLiteral("ZUBGed.ajouteDocumentManuel("));
    ASSERT_EQ(depots.size(), 1) << Plateforme->Journal.join(u'\n').toStdString();
    EXPECT_TRUE(depots[0].contains(QStringLiteral("/GED.PDF; ArbogedId=0; DocNom=Contrôles;"))) << depots[0].toStdString();
    ASSERT_EQ(Plateforme->Ged.Documents.size(), 1);
    // The stored file must begin with the PDF signature, which shows that a rendered document was
    // filed and not an empty file.
    EXPECT_TRUE(TProgrammeGedFactice::Lire(Plateforme->Ged.Documents[0].Fichier).startsWith("%PDF"));
    // The filing's report in the error list, after the exercise's line (no accounting application
    // open here).
    ASSERT_EQ(Listes.size(), 1);
    EXPECT_TRUE(Listes[0].endsWith(QStringLiteral("|Le document \"Contrôles\" a été archivé dans \"Dossier permanent\".")))
        << Listes[0].toStdString();
}
