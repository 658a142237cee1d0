/*
 * Builds four dialogs in code, each widget parented to its window and named for lookup. Three of
 * them split their work the same way: the constructor creates widgets and connections once, then a
 * Preparer method resets the contents before each display, so one instance can be shown
 * repeatedly. Public fields such as EstRepSpecProgrammesAffiche or EstRepExeACopier are read by
 * Preparer and must be set before exec. The connection dialog only displays values pushed into it.
 * The copy dialog goes further: it resolves a reference environment to folders, checks it can
 * serve, then runs the copy on the GUI thread while updating its progress bar.
 */
#include "F_ConfigurationDialogues.h"

#include "U_ConfigurationRegles.h"
#include "U_EnvironnementZUB.h"
#include "U_ZUBSysteme.h"
#include "ZubMessageDlg.h"
#include "mdBUTTONS.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Parent owns the button and deletes it with the window, which is why no destructor here frees
// widgets.
TXPBitBtn* BoutonDialogue(const QString& Nom, const QString& Texte, QWidget* Parent)
{
    auto* bouton = new TXPBitBtn(Texte, Parent);
    bouton->setObjectName(Nom);
    return bouton;
}

QLineEdit* Edit(const QString& Nom, QWidget* Parent)
{
    auto* edit = new QLineEdit(Parent);
    edit->setObjectName(Nom);
    return edit;
}

// The leading stretch pushes the buttons to the right edge. The layout is created without a
// parent, so the caller has to insert it with addLayout, which also passes on ownership.
QHBoxLayout* LigneBoutons(const QList<QWidget*>& Boutons)
{
    auto* ligne = new QHBoxLayout;
    ligne->addStretch();
    for (QWidget* bouton : Boutons)
        ligne->addWidget(bouton);
    return ligne;
}

// The folder chosen from the text of an edit; the edit keeps its text when the choice is cancelled.
void ChoisirDossier(QWidget* Parent, QLineEdit* Edit, const QString& Titre)
{
    // The browser opens on the folder already typed, and a cancelled choice comes back as an empty
    // string. Inside this function Edit means the parameter, which hides the helper of the same
    // name.
    const QString choix = QFileDialog::getExistingDirectory(Parent, Titre, Edit->text());
    if (!choix.isEmpty()) Edit->setText(choix);
}

} // namespace

// ---- Confirmer

TFormConfigurationConfirmation::TFormConfigurationConfirmation(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormConfigurationConfirmation"));
    setWindowTitle(QStringLiteral("Confirmer"));
    StaticTextTitre = new QLabel(QStringLiteral("ATTENTION"), this);
    StaticTextTitre->setObjectName(QStringLiteral("StaticTextTitre"));
    StaticTextTitre->setAlignment(Qt::AlignCenter);
    // The title font is derived from the current one, so it follows the application font: a
    // 10-point base gives a 14-point bold title.
    QFont gras = StaticTextTitre->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.4);
    StaticTextTitre->setFont(gras);
    StaticTextTitre->setStyleSheet(QStringLiteral("color: #b00000"));
    StaticTextMessage = new QLabel(this);
    StaticTextMessage->setObjectName(QStringLiteral("StaticTextMessage"));
    StaticTextMessage->setWordWrap(true);
    StaticTextMessage->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    EditConfirmation = Edit(QStringLiteral("EditConfirmation"), this);
    // Both "OUI" and "NON" have exactly three letters, so the limit blocks longer input without
    // hindering either answer.
    EditConfirmation->setMaxLength(3);
    EditConfirmation->setFixedWidth(80);
    BitBtnConfirmer = BoutonDialogue(QStringLiteral("BitBtnConfirmer"), QStringLiteral("Confirmer"), this);
    // Disabled to match the empty field. From then on the textChanged handler keeps the button in
    // step with the text.
    BitBtnConfirmer->setEnabled(false);
    BitBtnConfirmer->SetModalResult(mrOk);
    BitBtnAnnuler = BoutonDialogue(QStringLiteral("BitBtnAnnuler"), QStringLiteral("Annuler"), this);
    BitBtnAnnuler->SetCancel(true);
    BitBtnAnnuler->SetModalResult(mrCancel);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(StaticTextTitre);
    colonne->addWidget(StaticTextMessage);
    auto* saisie = new QHBoxLayout;
    saisie->addStretch();
    saisie->addWidget(EditConfirmation);
    saisie->addStretch();
    colonne->addLayout(saisie);
    colonne->addLayout(LigneBoutons({BitBtnConfirmer, BitBtnAnnuler}));
    // Only the word in capitals confirms: "oui" does not.
    connect(EditConfirmation, &QLineEdit::textChanged, this,
            [this](const QString& Texte) { BitBtnConfirmer->setEnabled(Texte == QLatin1String("OUI")); });
    // "Confirmer" closes through its own modal result: a second handler would close a second time.
}

// Resets the window for one question. The two heights come from the caller because the window has
// a fixed size and does not grow with its message.
void TFormConfigurationConfirmation::Preparer(int Hauteur, int HauteurMessage, const QString& Message)
{
    setFixedSize(420, Hauteur);
    StaticTextMessage->setFixedHeight(HauteurMessage);
    StaticTextMessage->setText(Message);
    // Putting "NON" back erases an "OUI" left by an earlier display, and the resulting textChanged
    // disables "Confirmer" again. Each question therefore needs a fresh answer.
    EditConfirmation->setText(QStringLiteral("NON"));
    EditConfirmation->setFocus();
    // The field is already full with its three letters, so without the selection typing would be
    // refused until the user deleted something. With it, the first key replaces "NON".
    EditConfirmation->selectAll();
}

// Common path of the three questions below, which differ only in their text and heights. The
// caller gets the result of exec.
int TFormConfigurationConfirmation::Afficher(int Hauteur, int HauteurMessage, const QString& Message)
{
    Preparer(Hauteur, HauteurMessage, Message);
    return exec();
}

int TFormConfigurationConfirmation::AfficherFenetreDeployer()
{
    return Afficher(210, 80, QStringLiteral("Vous vous apprêtez à déployer cet environnement sur tous les postes et/ou "
                                            "sessions TSE. Pour confirmer cette action, saisissez OUI dans la zone "
                                            "ci-dessous :"));
}

int TFormConfigurationConfirmation::AfficherFenetreEnregistrer()
{
    return Afficher(210, 80, QStringLiteral("Vous avez modifié un environnement qui est déployé sur les postes et/ou "
                                            "sessions TSE. Pour confirmer cette action, saisissez OUI dans la zone "
                                            "ci-dessous :"));
}

// This text is longer than the other two, hence a message area of 100 instead of 80 and a window
// of 240 instead of 210. Lengthening a message means raising both numbers together.
int TFormConfigurationConfirmation::AfficherFenetreDesactiverDeploiement()
{
    return Afficher(240, 100, QStringLiteral("Vous vous apprêtez à désactiver le déploiement de cet environnement sur "
                                             "tous les postes et/ou sessions TSE. La désactivation du déploiement "
                                             "n'entraine pas la suppression de l'environnement sur les postes et/ou "
                                             "sessions TSE déjà déployés. Pour confirmer cette action, saisissez OUI "
                                             "dans la zone ci-dessous :"));
}

// ---- Ajout d'un environnement

TFormAjoutEnvironnement::TFormAjoutEnvironnement(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormAjoutEnvironnement"));
    setWindowTitle(QStringLiteral("Ajout d'un environnement"));
    setMinimumWidth(460);
    EditNom = Edit(QStringLiteral("EditNom"), this);
    EditRepProgrammes = Edit(QStringLiteral("EditRepProgrammes"), this);
    XPBitBtnRepProgrammes = BoutonDialogue(QStringLiteral("XPBitBtnRepProgrammes"), QStringLiteral("..."), this);
    XPBitBtnRepProgrammes->setFixedWidth(28);
    EditRepRacineDonnees = Edit(QStringLiteral("EditRepRacineDonnees"), this);
    XPBitBtnRepRacineDonnees = BoutonDialogue(QStringLiteral("XPBitBtnRepRacineDonnees"), QStringLiteral("..."), this);
    XPBitBtnRepRacineDonnees->setFixedWidth(28);
    EditRepRacineDonnees->setToolTip(QStringLiteral("Répertoire racine des communs, de comptabilité/immobilisation et paie."));
    // Unlike "Annuler", this button gets no modal result: XPBitBtnOkClick sets it once the fields
    // have passed, so a failed check leaves the window open.
    XPBitBtnOk = BoutonDialogue(QStringLiteral("XPBitBtnOk"), QStringLiteral("&Ok"), this);
    XPBitBtnOk->setDefault(true);
    XPBitBtnAnnuler = BoutonDialogue(QStringLiteral("XPBitBtnAnnuler"), QStringLiteral("&Annuler"), this);
    XPBitBtnAnnuler->SetCancel(true);
    XPBitBtnAnnuler->SetModalResult(mrCancel);
    // Kept as a member, unlike the other row labels, because Preparer changes its text according
    // to the mode.
    LabelRepProgrammes = new QLabel(QStringLiteral("Répertoire des programmes"), this);
    auto* formulaire = new QFormLayout;
    formulaire->addRow(QStringLiteral("Nom"), EditNom);
    auto* programmes = new QHBoxLayout;
    programmes->addWidget(EditRepProgrammes);
    programmes->addWidget(XPBitBtnRepProgrammes);
    formulaire->addRow(LabelRepProgrammes, programmes);
    auto* racine = new QHBoxLayout;
    racine->addWidget(EditRepRacineDonnees);
    racine->addWidget(XPBitBtnRepRacineDonnees);
    formulaire->addRow(QStringLiteral("Répertoire racine des données"), racine);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(formulaire);
    colonne->addLayout(LigneBoutons({XPBitBtnOk, XPBitBtnAnnuler}));
    connect(XPBitBtnOk, &QPushButton::clicked, this, [this] { XPBitBtnOkClick(); });
    connect(XPBitBtnRepProgrammes, &QPushButton::clicked, this,
            [this] { ChoisirDossier(this, EditRepProgrammes, QStringLiteral("Répertoire des programmes")); });
    connect(XPBitBtnRepRacineDonnees, &QPushButton::clicked, this, [this] {
        ChoisirDossier(this, EditRepRacineDonnees, QStringLiteral("Choix du répertoire racine des données"));
    });
}

// Works in two modes. When EstRepSpecProgrammesAffiche is set, the programs folder is imposed from
// RepSpecProgrammes and shown for information; otherwise the user types or browses for it.
void TFormAjoutEnvironnement::Preparer()
{
    EditNom->clear();
    EditRepProgrammes->clear();
    EditRepRacineDonnees->clear();
    LabelRepProgrammes->setText(EstRepSpecProgrammesAffiche ? QStringLiteral("Répertoire spécifique des programmes")
                                                            : QStringLiteral("Répertoire des programmes"));
    if (EstRepSpecProgrammesAffiche) EditRepProgrammes->setText(RepSpecProgrammes);
    // The edit and its browse button are locked together, since the button could otherwise still
    // overwrite an imposed folder. Setting both on each call also unlocks them when the mode
    // changes back.
    EditRepProgrammes->setEnabled(!EstRepSpecProgrammesAffiche);
    XPBitBtnRepProgrammes->setEnabled(!EstRepSpecProgrammesAffiche);
    EditNom->setFocus();
}

// Resets the fields before each display. The base class has to be named in the call below, as a
// plain exec() would call this method again without end.
int TFormAjoutEnvironnement::exec()
{
    Preparer();
    return TFicheMacro::exec();
}

// Checks one folder field: first that it is filled in, then that AUnLecteur accepts the path. On
// failure it shows the message itself and puts the focus on the field, so the caller only has to
// stop.
bool TFormAjoutEnvironnement::VerifierChampAjout(QLineEdit* Champ)
{
    if (Champ->text().isEmpty()) {
        ZubMessageDlg::Afficher(QStringLiteral("Tous les champs doivent être renseignés !"), mtWarning, {mbOK});
        Champ->setFocus();
        return false;
    }
    if (!ConfigurationRegles::AUnLecteur(Champ->text())) {
        ZubMessageDlg::Afficher(QStringLiteral("Le chemin spécifié n'est pas valide (%1) !").arg(Champ->text()), mtWarning, {mbOK});
        Champ->setFocus();
        return false;
    }
    return true;
}

// Checks run one at a time and stop at the first failure, so the user sees a single message and
// the focus rests on the field to correct. The name is only tested for being empty, as it is not a
// path.
void TFormAjoutEnvironnement::XPBitBtnOkClick()
{
    if (EditNom->text().isEmpty()) {
        ZubMessageDlg::Afficher(QStringLiteral("Tous les champs doivent être renseignés !"), mtWarning, {mbOK});
        EditNom->setFocus();
        return;
    }
    if (!VerifierChampAjout(EditRepRacineDonnees)) return;
    // An imposed programs folder is not checked: its field is disabled, so the user could not
    // correct it.
    if (!EstRepSpecProgrammesAffiche && !VerifierChampAjout(EditRepProgrammes)) return;
    SetModalResult(mrOk);
}

// ---- Paramètres de connexion

TFormParamComptaNomade::TFormParamComptaNomade(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormParamComptaNomade"));
    setWindowTitle(QStringLiteral("Paramètres de connexion"));
    setMinimumWidth(520);
    auto* formulaire = new QFormLayout;
    LabelFichierConnexion = new QLabel(QStringLiteral("Fichier de connexion"), this);
    // Each entry holds the key used by Definir, the object name of the edit and the label of its
    // row. Key and object name can differ: "ComptaImmo" leads to EditComptabilite. The order of
    // the list is the order on screen.
    const QList<std::tuple<QString, QString, QString>> lignes = {
        {QStringLiteral("FichierConnexion"), QStringLiteral("EditFichierConnexion"), QString()},
        {QStringLiteral("Programme"), QStringLiteral("EditProgramme"), QStringLiteral("Programmes")},
        {QStringLiteral("Commun"), QStringLiteral("EditCommun"), QStringLiteral("Communs")},
        {QStringLiteral("ComptaImmo"), QStringLiteral("EditComptabilite"), QStringLiteral("Comptabilité/Immobilisation")},
        {QStringLiteral("Paie"), QStringLiteral("EditPaie"), QStringLiteral("Paie")},
        {QStringLiteral("Temporaire"), QStringLiteral("EditTemp"), QStringLiteral("Temporaire")},
        {QStringLiteral("Etat"), QStringLiteral("EditEtat"), QStringLiteral("Etats")},
        {QStringLiteral("Images"), QStringLiteral("EditImage"), QStringLiteral("Images")},
        {QStringLiteral("ServeurUqa"), QStringLiteral("EditServeurUqa"), QStringLiteral("Nom du serveur UQAClient")},
        {QStringLiteral("BaseUqa"), QStringLiteral("EditBaseUqa"), QStringLiteral("Nom de la base UQAClient")},
        {QStringLiteral("CheminTransfert"), QStringLiteral("EditCheminTransfert"), QStringLiteral("Chemin de transfert sur le serveur")},
        {QStringLiteral("ImageFond"), QStringLiteral("EditImageFond"), QStringLiteral("Image de fond")}};
    for (const auto& [propriete, nom, libelle] : lignes) {
        QLineEdit* edit = Edit(nom, this);
        // Read-only rather than disabled, so the text can still be selected and copied.
        edit->setReadOnly(true);
        FEdits.insert(propriete, edit);
        // An empty label marks the connection file row, which takes the member label so that
        // SetTitreFichier can rename it later.
        if (libelle.isEmpty())
            formulaire->addRow(LabelFichierConnexion, edit);
        else
            formulaire->addRow(libelle, edit);
    }
    auto* ged = new QGroupBox(QStringLiteral("G.E.D."), this);
    ged->setObjectName(QStringLiteral("RadioGroupGed"));
    // Disabling the group also disables both radio buttons for the user, while SetProgrammeGed can
    // still check them from code.
    ged->setEnabled(false);
    RadioAucun = new QRadioButton(QStringLiteral("Aucun"), ged);
    RadioDocvane = new QRadioButton(QStringLiteral("Docvane"), ged);
    auto* choix = new QHBoxLayout(ged);
    choix->addWidget(RadioAucun);
    choix->addWidget(RadioDocvane);
    RadioAucun->setChecked(true);
    XPBitBtnFermer = BoutonDialogue(QStringLiteral("XPBitBtnFermer"), QStringLiteral("&Fermer"), this);
    XPBitBtnFermer->SetCancel(true);
    // One close, by the button's own modal result.
    XPBitBtnFermer->SetModalResult(mrOk);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(formulaire);
    colonne->addWidget(ged);
    colonne->addLayout(LigneBoutons({XPBitBtnFermer}));
}

// Fills the row registered under the key Propriete. An unknown key yields a null pointer from the
// map and is ignored without a message, so a new property also needs its entry in the
// constructor's list.
void TFormParamComptaNomade::Definir(const QString& Propriete, const QString& Texte)
{
    if (QLineEdit* edit = FEdits.value(Propriete)) edit->setText(Texte);
}

void TFormParamComptaNomade::SetTitreFichier(const QString& Texte)
{
    LabelFichierConnexion->setText(Texte);
}

// The comparison is exact and case-sensitive: "tpgDocvane" selects Docvane, while an empty text or
// "tpgdocvane" selects Aucun. Both buttons share one parent and are therefore exclusive, so
// checking one clears the other.
void TFormParamComptaNomade::SetProgrammeGed(const QString& Texte)
{
    (Texte == QLatin1String("tpgDocvane") ? RadioDocvane : RadioAucun)->setChecked(true);
}

void TFormParamComptaNomade::showEvent(QShowEvent* Evenement)
{
    // The base class handles the event first, then the focus goes to "Fermer" instead of the first
    // read-only edit.
    TFicheMacro::showEvent(Evenement);
    XPBitBtnFermer->setFocus();
}

// ---- Confirmation de copie des répertoires

TFormConfirmationCopieRepConfig::TFormConfirmationCopieRepConfig(QWidget* Parent) : TFicheMacro(Parent)
{
    setObjectName(QStringLiteral("FormConfirmationCopieRepConfig"));
    setWindowTitle(QStringLiteral("Confirmation de copie des répertoires"));
    setFixedWidth(480);
    auto* colonne = new QVBoxLayout(this);
    auto* destination = new QHBoxLayout;
    destination->addWidget(new QLabel(QStringLiteral("Environnement en cours"), this));
    LabelNomEnvEnCours = new QLabel(this);
    LabelNomEnvEnCours->setObjectName(QStringLiteral("LabelNomEnvEnCours"));
    QFont gras = LabelNomEnvEnCours->font();
    gras.setBold(true);
    LabelNomEnvEnCours->setFont(gras);
    destination->addWidget(LabelNomEnvEnCours, 1);
    colonne->addLayout(destination);
    LabelConfirmationCopieRep = new QLabel(this);
    LabelConfirmationCopieRep->setObjectName(QStringLiteral("LabelConfirmationCopieRep"));
    LabelConfirmationCopieRep->setWordWrap(true);
    colonne->addWidget(LabelConfirmationCopieRep);
    // The check boxes sit in their own panel without margins, so they line up with the rest of the
    // column.
    FPanelChoix = new QWidget(this);
    auto* choix = new QVBoxLayout(FPanelChoix);
    choix->setContentsMargins(0, 0, 0, 0);
    CheckBoxCopierExe = new QCheckBox(QStringLiteral("Copier le répertoire des programmes"), FPanelChoix);
    CheckBoxCopierExe->setObjectName(QStringLiteral("CheckBoxCopierExe"));
    CheckBoxCopierEtats = new QCheckBox(QStringLiteral("Copier le répertoire des états"), FPanelChoix);
    CheckBoxCopierEtats->setObjectName(QStringLiteral("CheckBoxCopierEtats"));
    CheckBoxCopierEtatsPers = new QCheckBox(QStringLiteral("Copier les états personnalisés"), FPanelChoix);
    CheckBoxCopierEtatsPers->setObjectName(QStringLiteral("CheckBoxCopierEtatsPers"));
    for (QCheckBox* boite : {CheckBoxCopierExe, CheckBoxCopierEtats, CheckBoxCopierEtatsPers})
        choix->addWidget(boite);
    colonne->addWidget(FPanelChoix);
    auto* reference = new QHBoxLayout;
    reference->addWidget(new QLabel(QStringLiteral("Environnement de référence"), this));
    ComboBoxConfig = new QComboBox(this);
    ComboBoxConfig->setObjectName(QStringLiteral("ComboBoxConfig"));
    reference->addWidget(ComboBoxConfig, 1);
    colonne->addLayout(reference);
    LabelCopieImpossible = new QLabel(
        QStringLiteral("Vous devez effectuer la dernière mise à jour sur cet environnement pour permettre la copie"), this);
    LabelCopieImpossible->setObjectName(QStringLiteral("LabelCopieImpossible"));
    LabelCopieImpossible->setWordWrap(true);
    LabelCopieImpossible->setStyleSheet(QStringLiteral("color: maroon; font-style: italic"));
    LabelCopieImpossible->hide();
    colonne->addWidget(LabelCopieImpossible);
    // The progress widgets are grouped under one panel so that XPBitBtnOkClick can spare them all
    // when it disables the window during the copy.
    FPanelProgression = new QWidget(this);
    auto* progression = new QVBoxLayout(FPanelProgression);
    progression->setContentsMargins(0, 0, 0, 0);
    LabelRepCopieEnCours = new QLabel(QStringLiteral("Progression de la copie"), FPanelProgression);
    LabelRepCopieEnCours->setObjectName(QStringLiteral("LabelRepCopieEnCours"));
    ProgressBarCopieDossiers = new QProgressBar(FPanelProgression);
    ProgressBarCopieDossiers->setObjectName(QStringLiteral("ProgressBarCopieDossiers"));
    // The bar's own text is turned off because LabelProgressionBarre is drawn over it and can also
    // show a free message.
    ProgressBarCopieDossiers->setTextVisible(false);
    // The percentage is drawn inside the bar, centred over it.
    LabelProgressionBarre = new QLabel(QStringLiteral("0%"), ProgressBarCopieDossiers);
    LabelProgressionBarre->setObjectName(QStringLiteral("LabelProgressionBarre"));
    LabelProgressionBarre->setAlignment(Qt::AlignCenter);
    LabelProgressionBarre->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* surBarre = new QHBoxLayout(ProgressBarCopieDossiers);
    surBarre->setContentsMargins(0, 0, 0, 0);
    surBarre->addWidget(LabelProgressionBarre);
    progression->addWidget(LabelRepCopieEnCours);
    progression->addWidget(ProgressBarCopieDossiers);
    colonne->addWidget(FPanelProgression);
    XPBitBtnOk = BoutonDialogue(QStringLiteral("XPBitBtnOk"), QStringLiteral("&Oui"), this);
    XPBitBtnAnnuler = BoutonDialogue(QStringLiteral("XPBitBtnAnnuler"), QStringLiteral("&Non"), this);
    XPBitBtnAnnuler->SetCancel(true);
    XPBitBtnAnnuler->SetModalResult(mrCancel);
    colonne->addLayout(LigneBoutons({XPBitBtnOk, XPBitBtnAnnuler}));
    // "&Oui" has no modal result of its own: the click starts the copy, and the handler closes the
    // window only when nothing failed.
    connect(XPBitBtnOk, &QPushButton::clicked, this, [this] { XPBitBtnOkClick(); });
    // Personalised states depend on the states folder. Unticking the latter clears and locks the
    // former; ticking it again unlocks the box but leaves it unticked.
    connect(CheckBoxCopierEtats, &QCheckBox::toggled, this, [this](bool Coche) {
        CheckBoxCopierEtatsPers->setEnabled(Coche);
        if (!Coche) CheckBoxCopierEtatsPers->setChecked(false);
    });
    // Changing the reference needs both steps in this order, as the check reads the folders that
    // ChoisirReference has just stored. A text absent from the map, such as that of an empty list,
    // leaves the current reference alone.
    connect(ComboBoxConfig, &QComboBox::currentTextChanged, this, [this](const QString& Libelle) {
        if (FListeEnvDisponibles.contains(Libelle)) {
            ChoisirReference(FListeEnvDisponibles.value(Libelle));
            VerifierLivraisonReference();
        }
    });
}

// Stores the three source folders of the environment with this number. It does not check them or
// touch the window, so VerifierLivraisonReference has to follow.
void TFormConfirmationCopieRepConfig::ChoisirReference(int Numero)
{
    const TZUBEnvironnement reference = TEnvironnementZUB::ObtenirInstance().RecupererEnvironnement(QString::number(Numero));
    // Removes trailing separators of both kinds, however many there are: "C:\Prog\/" becomes
    // "C:\Prog".
    const auto sans = [](QString Chemin) {
        while (Chemin.endsWith(u'\\') || Chemin.endsWith(u'/'))
            Chemin.chop(1);
        return Chemin;
    };
    FRepProgrammeDefaut = sans(reference.WinProgramme);
    FRepEtatsDefaut = sans(reference.WinEtats);
    FRepCommunsDefaut = sans(reference.WinCommun);
}

// Rebuilds the window from the public fields: choices, list of references, question text, progress
// and default reference. The order matters, since the reference is picked from the list filled
// just before and is checked last.
void TFormConfirmationCopieRepConfig::Preparer()
{
    FListeEnvDisponibles.clear();
    FEchecs.clear();
    // Keeps the combo box silent until the method returns. Clearing and filling it would otherwise
    // run the reference check for intermediate selections, so the choice of reference is made
    // explicitly below.
    const QSignalBlocker blocage(ComboBoxConfig);
    ComboBoxConfig->clear();
    // Undoes the general disabling left by an earlier copy. The search is recursive, so controls
    // inside the panels are covered too.
    for (QWidget* controle : findChildren<QWidget*>())
        controle->setEnabled(true);
    for (QCheckBox* boite : {CheckBoxCopierExe, CheckBoxCopierEtats, CheckBoxCopierEtatsPers}) {
        boite->show();
        boite->setChecked(true);
    }
    LabelNomEnvEnCours->setText(LibelleEnvEnCours);
    TEnvironnementZUB& environnements = TEnvironnementZUB::ObtenirInstance();
    for (const TZUBEnvironnement& e : environnements.ListeEnvironnements()) {
        // The current environment is left out because it is the destination and cannot serve as
        // its own source.
        if (e.Libelle.contains(QLatin1String(LibelleEnvNonDisponible)) || e.Libelle == LibelleEnvEnCours) continue;
        // Labels are the keys that lead back to a number, so two equal ones could not be told
        // apart. The first is kept and the second is reported and skipped.
        if (FListeEnvDisponibles.contains(e.Libelle)) {
            ZubMessageDlg::Afficher(QStringLiteral("L'environnement \"%1\" figure deux fois dans la liste.").arg(e.Libelle),
                                    mtError, {mbOK});
            continue;
        }
        ComboBoxConfig->addItem(e.Libelle);
        FListeEnvDisponibles.insert(e.Libelle, e.Numero.toInt());
    }
    const QString debut = QStringLiteral("Le répertoire des ");
    const QString fin = QStringLiteral("alimenter depuis un environnement de référence ?");
    // The sentence is assembled in French agreement: "les " plus "alimenter" when both folders are
    // empty, "l'" plus "alimenter" for a single one.
    if (EstRepExeACopier && EstRepEtatsACopier)
        LabelConfirmationCopieRep->setText(debut + QStringLiteral("programmes et des états de cet environnement sont vides.\r\n"
                                                                  "Souhaitez-vous les ") + fin);
    else if (EstRepExeACopier)
        LabelConfirmationCopieRep->setText(debut + QStringLiteral("programmes de cet environnement est vide.\r\nSouhaitez-vous l'") + fin);
    else
        LabelConfirmationCopieRep->setText(debut + QStringLiteral("états de cet environnement est vide.\r\nSouhaitez-vous l'") + fin);
    LabelRepCopieEnCours->setText(QStringLiteral("Progression de la copie"));
    ProgressBarCopieDossiers->setRange(0, 100);
    ProgressBarCopieDossiers->setValue(0);
    LabelProgressionBarre->setText(QStringLiteral("0%"));
    // A negative number means there is no default environment; the label then stays empty and the
    // first entry of the list is used.
    const int defaut = environnements.ObtenirNumeroEnvParDefaut(true);
    if (defaut >= 0) ChoisirReference(defaut);
    const QString libelleDefaut = defaut >= 0 ? environnements.RecupererEnvironnement(QString::number(defaut)).Libelle : QString();
    // The default's folders were already stored above, so selecting its label is enough. In the
    // other branch the first entry replaces them, and its folders have to be loaded by hand
    // because the combo box signals are blocked.
    if (FListeEnvDisponibles.contains(libelleDefaut))
        ComboBoxConfig->setCurrentText(libelleDefaut);
    else if (ComboBoxConfig->count() > 0) {
        ComboBoxConfig->setCurrentIndex(0);
        ChoisirReference(FListeEnvDisponibles.value(ComboBoxConfig->currentText()));
    }
    // Only the boxes for folders that need copying remain visible. The hidden ones stay ticked,
    // which is why XPBitBtnOkClick also tests the two flags.
    CheckBoxCopierExe->setVisible(EstRepExeACopier);
    CheckBoxCopierEtats->setVisible(EstRepEtatsACopier);
    CheckBoxCopierEtatsPers->setVisible(EstRepEtatsACopier);
    VerifierLivraisonReference();
}

int TFormConfirmationCopieRepConfig::exec()
{
    Preparer();
    return TFicheMacro::exec();
}

// Fills a temporary copy object with the reference's program and state folders just to ask whether
// they can be used. The warning and the "&Oui" button always take opposite states.
void TFormConfirmationCopieRepConfig::VerifierLivraisonReference()
{
    TCopieRepConfig copie;
    copie.RepProgrammeDefaut = FRepProgrammeDefaut;
    copie.RepEtatsDefaut = FRepEtatsDefaut;
    const bool possible = copie.ReferenceUtilisable();
    LabelCopieImpossible->setVisible(!possible);
    XPBitBtnOk->setEnabled(possible);
    // Runs after the visibility changes, so the window shrinks or grows to fit the widgets really
    // shown.
    adjustSize();
}

// Shows the given message or, when it is empty, a text computed from the bar's present value and
// maximum. The bar must therefore be updated before this call.
void TFormConfirmationCopieRepConfig::MettreAJourLabelProgression(const QString& MessageProgression)
{
    LabelProgressionBarre->setText(
        !MessageProgression.isEmpty()
            ? MessageProgression
            : TCopieRepConfig::TexteProgression(ProgressBarCopieDossiers->value(), ProgressBarCopieDossiers->maximum()));
    // Paints at once: during the copy, control does not return to the event loop, so a merely
    // scheduled update would come late.
    LabelProgressionBarre->repaint();
}

// Called back by the copy for each advance of Pas units.
void TFormConfirmationCopieRepConfig::AvancerProgression(int Pas)
{
    // QProgressBar ignores a value above its maximum, so the sum is capped: with a maximum of 10,
    // a value of 9 and a step of 3, the bar goes to 10 instead of staying at 9.
    ProgressBarCopieDossiers->setValue(std::min(ProgressBarCopieDossiers->maximum(), ProgressBarCopieDossiers->value() + Pas));
    MettreAJourLabelProgression();
    // Lets the window repaint while the copy occupies the GUI thread. Clicks and keys are held
    // back until later, so they cannot re-enter this code halfway through.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormConfirmationCopieRepConfig::XPBitBtnOkClick()
{
    // The flag comes first because a hidden box is still ticked. If only the states folder is
    // empty, CheckBoxCopierExe is checked but invisible, and exe must be false.
    const bool exe = EstRepExeACopier && CheckBoxCopierExe->isChecked();
    const bool etats = EstRepEtatsACopier && CheckBoxCopierEtats->isChecked();
    if (!exe && !etats) {
        ZubMessageDlg::Afficher(QStringLiteral("Veuillez sélectionner un répertoire à copier"), mtWarning, {mbOK});
        return;
    }
    LabelProgressionBarre->show();
    if (ZUBSysteme::EstExecutionMSIX()) return;
    // Locks everything outside the progress panel, including both buttons. The panel itself has to
    // be excluded too, since disabling it would disable its children.
    for (QWidget* controle : findChildren<QWidget*>())
        if (controle != FPanelProgression && !FPanelProgression->isAncestorOf(controle)) controle->setEnabled(false);
    TCopieRepConfig copie;
    copie.RepProgrammeDefaut = FRepProgrammeDefaut;
    copie.RepEtatsDefaut = FRepEtatsDefaut;
    copie.RepCommunsDefaut = FRepCommunsDefaut;
    copie.RepProgrammeDest = RepProgrammeDest;
    copie.RepEtatsDest = RepEtatsDest;
    copie.RepCommunsDest = RepCommunsDest;
    copie.EstConfigAccess = EstConfigAccess;
    copie.CopierProgrammes = exe;
    copie.CopierEtats = etats;
    copie.CopierEtatsPersonnalises = CheckBoxCopierEtatsPers->isChecked();
    // Counting needs the folders and options set above, and gives the maximum against which the
    // steps are measured.
    const int total = copie.Compter();
    // A range of 0 to 0 would turn the bar into an endless busy indicator, so an empty count uses
    // a maximum of 1.
    ProgressBarCopieDossiers->setRange(0, std::max(total, 1));
    ProgressBarCopieDossiers->setValue(0);
    MettreAJourLabelProgression();
    // Both callbacks capture this window, which is valid because the copy object is local and ends
    // with this method. They must be set before Copier runs.
    copie.Avancer = [this](int Pas) { AvancerProgression(Pas); };
    copie.Etape = [this](const QString& Texte) {
        LabelRepCopieEnCours->setText(Texte);
        LabelRepCopieEnCours->repaint();
    };
    if (total != 0) FEchecs = copie.Copier();
    LabelRepCopieEnCours->setText(QStringLiteral("Copie terminée"));
    // The range comes first: after a count of 40, a value of 100 would be out of range and
    // ignored. The fixed scale also shows a full bar whatever steps were reported.
    ProgressBarCopieDossiers->setRange(0, 100);
    ProgressBarCopieDossiers->setValue(100);
    MettreAJourLabelProgression();
    // The message gives the full number of failures but lists at most twenty: with 35 failures it
    // says 35 and shows the first 20. Both values go through a single arg call, so a "%1" inside a
    // file name is not replaced in turn.
    if (!FEchecs.isEmpty()) {
        // A copy that left files behind is no success: the failures are listed and the window
        // stays open, so that the user can see them, then close it with "&Non".
        ZubMessageDlg::Afficher(QStringLiteral("La copie est incomplète : %1 élément(s) n'ont pas pu être copiés.\r\n%2")
                                    .arg(QString::number(FEchecs.size()), FEchecs.mid(0, 20).join(QStringLiteral("\r\n"))),
                                mtWarning, {mbOK});
        // Only this button is released, so the copy cannot be restarted from the same display. The
        // window then closes with mrCancel, even if part of the files was copied.
        XPBitBtnAnnuler->setEnabled(true);
        return;
    }
    ZubMessageDlg::Afficher(QStringLiteral("La copie s'est bien effectuée"), mtInformation, {mbOK});
    // mrOk is set only on this path, after a run with an empty failure list.
    SetModalResult(mrOk);
}
