// Shows "Gestion des environnements" on a registry of its own (each tab, the edit mode, an
// unavailable environment), its three small windows and the copy window, and saves their pictures
// as PNG files in the folder given as first argument.
#include "../../../widgets/captures/Capture.h"

#include "F_ConfigurationDialogues.h"
#include "F_FormConfiguration.h"
#include "F_HintFenetre.h"
#include "U_ApplicationZUB.h"
#include "U_ConfigRep.h"
#include "U_EnvironnementZUB.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Shows the window for the capture and hides it again, so the same window can be changed and
// captured several times without staying on screen between two pictures.
void Enregistrer(QWidget& Fenetre, const QString& Dossier, const QString& Nom)
{
    Fenetre.show();
    EnregistrerCapture(Fenetre, Dossier, Nom);
    Fenetre.hide();
}

// Writes one environment to the registry under the given number, with its folders derived from
// Racine: "C:\Suite" gives "C:\Suite\Etats\Bmp" for the pictures. The number is set before
// Initialiser, and the other fields after it so that they replace what it puts there.
void Environnement(int Numero, const QString& Libelle, const QString& Racine)
{
    TConfigRep config;
    config.NumConfig = Numero;
    config.Initialiser();
    config.Libelle = Libelle;
    config.WinProgramme = Racine + QStringLiteral("\\Exe");
    config.WinCommun = Racine + QStringLiteral("\\Commun");
    config.WinCompta = Racine + QStringLiteral("\\Donnees");
    config.WinPaie = Racine + QStringLiteral("\\Paie");
    config.WinEtats = Racine + QStringLiteral("\\Etats");
    config.WinImages = Racine + QStringLiteral("\\Etats\\Bmp");
    config.WinTransfert = Racine + QStringLiteral("\\Transfert");
    config.DocvaneServeur = QStringLiteral("srv-uqa");
    config.DocvaneBase = QStringLiteral("uqa_prod");
    config.Enregistrer(true, true);
}

// Replaces the contents of a file that already exists, since WriteOnly truncates it.
void Ecrire(const QString& Chemin, const QByteArray& Contenu)
{
    // QFile does not create missing folders, so the path is made first.
    QDir().mkpath(QFileInfo(Chemin).path());
    QFile fichier(Chemin);
    if (fichier.open(QIODevice::WriteOnly)) fichier.write(Contenu);
}

// The production tab's help markers with the hint of the programs folder shown, as the user sees
// it after a press on its marker; then the lock pictures of the servers that the production
// manager sees while the client-management server is not given.
void CapturerMarqueurs(TFormConfiguration& Fiche, const QString& Dossier)
{
    Fiche.show();
    // Lets Qt handle the pending show and layout events, so that the marker has its final place
    // when its global position is computed below.
    QApplication::processEvents();
    TContexte* marqueur = Fiche.ContexteRepProgrammes;
    const QPointF centre(8, 8);
    // A press needs both positions: the local one inside the marker and the global one on the
    // screen.
    QMouseEvent appui(QEvent::MouseButtonPress, centre, marqueur->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(marqueur, &appui);
    QApplication::processEvents();
    // Starts from the form with its frame and grows to take in each visible hint window. For a
    // form from x = 0 to 600 and a hint from 580 to 800, the zone runs from 0 to 800.
    QRect zone = Fiche.frameGeometry();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFormHintFenetre*>(w) && w->isVisible())
            zone = zone.united(w->frameGeometry());
    const QString chemin = QDir(Dossier).filePath(QStringLiteral("configuration_marqueur_aide.png"));
    // The hint is a top-level window of its own, so a picture of the form widget would miss it.
    // Window 0 stands for the whole screen, from which the zone is cut.
    if (!QGuiApplication::primaryScreen()->grabWindow(0, zone.x(), zone.y(), zone.width(), zone.height()).save(chemin))
        std::fprintf(stderr, "échec : %s\n", qPrintable(chemin));
    std::printf("%s\n", qPrintable(chemin));
    // Closed here so that no hint stays above the pictures that follow.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TFormHintFenetre*>(w))
            w->close();
    Fiche.hide();

    // The form is captured again by the caller, so the two values changed below are kept to be put
    // back.
    const TAppliEnv appli = Fiche.AppliEnvEnCours;
    const QString serveur = Fiche.ConfigRep.DocvaneServeur;
    Fiche.AppliEnvEnCours = taeZUBConfigProd;
    Fiche.ConfigRep.DocvaneServeur.clear();
    // The fields alone change nothing on screen; this call brings the widgets in line with them,
    // and the one at the end does the same for the restored values.
    Fiche.AfficherConfig();
    Enregistrer(Fiche, Dossier, QStringLiteral("configuration_verrous"));
    Fiche.AppliEnvEnCours = appli;
    Fiche.ConfigRep.DocvaneServeur = serveur;
    Fiche.AfficherConfig();
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first, so it is destroyed last: the registry and the sample files stay on disk
    // until the application object is gone.
    QTemporaryDir racine;
    // Set before the initialisations below, so that the registry they may use is the one in the
    // temporary folder and not the user's own.
    qputenv("MELIX_REGISTRE", racine.filePath(QStringLiteral("registre")).toUtf8());
    QDir().mkpath(racine.filePath(QStringLiteral("registre")));
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(QStringList());
    // The programs' application object: its icon theme draws the help balloon's buttons.
    TApplicationZUB application(argc, argv);
    const QString dossier = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dossier);
    {
        // The first start on an empty registry: the folders proposed under the user's home.
        const QByteArray home = qgetenv("HOME");
        // Saved together with HOME, because both are changed for the first picture and put back
        // after it.
        const QByteArray xdg = qgetenv("XDG_DATA_HOME");
        // A fixed home keeps the proposed folders the same in the picture, whoever runs the
        // program.
        qputenv("HOME", "/home/jean");
        // This variable takes precedence over the data folder under HOME, so leaving it set could
        // bring the real user's path into the picture.
        qunsetenv("XDG_DATA_HOME");
        // Made only after the variables are changed, since the proposals depend on them.
        TFormConfiguration fiche;
        fiche.FormShow();
        fiche.ImageVoirPlusClick();
        Enregistrer(fiche, dossier, QStringLiteral("configuration_premier_environnement"));
        qputenv("HOME", home);
        // An empty value counts as unset in the XDG rules, so the variable is put back only if it
        // held something.
        if (!xdg.isEmpty()) qputenv("XDG_DATA_HOME", xdg);
    }
    // Releases the shared environment object after the first start, before the registry receives
    // the environments of the next pictures.
    TEnvironnementZUB::LibererInstance();
    // Three environments under the numbers 0, 1 and 3. Number 2 is left out, so the numbers have a
    // gap.
    Environnement(0, QStringLiteral("Production cabinet"), QStringLiteral("C:\\Suite"));
    Environnement(1, QStringLiteral("Formation"), QStringLiteral("D:\\Formation"));
    Environnement(3, QStringLiteral("Archives 2023"), QStringLiteral("E:\\Archives"));
    ActiverEnvironnement(0);
    // The accessor returns a reference to a replaceable function. A fixed answer makes the
    // document program's folder in the pictures independent of what is installed on the machine;
    // being static, it holds for the forms made from here on.
    TFormConfiguration::RepertoireProgrammeGed() = [] { return QStringLiteral("C:\\Program Files\\Docvane"); };
    {
        TFormConfiguration fiche;
        fiche.FormShow();
        Enregistrer(fiche, dossier, QStringLiteral("configuration_production"));
        // Taken while the form is still in its simple view. The call restores the application and
        // the server it changes, so the next pictures start from the same state.
        CapturerMarqueurs(fiche, dossier);
        fiche.ImageVoirPlusClick();
        Enregistrer(fiche, dossier, QStringLiteral("configuration_production_avance"));
        fiche.BitBtnModifierClick();
        Enregistrer(fiche, dossier, QStringLiteral("configuration_modification"));
        // The same button leaves the edit mode entered above, so the tabs are captured in plain
        // display.
        fiche.BitBtnModifierClick();
        fiche.AfficherPanneauxCaches();
        // Both tabs are forced visible after the hidden panels are shown, so that they can be
        // selected in the loop below. The index is looked up from the page, which keeps this right
        // if the tabs are reordered.
        fiche.PageControl->setTabVisible(fiche.PageControl->indexOf(fiche.TabGed), true);
        fiche.PageControl->setTabVisible(fiche.PageControl->indexOf(fiche.TabPaie), true);
        // Pairs each tab with the name of its picture; a tab to be added goes here, along with a
        // setTabVisible call if the form may hide it.
        for (const auto& [onglet, nom] : {std::pair{fiche.TabGed, "configuration_ged"}, std::pair{fiche.TabDOS, "configuration_dos"},
                                          std::pair{fiche.TabPreferences, "configuration_preferences"},
                                          std::pair{fiche.TabPaie, "configuration_paie"}}) {
            fiche.PageControl->setCurrentWidget(onglet);
            Enregistrer(fiche, dossier, QString::fromLatin1(nom));
        }
        // Back to the production tab, where the unavailable environment is to be seen; the loop
        // ended on the payroll tab.
        fiche.PageControl->setCurrentWidget(fiche.TabProduction);
        fiche.ComboBoxConfig->setCurrentIndex(2);
        Enregistrer(fiche, dossier, QStringLiteral("configuration_non_disponible"));
        fiche.ComboBoxConfig->setCurrentIndex(0);
    }
    {
        TFormConfigurationConfirmation confirmation;
        confirmation.Preparer(240, 100,
                              QStringLiteral("Vous vous apprêtez à désactiver le déploiement de cet environnement sur tous les "
                                             "postes et/ou sessions TSE. La désactivation du déploiement n'entraine pas la "
                                             "suppression de l'environnement sur les postes et/ou sessions TSE déjà déployés. "
                                             "Pour confirmer cette action, saisissez OUI dans la zone ci-dessous :"));
        // The word that the text asks for, so the picture shows the window with the confirmation
        // filled in.
        confirmation.EditConfirmation->setText(QStringLiteral("OUI"));
        Enregistrer(confirmation, dossier, QStringLiteral("configuration_confirmation"));
    }
    {
        TFormAjoutEnvironnement ajout;
        // Called before the fields are filled, so that it cannot overwrite the sample values.
        ajout.Preparer();
        ajout.EditNom->setText(QStringLiteral("Nouvel environnement"));
        ajout.EditRepProgrammes->setText(QStringLiteral("C:\\Suite\\Exe"));
        ajout.EditRepRacineDonnees->setText(QStringLiteral("F:\\Donnees clients"));
        Enregistrer(ajout, dossier, QStringLiteral("configuration_ajout"));
    }
    {
        // Reads environment 0 back from the registry, the number being set before Lire. The window
        // thus shows the "C:\Suite" folders written earlier.
        TConfigRep config;
        config.NumConfig = 0;
        config.Lire();
        TFormParamComptaNomade parametres;
        // Each value is passed with the name of its entry; these names are keys and not labels to
        // reword.
        parametres.Definir(QStringLiteral("Programme"), config.WinProgramme);
        parametres.Definir(QStringLiteral("Commun"), config.WinCommun);
        parametres.Definir(QStringLiteral("ComptaImmo"), config.WinCompta);
        parametres.Definir(QStringLiteral("Paie"), config.WinPaie);
        parametres.Definir(QStringLiteral("Etat"), config.WinEtats);
        parametres.Definir(QStringLiteral("Images"), config.WinImages);
        parametres.Definir(QStringLiteral("ServeurUqa"), config.DocvaneServeur);
        parametres.Definir(QStringLiteral("BaseUqa"), config.DocvaneBase);
        parametres.Definir(QStringLiteral("CheminTransfert"), config.WinTransfert);
        parametres.Definir(QStringLiteral("ImageFond"), config.ImageFond);
        parametres.SetTitreFichier(QStringLiteral("Fichier de connexion"));
        parametres.SetProgrammeGed(QStringLiteral("tpgDocvane"));
        Enregistrer(parametres, dossier, QStringLiteral("configuration_parametres_connexion"));
    }
    {
        // A reference environment whose programs folder carries no manifest: the copy is refused.
        Ecrire(racine.filePath(QStringLiteral("Formation/Etats/livraison.zub")), "*\r\n");
        // Reads the whole environment first, so that only the two folders replaced below change
        // and the others keep their "D:\Formation" paths.
        TConfigRep formation;
        formation.NumConfig = 1;
        formation.Lire();
        // Real folders under the temporary one take the place of the sample paths, because the
        // copy window's answer depends on the files found there.
        formation.WinProgramme = racine.filePath(QStringLiteral("Formation/Exe"));
        formation.WinEtats = racine.filePath(QStringLiteral("Formation/Etats"));
        // Saved before the copy window is prepared: that window is given the environment by its
        // name, not this object, so it has to find the new folders in the registry.
        formation.Enregistrer(true, false);
        TFormConfirmationCopieRepConfig copie;
        copie.LibelleEnvEnCours = QStringLiteral("Production cabinet");
        // The programs folder is asked for while its manifest has not been written yet, which is
        // what makes the copy refused.
        copie.EstRepExeACopier = true;
        copie.EstRepEtatsACopier = true;
        copie.Preparer();
        copie.ComboBoxConfig->setCurrentText(QStringLiteral("Formation"));
        Enregistrer(copie, dossier, QStringLiteral("configuration_copie_impossible"));
        // The programs folder now has its manifest too, and the next line leaves that folder out
        // of the copy, so the refusal of the previous picture no longer applies.
        Ecrire(racine.filePath(QStringLiteral("Formation/Exe/livraison.zub")), "*\r\n");
        copie.EstRepExeACopier = false;
        // Prepared again because the files and the choice of folders have changed; the reference
        // environment is then selected anew.
        copie.Preparer();
        copie.ComboBoxConfig->setCurrentText(QStringLiteral("Formation"));
        // No copy is running: the bar and its label are set by hand to a plausible moment. Two
        // folders out of three make 66.7 %, shown as 67%.
        copie.ProgressBarCopieDossiers->setRange(0, 3);
        copie.ProgressBarCopieDossiers->setValue(2);
        copie.LabelProgressionBarre->setText(QStringLiteral("67%"));
        Enregistrer(copie, dossier, QStringLiteral("configuration_copie"));
    }
    // Released explicitly while the application object and the temporary registry still exist;
    // both go when main returns.
    TEnvironnementZUB::LibererInstance();
    return 0;
}
