// Pictures of the import program's windows, the main window, its file chooser (Qt's French texts
// and locale installed as the program installs them, whatever the machine's locale) and the integration-error list after a run, the
// analytic-levels dialog, the question that offers to give up a stopped run, a refusal shown in place of the deletion's
// question, the double progress window of the end pass, and the platform error window
// as the program installs it, over the main window (the whole screen), saved as PNG files in the
// folder given as first argument (scripts/screenshots).
#include <ChoixInterface.h>
#include <F_IntErreurs.h>
#include <F_PrevisuGen.h>
#include <F_ParamIntAna.h>
#include <F_ZUBImportMultiDossier.h>
#include <InterfaceQt.h>
#include <mdBUTTONS.h>
#include <TZUBCreerFiches.h>
#include <TAttente.h>
#include <U_FenetresImportQt.h>
#include <U_ImpressionTextes.h>
#include <U_OperationsDocument.h>
#include <U_ConseilsImport.h>
#include <U_RepriseImport.h>
#include <U_ZUBLog.h>
#include <ZubMessageDlg.h>
#include <U_ZUBParametre.h>
#include <U_AvancementUqaClient.h>
#include <U_ErreurUqaClient.h>
#include <UqaClientFactice.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <utility>

namespace {

void Enregistrer(QWidget* Fenetre, const QString& Dossier, const QString& Nom)
{
    Fenetre->show();
    QApplication::processEvents();
    const QString chemin = QDir(Dossier).filePath(Nom + QStringLiteral(".png"));
    if (!Fenetre->grab().save(chemin)) std::fprintf(stderr, "échec : %s\n", qPrintable(chemin));
    std::printf("%s\n", qPrintable(chemin));
}

// Pictures the modal window that the next call opens, Attente ms after it is up (a file chooser
// lists its folder in the background), then closes it.
void QuandModal(const QString& Dossier, const QString& Nom, int Attente = 0)
{
    QTimer::singleShot(0, [Dossier, Nom, Attente] {
        auto* fenetre = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!fenetre) return QuandModal(Dossier, Nom, Attente);
        QTimer::singleShot(Attente, fenetre, [fenetre, Dossier, Nom] {
            Enregistrer(fenetre, Dossier, Nom);
            fenetre->reject();
        });
    });
}

// Pictures the whole screen once the modal window the next call opens is up, then closes it.
void QuandModalEcran(const QString& Dossier, const QString& Nom)
{
    QTimer::singleShot(50, [Dossier, Nom] {
        auto* fenetre = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!fenetre) return QuandModalEcran(Dossier, Nom);
        QApplication::processEvents();
        const QString chemin = QDir(Dossier).filePath(Nom + QStringLiteral(".png"));
        if (!QApplication::primaryScreen()->grabWindow(0).save(chemin)) std::fprintf(stderr, "échec : %s\n", qPrintable(chemin));
        std::printf("%s\n", qPrintable(chemin));
        fenetre->reject();
    });
}

// Once the preview the next call opens is up, its "Imprimer": the print choice is pictured and
// closed, then the preview.
void QuandApercuImprimer(const QString& Dossier, const QString& Nom)
{
    QTimer::singleShot(20, [Dossier, Nom] {
        auto* apercu = qobject_cast<TFormPrevisuGen*>(QApplication::activeModalWidget());
        if (!apercu) return QuandApercuImprimer(Dossier, Nom);
        QTimer::singleShot(0, apercu, [apercu, Dossier, Nom] {
            // Registered now, it fires once the choice is up, in its own loop.
            QuandModal(Dossier, Nom);
            apercu->ToolButtonImprimer->click();
            apercu->ToolButtonFermer->click();
        });
    });
}

} // namespace

int main(int argc, char** argv)
{
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    // The windowed program's own start: its application object, Qt's French texts and locale.
    const std::unique_ptr<QCoreApplication> application = CreerApplication(argc, argv);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    TContexteImpression impression;
    InstallerImpressionTextes(impression, true);
    {
        QTemporaryFile entrees(QDir::temp().filePath(QStringLiteral("ecritures-XXXXXX.txt")));
        entrees.open();
        TFormZUBImportMultiDossier fenetre;
        fenetre.EditFichierImportation->setText(entrees.fileName());
        // What the start writes once the firm is open.
        fenetre.LabelConnexion->setText(QStringLiteral("Cabinet 1 - Cabinet de démonstration\nCollaborateur ADMIN"));
        Enregistrer(&fenetre, dossier, QStringLiteral("import-multi-dossier"));
        // The chooser opens on the folder of the file named: one with a folder and two interface files.
        QTemporaryDir exemples;
        QDir(exemples.path()).mkdir(QStringLiteral("Archives"));
        for (const auto& [nom, taille] : {std::pair{"ecritures-janvier.txt", 1843}, std::pair{"ecritures-fevrier.txt", 254310}}) {
            QFile f(QDir(exemples.path()).filePath(QString::fromLatin1(nom)));
            if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(taille, 'x'));
        }
        fenetre.EditFichierImportation->setText(QDir(exemples.path()).filePath(QStringLiteral("ecritures-janvier.txt")));
        QuandModal(dossier, QStringLiteral("choix-fichier"), 1000);
        fenetre.XPBitBtnChoixFichier->click();

        const QString tirets(100, u'-');
        for (const QString& ligne :
             {QStringLiteral("Traitement du fichier C:\\Import\\ecritures-multi-dossiers.txt"), tirets,
              QStringLiteral("Rapport intégration dans le dossier \"DUPONT\" : "),
              QStringLiteral("8 lignes d'écritures importées"), tirets,
              QStringLiteral("*** Le dossier \"DURAND\" du cabinet \"1\" n'existe pas ! ***"), tirets,
              QStringLiteral("Rapport intégration dans le dossier \"MARTIN\" : "),
              QStringLiteral("ligne 4: La date \"310226\" n'existe pas"),
              QStringLiteral("*** L'intégration du dossier \"MARTIN\" a échoué : Impossible d'ouvrir le dossier \"MARTIN\" : Le "
                             "fichier \"C:\\Cabinet\\Donnees\\1MARTIN\\D_COMPTA.MDB\" ne peut pas être écrit : il est en lecture "
                             "seule, ou son dossier \"C:\\Cabinet\\Donnees\\1MARTIN\" l'est. Donnez le droit d'écriture sur ce "
                             "dossier et sur ses fichiers (ou copiez-le sur un disque où l'on peut écrire), puis recommencez. ***"),
              QString(100, u'='),
              QStringLiteral("*** Fin du traitement : 1 dossier(s) intégré(s), 1 laissé(s) pour une reprise, 1 refusé(s) ; 8 "
                             "ligne(s) importée(s), 2 refusée(s), 6 en attente de reprise ; fichier d'entrées conservé sous son "
                             "nom ; lancé le 16/12/2026 à 09:12:41 ; durée 00:00:03 ***")})
            FormIntErreurs->ListBoxErreurs->addItem(ligne);
        // As the list opens: as wide as its closing line, within the screen.
        FormIntErreurs->AjusterLargeur();
        Enregistrer(FormIntErreurs, dossier, QStringLiteral("liste-erreurs-integration"));
        // "&Imprimer..." opens the preview of the list.
        QuandModal(dossier, QStringLiteral("apercu-liste-erreurs-integration"));
        FormIntErreurs->BitBtnImprimer->click();
        // Its "Imprimer" opens the print choice: no dossier of a firm with a document store is open,
        // so filing is not offered.
        QuandApercuImprimer(dossier, QStringLiteral("choix-impression-sans-ged"));
        FormIntErreurs->BitBtnImprimer->click();
        FormIntErreurs->hide();

        // The dashboard refuses the connection in a windowed run: the platform error window the
        // program's windows installation puts in place shows it over the main window.
        InstallerFenetresImportQt(false);
        auto plateforme = std::make_shared<TPlateformeFactice>();
        plateforme->Echecs.insert(QStringLiteral("ZUBAvancement.Connect"),
                                  {QStringLiteral("Accès refusé"), QStringLiteral("Connexion refusée au collaborateur ADMIN sur la base uqa.")});
        TAvancementUqaClient avancement(CreerAvancementFactice(plateforme));
        avancement.Connecter(QStringLiteral("ADMIN"), QString(), QStringLiteral("srv-uqa"), QStringLiteral("uqa"));
        QuandModalEcran(dossier, QStringLiteral("erreur-plateforme-import"));
        AfficherErreurAvance(avancement, QStringLiteral("Tableau d'avancement : impossible de se connecter à UQAClient !"));
        DefinirAfficheurErreurUqaClient(nullptr);

        // A run refused by a stopped run waiting for its rerun: the question that offers to give
        // that run up, over the main window.
        TExecutionEnAttente arretee;
        arretee.Fichier = QStringLiteral("C:\\Import\\ecritures-multi-dossiers.txt");
        arretee.Debut = QDateTime(QDate(2026, 12, 15), QTime(22, 4));
        arretee.Integres = {QStringLiteral("DUPONT")};
        arretee.Commences = {QStringLiteral("MARTIN")};
        arretee.Laisses = {QStringLiteral("DURAND")};
        arretee.EffacementMouvements = true;
        QuandModalEcran(dossier, QStringLiteral("question-abandon-reprise"));
        ZubMessageDlg::Afficher(ConseilsImport::QuestionAbandonAffichee(QStringLiteral("Le fichier \"%1\" a changé depuis l'arrêt d'une "
                                                                               "exécution de son import : il n'a pas été importé et "
                                                                               "aucun dossier n'a été modifié.")
                                                                    .arg(arretee.Fichier),
                                                                arretee),
                                mtConfirmation, mbYesNo, 0, mrNo);

        // OK with the deletion ticked while the run could not make its temporary folder: the
        // refusal over the main window, in place of the question.
        fenetre.RepriseFichier = [](const QString&) { return std::optional<TExecutionEnAttente>(); };
        fenetre.RefusRepertoires = [] {
            return QStringLiteral("Impossible de créer le dossier \"/srv/cabinet/Temp\" : le disque est en lecture seule.\r\nRien "
                                  "n'a été importé ni supprimé : relancez l'import une fois ce dossier accessible.");
        };
        fenetre.EditFichierImportation->setText(entrees.fileName());
        fenetre.CheckBoxSuppN_N1->setChecked(true);
        QuandModalEcran(dossier, QStringLiteral("refus-avant-question"));
        fenetre.XPBitBtnOkClick();
    }
    {
        TFormParamIntAna fiche;
        TFenetreParamIntAna fenetre(fiche);
        fenetre.EditDebN1->setText(QStringLiteral("1"));
        fenetre.EditLgN1->setText(QStringLiteral("3"));
        fenetre.EditDebN2->setText(QStringLiteral("4"));
        fenetre.EditLgN2->setText(QStringLiteral("2"));
        fenetre.CheckBoxCharges->setChecked(true);
        fenetre.CheckBoxProduits->setChecked(true);
        Enregistrer(&fenetre, dossier, QStringLiteral("parametrage-analytique"));
    }
    {
        // The run's wait window while a dossier is imported: the dossier and its rank, the line
        // reached among its lines, and "Annuler".
        TAttente attente(QStringLiteral("AttenteImportation"));
        attente.SetAnnulable(true);
        attente.SetTitre(QStringLiteral("Interface en cours..."));
        attente.SurTraitement = [&dossier](TAttente* Sender) {
            Sender->SetEntete(QStringLiteral("Dossier \"MARTIN\" (2/2)"));
            Sender->SetValeurMax(25000);
            Sender->SetPosition(12300);
            Sender->SetTexte(QStringLiteral("Ligne 12 300 sur 25 000"));
            if (auto* fenetre = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                Enregistrer(fenetre, dossier, QStringLiteral("attente-import-dossier"));
            // The dossier's documents synchronised at its opening: their wait shows in the same
            // window (the whole screen pictured: no second window over it).
            TAttente synchro(QStringLiteral("AttenteSynchroDocuments"));
            synchro.SurTraitement = [&dossier](TAttente* Interne) {
                Interne->SetTexte(QStringLiteral("Synchronisation des documents..."));
                QApplication::processEvents();
                const QString chemin = QDir(dossier).filePath(QStringLiteral("attente-import-imbriquee.png"));
                if (!QApplication::primaryScreen()->grabWindow(0).save(chemin)) std::fprintf(stderr, "échec : %s\n", qPrintable(chemin));
                std::printf("%s\n", qPrintable(chemin));
            };
            synchro.Executer();
        };
        attente.Executer();
    }
    {
        TProgressionGenerationFenetre progression;
        progression.SetTitre(QStringLiteral("Génération des données..."));
        progression.SetIntituleHaut(QStringLiteral("Génération des écritures : 1250 / 4000"));
        progression.SetMaxBarreHaut(4000);
        progression.SetPositionBarreHaut(1250);
        progression.SetIntituleBas(QStringLiteral("Génération des écritures d'historiques terminées"));
        progression.SetMaxBarreBas(100);
        progression.SetPositionBarreBas(100);
        Enregistrer(progression.Form(), dossier, QStringLiteral("generation-des-donnees"));
        progression.SetVisible(false);
    }
    ZUBCreerFiches().DetruireFiches();
    DesinstallerImpressionTextes();
    DefinirInterfaceUtilisateur(nullptr);
    ZUBParametre::Finaliser();
    ZUBLog::Finaliser();
    return 0;
}
