#pragma once
// "Modification d'état": the window in which a user completes an état before it is printed. The
// editable merge fields are reached with Tab and the arrow keys; a typed value goes to every field
// of the same code and the calculations follow at once (a running total moves by the line's new
// contribution minus its old one); F12 types a formula (calculator mode); closing with changes
// asks "Voulez-vous valider les modifications ?" unless told to save or to drop them. The
// template's buttons are real push buttons placed over the page; its documents show their
// pictures. A caller hooks into the window through its events (Sur...), each optional.

#include "U_FenetreModele.h"

#include <QHash>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TFormChoixEnreg;

enum TFermeOp { foValider, foDemander, foJamaisValider };
enum TDirection { dAucune, dSuivant, dPrecedent };

class TCModification : public TCFenetre {
public:
    explicit TCModification(QWidget* Parent = nullptr);
    ~TCModification() override;

    TFermeOp FermeOp = foDemander;
    // The first band's height (window pixels) once the page was fitted to the window's width;
    // zooming stays between half and twice it.
    int HauteurModif = 0;
    TDirection Direction = dAucune;
    bool Enregistre = false;
    // Writes the changed values back (a merge field's data set, for instance); called when the
    // changes are saved.
    std::function<void(TCModification& Feuille)> ValiderModifications;
    std::function<void(TCRubrique& Composant, const QString& AncienneValeur)> SurCaseValider;
    // A help text for a field: shown just above the editor while the field is edited (none when
    // empty).
    std::function<QString(TCRubrique& Composant)> SurEditHint;
    // Runs on the list chooser of a list field once it is prepared, before it shows.
    std::function<void(TFormChoixEnreg& Fenetre)> SurAffichageChoix;
    // The window is shown.
    std::function<void(TCModification& Feuille)> SurFormShow;
    // The changes were saved at closing.
    std::function<void(TCModification& Feuille)> SurRafraichissement;
    // The window closes; Fermer set to false keeps it open.
    std::function<void(TCModification& Feuille, bool& Fermer)> SurFormClose;
    // A double click on the selection; without it the click starts editing.
    std::function<void(TCRubrique& Selection)> SurCaseDblClick;
    // A key, then its character, for the selection while nothing is edited, before the window
    // acts on it; a key set to 0 or a character set to nul is swallowed.
    std::function<void(TCRubrique& Selection, int& Key, Qt::KeyboardModifiers Shift)> SurCaseKeyDown;
    std::function<void(TCRubrique& Selection, QChar& Key)> SurCaseKeyPress;
    // A mouse press on the selection.
    std::function<void(TCRubrique& Selection, QMouseEvent& Evenement)> SurCaseMouseDown;
    // A merge field is hosted by the window (at loading, in reading order).
    std::function<void(TCModification& Feuille, TCRubrique& Composant)> SurAffilierRubrique;
    // A template button was clicked.
    std::function<void(TCBouton& Composant)> SurClickBoutons;

    // The push button standing for a template button; null when none.
    QPushButton* Bouton(const TCBouton& Composant) const { return FBoutons.value(&Composant); }

    TListeComposants& ListeRubriques() { return FRubriques; }
    TListeComposants& ListeCalcul() { return FCalculs; }
    TCRubrique* Selection() const { return FSelection; }
    // The scroll ranges follow the page's extent at the current zoom.
    void MAJPlageDefilement();
    QLineEdit& Editeur() { return *FEditeur; }
    QLabel& Bulle() { return *FBulle; }
    bool ModeEdition() const;
    bool ModeCalc() const { return FModeCalc; }
    bool EtatModifie();

    void RecupererSurFeuille(const QString& NomFichierPhysique) override;
    void Initialisation();
    void ChangerSelection(TCComposant* CC, bool Multi) override;
    void AffilierComposant(TCComposant* Composant) override;
    void MAJTitre() override;
    void LancerCalculs();
    double ValeurDecimalRubrique(const QString& CodeRub);
    void EnDecimalRubrique(const QString& CodeRub, double ValeurRub, bool Ajout);
    void EnChaineRubrique(const QString& CodeRub, const QString& ValeurRub);
    // Starts editing the selected field, with a first character when Car is not nul.
    void Edition(QChar Car);
    void Calculatrice();

protected:
    void ToucheSimple(QKeyEvent* Event) override;
    void ToucheAvecShift(QKeyEvent* Event) override;
    void ToucheAvecCtrl(QKeyEvent* Event) override;
    void BandeMouseDown(TCBande&, QMouseEvent*) override {}
    void CreationComposantMouseDown(TCComposant& Composant, QMouseEvent* Event) override;
    void DessinerSurPage(QPainter& P) override;
    bool eventFilter(QObject* Objet, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    // Until the user zooms, the page keeps filling the width the window takes (its size is known
    // only once shown, often after the template was read).
    void resizeEvent(QResizeEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void VueModifiee() override;
    bool FenetreConception() const override { return false; }
    // The hand over the selection's frame.
    Qt::CursorShape CurseurSous(const QPoint& Point) const override;

private:
    void Tabulation(bool Arriere, bool Interactif);
    bool FiltrerCaractere(QString& Texte);
    bool ToucheEditeur(QKeyEvent* Event);
    bool ValiderEditeur();
    void QuitterEditeur();
    void MettreAJourCalculs(TCRubrique& Champ, const QString& AncienneValeur);
    void PlacerEditeur();
    void AjusterALaLargeur();
    void AfficherBulle();
    void ChoisirDansListe(QChar Premier);
    // What hosting a component adds in this window: its cursor (the hand over a field the user
    // reaches, "no" over any other merge field, the arrow elsewhere), a hidden label shown in
    // green, a push button for a template button, the SurAffilierRubrique event of a merge field.
    void Heberger(TCComposant& Composant);
    void RetirerBoutons();
    QRect RectSelecteur() const;

    TListeComposants FRubriques;
    TListeComposants FCalculDynas;
    TListeComposants FCalculs;
    TCRubrique* FSelection = nullptr;
    bool FZoomUtilisateur = false;
    QLineEdit* FEditeur = nullptr;
    QLabel* FBulle = nullptr;
    QString FAncienneValeur;
    bool FModeCalc = false;
    QHash<const TCBouton*, QPushButton*> FBoutons;
};
