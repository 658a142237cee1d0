#pragma once
// "Multi hors-taxe pour la saisie comptable": the counterpart excl.-VAT accounts of one customer
// or supplier account with each one's share of the uses, presented by frequency (automatic mode)
// or in the user's order (manual mode: arrows, "Ajouter un compte HT"); counterparts removed one
// by one or all together. The caller reads the mode chosen. Controls are named as the macro
// scripts and tests reach them.

#include "U_AutresComptesHT.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TFormAutreCompteHT : public QDialog {
    Q_OBJECT
public:
    explicit TFormAutreCompteHT(QWidget* Parent = nullptr);

    // Prepares the window on Compte and shows it modally.
    void AfficherFeuille(const QString& Compte, const QString& Libelle, bool Auto);
    // The preparation alone: the orders renumbered in the presentation's order, the list read.
    void Preparer(const QString& Compte, const QString& Libelle, bool Auto);
    bool CptHtAuto() const;
    int SommeFrequence() const { return FSommeFrequence; }

    void Deplacer(int Sens);
    // Adds a counterpart chosen in the chooser; a code already in the list is ignored.
    void AjouterCompte(const QString& CompteHT);
    void Supprimer();
    void Reinitialiser();

private:
    void Recharger(const QString& CodeCourant);
    void MettreAJourBoutons();
    void ChoisirCompte();

    QString FCompte;
    int FSommeFrequence = 0;
    bool FChargement = false;
    std::vector<TAutreCompteHT> FListe;
    QLabel* FLabelCompte = nullptr;
    QLabel* FLabelLibelle = nullptr;
    QTableWidget* FGrille = nullptr;
    QPushButton* FMonter = nullptr;
    QPushButton* FDescendre = nullptr;
    QPushButton* FSupprimer = nullptr;
    QPushButton* FAjouter = nullptr;
    QPushButton* FReinitialiser = nullptr;
    QRadioButton* FAuto = nullptr;
    QRadioButton* FManuel = nullptr;
};
