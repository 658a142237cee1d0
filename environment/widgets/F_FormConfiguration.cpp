// The dialog's construction, its display of an environment, its edit mode, the data root, the
// preferences and the hidden panels.
#include "F_FormConfiguration.h"

#include "F_Configuration.h"
#include "F_ConfigurationDialogues.h"
#include "F_HintFenetre.h"
#include "Registre.h"
#include "U_Appli.h"
#include "U_UtilsDivers.h"
#include "U_UtilsGestion.h"
#include "U_UtilsGestion_Connexion.h"
#include "U_UtilsGestion_Parametrage.h"
#include "U_ZUBLog.h"
#include "U_ZUBSysteme.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Width at a zoom factor of 1. Zoomer multiplies this constant by the current factor and rounds,
// so a factor of 1.25 gives 700 pixels; the constructor uses it as it stands.
constexpr int LargeurConception = 560;

// A "Tester" button the person cannot use: hidden, or disabled while its server is locked.
bool TesterInutilisable(const QWidget& Bouton)
{
    // isHidden() is used rather than !isVisible(): a button on a tab that is not in front, or in a
    // dialog not shown yet, is not visible without being hidden, and must still count as usable.
    // isEnabled() is also false when a parent is disabled.
    return Bouton.isHidden() || !Bouton.isEnabled();
}

// The lock picture of the desktop's icon theme; without a theme, a padlock drawn in grey.
QPixmap ImageVerrou()
{
    const QIcon icone = QIcon::fromTheme(QStringLiteral("object-locked"));
    // fromTheme gives a null icon when the desktop has no theme or the theme lacks this name; only
    // then is the padlock drawn by hand.
    if (!icone.isNull())
        return icone.pixmap(16, 16);
    QPixmap image(16, 16);
    // A new pixmap has undefined contents, so it is cleared first; otherwise random pixels would
    // surround the padlock.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree: 180 * 16 is a half turn starting at three
    // o'clock, which is the upper half of the rectangle. It ends at y = 6, where the two straight
    // legs begin, and the body drawn last from y = 7 covers their lower ends.
    p.drawArc(QRectF(4, 1, 8, 10), 0, 180 * 16);
    p.drawLine(QPointF(4, 6), QPointF(4, 8));
    p.drawLine(QPointF(12, 6), QPointF(12, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x96, 0x1E));
    p.drawRoundedRect(QRectF(2, 7, 12, 8), 1.5, 1.5);
    return image;
}

// Payroll and accounting keep their news switch under separate keys. LireActualites and
// EcrireActualites both take the key from here, so that what one writes is what the other reads.
QString CleActualites(bool Paie)
{
    return Paie ? QStringLiteral("Software\\MELIX-TUVEN\\ZodAvad\\ZubNotification")
                : QStringLiteral("Software\\MELIX-TUVEN\\ZidIdorez\\ZubNotification");
}

// The news are shown unless the registry says otherwise: when the key cannot be opened, the
// initial VRAI stands. Once a text has been read, only the exact text VRAI means yes; FAUX or
// anything else means no.
bool LireActualites(bool Paie)
{
    RegCle cle;
    QString valeur = QStringLiteral("VRAI");
    if (cle.Ouvrir(HKEY_CURRENT_USER, CleActualites(Paie)) == ERROR_SUCCESS) cle.LireChaine(QStringLiteral("MontrerAuLancement"), valeur);
    return valeur == QLatin1String("VRAI");
}

// Tells whether the value can be read from the active section, whatever it holds; its text is
// thrown away. A section that cannot be opened gives false as well. FormShow uses the answer to
// decide whether the active settings must be written again.
bool SectionActiveAValeur(const QString& Valeur)
{
    RegCle cle;
    QString texte;
    return cle.Ouvrir(HKEY_CURRENT_USER, QString::fromLatin1(CleGlobale) + QStringLiteral("\\Repertoires")) == ERROR_SUCCESS
           && cle.LireChaine(Valeur, texte) == ERROR_SUCCESS;
}

TXPBitBtn* Bouton(const QString& Nom, const QString& Texte, QWidget* Parent, const QString& Bulle = QString())
{
    auto* bouton = new TXPBitBtn(Texte, Parent);
    bouton->setObjectName(Nom);
    if (!Bulle.isEmpty()) bouton->setToolTip(Bulle);
    return bouton;
}

// A help marker whose hint is shown in the information popup when pressed.
TContexte* Marqueur(const QString& Nom, const QString& Bulle, QWidget* Parent)
{
    auto* marqueur = new TContexte(Parent);
    marqueur->setObjectName(Nom);
    marqueur->setToolTip(Bulle);
    return marqueur;
}

QCheckBox* Case(const QString& Nom, const QString& Texte, QWidget* Parent)
{
    auto* boite = new QCheckBox(Texte, Parent);
    boite->setObjectName(Nom);
    return boite;
}

} // namespace

// Builds the widgets and their connections but loads no environment: FormShow does that and has to
// run before exec. Construire comes before Connecter, which dereferences the widgets and looks the
// fields up by name in the tables that Construire fills.
TFormConfiguration::TFormConfiguration(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormConfiguration"));
    setWindowTitle(QStringLiteral("Gestion des environnements"));
    SetKeyPreview(true);
    // There is no separate environment manager in this system: a production program runs the
    // dialog with the manager's rules, so that environments can be added and edited here.
    AppliEnvEnCours = EnvironnementZUBUtils::ObtenirAppliEnvEnCours();
    if (AppliEnvEnCours == taeProduction) AppliEnvEnCours = taeZEVMenu;
    Construire();
    Connecter();
    PanelZoom->setVisible(!AppliEnCours().Contient(aCompta));
    // Parented to this dialog, which therefore deletes it; no explicit delete is needed in the
    // destructor.
    FConfirmation = new TFormConfigurationConfirmation(this);
    LabelTailleZoom->setText(QStringLiteral("(") + ZUBZoom::ObtenirZoomEnCours().Texte + QStringLiteral(" %)"));
    resize(LargeurConception, 560);
}

TFormConfiguration::~TFormConfiguration() = default;

// The row must already have been built by Ligne under the same NomEdit, since it is found through
// FRangees and used without a test. The marker goes to the end of the row, after the field and any
// button added so far.
TContexte* TFormConfiguration::MarqueurDeLigne(const QString& Nom, const QString& Bulle, const QString& NomEdit)
{
    QWidget* rangee = FRangees.value(NomEdit);
    TContexte* marqueur = Marqueur(Nom, Bulle, rangee);
    rangee->layout()->addWidget(marqueur);
    return marqueur;
}

void TFormConfiguration::AjouterVerrou(const QString& NomEdit, const QString& Bulle)
{
    QWidget* rangee = FRangees.value(NomEdit);
    auto* image = new QLabel(rangee);
    // The prefix "Edit" is cut off to form the name: EditServeurSQLCommuns gives
    // ImageVerrouServeurSQLCommuns.
    image->setObjectName(QStringLiteral("ImageVerrou") + NomEdit.mid(4));
    image->setPixmap(ImageVerrou());
    image->setToolTip(Bulle);
    // Hidden at first. AfficherConfig shows or hides the whole ImagesVerrou list in one go, so a
    // lock added here follows the same condition as the others.
    image->hide();
    rangee->layout()->addWidget(image);
    ImagesVerrou << image;
}

// Builds one labelled row and records it under NomEdit in FEdits and FRangees, and its browse
// button in FBoutonsParcourir. All names come from NomEdit without its first four letters:
// EditRepCommuns gives PanelRepCommuns, LabelRepCommuns and XPBitBtnRepCommuns. Parcourir and
// ActiverChamps rebuild these names, so NomEdit must begin with "Edit" and stay unique.
QWidget* TFormConfiguration::Ligne(QWidget* Parent, const QString& NomEdit, const QString& Libelle, bool AvecParcourir)
{
    auto* rangee = new QWidget(Parent);
    rangee->setObjectName(QStringLiteral("Panel") + NomEdit.mid(4));
    auto* ligne = new QHBoxLayout(rangee);
    ligne->setContentsMargins(0, 2, 0, 2);
    auto* etiquette = new QLabel(Libelle, rangee);
    etiquette->setFixedWidth(200);
    etiquette->setWordWrap(true);
    etiquette->setObjectName(QStringLiteral("Label") + NomEdit.mid(4));
    ligne->addWidget(etiquette);
    auto* edit = new QLineEdit(rangee);
    edit->setObjectName(NomEdit);
    ligne->addWidget(edit, 1);
    FEdits.insert(NomEdit, edit);
    if (AvecParcourir) {
        const QString nom = QStringLiteral("XPBitBtn") + NomEdit.mid(4);
        TXPBitBtn* bouton = Bouton(nom, QStringLiteral("..."), rangee);
        bouton->setFixedWidth(28);
        ligne->addWidget(bouton);
        FBoutonsParcourir.insert(nom, bouton);
        // The name is captured by copy because the local string is gone when the click comes;
        // Parcourir finds the field again from it.
        connect(bouton, &QPushButton::clicked, this, [this, nom] { Parcourir(nom); });
    }
    FRangees.insert(NomEdit, rangee);
    // The row places itself only when the parent already has a vertical layout, so each caller
    // installs that layout before its first call to Ligne.
    if (auto* colonne = qobject_cast<QVBoxLayout*>(Parent->layout())) colonne->addWidget(rangee);
    return rangee;
}

// The strip below the selector holds the deployment label and its two buttons together. They are
// all created here, and AfficherConfig picks which of them appear for the environment shown.
QWidget* TFormConfiguration::ConstruireHaut()
{
    auto* haut = new QWidget(this);
    auto* colonne = new QVBoxLayout(haut);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* ligne = new QHBoxLayout;
    LabelNumConfig = new QLabel(QStringLiteral("N°: 0"), haut);
    LabelNumConfig->setObjectName(QStringLiteral("LabelNumConfig"));
    LabelNumConfig->setFixedWidth(50);
    ligne->addWidget(LabelNumConfig);
    ligne->addWidget(new QLabel(QStringLiteral("Choix de l'environnement"), haut));
    ComboBoxConfig = new QComboBox(haut);
    ComboBoxConfig->setObjectName(QStringLiteral("ComboBoxConfig"));
    ligne->addWidget(ComboBoxConfig, 1);
    ContexteEnvUqa = Marqueur(QStringLiteral("ContexteEnvUqa"),
                              QStringLiteral("Les environnements déployés ne peuvent être modifiés que depuis le gestionnaire "
                                             "des environnements de la gestion interne (UQAClient)"),
                              haut);
    ligne->addWidget(ContexteEnvUqa);
    XPBitBtnAjouter = Bouton(QStringLiteral("XPBitBtnAjouter"), QStringLiteral("&Ajouter"), haut, QStringLiteral("Ajouter un environnement"));
    BitBtnModifier = Bouton(QStringLiteral("BitBtnModifier"), QStringLiteral("&Modifier"), haut,
                            QStringLiteral("Modification de l'environnement et des répertoires"));
    ligne->addWidget(XPBitBtnAjouter);
    ligne->addWidget(BitBtnModifier);
    colonne->addLayout(ligne);
    PanelConfigurationEnregistreGI = new QWidget(haut);
    PanelConfigurationEnregistreGI->setObjectName(QStringLiteral("PanelConfigurationEnregistreGI"));
    auto* deploiement = new QHBoxLayout(PanelConfigurationEnregistreGI);
    deploiement->setContentsMargins(0, 0, 0, 0);
    LabelDeploye = new QLabel(QStringLiteral("Environnement déployé par la gestion interne sur les postes et/ou sessions TSE."),
                              PanelConfigurationEnregistreGI);
    LabelDeploye->setWordWrap(true);
    BitBtnDeployerEnvironnement = Bouton(QStringLiteral("BitBtnDeployerEnvironnement"),
                                         QStringLiteral("Déployer cet environnement sur les postes et/ou sessions TSE"),
                                         PanelConfigurationEnregistreGI);
    XPBitBtnDesactiverDeploiement = Bouton(QStringLiteral("XPBitBtnDesactiverDeploiement"), QStringLiteral("Désactiver"),
                                           PanelConfigurationEnregistreGI,
                                           QStringLiteral("Désactiver le déploiement de cet environnement"));
    deploiement->addWidget(LabelDeploye, 1);
    deploiement->addWidget(BitBtnDeployerEnvironnement);
    deploiement->addWidget(XPBitBtnDesactiverDeploiement);
    colonne->addWidget(PanelConfigurationEnregistreGI);
    return haut;
}

// Builds the first tab: the main folders, the accounting servers and, in PanelAvance, the folders
// shown on demand. The order of the calls is the order on screen, and within a row the order of
// the additions: field, button "Tester", help marker, then lock.
QWidget* TFormConfiguration::ConstruireProduction()
{
    auto* contenu = new QWidget;
    auto* colonne = new QVBoxLayout(contenu);
    Ligne(contenu, QStringLiteral("EditRepProgrammes"), QStringLiteral("Répertoire des programmes *"), true);
    // Fetched while the title is the only label in the row. AfficherConfig later adds or removes
    // the final star of this text, depending on whether the programs folder is mandatory.
    LabelRepPrg = FRangees.value(QStringLiteral("EditRepProgrammes"))->findChild<QLabel*>();
    Ligne(contenu, QStringLiteral("EditRepSpecProgrammes"), QStringLiteral("Répertoire spécifique des programmes"), true);
    Ligne(contenu, QStringLiteral("EditRepRacineDonnees"), QStringLiteral("Répertoire racine des données *"), true);
    const QString racine = QStringLiteral("Répertoire racine des communs, de comptabilité/immobilisation et paie.\r\nSi ces trois "
                                          "répertoires n'ont pas la même racine, c'est celle du répertoire des communs qui est "
                                          "reprise pour ce champ.");
    Edit(QStringLiteral("EditRepRacineDonnees"))->setToolTip(racine);
    ContexteRepProgrammes = MarqueurDeLigne(
        QStringLiteral("ContexteRepProgrammes"),
        QStringLiteral("La saisie du 'Répertoire spécifique des programmes' est accessible lors de l'exécution du programme en "
                       "tant qu'administrateur.\r\nCe chemin sera prioritaire à celui indiqué sur l'environnement demandé.\r\n"
                       "Par exemple, dans le cadre d'un environnement spécifique TSE, vous pouvez définir un chemin unique des "
                       "exécutables pour l'ensemble des utilisateurs."),
        QStringLiteral("EditRepProgrammes"));
    ContexteRepSpecProgrammes = MarqueurDeLigne(
        QStringLiteral("ContexteRepSpecProgrammes"),
        QStringLiteral("La modification du 'Répertoire spécifique des programmes' est possible en mode administrateur."),
        QStringLiteral("EditRepSpecProgrammes"));
    ContexteRepRacineDonnees = MarqueurDeLigne(QStringLiteral("ContexteRepRacineDonnees"), racine, QStringLiteral("EditRepRacineDonnees"));
    auto* compta = new QGroupBox(QStringLiteral("Comptabilité"), contenu);
    compta->setObjectName(QStringLiteral("GroupBoxCompta"));
    GroupBoxCompta = compta;
    // The group needs its layout before the two Ligne calls below, which otherwise would leave
    // their rows unplaced.
    new QVBoxLayout(compta);
    const QString verrou = QStringLiteral("Pour accéder à cette zone vous devez renseigner le serveur et la base de l'onglet "
                                          "\"UQAClient/G.E.D\".");
    Ligne(compta, QStringLiteral("EditServeurSQLCommuns"), QStringLiteral("Serveur SQL des communs"), false);
    XPBitBtnConnecterServeurSQLCommun = Bouton(QStringLiteral("XPBitBtnConnecterServeurSQLCommun"), QStringLiteral("Tester"), compta);
    // Adding the button to the row's layout also makes the row its parent in place of the group,
    // so it is shown and hidden with its field.
    FRangees.value(QStringLiteral("EditServeurSQLCommuns"))->layout()->addWidget(XPBitBtnConnecterServeurSQLCommun);
    Ligne(compta, QStringLiteral("EditServeurSQLDossiers"), QStringLiteral("Serveur SQL des dossiers"), false);
    XPBitBtnConnecterServeurSQLDossiers = Bouton(QStringLiteral("XPBitBtnConnecterServeurSQLDossiers"), QStringLiteral("Tester"), compta);
    FRangees.value(QStringLiteral("EditServeurSQLDossiers"))->layout()->addWidget(XPBitBtnConnecterServeurSQLDossiers);
    for (const char* nom : {"EditServeurSQLCommuns", "EditServeurSQLDossiers"})
        Edit(QString::fromLatin1(nom))->setToolTip(verrou);
    const QString serveurs = QStringLiteral("La modification n'est pas autorisée sur l'environnement actif.\r\nCes champs peuvent "
                                            "être accessibles depuis :\r\n - La configuration des environnements de UQAClient en "
                                            "sélectionnant l'environnement correspondant.\r\n - Le menu de production.");
    ContexteServeurSQLCommun = MarqueurDeLigne(QStringLiteral("ContexteServeurSQLCommun"), serveurs, QStringLiteral("EditServeurSQLCommuns"));
    ContexteServeurSQLDossiers =
        MarqueurDeLigne(QStringLiteral("ContexteServeurSQLDossiers"), serveurs, QStringLiteral("EditServeurSQLDossiers"));
    for (const char* nom : {"EditServeurSQLCommuns", "EditServeurSQLDossiers"})
        AjouterVerrou(QString::fromLatin1(nom), verrou);
    colonne->addWidget(compta);
    ImageVoirPlus = new QToolButton(contenu);
    ImageVoirPlus->setObjectName(QStringLiteral("ImageVoirPlus"));
    ImageVoirPlus->setText(QStringLiteral("voir plus"));
    ImageVoirPlus->setArrowType(Qt::DownArrow);
    ImageVoirPlus->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    colonne->addWidget(ImageVoirPlus);
    PanelAvance = new QWidget(contenu);
    PanelAvance->setObjectName(QStringLiteral("PanelAvance"));
    auto* avance = new QVBoxLayout(PanelAvance);
    avance->setContentsMargins(0, 0, 0, 0);
    Ligne(PanelAvance, QStringLiteral("EditRepCommuns"), QStringLiteral("Répertoire des communs *"), true);
    Ligne(PanelAvance, QStringLiteral("EditRepCompta"), QStringLiteral("Répertoire de comptabilité/immobilisation *"), true);
    Ligne(PanelAvance, QStringLiteral("EditRepPaie"), QStringLiteral("Répertoire de paie"), true);
    Ligne(PanelAvance, QStringLiteral("EditFondEcran"), QStringLiteral("Fichier de fond d'écran"), true);
    Ligne(PanelAvance, QStringLiteral("EditRepEtats"), QStringLiteral("Répertoire des états"), true);
    Ligne(PanelAvance, QStringLiteral("EditRepImages"), QStringLiteral("Répertoire des images"), true);
    Ligne(PanelAvance, QStringLiteral("EditRepTemporaire"), QStringLiteral("Répertoire temporaire"), true);
    Edit(QStringLiteral("EditRepTemporaire"))
        ->setToolTip(QStringLiteral("Si vide, le logiciel utilisera le répertoire temporaire utilisateur de Windows."));
    ContexteRepTemporaire =
        MarqueurDeLigne(QStringLiteral("ContexteRepTemporaire"),
                        QStringLiteral("Si vide, le logiciel utilisera le répertoire temporaire utilisateur de Windows."),
                        QStringLiteral("EditRepTemporaire"));
    Ligne(PanelAvance, QStringLiteral("EditRepTransfert"),
          QStringLiteral("Répertoire de transfert ou adresse IP et port de communication"), true);
    Ligne(PanelAvance, QStringLiteral("EditRepLumvane"), QStringLiteral("Répertoire de LUMVANE"), true);
    // Folded at first, in step with the down arrow set above. ImageVoirPlusClick unfolds it, and
    // FormShow opens it for good in the payroll program.
    PanelAvance->hide();
    colonne->addWidget(PanelAvance);
    colonne->addStretch();
    DefilementProduction = new QScrollArea;
    DefilementProduction->setObjectName(QStringLiteral("ScrollBoxProduction"));
    DefilementProduction->setWidgetResizable(true);
    DefilementProduction->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the contents. A widget has to carry its layout before it
    // is handed to setWidget, which is why this comes at the end.
    DefilementProduction->setWidget(contenu);
    return DefilementProduction;
}

// FormShow hides this tab, yet its fields remain part of the data: AfficherSaisie fills them and
// Saisie reads them back. Removing a row here would break both, as they look the fields up by
// name.
QWidget* TFormConfiguration::ConstruireServeursPaie()
{
    auto* onglet = new QWidget;
    auto* colonne = new QVBoxLayout(onglet);
    Ligne(onglet, QStringLiteral("EditSrvSQLCommunsPaie"), QStringLiteral("Serveur SQL des communs"), false);
    XPBitBtnSrvSQLCommunsPaie = Bouton(QStringLiteral("XPBitBtnSrvSQLCommunsPaie"), QStringLiteral("Tester"), onglet);
    FRangees.value(QStringLiteral("EditSrvSQLCommunsPaie"))->layout()->addWidget(XPBitBtnSrvSQLCommunsPaie);
    Ligne(onglet, QStringLiteral("EditSrvSQLDossiersPaie"), QStringLiteral("Serveur SQL des dossiers"), false);
    XPBitBtnSrvSQLDossiersPaie = Bouton(QStringLiteral("XPBitBtnSrvSQLDossiersPaie"), QStringLiteral("Tester"), onglet);
    FRangees.value(QStringLiteral("EditSrvSQLDossiersPaie"))->layout()->addWidget(XPBitBtnSrvSQLDossiersPaie);
    for (const char* nom : {"EditSrvSQLCommunsPaie", "EditSrvSQLDossiersPaie"})
        AjouterVerrou(QString::fromLatin1(nom),
                      QStringLiteral("Pour accéder à cette zone vous devez renseigner le serveur et la base de l'onglet "
                                     "\"UQAClient/G.E.D\"."));
    colonne->addStretch();
    return onglet;
}

QWidget* TFormConfiguration::ConstruireGed()
{
    auto* onglet = new QWidget;
    auto* colonne = new QVBoxLayout(onglet);
    CheckBoxActiverGed = Case(QStringLiteral("CheckBoxActiverGed"), QStringLiteral("Activer Docvane"), onglet);
    colonne->addWidget(CheckBoxActiverGed);
    CheckBoxGedUqaForcerCodeCabinet = Case(QStringLiteral("CheckBoxGedUqaForcerCodeCabinet"),
                                           QStringLiteral("&Forcer le code cabinet devant le code client"), onglet);
    // Stays out of sight until Docvane is ticked and its check agrees, in CheckBoxActiverGedClick,
    // or until AfficherPanneauxCaches shows it. Its value is loaded and read back even while it is
    // hidden.
    CheckBoxGedUqaForcerCodeCabinet->hide();
    colonne->addWidget(CheckBoxGedUqaForcerCodeCabinet);
    Ligne(onglet, QStringLiteral("EditUqaClientServeur"), QStringLiteral("Serveur"), false);
    ContexteServeurUqa = Marqueur(QStringLiteral("ContexteServeurUqa"),
                                  QStringLiteral("Pour ajouter ou modifier le serveur/base UQAClient, vous devez accéder à la "
                                                 "configuration des environnements depuis UQAClient."),
                                  FRangees.value(QStringLiteral("EditUqaClientServeur")));
    FRangees.value(QStringLiteral("EditUqaClientServeur"))->layout()->addWidget(ContexteServeurUqa);
    Ligne(onglet, QStringLiteral("EditUqaClientBase"), QStringLiteral("Base"), false);
    auto* chemin = new QHBoxLayout;
    auto* etiquette = new QLabel(QStringLiteral("Chemin du programme"), onglet);
    etiquette->setFixedWidth(200);
    chemin->addWidget(etiquette);
    StaticTextUqaClientCheminProgramme = new QLabel(onglet);
    StaticTextUqaClientCheminProgramme->setObjectName(QStringLiteral("StaticTextUqaClientCheminProgramme"));
    chemin->addWidget(StaticTextUqaClientCheminProgramme, 1);
    colonne->addLayout(chemin);
    colonne->addStretch();
    return onglet;
}

// This tab is hidden by FormShow and opened by the key combination handled in KeyDown. Hidden or
// not, its fields take part in Saisie and AfficherSaisie, so the stored folders survive a save
// made without seeing them.
QWidget* TFormConfiguration::ConstruireDOS()
{
    auto* onglet = new QWidget;
    auto* colonne = new QVBoxLayout(onglet);
    Ligne(onglet, QStringLiteral("EditDOSProgramme"), QStringLiteral("Programmes"), true);
    Ligne(onglet, QStringLiteral("EditDOSResident"), QStringLiteral("Résidents"), true);
    Ligne(onglet, QStringLiteral("EditDOSCompta"), QStringLiteral("Comptabilité/Immobilisation"), true);
    Ligne(onglet, QStringLiteral("EditDOSPaie"), QStringLiteral("Paie"), true);
    Ligne(onglet, QStringLiteral("EditDOSHolvane"), QStringLiteral("Gestion de cabinet"), true);
    Ligne(onglet, QStringLiteral("EditDOSTemporaire"), QStringLiteral("Temporaire"), true);
    Ligne(onglet, QStringLiteral("EditDOSQuivane"), QStringLiteral("Répertoire de configuration QUIVANE"), true);
    colonne->addStretch();
    return onglet;
}

QWidget* TFormConfiguration::ConstruirePreferences()
{
    auto* onglet = new QWidget;
    auto* colonne = new QVBoxLayout(onglet);
    CheckBoxVerifierMajFtp = Case(QStringLiteral("CheckBoxVerifierMajFtp"),
                                  QStringLiteral("Vérifier la présence d'une mise à jour internet lors du lancement de "
                                                 "l'application "),
                                  onglet);
    CheckBoxActualitesCompta = Case(QStringLiteral("CheckBoxActualitesCompta"),
                                    QStringLiteral("Affichage des actualités de la comptabilité"), onglet);
    CheckBoxActualitesPaie = Case(QStringLiteral("CheckBoxActualitesPaie"), QStringLiteral("Affichage des actualités de la paie"), onglet);
    CheckBoxConfigMAJ = Case(QStringLiteral("CheckBoxConfigMAJ"),
                             QStringLiteral("Utiliser cette configuration comme source pour les mises à jour locales"), onglet);
    CheckBoxRecupParamPerso = Case(QStringLiteral("CheckBoxRecupParamPerso"), QStringLiteral("Récupérer les paramétrages personnels"), onglet);
    for (QCheckBox* boite : {CheckBoxVerifierMajFtp, CheckBoxActualitesCompta, CheckBoxActualitesPaie, CheckBoxConfigMAJ, CheckBoxRecupParamPerso})
        colonne->addWidget(boite);
    auto* zoom = new QGroupBox(QStringLiteral("Zoom"), onglet);
    zoom->setObjectName(QStringLiteral("PanelZoom"));
    PanelZoom = zoom;
    auto* ligneZoom = new QHBoxLayout(zoom);
    LabelTailleZoom = new QLabel(QStringLiteral("(100%)"), zoom);
    LabelTailleZoom->setObjectName(QStringLiteral("LabelTailleZoom"));
    ligneZoom->addWidget(LabelTailleZoom);
    // The number is the direction handed to Zoomer: 1 enlarges, -1 reduces and 0 returns to the
    // normal size.
    const QList<std::tuple<QString, QString, int>> boutons = {{QStringLiteral("XPBitBtnGrossis"), QStringLiteral("+"), 1},
                                                              {QStringLiteral("XPBitBtnZoomReduit"), QStringLiteral("-"), -1},
                                                              {QStringLiteral("XPBitBtnRenitAffichage"), QStringLiteral("100 %"), 0}};
    for (const auto& [nom, texte, sens] : boutons) {
        TXPBitBtn* bouton = Bouton(nom, texte, zoom);
        ligneZoom->addWidget(bouton);
        // The direction is copied through an initialiser because C++17 does not let a lambda
        // capture a structured binding by name. The copy also outlives the local list.
        connect(bouton, &QPushButton::clicked, this, [this, s = sens] { Zoomer(s); });
    }
    ligneZoom->addStretch();
    colonne->addWidget(zoom);
    auto* defaut = new QGroupBox(QStringLiteral("Paramétrage par défaut"), onglet);
    defaut->setObjectName(QStringLiteral("PanelParamDefaut"));
    defaut->setToolTip(
        QStringLiteral("Les boutons \"Reprendre le paramétrage par défaut\" et \"Définir comme paramétrage par défaut\" servent "
                       "à diffuser l’ensemble des configurations définies sur un poste de travail sur les autres postes de "
                       "travail. Mode d’utilisation: Dans un premier temps sur un poste de travail servant de poste de "
                       "référence faire le paramétrage des différentes configurations puis cliquer sur \"Définir comme "
                       "paramétrage par défaut\". Cela enregistre toutes les configurations de ce poste de travail dans un "
                       "fichier situé dans le répertoire des \"Communs\". Ensuite il faut, sur les autres postes de travail "
                       "devant être configurés, renseigner le répertoire des communs puis cliquer sur le bouton \"Reprendre le "
                       "paramétrage par défaut\". Cela copiera sur le poste en cours les configurations définies à partir du "
                       "premier poste de travail."));
    PanelParamDefaut = defaut;
    auto* ligneDefaut = new QHBoxLayout(defaut);
    BitBtnDefinirDef = Bouton(QStringLiteral("BitBtnDefinirDef"), QStringLiteral("&Définir comme paramétrage par défaut"), defaut,
                              QStringLiteral("Enregistrer les configurations pour pouvoir les appliquer aux autre postes"));
    BitBtnAppliquerDef = Bouton(QStringLiteral("BitBtnAppliquerDef"), QStringLiteral("Reprendre le &paramétrage par défaut"), defaut);
    ligneDefaut->addWidget(BitBtnDefinirDef);
    ligneDefaut->addWidget(BitBtnAppliquerDef);
    colonne->addWidget(defaut);
    colonne->addStretch();
    return onglet;
}

// Stacks the top strip, the tabs, the message for an unavailable environment and the bottom
// buttons. The tabs and the message have the same stretch and take turns: AfficherConfig shows one
// and hides the other.
void TFormConfiguration::Construire()
{
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(ConstruireHaut());
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabProduction = ConstruireProduction();
    TabPaie = ConstruireServeursPaie();
    TabGed = ConstruireGed();
    TabDOS = ConstruireDOS();
    TabPreferences = ConstruirePreferences();
    PageControl->addTab(TabProduction, QStringLiteral("Production"));
    PageControl->addTab(TabPaie, QStringLiteral("ZUB Paie"));
    PageControl->addTab(TabGed, QStringLiteral("UQAClient / G.E.D"));
    PageControl->addTab(TabDOS, QStringLiteral("Applications DOS"));
    PageControl->addTab(TabPreferences, QStringLiteral("Préférences"));
    colonne->addWidget(PageControl, 1);
    LabelEnvNonDisponible = new QLabel(QStringLiteral("L'environnement sélectionné n'est pas disponible.\r\nCela peut être dû au fait "
                                                      "qu’aucune connexion à UQAClient n’a été établie."),
                                       this);
    LabelEnvNonDisponible->setObjectName(QStringLiteral("LabelEnvNonDisponible"));
    LabelEnvNonDisponible->setAlignment(Qt::AlignCenter);
    LabelEnvNonDisponible->setWordWrap(true);
    LabelEnvNonDisponible->hide();
    colonne->addWidget(LabelEnvNonDisponible, 1);
    PanelBoutonsBas = new QWidget(this);
    auto* bas = new QHBoxLayout(PanelBoutonsBas);
    bas->setContentsMargins(0, 0, 0, 0);
    XPBitBtnSupprimer = Bouton(QStringLiteral("XPBitBtnSupprimer"), QStringLiteral("&Supprimer"), PanelBoutonsBas,
                               QStringLiteral("Supprimer l'environnement en cours"));
    XPBitBtnEnregistrer = Bouton(QStringLiteral("XPBitBtnEnregistrer"), QStringLiteral("&Valider"), PanelBoutonsBas);
    // Nothing can be validated before a change; MarquerModification enables the button when one is
    // made.
    XPBitBtnEnregistrer->setEnabled(false);
    XPBitBtnFermer = Bouton(QStringLiteral("XPBitBtnFermer"), QStringLiteral("&Fermer"), PanelBoutonsBas);
    // Its click closes through SetModalResult, which checks the entries first: a modal result of
    // the button's own would ask a second time, and close on the first answer whatever the second.
    XPBitBtnFermer->SetCancel(true);
    bas->addWidget(XPBitBtnSupprimer);
    bas->addStretch();
    bas->addWidget(XPBitBtnEnregistrer);
    bas->addWidget(XPBitBtnFermer);
    colonne->addWidget(PanelBoutonsBas);
}

// Must run once only, after Construire: a second run would double each connection. Most handlers
// on fields and boxes test EstAffichageCharge, because textChanged and toggled are also emitted
// when the code itself fills the window, and loading an environment must not count as an edit.
void TFormConfiguration::Connecter()
{
    connect(BitBtnModifier, &QPushButton::clicked, this, [this] { BitBtnModifierClick(); });
    connect(XPBitBtnEnregistrer, &QPushButton::clicked, this, [this] { XPBitBtnEnregistrerClick(); });
    connect(XPBitBtnFermer, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(XPBitBtnAjouter, &QPushButton::clicked, this, [this] { XPBitBtnAjouterClick(); });
    connect(XPBitBtnSupprimer, &QPushButton::clicked, this, [this] { XPBitBtnSupprimerClick(); });
    connect(BitBtnDefinirDef, &QPushButton::clicked, this, [this] { BitBtnDefinirDefClick(); });
    connect(BitBtnAppliquerDef, &QPushButton::clicked, this, [this] { BitBtnAppliquerDefClick(); });
    connect(BitBtnDeployerEnvironnement, &QPushButton::clicked, this, [this] { BitBtnDeployerEnvironnementClick(); });
    connect(XPBitBtnDesactiverDeploiement, &QPushButton::clicked, this, [this] { XPBitBtnDesactiverDeploiementClick(); });
    connect(ImageVoirPlus, &QToolButton::clicked, this, [this] { ImageVoirPlusClick(); });
    connect(ComboBoxConfig, &QComboBox::currentIndexChanged, this, [this](int Index) { ComboBoxConfigChange(Index); });
    // Typing in the selector is a renaming, possible only in edit mode where the list becomes
    // editable. The text is applied later, when ActiverChamps leaves that mode.
    connect(ComboBoxConfig, &QComboBox::editTextChanged, this, [this] {
        if (EstModifEnCours && EstAffichageCharge) MarquerModification(true);
    });
    connect(XPBitBtnConnecterServeurSQLCommun, &QPushButton::clicked, this, [this] { TesterServeurSQL(false); });
    connect(XPBitBtnConnecterServeurSQLDossiers, &QPushButton::clicked, this, [this] { TesterServeurSQL(true); });
    connect(XPBitBtnSrvSQLCommunsPaie, &QPushButton::clicked, this, [this] { TesterServeurSQLPaie(false); });
    connect(XPBitBtnSrvSQLDossiersPaie, &QPushButton::clicked, this, [this] { TesterServeurSQLPaie(true); });
    const QList<std::tuple<QString, bool, bool>> serveurs = {{QStringLiteral("EditServeurSQLCommuns"), false, false},
                                                             {QStringLiteral("EditServeurSQLDossiers"), false, true},
                                                             {QStringLiteral("EditSrvSQLCommunsPaie"), true, false},
                                                             {QStringLiteral("EditSrvSQLDossiersPaie"), true, true}};
    // The four SQL server fields share one handler; the two flags tell it payroll or accounting,
    // and dossiers or communs.
    for (const auto& [nom, paie, dossiers] : serveurs)
        connect(Edit(nom), &QLineEdit::textChanged, this, [this, p = paie, d = dossiers] { EditServeurChange(p, d); });
    for (auto it = FEdits.cbegin(); it != FEdits.cend(); ++it) {
        // These fields have handlers of their own and are left out of the general marking. The
        // test on "Serveur" also catches EditUqaClientServeur, which is handled when its editing
        // ends, whereas EditUqaClientBase gets both the general marking and that handler. A new
        // field with "Serveur" or "Srv" in its name would be skipped here too.
        if (it.key() == QLatin1String("EditRepRacineDonnees") || it.key().contains(QLatin1String("Serveur"))
            || it.key().contains(QLatin1String("Srv")))
            continue;
        connect(it.value(), &QLineEdit::textChanged, this, [this] {
            if (EstAffichageCharge) MarquerModification(true);
        });
    }
    for (const char* nom : {"EditUqaClientServeur", "EditUqaClientBase"})
        connect(Edit(QString::fromLatin1(nom)), &QLineEdit::editingFinished, this, [this] { EditUqaClientServeurExit(); });
    QLineEdit* racine = Edit(QStringLiteral("EditRepRacineDonnees"));
    // textEdited is emitted for typing but not for setText, so a root computed by
    // CalculerRacineDonnees or loaded from an environment does not raise the flag that triggers
    // the replacement question.
    connect(racine, &QLineEdit::textEdited, this, [this] {
        if (EstAffichageCharge) EstEditRepRacineDonneesModifie = true;
    });
    connect(racine, &QLineEdit::editingFinished, this, [this] { EditRepRacineDonneesExit(); });
    // Leaving one of these three fields computes the root again, though CalculerRacineDonnees
    // derives it from EditRepCommuns alone.
    for (const char* nom : {"EditRepCommuns", "EditRepCompta", "EditRepPaie"})
        connect(Edit(QString::fromLatin1(nom)), &QLineEdit::editingFinished, this, [this] { CalculerRacineDonnees(); });
    QLineEdit* commun = Edit(QStringLiteral("EditRepCommuns"));
    connect(commun, &QLineEdit::returnPressed, this, [commun] {
        const QString texte = ConfigurationRegles::RemplacerCheminLocal(commun->text(), QDir::tempPath());
        if (texte != commun->text()) {
            // The cursor is placed after the expansion of %localAppData%, so that typing goes on
            // behind the local folder. If the expansion is 30 characters long, the cursor goes to
            // position 30. A path that the replacement leaves unchanged keeps its cursor.
            const QString parent = ConfigurationRegles::RemplacerCheminLocal(QStringLiteral("%localAppData%"), QDir::tempPath());
            commun->setText(texte);
            commun->setCursorPosition(static_cast<int>(parent.size()));
        }
    });
    connect(Edit(QStringLiteral("EditRepSpecProgrammes")), &QLineEdit::editingFinished, this,
            [this] { AffecterRepExeSpec(Edit(QStringLiteral("EditRepSpecProgrammes"))->text().trimmed()); });
    const QList<QCheckBox*> marquees = {CheckBoxActiverGed, CheckBoxGedUqaForcerCodeCabinet, CheckBoxConfigMAJ,
                                        CheckBoxRecupParamPerso, CheckBoxVerifierMajFtp, CheckBoxActualitesCompta,
                                        CheckBoxActualitesPaie};
    // For one signal, Qt calls the slots in the order they were connected: a box marks the
    // modification first, then runs its own handler connected further down.
    for (QCheckBox* boite : marquees)
        connect(boite, &QCheckBox::toggled, this, [this] {
            if (EstAffichageCharge) MarquerModification(true);
        });
    // The two news choices go to the registry as soon as they are toggled, without waiting for
    // "Valider", and cancelling the edit does not bring the former value back. FormShow blocks
    // their signals while it sets them, so loading writes nothing.
    connect(CheckBoxActualitesPaie, &QCheckBox::toggled, this, [this](bool Coche) { EcrireActualites(true, Coche); });
    connect(CheckBoxActualitesCompta, &QCheckBox::toggled, this, [this](bool Coche) { EcrireActualites(false, Coche); });
    connect(CheckBoxConfigMAJ, &QCheckBox::toggled, this, [this] { CheckBoxConfigMAJClick(); });
    connect(CheckBoxActiverGed, &QCheckBox::toggled, this, [this] { CheckBoxActiverGedClick(); });
}

bool TFormConfiguration::Msix() const
{
    return ZUBSysteme::EstExecutionMSIX();
}

// Has to be called before FormShow, since AfficherConfig looks at the visibility of this panel to
// decide whether to set its state.
void TFormConfiguration::SetBoutonsParamDefaut(bool Valeur)
{
    PanelParamDefaut->setVisible(Valeur);
}

// The index follows the order in which Construire adds the tabs and counts the hidden ones: 0 is
// Production, 2 UQAClient / G.E.D and 4 Préférences.
void TFormConfiguration::SetOngletActif(int Index)
{
    PageControl->setCurrentIndex(Index);
}

// Loads everything the dialog shows: the rights and program-wide settings first, then the active
// environment, repaired or created if needed, then the list, and last the display. UserAdmin and
// RepExeSpec have to be set before AfficherConfig, which reads them.
void TFormConfiguration::FormShow()
{
    UserAdmin = ConfigurationRegles::EstAdministrateur();
    EstModifEnCours = false;
    RepExeSpec = ObtenirRepExe();
    {
        // Without these blockers, setChecked would emit toggled and EcrireActualites would write
        // back the values just read.
        const QSignalBlocker paie(CheckBoxActualitesPaie);
        const QSignalBlocker compta(CheckBoxActualitesCompta);
        CheckBoxActualitesPaie->setChecked(LireActualites(true));
        CheckBoxActualitesCompta->setChecked(LireActualites(false));
    }
    // Asked before the steps below may save a default environment. ActiverChamps uses the answer
    // to open the server fields and their "Tester" buttons on a first configuration.
    NouvelleConfig = !EnvironnementConfigure();
    FRangees.value(QStringLiteral("EditDOSQuivane"))->hide();
    // The packaged MSIX program shows the LUMVANE folder in place of the folders of states and
    // images; elsewhere it is the reverse.
    FRangees.value(QStringLiteral("EditRepLumvane"))->setVisible(Msix());
    FRangees.value(QStringLiteral("EditRepEtats"))->setVisible(!Msix());
    FRangees.value(QStringLiteral("EditRepImages"))->setVisible(!Msix());
    // Payroll has no use for the accounting group. With the "voir plus" button hidden, nobody
    // could unfold the other folders, so the panel is opened here and the flag set to match.
    if (AppliEnCours().Contient(aPaie)) {
        GroupBoxCompta->hide();
        ImageVoirPlus->hide();
        PanelAvance->show();
        EstAvanceVisible = true;
    }
    PageControl->setTabVisible(PageControl->indexOf(TabPaie), false);
    // Number -1 stands for the active environment; 0 and above are the positions in the list. When
    // there is no active one but number 0 exists, number 0 is activated before reading.
    ConfigRep.NumConfig = -1;
    if (!EnvironnementZUBUtils::ExisteCleEnvDansBDR(-1) && EnvironnementZUBUtils::ExisteCleEnvDansBDR(0)) ActiverEnvironnement(0);
    ConfigRep.Lire();
    // The active settings are saved again when they have no label or when their section lacks the
    // "Programme GED" value. An empty label becomes "Défaut" first, because the label is what
    // links the active environment to its entry in the list.
    if (ConfigRep.Libelle.isEmpty() || !SectionActiveAValeur(QStringLiteral("Programme GED"))) {
        if (ConfigRep.Libelle.isEmpty()) ConfigRep.Libelle = QStringLiteral("Défaut");
        ConfigRep.Enregistrer(true, false);
    }
    // With an empty list, the active settings are also saved as environment 0, so that the
    // selector has at least that one to offer.
    if (TEnvironnementZUB::ObtenirInstance().ListeEnvironnements().isEmpty()) {
        ConfigRep.NumConfig = 0;
        ConfigRep.Enregistrer(true, true);
    }
    ChargerListeEnvironnements();
    // Moves from the active copy, number -1, to the list entry with the same label, then reads
    // that entry. This needs the selector already filled. If no label matches, the number is -1
    // and the active settings are read again.
    ConfigRep.NumConfig = IndiceEnvironnement(ConfigRep.Libelle);
    ConfigRep.Lire();
    if (ComboBoxConfig->isEnabled()) ComboBoxConfig->setFocus();
    PageControl->setTabVisible(PageControl->indexOf(TabDOS), false);
    AfficherConfig();
    QString repertoireGed;
    // Only the result matters here: the tab appears when the folder is found, and the path
    // returned in the argument is dropped.
    PageControl->setTabVisible(PageControl->indexOf(TabGed), RepertoireRuZivari(repertoireGed));
}

void TFormConfiguration::ChargerListeEnvironnements()
{
    TConfigRep defaut;
    defaut.NumConfig = -1;
    defaut.Lire();
    // clear and the first addItem both change the current index; without the blocker,
    // ComboBoxConfigChange would run on a half-filled list. The caller selects the right entry
    // afterwards.
    const QSignalBlocker blocage(ComboBoxConfig);
    ComboBoxConfig->clear();
    for (const TZUBEnvironnement& e : TEnvironnementZUB::ObtenirInstance().ListeEnvironnements())
        ComboBoxConfig->addItem(e.Libelle.left(40));
}

// Gives the position of the first entry with exactly this label, or -1. That position is also the
// environment number, because the selector is filled in the order of the list.
int TFormConfiguration::IndiceEnvironnement(const QString& Libelle) const
{
    for (int i = 0; i < ComboBoxConfig->count(); ++i)
        if (ComboBoxConfig->itemText(i) == Libelle) return i;
    return -1;
}

// Keeps the "Valider" button and the unsaved flag together. Change them only through this method:
// ActiverChamps relies on the flag to decide whether leaving edit mode must save.
void TFormConfiguration::MarquerModification(bool Modifie)
{
    XPBitBtnEnregistrer->setEnabled(Modifie);
    EstModifNonSauvegardees = Modifie;
}

// The active environment is a separate copy stored under number -1, so it is recognised by its
// label and not by its number. It is read afresh on each call.
bool TFormConfiguration::EstEnvironnementActif() const
{
    TConfigRep active;
    active.NumConfig = -1;
    active.Lire();
    return active.Libelle == ConfigRep.Libelle;
}

// The environment number serves as an index into the list. Number -1, the active copy, and a
// number past the end both answer false instead of reading outside the list.
bool TFormConfiguration::EstDeploye() const
{
    if (ConfigRep.NumConfig < 0) return false;
    const QList<TZUBEnvironnement>& liste = TEnvironnementZUB::ObtenirInstance().ListeEnvironnements();
    return ConfigRep.NumConfig < liste.size() && liste[ConfigRep.NumConfig].EstDeployeDansUqaClient;
}

// With taeZUBConfigProd an environment can be edited even when deployed; with taeZEVMenu, which
// the constructor also gives to a production program, only while it is not deployed. Other values
// of AppliEnvEnCours allow no editing.
bool TFormConfiguration::Editable() const
{
    return AppliEnvEnCours == taeZUBConfigProd || (AppliEnvEnCours == taeZEVMenu && !EstDeploye());
}

// Takes a snapshot of the fields as typed, without trimming or checking. Hidden fields are
// included. It mirrors AfficherSaisie, so a new field has to be added to both, except
// RepSpecProgrammes, which is read here but displayed by AfficherConfig from RepExeSpec.
TSaisieConfiguration TFormConfiguration::Saisie() const
{
    TSaisieConfiguration s;
    const auto texte = [this](const char* Nom) { return Edit(QString::fromLatin1(Nom))->text(); };
    s.RepProgrammes = texte("EditRepProgrammes");
    s.RepSpecProgrammes = texte("EditRepSpecProgrammes");
    s.RepRacineDonnees = texte("EditRepRacineDonnees");
    s.RepCommuns = texte("EditRepCommuns");
    s.RepCompta = texte("EditRepCompta");
    s.RepPaie = texte("EditRepPaie");
    s.FondEcran = texte("EditFondEcran");
    s.RepEtats = texte("EditRepEtats");
    s.RepImages = texte("EditRepImages");
    s.RepTemporaire = texte("EditRepTemporaire");
    s.RepTransfert = texte("EditRepTransfert");
    s.RepLumvane = texte("EditRepLumvane");
    s.ServeurSQLCommuns = texte("EditServeurSQLCommuns");
    s.ServeurSQLDossiers = texte("EditServeurSQLDossiers");
    s.SrvSQLCommunsPaie = texte("EditSrvSQLCommunsPaie");
    s.SrvSQLDossiersPaie = texte("EditSrvSQLDossiersPaie");
    s.UqaClientServeur = texte("EditUqaClientServeur");
    s.UqaClientBase = texte("EditUqaClientBase");
    s.DOSProgramme = texte("EditDOSProgramme");
    s.DOSResident = texte("EditDOSResident");
    s.DOSCompta = texte("EditDOSCompta");
    s.DOSPaie = texte("EditDOSPaie");
    s.DOSHolvane = texte("EditDOSHolvane");
    s.DOSTemporaire = texte("EditDOSTemporaire");
    s.DOSQuivane = texte("EditDOSQuivane");
    s.ActiverGed = CheckBoxActiverGed->isChecked();
    s.ForcerCodeCabinet = CheckBoxGedUqaForcerCodeCabinet->isChecked();
    s.VerifierMajFtp = CheckBoxVerifierMajFtp->isChecked();
    s.ConfigMAJ = CheckBoxConfigMAJ->isChecked();
    s.RecupParamPerso = CheckBoxRecupParamPerso->isChecked();
    return s;
}

// Filling the fields emits their change signals. The caller decides what that means:
// AfficherConfig lowers EstAffichageCharge first, so nothing is marked, while
// EditRepRacineDonneesExit leaves it as it is, so that replaced paths count as a modification.
void TFormConfiguration::AfficherSaisie(const TSaisieConfiguration& s)
{
    const auto ecrire = [this](const char* Nom, const QString& Texte) { Edit(QString::fromLatin1(Nom))->setText(Texte); };
    ecrire("EditRepProgrammes", s.RepProgrammes);
    ecrire("EditRepRacineDonnees", s.RepRacineDonnees);
    ecrire("EditRepCommuns", s.RepCommuns);
    ecrire("EditRepCompta", s.RepCompta);
    ecrire("EditRepPaie", s.RepPaie);
    ecrire("EditFondEcran", s.FondEcran);
    ecrire("EditRepEtats", s.RepEtats);
    ecrire("EditRepImages", s.RepImages);
    ecrire("EditRepTemporaire", s.RepTemporaire);
    ecrire("EditRepTransfert", s.RepTransfert);
    ecrire("EditRepLumvane", s.RepLumvane);
    ecrire("EditServeurSQLCommuns", s.ServeurSQLCommuns);
    ecrire("EditServeurSQLDossiers", s.ServeurSQLDossiers);
    ecrire("EditSrvSQLCommunsPaie", s.SrvSQLCommunsPaie);
    ecrire("EditSrvSQLDossiersPaie", s.SrvSQLDossiersPaie);
    ecrire("EditUqaClientServeur", s.UqaClientServeur);
    ecrire("EditUqaClientBase", s.UqaClientBase);
    ecrire("EditDOSProgramme", s.DOSProgramme);
    ecrire("EditDOSResident", s.DOSResident);
    ecrire("EditDOSCompta", s.DOSCompta);
    ecrire("EditDOSPaie", s.DOSPaie);
    ecrire("EditDOSHolvane", s.DOSHolvane);
    ecrire("EditDOSTemporaire", s.DOSTemporaire);
    ecrire("EditDOSQuivane", s.DOSQuivane);
    CheckBoxActiverGed->setChecked(s.ActiverGed);
    CheckBoxGedUqaForcerCodeCabinet->setChecked(s.ForcerCodeCabinet);
    CheckBoxVerifierMajFtp->setChecked(s.VerifierMajFtp);
    // This line must stay before the next one. When the box changes state, CheckBoxConfigMAJClick
    // unticks CheckBoxRecupParamPerso; the stored value set afterwards wins. In the reverse order,
    // a stored true would be lost whenever the source mark changes from one environment to the
    // next.
    CheckBoxConfigMAJ->setChecked(s.ConfigMAJ);
    CheckBoxRecupParamPerso->setChecked(s.RecupParamPerso);
}

// Shows ConfigRep, already read by the caller, and leaves the window in consultation mode. The
// flag goes down first and up again on the last line, so that nothing done in between is taken for
// an edit or saved.
void TFormConfiguration::AfficherConfig()
{
    EstAffichageCharge = false;
    {
        const QSignalBlocker blocage(ComboBoxConfig);
        // The selector is set before the fields: CheckBoxConfigMAJClick, which filling them may
        // trigger, spares the environment at the current index and clears the mark on the others.
        // The signal is blocked because the environment is already loaded.
        ComboBoxConfig->setCurrentIndex(ConfigRep.NumConfig);
    }
    LabelNumConfig->setText(QStringLiteral("N°: %1").arg(ComboBoxConfig->currentIndex()));
    const bool indisponible = ComboBoxConfig->currentText().contains(QLatin1String(LibelleEnvNonDisponible));
    LabelEnvNonDisponible->setVisible(indisponible);
    PageControl->setVisible(!indisponible);
    PanelBoutonsBas->setVisible(!indisponible);
    PanelConfigurationEnregistreGI->setVisible(!indisponible);
    // An unavailable environment shows its message alone. Returning here leaves EstAffichageCharge
    // at false, so no change is marked until another environment has been displayed.
    if (indisponible) {
        PanelParamDefaut->setVisible(false);
        return;
    }
    QString libelle = LabelRepPrg->text();
    // The star marks a mandatory field. It goes when a specific programs folder is set or under
    // MSIX, and returns otherwise. The chop of 2 takes the space with it: "Répertoire des
    // programmes *" becomes "Répertoire des programmes". Testing the ending prevents a second star
    // or a second cut on later displays.
    if (libelle.endsWith(u'*') && (!RepExeSpec.isEmpty() || Msix()))
        libelle.chop(2);
    else if (RepExeSpec.isEmpty() && !Msix() && !libelle.endsWith(u'*'))
        libelle += QStringLiteral(" *");
    LabelRepPrg->setText(libelle);
    TSaisieConfiguration s = ConfigurationRegles::Afficher(ConfigRep);
    // Under MSIX the folder of states is not taken from the configuration: the text already in the
    // field is put back unchanged.
    if (Msix()) s.RepEtats = Edit(QStringLiteral("EditRepEtats"))->text();
    AfficherSaisie(s);
    AfficherCheminProgrammeGed();
    const bool deploye = EstDeploye();
    const bool editable = Editable();
    const bool gestionnaire = AppliEnvEnCours == taeZEVMenu || AppliEnvEnCours == taeZUBConfigProd;
    // Server and base are needed together; if one is blank, the link counts as not filled in. Here
    // the stored values are tested, whereas ActiverChamps tests the text of the fields.
    const bool uqaVide = ConfigRep.DocvaneServeur.trimmed().isEmpty() || ConfigRep.DocvaneBase.trimmed().isEmpty();
    // Hidden first, then shown again by ActiverChamps below if the server fields turn out to be
    // closed.
    ContexteServeurSQLCommun->hide();
    ContexteServeurSQLDossiers->hide();
    for (QLabel* verrou : ImagesVerrou)
        verrou->setVisible(AppliEnvEnCours == taeZUBConfigProd && uqaVide);
    ContexteServeurUqa->setVisible(AppliEnvEnCours == taeZEVMenu);
    ContexteEnvUqa->setVisible(AppliEnvEnCours == taeZEVMenu && deploye);
    SrvSQLCommunsEnCours = ConfigRep.WinAdrSrvDonnees;
    SrvSQLDossiersEnCours = ConfigRep.WinAdrSrvDossiers;
    Edit(QStringLiteral("EditRepRacineDonnees"))->setEnabled(editable);
    FBoutonsParcourir.value(QStringLiteral("XPBitBtnRepRacineDonnees"))->setEnabled(editable);
    // The state of this button is read further down and in ActiverChamps: enabled means the
    // preference boxes wait for edit mode, disabled means they follow the rules below. It must
    // therefore be set before them.
    BitBtnModifier->setEnabled(editable);
    XPBitBtnSupprimer->setEnabled(editable);
    XPBitBtnAjouter->setEnabled(gestionnaire);
    ComboBoxConfig->setEnabled(gestionnaire);
    CheckBoxActiverGed->setEnabled(gestionnaire);
    CheckBoxConfigMAJ->setEnabled(gestionnaire);
    CheckBoxRecupParamPerso->setEnabled(CheckBoxConfigMAJ->isChecked() && CheckBoxConfigMAJ->isEnabled());
    if (PanelParamDefaut->isVisibleTo(this) || FVisibiliteForcee) PanelParamDefaut->setEnabled(AppliEnvEnCours == taeZEVMenu && uqaVide);
    // When the environment cannot be modified there is no edit mode to go through, so these
    // preferences can be changed directly; the update check also requires that the environment is
    // not deployed.
    CheckBoxVerifierMajFtp->setEnabled(!BitBtnModifier->isEnabled() && !deploye);
    CheckBoxActualitesCompta->setEnabled(!BitBtnModifier->isEnabled());
    CheckBoxActualitesPaie->setEnabled(!BitBtnModifier->isEnabled());
    const bool uqaModifiable = AppliEnvEnCours == taeZUBConfigProd;
    Edit(QStringLiteral("EditUqaClientServeur"))->setEnabled(uqaModifiable);
    Edit(QStringLiteral("EditUqaClientBase"))->setEnabled(uqaModifiable);
    // A deployed environment shows the label, plus "Désactiver" with taeZUBConfigProd. One that is
    // not deployed shows only the deploy button with taeZUBConfigProd, and no strip at all
    // otherwise.
    PanelConfigurationEnregistreGI->setVisible(deploye || AppliEnvEnCours == taeZUBConfigProd);
    LabelDeploye->setVisible(deploye);
    BitBtnDeployerEnvironnement->setVisible(!deploye);
    XPBitBtnDesactiverDeploiement->setVisible(deploye && AppliEnvEnCours == taeZUBConfigProd);
    if (RepExeSpec.trimmed() != ObtenirRepExe().trimmed()) RepExeSpec = ObtenirRepExe();
    Edit(QStringLiteral("EditRepSpecProgrammes"))->setText(RepExeSpec);
    // A user without administrator rights sees this row only when a specific folder exists; an
    // administrator sees it even when empty, to be able to set one.
    FRangees.value(QStringLiteral("EditRepSpecProgrammes"))->setVisible(!RepExeSpec.isEmpty() || UserAdmin);
    // No specific folder: the programs folder tells who may set one; a specific folder tells a user
    // without administrator rights that only an administrator may change it.
    ContexteRepProgrammes->setVisible(RepExeSpec.isEmpty());
    ContexteRepSpecProgrammes->setVisible(!RepExeSpec.isEmpty() && !UserAdmin);
    // Comes after the settings above because it has the last word: the root folder, the Docvane
    // box and the server and base fields enabled there are closed again until edit mode. The
    // loading flag is still down, so this call cannot save anything.
    ActiverChamps(false);
    EditRepRacineDonneesEnter();
    EstAffichageCharge = true;
}

// One button for two actions: it enters edit mode, or cancels it when it is already on. Cancelling
// reads the environment again from storage and displays it, which drops what was typed.
void TFormConfiguration::BitBtnModifierClick()
{
    if (!EstModifEnCours) {
        ActiverModification(true);
        return;
    }
    ConfigRep.Lire();
    // The flag is cleared and the selector made read-only before AfficherConfig, which goes
    // through ActiverChamps(false). That method renames when an editable selector holds another
    // text and saves when changes are pending, so a cancel must leave it neither.
    MarquerModification(false);
    EstModifEnCours = false;
    {
        const QSignalBlocker blocage(ComboBoxConfig);
        ComboBoxConfig->setEditable(false);
        BitBtnModifier->setText(QStringLiteral("&Modifier"));
    }
    AfficherConfig();
}

void TFormConfiguration::ActiverModification(bool Actif)
{
    ActiverChamps(Actif);
}

// Opens or closes the fields, and closing is also a commit: a new name is applied, then pending
// changes are saved if they pass the check. A caller that wants to abandon changes has to clear
// the modification flag first, as BitBtnModifierClick does.
void TFormConfiguration::ActiverChamps(bool Actif)
{
    bool renomme = false;
    if (Actif) {
        BitBtnModifier->setText(QStringLiteral("&Annuler"));
        const QSignalBlocker blocage(ComboBoxConfig);
        ComboBoxConfig->setEditable(true);
    } else {
        BitBtnModifier->setText(QStringLiteral("&Modifier"));
        // The typed name exists only in the edit line of the selector, so it is compared and used
        // before setEditable(false) removes that line. The number test leaves out the active copy,
        // which has no entry to compare with.
        if (ComboBoxConfig->isEditable() && ConfigRep.NumConfig >= 0
            && ComboBoxConfig->currentText() != ComboBoxConfig->itemText(ConfigRep.NumConfig)) {
            renomme = RenommerEnvironnement(ComboBoxConfig->currentText());
        }
        // Saves only if the environment is fully displayed, something has changed, no renaming has
        // succeeded just above, and the entries are valid. The order matters: VerifierSaisie runs
        // only when there is something to save.
        if (EstAffichageCharge && EstModifNonSauvegardees && !renomme && VerifierSaisie()) EnregistrerConfig();
        const QSignalBlocker blocage(ComboBoxConfig);
        ComboBoxConfig->setEditable(false);
        if (ConfigRep.NumConfig >= 0) ComboBoxConfig->setCurrentIndex(ConfigRep.NumConfig);
    }
    EstModifEnCours = Actif;
    // True on a workstation with no environment configured before, once both server and base are
    // filled in. It opens the SQL server fields and enables the "Tester" buttons.
    const bool nouvelleUqa = NouvelleConfig && !Edit(QStringLiteral("EditUqaClientServeur"))->text().trimmed().isEmpty()
                             && !Edit(QStringLiteral("EditUqaClientBase"))->text().trimmed().isEmpty();
    const QStringList champs = {QStringLiteral("EditRepCommuns"),    QStringLiteral("EditRepCompta"),
                                QStringLiteral("EditRepPaie"),       QStringLiteral("EditRepTemporaire"),
                                QStringLiteral("EditRepImages"),     QStringLiteral("EditRepTransfert"),
                                QStringLiteral("EditRepLumvane"),    QStringLiteral("EditFondEcran"),
                                QStringLiteral("EditRepRacineDonnees"), QStringLiteral("EditUqaClientServeur"),
                                QStringLiteral("EditUqaClientBase"), QStringLiteral("EditDOSProgramme"),
                                QStringLiteral("EditDOSResident"),   QStringLiteral("EditDOSCompta"),
                                QStringLiteral("EditDOSPaie"),       QStringLiteral("EditDOSHolvane"),
                                QStringLiteral("EditDOSTemporaire"), QStringLiteral("EditDOSQuivane")};
    for (const QString& nom : champs) {
        Edit(nom)->setEnabled(Actif);
        // The button name is rebuilt from the field name: EditRepPaie gives XPBitBtnRepPaie.
        // Fields without a browse button, such as EditUqaClientBase, give a null pointer, hence
        // the test.
        if (TXPBitBtn* bouton = FBoutonsParcourir.value(QStringLiteral("XPBitBtn") + nom.mid(4))) bouton->setVisible(Actif);
    }
    // Under MSIX the folders of programs and states stay closed even in edit mode.
    for (const char* nom : {"EditRepProgrammes", "EditRepEtats"}) {
        Edit(QString::fromLatin1(nom))->setEnabled(Actif && !Msix());
        FBoutonsParcourir.value(QStringLiteral("XPBitBtn") + QString::fromLatin1(nom).mid(4))->setVisible(Actif && !Msix());
    }
    CheckBoxActiverGed->setEnabled(Actif);
    CheckBoxGedUqaForcerCodeCabinet->setEnabled(Actif);
    for (TXPBitBtn* tester : {XPBitBtnConnecterServeurSQLCommun, XPBitBtnConnecterServeurSQLDossiers, XPBitBtnSrvSQLCommunsPaie,
                              XPBitBtnSrvSQLDossiersPaie})
        tester->setEnabled(Actif && nouvelleUqa);
    // The specific programs folder needs three conditions at once: edit mode, administrator rights
    // and a program not run as MSIX.
    const bool specifique = Actif && UserAdmin && !Msix();
    Edit(QStringLiteral("EditRepSpecProgrammes"))->setEnabled(specifique);
    FBoutonsParcourir.value(QStringLiteral("XPBitBtnRepSpecProgrammes"))->setVisible(specifique);
    // If the environment cannot be modified, the states given by AfficherConfig are kept; without
    // this test, the preferences it left open would be closed here.
    if (BitBtnModifier->isEnabled()) {
        CheckBoxVerifierMajFtp->setEnabled(Actif);
        CheckBoxActualitesCompta->setEnabled(Actif);
        CheckBoxActualitesPaie->setEnabled(Actif);
        CheckBoxConfigMAJ->setEnabled(Actif);
        CheckBoxRecupParamPerso->setEnabled(Actif && CheckBoxConfigMAJ->isChecked());
    }
    const bool uqaVide = Edit(QStringLiteral("EditUqaClientServeur"))->text().trimmed().isEmpty()
                         || Edit(QStringLiteral("EditUqaClientBase"))->text().trimmed().isEmpty();
    // A first configuration with server and base overrides the rest and opens the fields.
    // Otherwise they are closed if server or base is blank, or if the program is accounting or
    // payroll. For example, an existing environment with both filled in is open to another program
    // in edit mode, but closed in accounting.
    const bool serveursFermes = !nouvelleUqa && (uqaVide || AppliEnCours().Contient(aCompta) || AppliEnCours().Contient(aPaie));
    for (const char* nom : {"EditServeurSQLCommuns", "EditServeurSQLDossiers", "EditSrvSQLCommunsPaie", "EditSrvSQLDossiersPaie"})
        Edit(QString::fromLatin1(nom))->setEnabled(!serveursFermes && Actif);
    // A locked server field says why beside its "Tester" button, which cannot be used then.
    if (serveursFermes) {
        ContexteServeurSQLCommun->setVisible(TesterInutilisable(*XPBitBtnConnecterServeurSQLCommun));
        ContexteServeurSQLDossiers->setVisible(TesterInutilisable(*XPBitBtnConnecterServeurSQLDossiers));
    }
}

// The root is only a consequence of the communs folder, so writing it must not mark a
// modification. The loading flag is put back to its former value and not simply to true, which
// keeps the method usable while a display is in progress.
void TFormConfiguration::CalculerRacineDonnees()
{
    const bool charge = EstAffichageCharge;
    EstAffichageCharge = false;
    Edit(QStringLiteral("EditRepRacineDonnees"))
        ->setText(ConfigurationRegles::CalculerRacineDonnees(Edit(QStringLiteral("EditRepCommuns"))->text()));
    EditRepRacineDonneesEnter();
    EstAffichageCharge = charge;
}

// Keeps the root from which the next replacement will start. It has to be called each time the
// field is set by code; otherwise PropagerRacineDonnees would look in the paths for a root that is
// no longer there.
void TFormConfiguration::EditRepRacineDonneesEnter()
{
    FAncienneValeurRepDonnees = Edit(QStringLiteral("EditRepRacineDonnees"))->text();
}

// Asks before moving all the folders under a new root. It acts only if the root was really edited
// and is not empty. On yes, the whole entry is read, its paths are replaced and it is displayed
// again; on no, the old root returns to the field.
void TFormConfiguration::EditRepRacineDonneesExit()
{
    QLineEdit* racine = Edit(QStringLiteral("EditRepRacineDonnees"));
    if (!EstEditRepRacineDonneesModifie || racine->text().isEmpty()) return;
    // Lowered before the question is asked: the message box takes the focus, which can end the
    // editing of the field again and call this method a second time. That call then stops at the
    // test above instead of asking twice.
    EstEditRepRacineDonneesModifie = false;
    const int reponse = ZubMessageDlg::Afficher(QStringLiteral("En confirmant, tous les chemins contenant l'ancien répertoire des "
                                                               "données seront remplacés.\r\nÊtes-vous sûr ?"),
                                                mtConfirmation, mbYesNo);
    if (reponse == mrYes) {
        TSaisieConfiguration s = Saisie();
        ConfigurationRegles::PropagerRacineDonnees(s, FAncienneValeurRepDonnees, racine->text(), Msix());
        AfficherSaisie(s);
    } else {
        // Putting the old text back cancels an edit, so it is done with the loading flag down and
        // marks nothing.
        const bool charge = EstAffichageCharge;
        EstAffichageCharge = false;
        racine->setText(FAncienneValeurRepDonnees);
        EstAffichageCharge = charge;
    }
    EditRepRacineDonneesEnter();
    if (QWidget* focus = focusWidget()) focus->clearFocus();
}

void TFormConfiguration::ImageVoirPlusClick()
{
    EstAvanceVisible = !EstAvanceVisible;
    PanelAvance->setVisible(EstAvanceVisible);
    ImageVoirPlus->setArrowType(EstAvanceVisible ? Qt::UpArrow : Qt::DownArrow);
    ImageVoirPlus->setText(EstAvanceVisible ? QStringLiteral("voir moins") : QStringLiteral("voir plus"));
}

// Brings up what FormShow hides by default, whatever the packaging: the DOS tab, the three folder
// rows and the cabinet code box. EditDOSQuivane is not among them and its row stays hidden. Only
// visibility changes; the right to edit remains with ActiverChamps.
void TFormConfiguration::AfficherPanneauxCaches()
{
    PageControl->setTabVisible(PageControl->indexOf(TabDOS), true);
    CheckBoxGedUqaForcerCodeCabinet->show();
    FRangees.value(QStringLiteral("EditRepLumvane"))->show();
    FRangees.value(QStringLiteral("EditRepEtats"))->show();
    FRangees.value(QStringLiteral("EditRepImages"))->show();
}

bool TFormConfiguration::KeyDown(QKeyEvent* Evenement)
{
    const int touche = ToucheOptionsAvancees();
    // The configured key is a Windows virtual key code, where 0x70 to 0x87 are F1 to F24, and Qt
    // numbers its function keys in the same order. So 0x74 is 4 above F1 and gives F5. Any code
    // outside the range falls back to F2.
    const int qt = touche >= 0x70 && touche <= 0x87 ? Qt::Key_F1 + (touche - 0x70) : Qt::Key_F2;
    if ((Evenement->modifiers() & Qt::ControlModifier) && Evenement->key() == qt) {
        AfficherPanneauxCaches();
        return true;
    }
    return TFicheMacro::KeyDown(Evenement);
}

void TFormConfiguration::Parcourir(const QString& NomBouton)
{
    // Drops the eight letters of "XPBitBtn" to find the field: XPBitBtnRepPaie leads to
    // EditRepPaie. An unknown name ends the method on the next line.
    QLineEdit* edit = Edit(QStringLiteral("Edit") + NomBouton.mid(8));
    if (!edit) return;
    if (NomBouton == QLatin1String("XPBitBtnFondEcran")) {
        ChoisirFondEcran();
        return;
    }
    if (NomBouton == QLatin1String("XPBitBtnRepRacineDonnees")) {
        FAncienneValeurRepDonnees = edit->text();
        const QString choix = QFileDialog::getExistingDirectory(this, QStringLiteral("Choix du répertoire racine des données"), edit->text());
        // Adds a closing separator before comparing, so that D:/Data and D:/Data/ count as the
        // same folder and no needless confirmation is asked. The text is taken by value because it
        // is trimmed on the way.
        const auto avec = [](QString t) {
            t = t.trimmed();
            return t.endsWith(u'\\') || t.endsWith(u'/') ? t : t + u'/';
        };
        if (!choix.isEmpty() && avec(choix) != avec(FAncienneValeurRepDonnees)) {
            edit->setText(choix);
            // setText does not emit textEdited, so the flag is raised by hand; without it
            // EditRepRacineDonneesExit would return at once and the paths would keep the old root.
            EstEditRepRacineDonneesModifie = true;
            EditRepRacineDonneesExit();
        }
        return;
    }
    const QString choix = QFileDialog::getExistingDirectory(this, QString(), edit->text().trimmed());
    // An empty text means the choice was cancelled; the field keeps its value.
    if (choix.isEmpty()) return;
    edit->setText(choix);
    // The same reason holds for the two cases below: the handlers tied to the end of typing do not
    // run when the code sets the text, so their work is called here.
    if (NomBouton == QLatin1String("XPBitBtnRepSpecProgrammes")) {
        AffecterRepExeSpec(choix);
        MarquerModification(true);
    }
    if (NomBouton == QLatin1String("XPBitBtnRepCommuns")) CalculerRacineDonnees();
}

void TFormConfiguration::ChoisirFondEcran()
{
    const QString fichier = QFileDialog::getOpenFileName(this, QString(), Edit(QStringLiteral("EditFondEcran"))->text(),
                                                         QStringLiteral("Bitmaps (*.bmp);;JPEG (*.jpg)"));
    if (!fichier.isEmpty()) Edit(QStringLiteral("EditFondEcran"))->setText(fichier);
}

// Changes RepExeSpec only for an administrator. An empty text is accepted and removes the specific
// folder. A folder that does not exist gives a warning and sends the focus back to the field,
// while RepExeSpec keeps its former value.
void TFormConfiguration::AffecterRepExeSpec(const QString& Texte)
{
    if (!UserAdmin) return;
    if (Texte.isEmpty() || RepertoireExiste(Texte, false)) {
        RepExeSpec = Texte;
        return;
    }
    ZubMessageDlg::Afficher(QStringLiteral("Le chemin spécifié n'est pas valide (%1) !").arg(Texte), mtWarning, {mbOK});
    Edit(QStringLiteral("EditRepSpecProgrammes"))->setFocus();
}

void TFormConfiguration::Zoomer(int Sens)
{
    if (Sens > 0)
        ZUBZoom::Zoomer(this);
    else if (Sens < 0)
        ZUBZoom::DeZoomer(this);
    else
        ZUBZoom::Reinitialiser(this);
    LabelTailleZoom->setText(QStringLiteral("(") + ZUBZoom::ObtenirZoomEnCours().Texte + QStringLiteral(" %)"));
    // The width is computed from the design width and not from the present one, so repeated
    // zooming does not pile up rounding errors: a factor of 1.1 always gives 616. The height
    // chosen by the user is kept.
    resize(static_cast<int>(std::lround(LargeurConception * RecupererZoom())), height());
}

// Creates the key if needed and writes the two texts LireActualites understands. If the key cannot
// be created, nothing is written and no message is shown.
void TFormConfiguration::EcrireActualites(bool Paie, bool Montrer)
{
    RegCle cle;
    if (cle.Creer(HKEY_CURRENT_USER, CleActualites(Paie)) == ERROR_SUCCESS)
        cle.EcrireChaine(QStringLiteral("MontrerAuLancement"), Montrer ? QStringLiteral("VRAI") : QStringLiteral("FAUX"));
}

// CheckBoxRecupParamPerso only makes sense for the environment that is the source of updates: it
// is cleared in both cases and opened only when the source box is ticked.
void TFormConfiguration::CheckBoxConfigMAJClick()
{
    if (!CheckBoxConfigMAJ->isChecked()) {
        CheckBoxRecupParamPerso->setChecked(false);
        CheckBoxRecupParamPerso->setEnabled(false);
        return;
    }
    CheckBoxRecupParamPerso->setEnabled(true);
    CheckBoxRecupParamPerso->setChecked(false);
    // At most one environment is the source of local updates: the others lose the mark at once.
    for (int i = 0; i < 100; ++i) {
        // The environment on display is left out; its own mark is saved with the rest of the
        // entry. The others are saved straight away, without waiting for "Valider".
        if (i == ComboBoxConfig->currentIndex()) continue;
        TConfigRep autre;
        autre.NumConfig = i;
        // Environments are numbered without gaps, so the first missing number ends the search; the
        // bound of 100 limits it to numbers 0 to 99. Those without the mark are not rewritten.
        if (!autre.Existe()) break;
        autre.Lire();
        if (!autre.WinConfigMaj) continue;
        autre.WinConfigMaj = false;
        autre.WinRecupParamPerso = false;
        autre.Enregistrer(true, false);
    }
}

// A hook shared by all the dialogs of the process. It is returned by reference so that other code
// can install its function by assignment, and it is empty until then; callers must test it, since
// calling an empty std::function throws an exception.
std::function<bool()>& TFormConfiguration::VerificationInstallationGed()
{
    static std::function<bool()> verification;
    return verification;
}

// Works like the hook above, for the folder of the program. AfficherCheminProgrammeGed shows an
// empty path as long as none is installed.
std::function<QString()>& TFormConfiguration::RepertoireProgrammeGed()
{
    static std::function<QString()> repertoire;
    return repertoire;
}

void TFormConfiguration::AfficherCheminProgrammeGed()
{
    const std::function<QString()>& repertoire = RepertoireProgrammeGed();
    StaticTextUqaClientCheminProgramme->setText(repertoire ? repertoire() : QString());
}

void TFormConfiguration::CheckBoxActiverGedClick()
{
    // Unchecking leaves the settings as they are.
    if (!CheckBoxActiverGed->isChecked()) return;
    const std::function<bool()>& verifier = VerificationInstallationGed();
    // With no check installed, the box is shown as if the check had succeeded. A check that fails
    // leaves the box as it was and does not untick CheckBoxActiverGed.
    if (!verifier || verifier()) CheckBoxGedUqaForcerCodeCabinet->show();
    // The check computed the folder anew: the path shown follows it.
    AfficherCheminProgrammeGed();
}

// A non-zero result closes the window, so FormCloseQuery is asked first and a refusal leaves the
// dialog open. Zero does not close anything and passes without a question. The "Fermer" button
// comes through here with mrOk.
void TFormConfiguration::SetModalResult(int Valeur)
{
    if (Valeur != 0 && !FormCloseQuery()) return;
    TFicheMacro::SetModalResult(Valeur);
}

// ---- the windows of the configuration

namespace {

// Lets the rest of the program open these windows through IFenetresConfiguration, without knowing
// the Qt classes. Each call builds its dialog on the stack and blocks until it is closed, so
// nothing is kept from one call to the next.
class TFenetresConfigurationQt : public IFenetresConfiguration {
public:
    bool Disponible() const override { return true; }
    void MontrerConfiguration(const TConfiguration& Configuration) override
    {
        TFormConfiguration fiche;
        // The tab and the visibility of the default settings panel are set first, then FormShow
        // loads the data, then exec opens the window. FormShow has to be called explicitly here,
        // before exec.
        fiche.SetOngletActif(Configuration.AffichageOnglet);
        fiche.SetBoutonsParamDefaut(Configuration.BoutonsParamDefaut);
        fiche.FormShow();
        fiche.exec();
    }
    void MontrerInfoConfig(const TConfigRep& Config, const QString& TitreFichier) override
    {
        TFormParamComptaNomade fiche;
        fiche.Definir(QStringLiteral("Programme"), Config.WinProgramme);
        fiche.Definir(QStringLiteral("Commun"), Config.WinCommun);
        fiche.Definir(QStringLiteral("ComptaImmo"), Config.WinCompta);
        fiche.Definir(QStringLiteral("Etat"), Config.WinEtats);
        fiche.Definir(QStringLiteral("Images"), Config.WinImages);
        fiche.Definir(QStringLiteral("Paie"), Config.WinPaie);
        fiche.Definir(QStringLiteral("Temporaire"), Config.WinTemporaire);
        fiche.Definir(QStringLiteral("CheminTransfert"), Config.WinTransfert);
        fiche.Definir(QStringLiteral("ServeurUqa"), Config.DocvaneServeur);
        fiche.Definir(QStringLiteral("BaseUqa"), Config.DocvaneBase);
        fiche.Definir(QStringLiteral("ImageFond"), Config.ImageFond);
        // The value 2 is turned into the text that selects Docvane; every other value is shown as
        // "Aucun".
        fiche.SetProgrammeGed(Config.ProgrammeGed() == 2 ? QStringLiteral("tpgDocvane") : QStringLiteral("tpgAucun"));
        fiche.SetTitreFichier(TitreFichier);
        fiche.exec();
    }
};

} // namespace

// To be called before a configuration window is requested. Ownership of the object passes to
// DefinirFenetresConfiguration through the unique_ptr.
void InstallerFenetresConfigurationQt()
{
    DefinirFenetresConfiguration(std::make_unique<TFenetresConfigurationQt>());
}
