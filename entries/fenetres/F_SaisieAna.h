#pragma once
// "Saisie analytique": one entry line broken down into analytic rows, by hand (levels, "%",
// quantities, "Montant" and Enter), by a distribution key (F7 or "&Clé repart...") or as another
// line was. It closes only when the rows add up to the line ("&Valider (+)", "+", Shift+Enter,
// Escape), and then writes them back through the line's generator. Controls are named as the
// macro scripts and tests reach them.

#include "U_SaisieAnaModele.h"
#include "U_SectionsAnalytiques.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TDemandeSaisieAna;
class TEditListe;
class TEditMonnaie;

class TFormSaisieAna : public QDialog {
    Q_OBJECT
public:
    explicit TFormSaisieAna(TDemandeSaisieAna& Demande, QWidget* Parent = nullptr);

    const TModeleSaisieAna& Modele() const { return FModele; }
    // Applies the key CrCode; an automatic key chosen in the chooser also closes the form.
    void AppliquerCle(const QString& CrCode, bool FermerSiAutomatique);
    // Records the row typed in the entry fields (Enter in "Montant").
    void EnregistrerSaisie();
    // Takes the selected grid row back into the entry fields.
    void ModifierLigne();
    // The close check; true when the rows were written back.
    bool Valider();
    // The section search (F6, "&Rech. section...", a click on a level caption): the chosen codes fill the level fields.
    void RechercherSection();
    // Run on entering "Montant": every level filled, and a missing section offered for creation;
    // false when the user is sent back to a level.
    bool ControlerSection();

    void done(int Resultat) override;

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void Construire();
    void AfficherLigne();
    void RemplirGrille();
    void PreparerSaisie();
    void ChoisirCle();
    void ChargerListe(int Niveau);
    void AfficherMontantPivot();
    void CalculerMontantDepuisPourcentage();

    TDemandeSaisieAna& FDemande;
    TModeleSaisieAna FModele;
    int FLigneModifiee = -1;
    QString FChaineRev;
    bool FAuMoinsUneModif = false;
    bool FEcrit = false;
    QStringList FSectionsADereviser;
    TEditListe* FNiveaux[3] = {};
    QLabel* FLibellesNiveaux[3] = {};
    QLineEdit* FLibelleSection = nullptr;
    TEditMonnaie* FMontantPivot = nullptr;
    std::vector<TSectionAnalytique> FSections;
    bool FControleSection = false;
    bool FDevise = false;
    TEditMonnaie* FPourcentage = nullptr;
    TEditMonnaie* FQte = nullptr;
    TEditMonnaie* FQte2 = nullptr;
    TEditMonnaie* FMontant = nullptr;
    QLabel* FSolde = nullptr;
    QLabel* FEntete = nullptr;
    QTableWidget* FGrille = nullptr;
    QPushButton* FValider = nullptr;
};
