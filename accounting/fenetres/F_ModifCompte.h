#pragma once
// The account card: one account of the dossier's chart created or modified in a modal window of
// eight pages ("Compte", "TVA", "Analytique/Budgétaire", "Relance client", "Quantité", "Poste",
// "Champs libres", "Immobilisation"), each shown only where it applies to the number typed. The
// card works on the caller's COMPTE table, positioned on the row (appended or in edit state);
// its rules and its save are the accounting library's (U_ReglesModifCompte,
// U_EnregistrementCompte). Controls are named as the macro scripts and tests reach them.
//
// TModifCompte opens it: during a macro replay nothing is shown and the row is only given its
// lettering flag. Main thread.

#include "U_ControleCompte.h"
#include "U_EnregistrementCompte.h"
#include "U_ReglesModifCompte.h"

#include <U_EditMonnaie.h>
#include <U_FicheBDD.h>

#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TDBEdit;
class TDataSource;
class TEditCompte;
class TFrameParamCompteImmo;
class TZUBTable;

using TTypePageControlActive = TPageCompte;

class TFormModifCompte : public TFicheBDD {
    Q_OBJECT
public:
    explicit TFormModifCompte(QWidget* Parent = nullptr);
    ~TFormModifCompte() override;

    void SetTableCOMPTE(TZUBTable* Table);
    TZUBTable* TableCOMPTE() const { return FTable; }
    void SetModifNum(bool Valeur);
    bool AutoriserCreationSansFct = false;
    TTypePageControlActive TypePageControlActive = TPageCompte::Compte;

    // The checks, then the save: 1 saved, 0 stay in the card, 2 close as cancelled.
    int ValiderCompte();
    void RafraichirFiche(bool Complet);
    void ActiverOnglet(TTypePageControlActive Page);
    bool OngletVisible(TTypePageControlActive Page) const;
    // The number the card ends with.
    QString NumeroSaisi() const;

    void done(int Resultat) override;

signals:
    // The card is on screen (tests drive it from there).
    void Affichee();

protected:
    void showEvent(QShowEvent* Evenement) override;
    void keyPressEvent(QKeyEvent* Evenement) override;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void ConstruirePageCompte(QWidget* Page);
    void ConstruirePageTVA(QWidget* Page);
    void ConstruirePageAnaBud(QWidget* Page);
    void ConstruirePageRelance(QWidget* Page);
    void ConstruirePageQuantite(QWidget* Page);
    void ConstruirePagePoste(QWidget* Page);
    void ConstruirePageChampsLibres(QWidget* Page);
    void ConstruirePageImmo(QWidget* Page);

    void AfficherOnglet(TPageCompte Page, bool Visible);
    void AfficherPageTVA();
    void AfficherPageAnaBud();
    void AfficherOngletRelance();
    void AfficherOngletQuantite();
    void AfficherOngletPoste();
    // A root of the categories of the dossier's reference chart begins the account number N.
    static bool CompteDansCategorieReference(const QString& N);
    void AfficherOngletChampsLibres();
    void AfficherOngletImmo();
    void AfficherLettrable();
    void AfficherEcheancier();
    void AutoriserBtnOk();
    void SortieNumero();
    void EntreeLibelle();
    void ChangerLettrable(bool Oui);
    void ChangerAnalytique(bool Coche);
    void ChargerUnites();
    void OuvrirGestionUnites();
    void OuvrirMultiHT();
    void AfficherIndicationMultiHT();
    void ClicUnite(int Grille, int Ligne);
    void ChoisirMasque();
    void ChoisirCodeTVA();
    void ChoisirCollectif();
    void SortieCodeTVA();
    bool ChampLibreApplicable(bool Champ1) const;
    void ChangerChampsLibres(bool Oui);
    void Focaliser(TPageCompte Page, TChampCompte Champ);
    // 0 first, 1 prior, 2 next, 3 last account, once the one shown is saved.
    void Naviguer(int Sens);

    // The row's field, empty when the table lacks it.
    QString Champ(const char* Nom) const;
    bool ChampBooleen(const char* Nom) const;
    void Ecrire(const char* Nom, const QString& Valeur);
    void EcrireBooleen(const char* Nom, bool Valeur);
    void Editer();
    QString Numero() const;
    bool Nouveau() const;

    TZUBTable* FTable = nullptr;
    std::unique_ptr<TDataSource> FSource;
    bool FModifNum = true;
    bool FNouveau = false;
    bool FChargement = false;
    bool AutoriserCompte = true;
    bool CptHtAuto = true;
    bool FaireMajCptHtAuto = false;
    bool ModificationUnite = false;
    bool SupprimerChampsLibres = false;
    bool FCompteAnalytique = false;
    bool FUnitesChargees = false;
    QString CompteOrigine;
    QString CodeCptEntre;
    QString RadicalOrigine;
    TRacinesTVA FRacines;
    TEnregDetailOrigineCompte FOrigine;

    QTabWidget* FPages = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAnnuler = nullptr;
    QPushButton* Navigateur[4] = {nullptr, nullptr, nullptr, nullptr};
    // Page "Compte"
    TEditCompte* EditCptCode = nullptr;
    TDBEdit* DBEditCPT_LIB = nullptr;
    TDBEdit* DBEditRegroupement = nullptr;
    QLabel* LabelRegroupement = nullptr;
    QGroupBox* GroupBoxEcheancier = nullptr;
    QLineEdit* EditEcheancier = nullptr;
    QLabel* LabelEcheancier = nullptr;
    QLineEdit* EditDevise = nullptr;
    QGroupBox* GroupBoxJnlCentr = nullptr;
    QList<QRadioButton*> RadioJnlCentr;
    QGroupBox* GroupBoxLettrable = nullptr;
    QRadioButton* RadioLettrableOui = nullptr;
    QRadioButton* RadioLettrableNon = nullptr;
    QLabel* LabelRadical = nullptr;
    QLineEdit* EditRadical = nullptr;
    QCheckBox* CheckBoxNonRAN = nullptr;
    QGroupBox* GroupBoxDevise = nullptr;
    QCheckBox* CheckBoxInterditSaisie = nullptr;
    QCheckBox* CheckBoxDAS2 = nullptr;
    QLabel* ImageAideDAS2 = nullptr;
    QPushButton* BtnAffectationStock = nullptr;
    TDBEdit* DBEditLangue[2] = {nullptr, nullptr};
    QLineEdit* EditCollectif = nullptr;
    // Page "TVA"
    QGroupBox* GroupBoxCompteHT = nullptr;
    TEditCompte* EditCompteHT = nullptr;
    QPushButton* BtnMultiHT = nullptr;
    QGroupBox* GroupBoxCodeTVA = nullptr;
    QLineEdit* EditCodeTVA = nullptr;
    QGroupBox* GroupBoxReferences = nullptr;
    QLabel* LabelCA3 = nullptr;
    QComboBox* ComboCA3 = nullptr;
    QLabel* LabelCA12 = nullptr;
    QComboBox* ComboCA12 = nullptr;
    QGroupBox* GroupBoxTypeTVA = nullptr;
    QComboBox* ComboTypeTVA = nullptr;
    QCheckBox* CheckBoxAutoliquidation = nullptr;
    QGroupBox* GroupBoxMasque = nullptr;
    QLineEdit* EditMasque = nullptr;
    QPushButton* BtnAucunMasque = nullptr;
    // Page "Analytique/Budgétaire"
    QGroupBox* GroupBoxAnalytique = nullptr;
    QCheckBox* CheckBoxAnalytique = nullptr;
    QLineEdit* EditCleRepartition = nullptr;
    QGroupBox* GroupBoxBudget = nullptr;
    QLineEdit* EditBudget = nullptr;
    // Page "Relance client"
    QComboBox* ComboNiveauRelance = nullptr;
    TEditMonnaie* EditSeuilRelance = nullptr;
    // Page "Quantité"
    QGroupBox* GroupBoxQuantite = nullptr;
    QRadioButton* RadioQuantiteOui = nullptr;
    QRadioButton* RadioQuantiteNon = nullptr;
    QPushButton* BtnGestionUnites = nullptr;
    QLabel* LabelIndication = nullptr;
    QTableWidget* GrilleUnites[2] = {nullptr, nullptr};
    // Page "Poste"
    TDBEdit* DBEditPosteLib = nullptr;
    QPlainTextEdit* MemoNotePoste = nullptr;
    // Page "Champs libres"
    QRadioButton* RadioChampsOui = nullptr;
    QRadioButton* RadioChampsNon = nullptr;
    QCheckBox* CheckBoxChampLibre[2] = {nullptr, nullptr};
    QLabel* LabelNature[2] = {nullptr, nullptr};
    // Page "Immobilisation"
    TFrameParamCompteImmo* FrameImmo = nullptr;
};

class TModifCompte {
public:
    TZUBTable* TableCompte = nullptr;
    bool ModifNum = true;
    bool AutoriserCreationSansFct = false;
    // In: the number (kept during a macro replay); out: the number the card ended with.
    QString CptCode;
    QPointer<QWidget> CentrerSurForm;
    // Runs on the card once it is on screen (tests, scripted runs).
    std::function<void(TFormModifCompte&)> SurAffichage;

    // True when the card was saved.
    bool Executer(TTypePageControlActive Page = TPageCompte::Compte);
};

// The card as the account edit's way of creating a missing account (TEditCompte::FicheCompte): the
// appended row shown on the account page, centred on the edit's window.
TOuvrirFicheCompte FicheCompteParLaCarte();
