// The note windows over a Jet dossier: a cycle note typed, kept when the exercise changes (its
// validation marks withdrawn), found again when reopened; a note's balance code printed as the
// table of the accounts in its bounds, a malformed one as "#REF"; a recipient's note with the
// synthesis of the notes meant for him.
#include "FenetresCompta.h"
#include "../../reports/impression/OutilsPDF.h"

#include "F_EditeurRTFEtendu.h"
#include "F_SelectionChampDyna.h"
#include "InterfaceScenario.h"
#include "U_AppelEditeurNotes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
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

// A cycle note the reading could not take again (12 000 page breaks) is not saved by the exercise
// switch: the refusal is said and the exercise stays; at close, declining to leave keeps the window.
TEST_F(NotesCycle, NoteIlisibleNonEnregistreeAuChangementDExercice)
{
    TFormEditeurRTFEtendu& fenetre = Appel.AppelerEditeurRTFNoteCycle(QStringLiteral("A"), 0, true);
    QTextCursor curseur(fenetre.Editeur().document());
    QTextBlockFormat saut;
    saut.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    curseur.beginEditBlock();
    for (int i = 0; i < 12000; ++i) {
        curseur.insertBlock(saut);
        curseur.insertText(QStringLiteral("p"));
    }
    curseur.endEditBlock();
    auto* exercices = fenetre.findChild<QComboBox*>();
    ASSERT_NE(exercices, nullptr);
    Scenario->Repondre(mrYes).Repondre(mrOk);
    exercices->setCurrentIndex(1);
    emit exercices->activated(1);
    EXPECT_TRUE(Scenario->Dialogues().last().Message.startsWith(QStringLiteral("La note compte plus de 10 000 pages")));
    EXPECT_EQ(exercices->currentIndex(), 0);
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Note de Cycle (N)"));
    EXPECT_EQ(Compter(QStringLiteral("NOTES_CYCLE")), 0);
    Scenario->Repondre(mrNo);
    EXPECT_FALSE(fenetre.close());
    fenetre.Editeur().clear();
    Scenario->Repondre(mrNo);
    EXPECT_TRUE(fenetre.close());
}

// A window opened on a past exercise then switched to N edits N's note: closing it asks whether to
// save, and Yes stores it.
TEST_F(NotesCycle, NoteDeNOuverteDepuisUnExercicePasseProposeeALaFermeture)
{
    TFormEditeurRTFEtendu& fenetre = Appel.AppelerEditeurRTFNoteCycle(QStringLiteral("B"), 1, true);
    EXPECT_TRUE(fenetre.Editeur().isReadOnly());
    auto* exercices = fenetre.findChild<QComboBox*>();
    ASSERT_NE(exercices, nullptr);
    exercices->setCurrentIndex(0);
    emit exercices->activated(0);
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Note de Cycle (N)"));
    ASSERT_FALSE(fenetre.Editeur().isReadOnly());
    fenetre.Editeur().setPlainText(QStringLiteral("Revue faite en N"));
    Scenario->Repondre(mrYes);
    EXPECT_TRUE(fenetre.close());
    ASSERT_FALSE(Scenario->Dialogues().isEmpty());
    EXPECT_EQ(Scenario->Dialogues().last().Message, QStringLiteral("Voulez-vous enregistrer les modifications ?"));
    const QString stockee = Valeur(QStringLiteral("SELECT NOTE_CYCLE_N FROM NOTES_CYCLE WHERE CYC_CODE = 'B'")).AsString();
    EXPECT_TRUE(stockee.contains(QStringLiteral("Revue faite en N"))) << stockee.toStdString();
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
    // A heading its column wraps ("Crédit" above "N+1") reads as one once the lines are joined.
    const QString texte = TextePDF(pdf).simplified();
    for (const char* attendu : {"Compte", "Intitulé", "Crédit N+1", "401000", "408100", "409100", "1 250,50", "Refusé : #REF"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("411000"))) << texte.toStdString();
    Scenario->Repondre(mrNo);
    EXPECT_TRUE(fenetre.close());
}

// A recipient's note: the synthesis of what he receives above it, its balance code printed as a
// table, stored at close under his code (blanks kept) for N only, not for a past exercise.
class NotesDestinataire : public NotesCycle {
protected:
    void SetUp() override
    {
        NotesCycle::SetUp();
        if (HasFatalFailure())
            return;
        Sql(QStringLiteral("UPDATE PARAMETRE_COMPTA SET PAR_NOTES_SYNTHESE_AUTO = 'O'"));
        ZUBBdd::RafraichirTables({&DataModuleBDDCompta().TablePARAMETRE()});
        SqlCommun(QStringLiteral("INSERT INTO DESTINATAIRE_NOTE (DN_CODE, DN_LIB, DN_ALIM_AUTO, DN_ALIM_CALC, DN_MODEL) "
                                 "VALUES ('EX P', 'Expert', TRUE, TRUE, '')"));
        for (const char* cycle : {"('A', 'Achats')", "('F', 'Fournisseurs')"})
            SqlCommun(QStringLiteral("INSERT INTO CYCLE (CYC_CODE, CYC_LIB) VALUES %1").arg(QString::fromLatin1(cycle)));
        SqlCommun(QStringLiteral("INSERT INTO CATEGORIE_NOTE (CN_CODE, CN_LIB) VALUES ('FIS', 'Fiscal')"));
        // Cycle notes of the cycles "AB" and "F" only: "A" is not one of them.
        for (const char* alimentation : {"('NC', 'AB;F', FALSE, FALSE, FALSE, FALSE, TRUE)", "('FIS', '', FALSE, FALSE, TRUE, FALSE, FALSE)",
                                         "('ZZ', '', FALSE, FALSE, FALSE, FALSE, TRUE)"})
            SqlCommun(QStringLiteral("INSERT INTO ALIMENTATION_DESTINATAIRE_NOTE (DN_CODE, CN_CODE, ADN_CYCLE, ADN_SUS, ADN_SUS_TER, "
                                     "ADN_PER, ADN_PER_TER, ADN_AUCUN) VALUES ('EX P', %1")
                          .arg(QString::fromLatin1(alimentation).mid(1)));
        for (const char* note : {"('A', '{\\rtf1 Note du cycle A}')", "('F', '{\\rtf1 Note du cycle F}')"})
            Sql(QStringLiteral("INSERT INTO NOTES_CYCLE (CYC_CODE, NOTE_CYCLE_N) VALUES %1").arg(QString::fromLatin1(note)));
        for (const char* compte : {"401000", "408100", "409100", "411000"}) {
            Compte(QString::fromLatin1(compte));
            LigneBalance(QString::fromLatin1(compte), QStringLiteral("0"), QStringLiteral("1250.5"));
        }
        Sql(QStringLiteral("UPDATE BALANCE SET CYC_CODE = 'F'"));
        for (const char* note : {"('401000', 'Permanente', 'FIS', FALSE, TRUE)", "('401000', 'Inconnue', 'ZZ', FALSE, FALSE)",
                                 "('408100', 'Sans catégorie', '', FALSE, FALSE)"})
            Sql(QStringLiteral("INSERT INTO NOTES_COMPTE (CPT_CODE, NC_NOTE, NC_CAT, NC_SUS, NC_PER, NC_REG, NC_EXE) VALUES %1, FALSE, 0)")
                    .arg(QString::fromUtf8(note).chopped(1)));
        Sql(QStringLiteral("INSERT INTO NOTES_CAL_COMPTE (CPT_CODE, NCC_TXT, NCC_FORMULE, NCC_CAT, NCC_SUS, NCC_PER, NCC_REG, NCC_EXE) "
                           "VALUES ('409100', 'Provision', '1000*2', '', FALSE, FALSE, FALSE, 0)"));
    }
};

TEST_F(NotesDestinataire, SyntheseNoteImprimeeEtStockee)
{
    TFormEditeurRTFEtendu& fenetre = Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 0, false);
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_EQ(fenetre.objectName(), QStringLiteral("FormEditeurRTFEtendu" "EX_ESPW_P_SEPW_0"));
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Expert"));
    const QString synthese = fenetre.EditeurNoteAuto().toPlainText();
    for (const char* attendu : {"CYCLE F - Fournisseurs\n\nNote du cycle F\n\n* 401000 : Compte 401000\n\nFiscal / Note permanente",
                                "Sans catégorie",
                                "Catégorie inconnue / Aucun statut", "Note de compte / Aucun statut", "Note de calcul / Aucun statut",
                                "Provision\t2 000,00"})
        EXPECT_TRUE(synthese.contains(QString::fromUtf8(attendu))) << attendu << "\n" << synthese.toStdString();
    // No cycle note for A: it is not a whole code of "AB;F"; no notes either.
    EXPECT_FALSE(synthese.contains(QStringLiteral("Note du cycle A"))) << synthese.toStdString();
    EXPECT_FALSE(synthese.contains(QStringLiteral("CYCLE A"))) << synthese.toStdString();
    EXPECT_NE(fenetre.Action(QStringLiteral("Ajout de champs dynamiques...")), nullptr);

    fenetre.Editeur().setPlainText(QStringLiteral("Fournisseurs :[BALANCE;401:409]"));
    CapturerFenetre(fenetre, "note_destinataire");
    QTemporaryDir dossier;
    const QString pdf = qEnvironmentVariable("MELIX_CAPTURES", dossier.path()) + QStringLiteral("/note_destinataire.pdf");
    fenetre.ExporterPDF(pdf);
    // A heading its column wraps ("Crédit" above "N+1") reads as one once the lines are joined.
    const QString texte = TextePDF(pdf).simplified();
    for (const char* attendu : {"CYCLE F - Fournisseurs", "Compte", "Crédit N+1", "401000", "409100", "1 250,50"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("411000"))) << texte.toStdString();

    // The same note brings the same window forward; another exercise has its own.
    EXPECT_EQ(&Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 0, false), &fenetre);
    TFormEditeurRTFEtendu& suivant = Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 10, false);
    EXPECT_NE(&suivant, &fenetre);
    EXPECT_EQ(suivant.windowTitle(), QStringLiteral("Expert. Note N+1."));
    EXPECT_TRUE(suivant.close());

    EXPECT_TRUE(fenetre.close());
    const auto stockee = [this](const char* Champ) {
        return Valeur(QStringLiteral("SELECT %1 FROM DESTINATAIRE_NOTE WHERE DN_CODE = 'EX P'").arg(QString::fromLatin1(Champ))).AsString();
    };
    EXPECT_TRUE(stockee("DN_N").startsWith(QStringLiteral("{\\rtf1"))) << stockee("DN_N").toStdString();
    EXPECT_TRUE(stockee("DN_NP1").isEmpty());
    TFormEditeurRTFEtendu& rouverte = Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 0, false);
    EXPECT_EQ(rouverte.Editeur().toPlainText(), QStringLiteral("Fournisseurs :[BALANCE;401:409]"));
    EXPECT_TRUE(rouverte.close());

    // A past exercise is shown read only and never written.
    Sql(QStringLiteral("UPDATE DESTINATAIRE_NOTE SET DN_NM1 = '{\\rtf1 Ancienne}'"));
    TFormEditeurRTFEtendu& passee = Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 1, false);
    EXPECT_EQ(passee.windowTitle(), QStringLiteral("Expert. Note N-1."));
    EXPECT_TRUE(passee.Editeur().isReadOnly());
    EXPECT_EQ(passee.Action(QStringLiteral("Ajout de champs dynamiques...")), nullptr);
    passee.Editeur().setPlainText(QStringLiteral("Changée"));
    EXPECT_TRUE(passee.close());
    EXPECT_EQ(stockee("DN_NM1"), QStringLiteral("{\\rtf1 Ancienne}"));
}

// A stored note holding what the editor cannot edit (a picture it cannot draw, an embedded
// workbook, a header): opened and closed unchanged, it is left byte for byte; changed, it is stored
// with them.
TEST_F(NotesDestinataire, NoteAvecImageInchangeeNonReecrite)
{
    const QString note = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\r\n{\\header \\pard En-t\\'eate\\par}\r\n"
                                        "\\pard\\f0\\fs20 Bilan {\\pict\\emfblip\\picw100\\pich50\\picwgoal567\\pichgoal283 "
                                        "0100000064000000}{\\object\\objemb{\\*\\objclass Excel.Sheet.8}{\\*\\objdata 0105}"
                                        "{\\result{\\pict\\wmetafile8\\picw10\\pich10 0100}}}\\par\r\n}");
    Sql(QStringLiteral("INSERT INTO DESTINATAIRE_NOTE (DN_CODE, DN_N) VALUES ('EX P', '%1')").arg(QString(note).replace(u'\'', QStringLiteral("''"))));
    const auto stockee = [this] { return Valeur(QStringLiteral("SELECT DN_N FROM DESTINATAIRE_NOTE WHERE DN_CODE = 'EX P'")).AsString(); };
    ASSERT_EQ(stockee(), note);

    TFormEditeurRTFEtendu& fenetre = Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 0, false);
    EXPECT_TRUE(fenetre.Editeur().toPlainText().startsWith(QStringLiteral("Bilan ") + QString(2, QChar::ObjectReplacementCharacter)));
    EXPECT_TRUE(fenetre.close());
    EXPECT_EQ(stockee(), note);

    TFormEditeurRTFEtendu& modifiee = Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 0, false);
    modifiee.Editeur().moveCursor(QTextCursor::End);
    modifiee.Editeur().insertPlainText(QStringLiteral(" revu"));
    EXPECT_TRUE(modifiee.close());
    const QString nouvelle = stockee();
    for (const char* garde : {"{\\header \\pard En-t\\'eate\\par}", "\\emfblip\\picw100", "{\\*\\objdata 0105}", " revu"})
        EXPECT_TRUE(nouvelle.contains(QString::fromLatin1(garde))) << garde << "\n" << nouvelle.toStdString();
}

// A cycle note the reading refuses (a word of more formats than a word may have, or more page
// breaks than pages) is said in the synthesis panel in its place; the window opens with the rest of
// the synthesis and the recipient's note.
TEST_F(NotesDestinataire, NoteDeCycleRefuseeDiteDansLaSynthese)
{
    for (const QByteArray& refusee : {"{\\rtf1 " + QByteArray(3000, 'x').replace("x", "\\b x\\b0 y") + "}",
                                     "{\\rtf1 " + QByteArray(10000, 'p').replace("p", "\\page p") + "}"}) {
        Sql(QStringLiteral("UPDATE NOTES_CYCLE SET NOTE_CYCLE_N = '%1' WHERE CYC_CODE = 'F'").arg(QString::fromLatin1(refusee)));
        TFormEditeurRTFEtendu& fenetre = Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 0, false);
        EXPECT_TRUE(fenetre.isVisible());
        const QString synthese = fenetre.EditeurNoteAuto().toPlainText();
        EXPECT_TRUE(synthese.contains(QStringLiteral("CYCLE F - Fournisseurs\n\nLa note compte "))) << synthese.left(300).toStdString();
        EXPECT_TRUE(synthese.contains(QStringLiteral(" : elle ne peut pas être lue.\n"))) << synthese.left(300).toStdString();
        EXPECT_TRUE(synthese.contains(QStringLiteral("Provision\t2 000,00"))) << synthese.toStdString();
        EXPECT_TRUE(fenetre.close());
    }
}

// A missing template asks whether to go on: No leaves the window unshown; an existing one starts a
// new note and is offered in the Outils menu, inserted at the top on Yes; the dynamic-field picker
// gives the chosen row.
TEST_F(NotesDestinataire, ModeleEtChampDynamique)
{
    SqlCommun(QStringLiteral("UPDATE DESTINATAIRE_NOTE SET DN_MODEL = '/nulle/part/modele.rtf'"));
    Scenario->Repondre(mrNo);
    TFormEditeurRTFEtendu& refusee = Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 0, false);
    EXPECT_FALSE(refusee.isVisible());
    EXPECT_TRUE(Scenario->Dialogues().last().Message.startsWith(QStringLiteral("Le fichier de modèle de note \"/nulle/part/modele.rtf\"")));
    QTemporaryDir dossier;
    const QString modele = dossier.filePath(QStringLiteral("modele.rtf"));
    {
        QFile fichier(modele);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("{\\rtf1 Modele du cabinet}");
    }
    SqlCommun(QStringLiteral("UPDATE DESTINATAIRE_NOTE SET DN_MODEL = '%1'").arg(modele));
    TFormEditeurRTFEtendu& nouvelle = Appel.AppelerEditeurRTF(QStringLiteral("EX P"), QString(), 10, false);
    EXPECT_TRUE(nouvelle.isVisible());
    EXPECT_EQ(nouvelle.Editeur().toPlainText(), QStringLiteral("Modele du cabinet"));
    nouvelle.Editeur().setPlainText(QStringLiteral("Suite"));
    QAction* inserer = nouvelle.Action(QStringLiteral("Insérer le modèle \"%1\"").arg(modele));
    ASSERT_NE(inserer, nullptr);
    Scenario->Repondre(mrYes);
    inserer->trigger();
    EXPECT_TRUE(Scenario->Dialogues().last().Message.startsWith(QStringLiteral("Voulez-vous insérer le modèle")));
    EXPECT_TRUE(nouvelle.Editeur().toPlainText().startsWith(QStringLiteral("Modele du cabinet")))
        << nouvelle.Editeur().toPlainText().toStdString();
    EXPECT_TRUE(nouvelle.Editeur().toPlainText().endsWith(QStringLiteral("\nSuite"))) << nouvelle.Editeur().toPlainText().toStdString();
    EXPECT_TRUE(nouvelle.close());

    EXPECT_EQ(ChampsDynamiquesNote().size(), 138u);
    EXPECT_EQ(ChampsDynamiquesNote().front().Libelle, QStringLiteral("Code technique EDI-TDFC"));
    EXPECT_EQ(ChampsDynamiquesNote().back().Code, QStringLiteral("ROF"));

    // The picker over the whole list: the chosen row's code, the label column beside the codes.
    TFormSelectionChampDyna selection;
    for (const TEnregCodeLibelle& champ : ChampsDynamiquesNote())
        selection.LstChamp << champ.Code + u';' + champ.Libelle;
    QTimer::singleShot(0, &selection, [&selection] {
        selection.Grille().selectRow(41);
        CapturerFenetre(selection, "champs_dynamiques");
        selection.accept();
    });
    EXPECT_TRUE(selection.AfficherFeuille());
    EXPECT_EQ(selection.EnregCodeLibelle().Code, QStringLiteral("SIRET"));
    EXPECT_EQ(selection.EnregCodeLibelle().Libelle, QStringLiteral("SIRET du dossier"));
    EXPECT_EQ(selection.Grille().rowCount(), 138);
    EXPECT_EQ(selection.Grille().item(0, 1)->text(), QStringLiteral("Code technique EDI-TDFC"));
}

} // namespace
