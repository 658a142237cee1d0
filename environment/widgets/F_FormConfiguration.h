#pragma once
// "Gestion des environnements": the environments of the workstation in a list, the selected one's
// folders, SQL servers, UQA client / GED settings and preferences, their edit mode ("&Modifier",
// "&Annuler", "&Valider"), the list operations (add, delete, default parameters, deployment) and
// the active section written at closing. The rules that need no window are in
// U_ConfigurationRegles.h and U_ConfigurationListe.h; the server tests in U_TestServeurSQL.h.

#include "U_ConfigRep.h"
#include "U_ConfigurationRegles.h"
#include "U_EnvironnementZUB.h"
#include "U_FicheMacro.h"

#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QToolButton;
class QWidget;
class TContexte;
class TFormConfigurationConfirmation;
class TXPBitBtn;

class TFormConfiguration : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormConfiguration(QWidget* Parent = nullptr);
    ~TFormConfiguration() override;

    // The document store's installation check (it warns when it fails), installed by a program
    // that has the store; without one, checking "Activer Docvane" shows its settings at once.
    static std::function<bool()>& VerificationInstallationGed();
    // The folder of the document store's programs, computed anew (the program's switch, else the
    // store client's install folder), installed by a program that has the store; without one the
    // "Chemin du programme" stays empty.
    static std::function<QString()>& RepertoireProgrammeGed();

    // Shows or hides the default-parameter buttons.
    void SetBoutonsParamDefaut(bool Valeur);
    void SetOngletActif(int Index);

    // ---- controls
    QLabel* LabelNumConfig;
    QComboBox* ComboBoxConfig;
    // Help markers beside the environment list and the client-management server: their hints say
    // why those fields cannot be changed here.
    TContexte* ContexteEnvUqa;
    TContexte* ContexteServeurUqa;
    // Help markers of the production tab: why the accounting servers cannot be changed, who may
    // set the specific programs folder, what the data root and the temporary folder are.
    TContexte* ContexteServeurSQLCommun;
    TContexte* ContexteServeurSQLDossiers;
    TContexte* ContexteRepProgrammes;
    TContexte* ContexteRepSpecProgrammes;
    TContexte* ContexteRepRacineDonnees;
    TContexte* ContexteRepTemporaire;
    // Lock pictures beside the accounting and payroll servers, shown to the production manager
    // while the client-management server or base is not given.
    QList<QLabel*> ImagesVerrou;
    TXPBitBtn* XPBitBtnAjouter;
    TXPBitBtn* BitBtnModifier;
    QWidget* PanelConfigurationEnregistreGI;
    QLabel* LabelDeploye;
    TXPBitBtn* BitBtnDeployerEnvironnement;
    TXPBitBtn* XPBitBtnDesactiverDeploiement;
    QTabWidget* PageControl;
    QWidget* TabProduction;
    QWidget* TabPaie;
    QWidget* TabGed;
    QWidget* TabDOS;
    QWidget* TabPreferences;
    QLabel* LabelRepPrg;
    QWidget* GroupBoxCompta;
    QToolButton* ImageVoirPlus;
    QWidget* PanelAvance;
    QScrollArea* DefilementProduction;
    TXPBitBtn* XPBitBtnConnecterServeurSQLCommun;
    TXPBitBtn* XPBitBtnConnecterServeurSQLDossiers;
    TXPBitBtn* XPBitBtnSrvSQLCommunsPaie;
    TXPBitBtn* XPBitBtnSrvSQLDossiersPaie;
    QCheckBox* CheckBoxActiverGed;
    QCheckBox* CheckBoxGedUqaForcerCodeCabinet;
    QLabel* StaticTextUqaClientCheminProgramme;
    QCheckBox* CheckBoxVerifierMajFtp;
    QCheckBox* CheckBoxActualitesCompta;
    QCheckBox* CheckBoxActualitesPaie;
    QCheckBox* CheckBoxConfigMAJ;
    QCheckBox* CheckBoxRecupParamPerso;
    QWidget* PanelZoom;
    QLabel* LabelTailleZoom;
    QWidget* PanelParamDefaut;
    TXPBitBtn* BitBtnDefinirDef;
    TXPBitBtn* BitBtnAppliquerDef;
    QLabel* LabelEnvNonDisponible;
    QWidget* PanelBoutonsBas;
    TXPBitBtn* XPBitBtnFermer;
    TXPBitBtn* XPBitBtnEnregistrer;
    TXPBitBtn* XPBitBtnSupprimer;

    // The edit of a field by its name ("EditRepCommuns" ...).
    QLineEdit* Edit(const QString& Nom) const { return FEdits.value(Nom); }

    // ---- state
    TConfigRep ConfigRep;
    bool UserAdmin = false;
    bool NouvelleConfig = false;
    bool EstModifEnCours = false;
    bool EstAvanceVisible = false;
    bool EstAffichageCharge = false;
    bool EstModifNonSauvegardees = false;
    bool EstEditRepRacineDonneesModifie = false;
    QString RepExeSpec;
    QString SrvSQLCommunsEnCours;
    QString SrvSQLDossiersEnCours;
    TAppliEnv AppliEnvEnCours = taeProduction;

    // ---- operations and handlers
    void FormShow();
    void AfficherConfig();
    void ChargerListeEnvironnements();
    int IndiceEnvironnement(const QString& Libelle) const;
    void MarquerModification(bool Modifie);
    void ActiverModification(bool Actif);
    bool EstEnvironnementActif() const;
    bool EnregistrerConfig();
    void BitBtnModifierClick();
    void XPBitBtnEnregistrerClick();
    void ComboBoxConfigChange(int Index);
    bool FormCloseQuery();
    bool EnregistrerSaisieAvantFermeture();
    void XPBitBtnAjouterClick();
    void XPBitBtnSupprimerClick();
    void BitBtnDefinirDefClick();
    void BitBtnAppliquerDefClick();
    void BitBtnDeployerEnvironnementClick();
    void XPBitBtnDesactiverDeploiementClick();
    void EditRepRacineDonneesEnter();
    void EditRepRacineDonneesExit();
    void ImageVoirPlusClick();
    void AfficherPanneauxCaches();
    void TesterServeurSQL(bool Dossiers);
    void TesterServeurSQLPaie(bool Dossiers);
    void EditServeurChange(bool Paie, bool Dossiers);
    void EditUqaClientServeurExit();
    bool VerifierSaisie();
    bool VerifierChampsObligatoires();
    bool VerifierNomEnvironnement(const QString& Libelle);
    bool RenommerEnvironnement(const QString& Libelle);
    void RecupererSaisie();
    bool SauverConfig();
    void InitialiserRepertoires(bool SansCopie);
    void CreerRepertoires();

    TSaisieConfiguration Saisie() const;
    void AfficherSaisie(const TSaisieConfiguration& Saisie);

    void SetModalResult(int Valeur) override;

protected:
    bool KeyDown(QKeyEvent* Evenement) override;

private:
    void Construire();
    QWidget* ConstruireProduction();
    QWidget* ConstruireGed();
    QWidget* ConstruireDOS();
    QWidget* ConstruireServeursPaie();
    QWidget* ConstruireHaut();
    QWidget* ConstruirePreferences();
    QWidget* Ligne(QWidget* Parent, const QString& NomEdit, const QString& Libelle, bool Parcourir);
    TContexte* MarqueurDeLigne(const QString& Nom, const QString& Bulle, const QString& NomEdit);
    void AjouterVerrou(const QString& NomEdit, const QString& Bulle);
    void Connecter();
    void ActiverChamps(bool Actif);
    void AppliquerConfigActive();
    void CalculerRacineDonnees();
    void Parcourir(const QString& NomBouton);
    void ChoisirFondEcran();
    void AffecterRepExeSpec(const QString& Texte);
    void Zoomer(int Sens);
    void EcrireActualites(bool Paie, bool Montrer);
    void CheckBoxConfigMAJClick();
    void CheckBoxActiverGedClick();
    void AfficherCheminProgrammeGed();
    bool VerifierChemin(QLineEdit* Champ);
    bool VerifierRepertoireTemporaire(QLineEdit* Champ, bool& QuestionReglee);
    // The programs, commons and accounting folders name an existing firm: the first that does not is
    // said, with what to do, and takes the focus.
    bool VerifierRepertoiresCabinet();
    bool VerifierServeursSQL();
    bool VerifierParametresGED();
    bool VerifierServeursPaie();
    void EchecChamp(QLineEdit* Champ, QWidget* Onglet);
    QWidget* OngletDe(QWidget* Champ) const;
    bool Editable() const;
    bool EstDeploye() const;
    bool Msix() const;

    QHash<QString, QLineEdit*> FEdits;
    QHash<QString, QWidget*> FRangees;
    QHash<QString, TXPBitBtn*> FBoutonsParcourir;
    TFormConfigurationConfirmation* FConfirmation = nullptr;
    QString FAncienneValeurRepDonnees;
    bool FVisibiliteForcee = false;
};

// The windows of the workstation configuration on Qt Widgets, installed by the windowed program.
void InstallerFenetresConfigurationQt();
