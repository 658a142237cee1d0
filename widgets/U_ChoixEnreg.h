#pragma once
// The record chooser: a modal list over a copy of the caller's dataset, narrowed by typing the
// beginning of a value (search as you type) or, in the advanced view, by words that must all
// occur in the value; columns sort by a click on their title. On OK the caller's dataset stands
// on the chosen record. The copy keeps the caller's dataset untouched while the user sorts and
// filters; the view and the words are kept per window key in the registry. The window is a
// database window, so a macro script drives it by its section "#FormChoixEnreg" (search edit
// "EditIdent", words "MemoFiltre", buttons "BitBtnOK" and "BitBtnAnnuler").

#include "U_DBControles.h"
#include "U_FicheBDD.h"

#include <TMemDataSet.h>

#include <TDataSetEvents.h>

#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TDataSource;
class TDBGrid;
class TMemDataSet;

class TFormChoixEnreg : public TFicheBDD {
    Q_OBJECT
public:
    explicit TFormChoixEnreg(TDataSource* Source, QWidget* Parent = nullptr);
    ~TFormChoixEnreg() override;

    QString CptSelect;
    QString CleFenetre;
    // Character case of the search edit.
    TEditCharCase Majuscule = ecNormal;
    QString ChampRech;
    // A right click on a row shows this field's text in the information popup.
    QString ChampInfo;
    // Columns sortable (with titles shown): the window works on an in-memory copy. Otherwise it
    // works on the caller's dataset itself, searching and filtering ChampRech, and a click on a
    // row copies ChampAffZoneDeSaisie (else the key) into the search edit.
    bool TriColonne = true;
    bool TitreGrille = true;
    QString ChampAffZoneDeSaisie;
    bool PremierEnreg = true;
    int ColonneAvancee = 1;
    bool Dimensionnable = false;
    int ColonneDimensionnable = -1;

    QLineEdit* EditIdent() const { return FEditIdent; }
    QPlainTextEdit* MemoFiltre() const { return FMemoFiltre; }
    QPushButton* BoutonAvance() const { return FBoutonAvance; }
    QPushButton* BoutonOK() const { return FBoutonOK; }
    QWidget* PanelFiltre() const { return FPanelFiltre; }
    TDBGrid* Grille() const { return FGrille; }
    QGroupBox* GroupBoxNomChamp() const { return FGroupBox; }
    // The in-memory copy the window shows.
    TMemDataSet& Copie() const { return *FCopie; }
    // The dataset the window shows: the copy with sortable columns, else the caller's.
    TMemDataSet& Donnees() const { return *FDonnees; }
    bool ColonnesTriables() const { return FTriable; }
    bool VueAvancee() const { return FAvancee; }

    // Loads the copy and puts the window in its opening state; Executer runs it before showing.
    void Preparer();
    void AppliquerVue(bool Avancee);
    void SelectionnerColonne(int Colonne);

protected:
    void done(int Resultat) override;
    // Keys of the search edit (down arrow to the list, the number filter) and of the list (space
    // presses OK).
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;
    void resizeEvent(QResizeEvent* Evenement) override;

private:
    void ConstruireFenetre();
    void ChargerCopie();
    void Rechercher(const QString& Texte);
    void Filtrer();
    bool AppliquerCasse();
    void Valider();
    void SuivreCopie();
    void CopierValeurLigne();
    void PositionnerOrigine();
    void AfficherInfo(const QPoint& Position);
    void FiltrerOrigine(TMemDataSet& Origine);
    QString ChampTrie() const;

    TDataSource* FSource;
    std::unique_ptr<TMemDataSet> FCopie;
    std::unique_ptr<TDataSource> FSourceCopie;
    TMemDataSet* FDonnees = nullptr;
    bool FTriable = true;
    TFilterRecordEvent FFiltreOrigine;
    QString FCleOrg;
    TBookmark FSignet;
    QSet<QString> FChampsIndexes;
    int FRecNoOrigine = 0;
    int FColonneTriee = 0;
    bool FAvancee = false;
    bool FDejaPasse = false;
    bool FCopieLigne = false;
    QGroupBox* FGroupBox = nullptr;
    QLineEdit* FEditIdent = nullptr;
    QPushButton* FBoutonAvance = nullptr;
    QWidget* FPanelFiltre = nullptr;
    QPlainTextEdit* FMemoFiltre = nullptr;
    TDBGrid* FGrille = nullptr;
    QPushButton* FBoutonOK = nullptr;
};

// Builds the chooser's window: TFormChoixEnreg or a subclass of it.
using TFabriqueFormChoixEnreg = std::function<std::unique_ptr<TFormChoixEnreg>(TDataSource* Source)>;

class TChoixEnreg {
public:
    TDataSource* DataSource = nullptr;
    QString Titre = QStringLiteral("Sélection");
    QString NomChamp;
    QString ChampRech;
    QString ChampInfo;
    QString ChampAffZoneDeSaisie;
    bool TriColonne = true;
    bool TitreGrille = true;
    QString CleFenetre;
    QString CptSelect;
    int NbCar = 0;
    QChar PremierCar = u' ';
    bool PremierEnreg = true;
    int ColonneAvancee = 1;
    int ColonneDimensionnable = -1;
    bool Dimensionnable = false;
    TEditCharCase Majuscule = ecNormal;

    // Replaces the window class, and gives lines "Property=value" that set properties of the
    // window by name once it is built (a name the window does not have is ignored).
    void AffecterFormClass(TFabriqueFormChoixEnreg FormClass, const QStringList& ValeursProps = {});

    // Shows the chooser modally; true when closed with OK (the caller's dataset then stands on
    // the chosen record). SurAffichage, when set, runs on the window once it is prepared (tests).
    bool Executer(const std::function<void(TFormChoixEnreg&)>& SurAffichage = {});

private:
    TFabriqueFormChoixEnreg FFormClass;
    QStringList FValeursProps;
};
