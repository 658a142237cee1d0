// The note windows over a Jet dossier: a cycle note typed, kept when the exercise changes (its
// validation marks withdrawn), found again when reopened; a note's balance code printed as the
// table of the accounts in its bounds, a malformed one as "#REF".
#include "../DossierCompta.h"
#include "../../reports/impression/OutilsPDF.h"

#include "F_EditeurRTFEtendu.h"
#include "InterfaceScenario.h"
#include "U_AppelEditeurNotes.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTextEdit>

namespace {

class NotesCycle : public DossierCompta<ContexteJet> {
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char nom[] = "tests_accounting_fenetres";
        static char* argv[] = {nom, nullptr};
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            new QApplication(argc, argv);
        DossierCompta<ContexteJet>::SetUp();
        if (HasFatalFailure())
            return;
        OuvrirDossier();
        Scenario = new TInterfaceScenario;
        Scenario->SurEchec = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        Garde = std::make_unique<TGardeInterfaceUtilisateur>(std::unique_ptr<IInterfaceUtilisateur>(Scenario));
    }
    void TearDown() override
    {
        Appel.LiberationFiches();
        Garde.reset();
        DossierCompta<ContexteJet>::TearDown();
    }
    TAppelEditeurDestNote Appel;
    TInterfaceScenario* Scenario = nullptr;
    std::unique_ptr<TGardeInterfaceUtilisateur> Garde;
};

TEST_F(NotesCycle, NoteTapeeGardeeAuChangementDExercice)
{
    Sql(QStringLiteral("INSERT INTO CYCLE_VAL_SURV (CYC_CODE, CYC_CODE_VAL, CYC_CODE_SURV, CYC_CODE_VAL_NP1, CYC_CODE_SURV_NP1) "
                       "VALUES ('A', 'COL1', 'SUP', '', '')"));
    ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TableCYCLE_VAL_SURV()});
    EXPECT_EQ(ListeExercicesNote(), (QStringList{QStringLiteral("N (01/01/2024 - 31/12/2024)"),
                                                 QStringLiteral("N+1 (01/01/2025 - 31/12/2025)")}));

    TFormEditeurRTFEtendu& fenetre = Appel.AppelerEditeurRTFNoteCycle(QStringLiteral("A"), 0, true);
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Note de Cycle (N)"));
    EXPECT_TRUE(fenetre.Editeur().toPlainText().isEmpty());
    fenetre.Editeur().setPlainText(QStringLiteral("Cycle revu, écarts justifiés"));

    // Declined, the note and the exercise stay; accepted, the note is saved and N+1's shown.
    auto* exercices = fenetre.findChild<QComboBox*>();
    ASSERT_NE(exercices, nullptr);
    Scenario->Repondre(mrNo);
    exercices->setCurrentIndex(1);
    emit exercices->activated(1);
    EXPECT_EQ(exercices->currentIndex(), 0);
    EXPECT_EQ(fenetre.Editeur().toPlainText(), QStringLiteral("Cycle revu, écarts justifiés"));
    Scenario->Repondre(mrYes);
    exercices->setCurrentIndex(1);
    emit exercices->activated(1);
    EXPECT_TRUE(Scenario->Dialogues().last().Message.startsWith(QStringLiteral("Votre note est en cours de modification.")));
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Note de cycle (N+1)"));
    EXPECT_TRUE(fenetre.Editeur().toPlainText().isEmpty());
    // Both marks of N are withdrawn: the row goes.
    EXPECT_EQ(Compter(QStringLiteral("CYCLE_VAL_SURV")), 0);
    EXPECT_TRUE(Valeur(QStringLiteral("SELECT NOTE_CYCLE_N FROM NOTES_CYCLE WHERE CYC_CODE = 'A'")).AsString().startsWith(
        QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(fenetre.close());

    TFormEditeurRTFEtendu& rouverte = Appel.AppelerEditeurRTFNoteCycle(QStringLiteral("A"), 0, true);
    EXPECT_EQ(&rouverte, &fenetre);
    EXPECT_EQ(rouverte.Editeur().toPlainText(), QStringLiteral("Cycle revu, écarts justifiés"));
    EXPECT_TRUE(rouverte.close());
}

TEST_F(NotesCycle, CodeBalanceImprimeEnTableau)
{
    for (const char* compte : {"401000", "408100", "409100", "411000"}) {
        Compte(QString::fromLatin1(compte));
        LigneBalance(QString::fromLatin1(compte), QStringLiteral("0"), QStringLiteral("1250.5"));
    }
    TFormEditeurRTFEtendu& fenetre = Appel.AppelerEditeurRTFNoteCycle(QStringLiteral("F"), 0, true);
    fenetre.Editeur().setPlainText(QStringLiteral("Fournisseurs :[BALANCE;401:409]\nRefusé : [BALANCE;401\") OR (\"1:409]"));
    QTemporaryDir dossier;
    const QString pdf = dossier.filePath(QStringLiteral("note.pdf"));
    fenetre.ExporterPDF(pdf);
    const QString texte = TextePDF(pdf);
    for (const char* attendu : {"Compte", "Intitulé", "Crédit N+1", "401000", "408100", "409100", "1 250,50", "Refusé : #REF"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("411000"))) << texte.toStdString();
    Scenario->Repondre(mrNo);
    EXPECT_TRUE(fenetre.close());
}

} // namespace
