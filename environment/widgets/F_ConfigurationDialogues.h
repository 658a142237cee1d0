#pragma once
// The small windows of the workstation configuration: "Confirmer" (the word OUI typed before a
// deployed environment is changed), "Ajout d'un environnement" (name, programs folder and data
// root of a new environment), "Paramètres de connexion" (a configuration shown read-only) and
// "Confirmation de copie des répertoires" (filling the empty folders of an environment from a
// reference environment, with its progress).

#include "U_CopieRepConfig.h"
#include "U_FicheMacro.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class TXPBitBtn;

class TFormConfigurationConfirmation : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormConfigurationConfirmation(QWidget* Parent = nullptr);

    QLabel* StaticTextTitre;
    QLabel* StaticTextMessage;
    QLineEdit* EditConfirmation;
    TXPBitBtn* BitBtnConfirmer;
    TXPBitBtn* BitBtnAnnuler;

    // Each shows the window modally; mrOk when the user typed OUI and confirmed.
    int AfficherFenetreDeployer();
    int AfficherFenetreEnregistrer();
    int AfficherFenetreDesactiverDeploiement();
    // Sets the sizes and the message before showing (exposed for the captures).
    void Preparer(int Hauteur, int HauteurMessage, const QString& Message);

private:
    int Afficher(int Hauteur, int HauteurMessage, const QString& Message);
};

class TFormAjoutEnvironnement : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormAjoutEnvironnement(QWidget* Parent = nullptr);

    bool EstRepSpecProgrammesAffiche = false;
    QString RepSpecProgrammes;

    QLineEdit* EditNom;
    QLabel* LabelRepProgrammes;
    QLineEdit* EditRepProgrammes;
    TXPBitBtn* XPBitBtnRepProgrammes;
    QLineEdit* EditRepRacineDonnees;
    TXPBitBtn* XPBitBtnRepRacineDonnees;
    TXPBitBtn* XPBitBtnOk;
    TXPBitBtn* XPBitBtnAnnuler;

    // Empties the fields and sets the programs row from the two public fields.
    void Preparer();
    int exec() override;
    void XPBitBtnOkClick();

private:
    bool VerifierChampAjout(QLineEdit* Champ);
};

class TFormParamComptaNomade : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormParamComptaNomade(QWidget* Parent = nullptr);

    // The texts shown, by property name (Programme, Commun, ComptaImmo, Paie, Temporaire, Etat,
    // Images, CheminTransfert, ServeurUqa, BaseUqa, FichierConnexion, ImageFond).
    void Definir(const QString& Propriete, const QString& Texte);
    void SetTitreFichier(const QString& Texte);
    // "tpgDocvane" selects "Docvane", anything else "Aucun".
    void SetProgrammeGed(const QString& Texte);

    QLabel* LabelFichierConnexion;
    QRadioButton* RadioAucun;
    QRadioButton* RadioDocvane;
    TXPBitBtn* XPBitBtnFermer;

protected:
    void showEvent(QShowEvent* Evenement) override;

private:
    QHash<QString, QLineEdit*> FEdits;
};

class QWidget;

class TFormConfirmationCopieRepConfig : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormConfirmationCopieRepConfig(QWidget* Parent = nullptr);

    QString LibelleEnvEnCours;
    bool EstRepExeACopier = false;
    bool EstRepEtatsACopier = false;
    bool EstConfigAccess = false;
    QString RepProgrammeDest;
    QString RepEtatsDest;
    QString RepCommunsDest;

    QLabel* LabelNomEnvEnCours;
    QLabel* LabelConfirmationCopieRep;
    QCheckBox* CheckBoxCopierExe;
    QCheckBox* CheckBoxCopierEtats;
    QCheckBox* CheckBoxCopierEtatsPers;
    QComboBox* ComboBoxConfig;
    QLabel* LabelCopieImpossible;
    QLabel* LabelRepCopieEnCours;
    QProgressBar* ProgressBarCopieDossiers;
    QLabel* LabelProgressionBarre;
    TXPBitBtn* XPBitBtnOk;
    TXPBitBtn* XPBitBtnAnnuler;

    // Fills the window from the public fields and the workstation's environments.
    void Preparer();
    int exec() override;
    void XPBitBtnOkClick();
    // The failures of the last copy.
    const QStringList& Echecs() const { return FEchecs; }

private:
    void ChoisirReference(int Numero);
    void VerifierLivraisonReference();
    void MettreAJourLabelProgression(const QString& MessageProgression = QString());
    void AvancerProgression(int Pas);

    QWidget* FPanelChoix;
    QWidget* FPanelProgression;
    QHash<QString, int> FListeEnvDisponibles;
    QString FRepProgrammeDefaut;
    QString FRepEtatsDefaut;
    QString FRepCommunsDefaut;
    QStringList FEchecs;
};
