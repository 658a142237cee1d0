// The program's windows without a firm: the OK button follows the existence of the named file, and
// the integration-error list is the framework's list, its print button disabled until the reports install their printing; the windows
// the interface import reaches through its seams, and their installation.
#include "ArretSysteme.h"
#include "U_AttenteDossierTenu.h"
#include "InterfaceQt.h"
#include "EcranX11.h"
#include "F_IntErreurs.h"
#include "F_ParamIntAna.h"
#include "F_ZUBImportMultiDossier.h"
#include "ChoixInterface.h"
#include "EGestion.h"
#include "ErreurSysteme.h"
#include "Exceptions.h"
#include "D_BDDCommun.h"
#include "D_BDDCompta.h"
#include "InterfaceScenario.h"
#include "U_FenetresImportQt.h"
#include "U_RepriseImport.h"
#include "VoiesDeSaisie.h"
#include "TZUBCreerFiches.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QPushButton>
#include <QWindow>
#include <QMessageBox>
#include <QDeadlineTimer>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <functional>

#include <gtest/gtest.h>

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char nom[] = "tests_import_programme";
    static char* argv[] = {nom, nullptr};
    // Other test files of this program may have made it first.
    static QApplication* application = qApp ? qApp : new QApplication(argc, argv);
    return *application;
}

bool SousX11()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// The events turned until Condition holds, 5 s at most: what the display does comes back through them.
bool Attendre(const std::function<bool()>& Condition)
{
    QDeadlineTimer limite(5000);
    while (!Condition()) {
        if (limite.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void Photographier(const QString& Nom)
{
    const QString captures = qEnvironmentVariable("MELIX_CAPTURES");
    if (captures.isEmpty() || !SousX11()) return;
    QCoreApplication::processEvents();
    const TEcranX11 ecran;
    EXPECT_TRUE(ecran.Image().save(QDir(captures).filePath(Nom + QStringLiteral(".png")))) << Nom.toStdString();
}

QWidget* FenetreAttente()
{
    for (QWidget* fenetre : QApplication::topLevelWidgets())
        if (fenetre->objectName() == QStringLiteral("FormAttente") && fenetre->isVisible()) return fenetre;
    return nullptr;
}

TEST(FenetresImport, LeBoutonOkSuitLExistenceDuFichier)
{
    Application();
    QTemporaryDir dossier;
    const QString existant = dossier.filePath(QStringLiteral("entrees.txt"));
    QFile fichier(existant);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    {
        TFormZUBImportMultiDossier fenetre;
        EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("ZUB Importation d'écritures multi-dossier"));
        EXPECT_EQ(fenetre.EditFichierImportation->text(), QString());
        EXPECT_FALSE(fenetre.XPBitBtnOk->isEnabled());
        fenetre.EditFichierImportation->setText(existant);
        EXPECT_TRUE(fenetre.XPBitBtnOk->isEnabled());
        fenetre.EditFichierImportation->setText(dossier.filePath(QStringLiteral("absent.txt")));
        EXPECT_FALSE(fenetre.XPBitBtnOk->isEnabled());
        fenetre.EditFichierImportation->clear();
        EXPECT_FALSE(fenetre.XPBitBtnOk->isEnabled());

        // The list made once for the program: the framework's list, its printing not installed here.
        ASSERT_NE(FormIntErreurs, nullptr);
        EXPECT_EQ(FormIntErreurs->windowTitle(), QStringLiteral("Contrôles"));
        EXPECT_FALSE(FormIntErreurs->BitBtnImprimer->isEnabled());
        TRapportFenetre rapport(*FormIntErreurs);
        rapport.Ajouter(QStringLiteral("Traitement du fichier x"));
        EXPECT_EQ(FormIntErreurs->ListBoxErreurs->count(), 1);
        rapport.Vider();
        EXPECT_EQ(FormIntErreurs->ListBoxErreurs->count(), 0);
    }
    ZUBCreerFiches().DetruireFiches();
    EXPECT_EQ(FormIntErreurs, nullptr);
}

// The run's list opens on its last lines: the closing line, which counts the run, is in sight without
// scrolling, however long the report.
TEST(FenetresImport, LaListeSOuvreSurSaLigneDeFin)
{
    Application();
    {
        TFormZUBImportMultiDossier fenetre;
        TRapportFenetre rapport(*FormIntErreurs);
        for (int i = 1; i <= 300; ++i) rapport.Ajouter(QStringLiteral("Ligne %1 du rapport").arg(i));
        rapport.Ajouter(QStringLiteral("*** Fin du traitement : 1 dossier(s) intégré(s) ***"));
        QListWidget* liste = FormIntErreurs->ListBoxErreurs;
        FormIntErreurs->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QRect derniere = liste->visualItemRect(liste->item(liste->count() - 1));
        EXPECT_TRUE(liste->viewport()->rect().contains(derniere)) << derniere.y() << " " << liste->viewport()->height();
        EXPECT_FALSE(liste->viewport()->rect().intersects(liste->visualItemRect(liste->item(0))));
        Photographier(QStringLiteral("controles-ouverts-sur-la-ligne-de-fin"));
        FormIntErreurs->hide();
    }
    ZUBCreerFiches().DetruireFiches();
}

// The file chooser opens where the user keeps files: the folder of the file named, else the
// user's documents (or home), never the program's folder.
TEST(FenetresImport, LeChoixDeFichierSOuvreChezLUtilisateur)
{
    QTemporaryDir dossier;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chezLui = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    struct TCas {
        QString Edit;
        QString Repertoire;
    };
    const TCas cas[] = {
        {QString(), chezLui},
        {dossier.filePath(QStringLiteral("entrees.txt")), dossier.path()},
        {dossier.path(), dossier.path()},
        {QStringLiteral("/nulle-part/entrees.txt"), chezLui},
    };
    for (const TCas& c : cas) {
        EXPECT_EQ(QDir(TFormZUBImportMultiDossier::RepertoireInitialChoix(c.Edit)), QDir(c.Repertoire)) << c.Edit.toStdString();
        EXPECT_NE(QDir(TFormZUBImportMultiDossier::RepertoireInitialChoix(c.Edit)), QDir(QCoreApplication::applicationDirPath()));
    }
}

// An entries file of Contenu in Dossier.
QString EcrireEntrees(const QTemporaryDir& Dossier, const QByteArray& Contenu)
{
    const QString entrees = Dossier.filePath(QStringLiteral("entrees.txt"));
    QFile fichier(entrees);
    EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
    EXPECT_EQ(fichier.write(Contenu), Contenu.size());
    return entrees;
}

// OK with the deletion of the movements ticked asks first (no: nothing runs); OK on a file that is
// gone (set aside by the last run) warns and shows no earlier report, and OK follows the file.
TEST(FenetresImport, OkDemandeAvantDeSupprimerEtNeMontrePasUnAncienRapport)
{
    Application();
    auto ui = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* scenario = ui.get();
    TGardeInterfaceUtilisateur garde(std::move(ui));
    QTemporaryDir dossier;
    const QString entrees = EcrireEntrees(dossier, "DUPONT;AC;05/01/2024;F1;401000;A;B;;1,00;;\r\n"
                                                   "martin;AC;05/01/2024;F1;401000;A;B;;1,00;;\r\n"
                                                   "Dupont;AC;06/01/2024;F2;401000;A;B;;1,00;;\r\n");
    {
        TFormZUBImportMultiDossier fenetre;
        fenetre.DossiersCabinet = [] {
            return QList<TDossierCabinet>{{QStringLiteral("DUPONT"), QStringLiteral("Dupont SARL")},
                                          {QStringLiteral("MARTIN"), QStringLiteral("Martin et fils")}};
        };
        // No firm open here: no stopped run either, nor folders of the firm for the run.
        fenetre.RepriseFichier = [](const QString&) { return std::optional<TExecutionEnAttente>(); };
        fenetre.RefusRepertoires = [] { return QString(); };
        FormIntErreurs->ListBoxErreurs->addItem(QStringLiteral("Rapport de l'exécution précédente"));
        fenetre.EditFichierImportation->setText(entrees);
        fenetre.CheckBoxSuppN_N1->setChecked(true);
        scenario->Repondre(mrNo);
        EXPECT_EQ(fenetre.XPBitBtnOkClick(), 0);
        ASSERT_EQ(scenario->Dialogues().size(), 1);
        // The dossiers are named as the firm knows them, each once; "Non" is the answer given
        // when nobody chooses.
        EXPECT_EQ(scenario->Dialogues().last().Message,
                  QStringLiteral("Les mouvements des exercices N et N+1 des dossiers \"DUPONT\" (Dupont SARL), \"MARTIN\" (Martin "
                                 "et fils) du cabinet seront supprimés avant leur import.\r\nVoulez-vous continuer ?"));
        EXPECT_EQ(scenario->Dialogues().last().Defaut, mrNo);
        EXPECT_EQ(FormIntErreurs->ListBoxErreurs->count(), 1);
        EXPECT_TRUE(QFile::exists(entrees));

        QFile::remove(entrees);
        bool listeMontree = false;
        QTimer::singleShot(0, &fenetre, [&listeMontree] {
            if (QApplication::activeModalWidget() == FormIntErreurs) {
                listeMontree = true;
                FormIntErreurs->reject();
            }
        });
        scenario->Repondre(mrOk);
        EXPECT_EQ(fenetre.XPBitBtnOkClick(), TImportMultiDossier::SortieErreur);
        ASSERT_EQ(scenario->Dialogues().size(), 2);
        EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(QStringLiteral("Le fichier d'importation n'existe pas !")));
        EXPECT_FALSE(listeMontree);
        EXPECT_FALSE(fenetre.XPBitBtnOk->isEnabled());
    }
    ZUBCreerFiches().DetruireFiches();
}

// Records that cannot be read for an input/output error, the deletion ticked: the refusal shown in
// place of the question tells what to check once, the cause's advice, not its own after it.
TEST(FenetresImport, UnRefusAvantLaQuestionDitSonConseilUneFois)
{
    Application();
    auto ui = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* scenario = ui.get();
    TGardeInterfaceUtilisateur garde(std::move(ui));
    QTemporaryDir dossier;
    const QString entrees = EcrireEntrees(dossier, "DUPONT;AC;05/01/2024;F1;401000;A;B;;1,00;;\r\n");
    {
        TFormZUBImportMultiDossier fenetre;
        fenetre.RepriseFichier = [](const QString&) -> std::optional<TExecutionEnAttente> {
            throw EInOutError(QStringLiteral("L'état de l'import \"IMPORT.ETAT\" ne peut pas être lu : %1")
                                  .arg(CauseErreurSysteme(EIO, TAccesFichier::Lecture)));
        };
        fenetre.RefusRepertoires = [] { return QString(); };
        fenetre.EditFichierImportation->setText(entrees);
        fenetre.CheckBoxSuppN_N1->setChecked(true);
        scenario->Repondre(mrOk);
        EXPECT_EQ(fenetre.XPBitBtnOkClick(), TImportMultiDossier::SortieErreur);
        ASSERT_EQ(scenario->Dialogues().size(), 1);
        const QString refus = scenario->Dialogues().last().Message;
        EXPECT_EQ(refus.count(QStringLiteral("vérifiez")), 1) << refus.toStdString();
        EXPECT_TRUE(refus.endsWith(QStringLiteral("Rien n'a été importé ni supprimé : relancez l'import une fois la lecture possible.")))
            << refus.toStdString();
        EXPECT_TRUE(QFile::exists(entrees));
    }
    ZUBCreerFiches().DetruireFiches();
}

// The deletion question names no code the firm has no importable dossier for: a code with a
// blank after it, a dossier the firm lacks, one protected by a password.
TEST(FenetresImport, LaQuestionDeSuppressionNeNommeQueLesDossiersDuCabinet)
{
    const QList<TDossierCabinet> cabinet = {{QStringLiteral("DUPONT"), QStringLiteral("Dupont SARL")},
                                            {QStringLiteral("SECRET"), QStringLiteral("Secret"), true},
                                            {QStringLiteral("SANSNOM"), QString()}};
    struct TCas {
        QStringList Codes;
        QString Question;
    };
    const TCas cas[] = {
        {{QStringLiteral("dupont"), QStringLiteral("DUPONT "), QStringLiteral("INCONNU"), QStringLiteral("SECRET"),
          QStringLiteral("sansnom")},
         QStringLiteral("Les mouvements des exercices N et N+1 des dossiers \"DUPONT\" (Dupont SARL), \"SANSNOM\" du cabinet seront "
                        "supprimés avant leur import.\r\nLes codes \"DUPONT \", \"INCONNU\", \"SECRET\" du fichier ne sont pas des "
                        "dossiers importables du cabinet : rien n'y sera supprimé.\r\nVoulez-vous continuer ?")},
        {{QStringLiteral("INCONNU")},
         QStringLiteral("Aucun dossier du cabinet n'est importé par ce fichier : aucun mouvement ne sera supprimé.\r\nLes codes "
                        "\"INCONNU\" du fichier ne sont pas des dossiers importables du cabinet : rien n'y sera supprimé.\r\n"
                        "Voulez-vous continuer ?")},
    };
    for (const TCas& c : cas)
        EXPECT_EQ(TFormZUBImportMultiDossier::QuestionSuppressionMouvements(c.Codes, cabinet), c.Question);
}

// Closing the main window during a run asks first ("Non" by default): yes asks the run to stop
// between two entries, and the window stays until the run has stopped.
TEST(FenetresImport, FermerPendantUnImportDemandeSilFautLArreter)
{
    Application();
    auto ui = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* scenario = ui.get();
    TGardeInterfaceUtilisateur garde(std::move(ui));
    {
        TFormZUBImportMultiDossier fenetre;
        fenetre.show();
        TAttente& attente = fenetre.Lancement.AttenteImportation;
        QList<bool> arretDemande;
        attente.SurTraitement = [&](TAttente*) {
            for (const int reponse : {mrNo, mrYes}) {
                scenario->Repondre(reponse);
                fenetre.close();
                arretDemande << attente.AnnulationDemandee();
            }
        };
        attente.Executer();
        EXPECT_EQ(arretDemande, (QList<bool>{false, true}));
        ASSERT_EQ(scenario->Dialogues().size(), 2);
        EXPECT_TRUE(scenario->Dialogues().first().Message.startsWith(QStringLiteral("Arrêter l'import ?")));
        EXPECT_EQ(scenario->Dialogues().first().Defaut, mrNo);
        EXPECT_TRUE(fenetre.isVisible());
    }
    ZUBCreerFiches().DetruireFiches();
}

// A SIGTERM (a logout, a shutdown) asks the program to end: the run it stops closes the window,
// the program's end with the run's code, rather than leaving it open on its list.
TEST(FenetresImport, UnArretDuSystemeFermeLaFenetre)
{
    Application();
    auto ui = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* scenario = ui.get();
    TGardeInterfaceUtilisateur garde(std::move(ui));
    QTemporaryDir dossier;
    const QString entrees = EcrireEntrees(dossier, "DUPONT;AC;05/01/2024;F1;401000;A;B;;1,00;;\r\n");
    {
        TFormZUBImportMultiDossier fenetre;
        fenetre.show();
        fenetre.EditFichierImportation->setText(entrees);
        int finie = 0;
        QObject::connect(&fenetre, &QDialog::finished, [&finie] { ++finie; });
        int code = -1;
        {
            // The program's guard, as the unattended program holds one around its run.
            const TArretSysteme arret;
            ASSERT_EQ(std::raise(SIGTERM), 0);
            scenario->Repondre(mrOk);
            code = fenetre.XPBitBtnOkClick();
        }
        EXPECT_EQ(code, TImportMultiDossier::SortieErreur);
        ASSERT_FALSE(scenario->Dialogues().isEmpty());
        EXPECT_TRUE(scenario->Dialogues().last().Message.startsWith(QStringLiteral("L'import a été arrêté à la demande du système")));
        EXPECT_FALSE(fenetre.isVisible());
        // What the program waits for to end.
        EXPECT_EQ(finie, 1);
        EXPECT_EQ(fenetre.CodeSortie(), TImportMultiDossier::SortieErreur);
        EXPECT_TRUE(QFile::exists(entrees));
    }
    ZUBCreerFiches().DetruireFiches();
}

// The firm's opening shows its dialogs over the main window: until the firm is open, a click on
// OK (the file named already) imports nothing, the window takes no file and cannot be closed; it
// comes back however the opening ends.
class TOuvertureSurveillee : public TInterfaceScenario {
public:
    std::function<void()> PendantDialogue;
    int AfficherDialogue(const TDemandeDialogue& Demande) override
    {
        if (PendantDialogue) PendantDialogue();
        return TInterfaceScenario::AfficherDialogue(Demande);
    }
};

TEST(FenetresImport, RienNeSeLanceAvantQueLeCabinetSoitOuvert)
{
    Application();
    QTemporaryDir dossier;
    qputenv("MELIX_REGISTRE", dossier.filePath(QStringLiteral("registre")).toUtf8());
    auto ui = std::make_unique<TOuvertureSurveillee>();
    TOuvertureSurveillee* scenario = ui.get();
    TGardeInterfaceUtilisateur garde(std::move(ui));
    const QString entrees = dossier.filePath(QStringLiteral("entrees.txt"));
    QFile fichier(entrees);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    {
        TFormZUBImportMultiDossier fenetre;
        fenetre.EditFichierImportation->setText(entrees);
        fenetre.show();
        int dialogues = 0;
        bool saisieOuverte = true;
        bool fermee = false;
        scenario->PendantDialogue = [&] {
            ++dialogues;
            saisieOuverte = fenetre.EditFichierImportation->isEnabled() && fenetre.XPBitBtnOk->isEnabled();
            fenetre.XPBitBtnOk->click();
            // Closed by the window manager: the program would then wait for a window gone.
            fenetre.close();
            fermee = fermee || !fenetre.isVisible();
        };
        for (int i = 0; i < 8; ++i) scenario->Repondre(mrOk);
        scenario->SurEchec = [](const QString&) {};
        // No environment here: the opening shows why, then ends the program.
        EXPECT_THROW(fenetre.Demarrer(), EArretApplication);
        EXPECT_GT(dialogues, 0);
        EXPECT_FALSE(saisieOuverte);
        EXPECT_FALSE(fermee);
        EXPECT_TRUE(fenetre.isEnabled()) << "the window comes back once the opening has ended";
        EXPECT_TRUE(QFile::exists(entrees)) << "nothing imported";
        for (const TDemandeDialogue& d : scenario->Dialogues())
            EXPECT_FALSE(d.Message.contains(QStringLiteral("n'existe pas"))) << d.Message.toStdString();
    }
    ZUBCreerFiches().DetruireFiches();
    // The opening made the commons' module: freed before the program's statics go.
    LibererDataModuleBDDCommun();
    qunsetenv("MELIX_REGISTRE");
}

void Taper(QWidget* Zone, Qt::Key Touche, const QString& Texte)
{
    QKeyEvent appui(QEvent::KeyPress, Touche, Qt::NoModifier, Texte);
    QCoreApplication::sendEvent(Zone, &appui);
}

TEST(FenetresImport, ParametrageAnalytiqueValideSurLaFenetre)
{
    Application();
    auto ui = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* scenario = ui.get();
    TGardeInterfaceUtilisateur garde(std::move(ui));
    const QString avertissementType = QStringLiteral(
        "Vous devez sélectionner le/les type(s) de compte à gérer et la/les positions d'une/des section(s) !");
    const QString avertissementLongueur = QStringLiteral("La longueur maximum pour une section est de 5 caractères !");

    TFormParamIntAna fiche;
    TFenetreParamIntAna fenetre(fiche);
    fenetre.show();
    QApplication::processEvents();
    EXPECT_EQ(fenetre.windowTitle(), QStringLiteral("Paramétrage de l'analytique"));
    EXPECT_EQ(fenetre.focusWidget(), fenetre.CheckBoxCharges);
    EXPECT_EQ(fenetre.GroupBoxNiveau->title(), QStringLiteral("Paramétrage des niveaux analytique"));
    EXPECT_EQ(fenetre.CheckBoxAdapterGeneAna->text(), QStringLiteral("Adapter la comptabilité générale à l'analytique"));
    EXPECT_EQ(fenetre.BitBtnOk->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(fenetre.BitBtnOk->isDefault());

    // Only digits reach the edits; backspace still edits.
    fenetre.EditDebN1->setFocus();
    Taper(fenetre.EditDebN1, Qt::Key_A, QStringLiteral("a"));
    Taper(fenetre.EditDebN1, Qt::Key_2, QStringLiteral("2"));
    Taper(fenetre.EditDebN1, Qt::Key_Minus, QStringLiteral("-"));
    Taper(fenetre.EditDebN1, Qt::Key_Backspace, QStringLiteral("\b"));
    Taper(fenetre.EditDebN1, Qt::Key_1, QStringLiteral("1"));
    EXPECT_EQ(fenetre.EditDebN1->text(), QStringLiteral("1"));
    // A paste keeps its digits only.
    QApplication::clipboard()->setText(QStringLiteral("a2 -3"));
    QKeyEvent coller(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QCoreApplication::sendEvent(fenetre.EditDebN1, &coller);
    EXPECT_EQ(fenetre.EditDebN1->text(), QStringLiteral("123"));
    // Dropped or composed, as typed.
    EXPECT_EQ(VoieHorsFiltre(fenetre.EditDebN1, QStringLiteral("a2 -3²")).toStdString(), "");
    fenetre.EditDebN1->setText(QStringLiteral("1"));

    // No cancel button: Escape leaves the dialog open.
    Taper(&fenetre, Qt::Key_Escape, QString());
    EXPECT_TRUE(fenetre.isVisible());

    struct Cas { bool Charges; const char* Lg1; const QString* Avertissement; };
    const Cas cas[] = {{false, "5", &avertissementType}, {true, "6", &avertissementLongueur}, {true, "5", nullptr}};
    for (const Cas& c : cas) {
        fenetre.CheckBoxCharges->setChecked(c.Charges);
        fenetre.EditLgN1->setText(QString::fromLatin1(c.Lg1));
        const qsizetype avant = scenario->Dialogues().size();
        if (c.Avertissement) scenario->Repondre(mrOk);
        fenetre.BitBtnOk->click();
        if (c.Avertissement) {
            ASSERT_EQ(scenario->Dialogues().size(), avant + 1) << c.Lg1;
            EXPECT_EQ(scenario->Dialogues().last().Message, *c.Avertissement);
            EXPECT_EQ(scenario->Dialogues().last().Type, mtWarning);
            EXPECT_TRUE(fenetre.isVisible()) << "a warning keeps the dialog open";
        } else {
            EXPECT_EQ(scenario->Dialogues().size(), avant);
            EXPECT_FALSE(fenetre.isVisible());
            EXPECT_EQ(fenetre.ModalResult(), mrOk);
        }
    }
    // The caller reads the form.
    EXPECT_EQ(fiche.EditDebN1, QStringLiteral("1"));
    EXPECT_EQ(fiche.EditLgN1, QStringLiteral("5"));
    EXPECT_TRUE(fiche.CheckBoxCharges);
    EXPECT_FALSE(fiche.CheckBoxProduits);
}

TEST(FenetresImport, LaProgressionDeGenerationMeneLesDeuxBarres)
{
    Application();
    auto ui = std::make_unique<TInterfaceScenario>();
    TInterfaceScenario* scenario = ui.get();
    TGardeInterfaceUtilisateur garde(std::move(ui));

    TProgressionGenerationFenetre progression;
    TFormDoubleBarreProgression* form = progression.Form();
    progression.SetTitre(QStringLiteral("Génération des données..."));
    bool vueOuverte = false;
    const QString erreur = progression.Executer([&] {
        vueOuverte = form->isVisible();
        progression.SetIntituleHaut(QStringLiteral("Écritures"));
        progression.SetMaxBarreHaut(40);
        progression.SetPositionBarreHaut(10);
        progression.SetIntituleBas(QStringLiteral("Génération des écritures d'historiques terminées"));
        progression.SetMaxBarreBas(100);
        progression.SetPositionBarreBas(100);
        progression.Patienter(0);
    });
    EXPECT_TRUE(erreur.isEmpty());
    EXPECT_TRUE(vueOuverte) << "the treatment runs with the window shown";
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Génération des données..."));
    EXPECT_EQ(form->LabelHaut->text(), QStringLiteral("Écritures"));
    EXPECT_EQ(form->ProgressBarreHaut->maximum(), 40);
    EXPECT_EQ(form->ProgressBarreHaut->value(), 10);
    EXPECT_EQ(form->ProgressBarreBas->value(), 100);
    EXPECT_TRUE(scenario->Dialogues().isEmpty());

    // A failed treatment: shown once by the window, and returned to the import.
    scenario->Repondre(mrOk);
    EXPECT_EQ(progression.Executer([] { throw EGestion(QStringLiteral("Synchronisation interrompue")); }),
              QStringLiteral("Synchronisation interrompue"));
    ASSERT_EQ(scenario->Dialogues().size(), 1);
    EXPECT_EQ(scenario->Dialogues().first().Type, mtError);
    EXPECT_TRUE(progression.Executer([] {}).isEmpty()) << "a later run starts without the old failure";
}

TEST(FenetresImport, LesFenetresDeLImportSeulementAvecAffichage)
{
    Application();
    QProcessEnvironment ecran;
    ecran.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    TServicesDossierCompta& services = ServicesDossierCompta();

    // /AUTO: the headless defaults stay.
    ASSERT_FALSE(InstallerFenetresImportQt(InterfaceSansEcranRequise(ecran, true)));
    EXPECT_EQ(dynamic_cast<TProgressionGenerationFenetre*>(CreerProgressionGeneration().get()), nullptr);
    EXPECT_FALSE(DefinirAfficherParamIntAna(nullptr));
    EXPECT_FALSE(services.AfficherListeErreurs);

    ASSERT_TRUE(InstallerFenetresImportQt(InterfaceSansEcranRequise(ecran, false)));
    EXPECT_NE(dynamic_cast<TProgressionGenerationFenetre*>(CreerProgressionGeneration().get()), nullptr);
    EXPECT_TRUE(DefinirAfficherParamIntAna(nullptr));
    ASSERT_TRUE(services.AfficherListeErreurs);

    // The list of an import without report list shows its lines under the given title.
    QString titre;
    int lignes = -1;
    QTimer::singleShot(0, [&] {
        auto* liste = qobject_cast<TFormIntErreurs*>(QApplication::activeModalWidget());
        if (!liste) return;
        titre = liste->windowTitle();
        lignes = liste->ListBoxErreurs->count();
        liste->BitBtnFermer->click();
    });
    services.AfficherListeErreurs(QStringLiteral("Contrôles"), {QStringLiteral("ligne 1"), QStringLiteral("ligne 2")});
    EXPECT_EQ(titre, QStringLiteral("Contrôles"));
    EXPECT_EQ(lignes, 2);

    DefinirFabriqueProgressionGeneration(nullptr);
    services.AfficherListeErreurs = nullptr;
}

// The run's wait window over the main window, on the display the tests run under (scripts/screenshots
// runs them under Xvfb): the stacking read from the display and each moment pictured into
// MELIX_CAPTURES; offscreen, what the window manager is told (the transient parent) is checked.

TEST(FenetresImport, LaFenetreDAttenteResteAuDessusEtSaFermetureDemandeLArret)
{
    Application();
    TGardeInterfaceUtilisateur garde(std::make_unique<TInterfaceQt>());
    const QString titrePrincipale = QStringLiteral("ZUB Importation d'écritures multi-dossier");
    {
        TFormZUBImportMultiDossier fenetre;
        fenetre.show();
        TAttente& attente = fenetre.Lancement.AttenteImportation;
        attente.SetEntete(QStringLiteral("Dossier \"DUPONT\" (1/2)"));
        QWindow* parent = nullptr;
        bool auDessus = false;
        bool auDessusSansAvis = false;
        QString question;
        bool arretDemande = false;
        QString texteAttente, texteTenu;
        attente.SurTraitement = [&](TAttente* Sender) {
            QWidget* dialogue = FenetreAttente();
            ASSERT_NE(dialogue, nullptr);
            parent = dialogue->windowHandle() ? dialogue->windowHandle()->transientParent() : nullptr;
            Sender->SetTexte(QStringLiteral("Le dossier \"DUPONT\" est en cours d'importation par un autre programme : l'import "
                                            "attend la fin de celui-ci (120 s au plus)."));
            // A click on the main window's title bar: the window manager brings it forward.
            fenetre.raise();
            fenetre.activateWindow();
            QCoreApplication::processEvents();
            if (SousX11()) {
                const TEcranX11 ecran;
                auDessus = Attendre([&] { return ecran.Rang(dialogue->windowTitle()) > ecran.Rang(titrePrincipale); });
                // A window manager that ignores the transient parent raises the main window and
                // tells the program nothing: the wait window puts itself back above.
                ecran.Lever(titrePrincipale);
                auDessusSansAvis = Attendre([&] { return ecran.Rang(dialogue->windowTitle()) > ecran.Rang(titrePrincipale); });
            }
            texteAttente = dialogue->findChild<QLabel*>(QStringLiteral("LabelAttente"))->text();
            Photographier(QStringLiteral("attente-au-dessus-apres-clic-sur-la-fenetre"));
            Sender->SetTexte(TAttenteDossierTenu::PhraseAttente(QStringLiteral("DUPONT"), 120));
            texteTenu = dialogue->findChild<QLabel*>(QStringLiteral("LabelAttente"))->text();
            Photographier(QStringLiteral("attente-dossier-ouvert-ailleurs"));
            // Its own close button: the question, pictured, answered "Non", then "Oui".
            for (const QString& reponse : {QStringLiteral("Non"), QStringLiteral("Oui")}) {
                QObject garde;
                std::function<void()> repondre = [&] {
                    auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    if (!boite || !boite->isVisible()) return void(QTimer::singleShot(20, &garde, repondre));
                    question = boite->text();
                    if (reponse == QStringLiteral("Non")) Photographier(QStringLiteral("attente-fermee-demande-l-arret"));
                    for (QAbstractButton* bouton : boite->buttons())
                        if (bouton->text() == reponse) return bouton->click();
                    ADD_FAILURE() << "pas de bouton " << reponse.toStdString();
                    boite->buttons().first()->click();
                };
                QTimer::singleShot(0, &garde, repondre);
                dialogue->close();
                if (reponse == QStringLiteral("Non")) {
                    EXPECT_FALSE(Sender->AnnulationDemandee());
                    EXPECT_TRUE(dialogue->isVisible());
                    if (SousX11()) {
                        const TEcranX11 ecran;
                        EXPECT_TRUE(Attendre([&] { return ecran.Rang(dialogue->windowTitle()) > ecran.Rang(titrePrincipale); }))
                            << "hidden after the question";
                    }
                }
            }
            arretDemande = Sender->AnnulationDemandee();
        };
        attente.Executer();
        EXPECT_EQ(parent, fenetre.windowHandle());
        if (SousX11()) {
            EXPECT_TRUE(auDessus);
            EXPECT_TRUE(auDessusSansAvis);
        }
        // "120" and "s" are never broken over two lines.
        EXPECT_TRUE(texteAttente.endsWith(QStringLiteral("(120\u00A0s au plus).")));
        EXPECT_EQ(texteTenu, QStringLiteral("Le dossier \"DUPONT\" est ouvert par un autre programme : attente de sa fermeture "
                                            "(120\u00A0s au plus)…"));
        EXPECT_TRUE(question.startsWith(QStringLiteral("Arrêter l'import ?"))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("retiré"))) << question.toStdString();
        EXPECT_TRUE(arretDemande);
    }
    ZUBCreerFiches().DetruireFiches();
}

} // namespace
