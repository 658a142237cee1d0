#pragma once
// "Intégration des données Webvane": the review of the client's work on the portal before the
// integration — the entries per journal, the account changes, the bank-feed lines ("ZUBBanque"),
// the deletions and the other operations — over the rules of TRevueIntegrationWeb. Installed as
// the integration's review window by InstallerFenetresIntegrationWeb.

#include "U_FicheMacro.h"
#include "U_IntegrationDonneesWeb.h"
#include "U_RevueIntegrationWeb.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QWidget;
class TFormVisuPanierePDF;
class TXPBitBtn;

class TFormRecupEcrWeb : public TFicheMacro, public IRevueIntegrationWeb {
    Q_OBJECT
public:
    explicit TFormRecupEcrWeb(QWidget* Parent = nullptr);
    ~TFormRecupEcrWeb() override;

    bool AfficherFeuille(bool RecupTextRelance, TSelectionIntegrationWeb& Selection) override;
    TBoxvaneUqa* Boxvane() override;
    void LibererBoxvane() override;

    TRevueIntegrationWeb& Revue() { return FRevue; }
    // Loads the review and fills every page without showing the window (AfficherFeuille does it
    // before showing).
    void Preparer(bool RecupTextRelance);
    // "&Intégrer": the checks and the question; closes with the OK result when they pass.
    void Integrer();

    QLabel* LabelAvertissement = nullptr;
    QTabWidget* PageControl = nullptr;
    QTabBar* TabJournaux = nullptr;
    QLabel* LabelJournalBloque = nullptr;
    QTableWidget* GrilleLignes = nullptr;
    QTableWidget* GrilleAnalytique = nullptr;
    TXPBitBtn* BitBtnSelectJournal = nullptr;
    TXPBitBtn* BitBtnDeselectJournal = nullptr;
    TXPBitBtn* BitBtnDeselectTout = nullptr;
    TXPBitBtn* BitBtnTache = nullptr;
    QTreeWidget* TreeOperations = nullptr;
    QWidget* PanelCompte = nullptr;
    TXPBitBtn* BitBtnOperations = nullptr;
    TXPBitBtn* BitBtnNote = nullptr;
    QTableWidget* GrilleBanque = nullptr;
    TXPBitBtn* BitBtnRetransmettre = nullptr;
    QTableWidget* GrilleSuppressions = nullptr;
    QPlainTextEdit* MemoAutresOperations = nullptr;
    QCheckBox* CheckBoxTextesRelance = nullptr;
    TXPBitBtn* BitBtnIntegrer = nullptr;
    TXPBitBtn* BitBtnFermer = nullptr;

    // The page indexes of PageControl.
    enum { PageJournaux, PageComptes, PageBanque, PageSuppressions, PageAutres };

protected:
    // The space bar toggles the entry under the cursor and moves to the next one.
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    QWidget* CreerPageJournaux();
    QWidget* CreerPageComptes();
    QWidget* CreerPageBanque();
    QWidget* CreerPageSuppressions();
    QWidget* CreerPageAutres();
    void AfficherPages();
    void OuvrirJournal(int Onglet);
    void AfficherLignes();
    void LigneCourante();
    int EcrCodeCourant() const;
    void BasculerLignes();
    void Avertir(const QString& Texte);
    void OuvrirTache();
    void MenuLignes(const QPoint& Position);
    void AfficherArbre();
    void MenuOperations(const QPoint& Position);
    void AfficherCompte();
    void AfficherBanque();
    void CompteBanqueSaisi(int Ligne, int Colonne);
    // Double-click on "P": the basket document in the basket viewer, a stored one in the store.
    void OuvrirDocumentBanque(int Ligne, int Colonne);
    void AfficherSuppressions();
    void BasculerSuppression(bool Avertir);
    // Moves the cursor of Grille to the first row of the next entry (Sens 1) or of the previous one
    // (-1); Codes gives each row's entry.
    static void EntreeVoisine(QTableWidget& Grille, const QList<int>& Codes, int Sens);

    TRevueIntegrationWeb FRevue;
    std::shared_ptr<TBoxvaneUqa> FBoxvane;
    TFormVisuPanierePDF* FVisuPaniere = nullptr;
    bool FRemplissage = false;
};
