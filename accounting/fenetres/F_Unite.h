#pragma once
// "Gestion des unités": the dossier's quantity units one at a time (navigator, search), each
// with its label, its number of decimals and the bounds of a quantity and of a unit price. The
// unit shown is checked and written before any search, addition, move, transfer or closing; a
// unit used by an entry line cannot be deleted. Closing after a change rewrites the web copy's
// list. Controls are named as the macro scripts and tests reach them.

#include "U_ControleUnite.h"

#include <QDialog>

#include <optional>
#include <vector>

class QFrame;
class QLineEdit;
class QRadioButton;
class TEditMonnaie;

class TFormUnite : public QDialog {
    Q_OBJECT
public:
    explicit TFormUnite(QWidget* Parent = nullptr);

    // Loads the units; with none, starts adding a first one (the window closes when no code is
    // given). Called before the window shows.
    void Preparer();
    // Checks and writes the unit shown; false, with the reason told and the focus on its field,
    // when a rule fails.
    bool ControlerEtEnregistrer();
    void Ajouter();
    // Shows the window without waiting, without its modification buttons, and asks the code of a
    // new unit with Code proposed: confirmed, the unit is written with the values of a new unit
    // (the window then asks its label before it closes) and its code returned; otherwise the
    // window is asked to close and the answer is empty.
    QString AjouterUnite(const QString& Code);
    void Supprimer();
    void Annuler();
    void Chercher();
    void Transferer();
    // Index 0 first, -1 previous, +1 next, a large number last; refused silently after a failed check.
    void Deplacer(int Vers);
    bool DonneesModifiees() const { return FDonneesModifiees; }
    void done(int Resultat) override;

private:
    void Recharger(const QString& CodeCourant);
    void Afficher(const TUnite& Unite);
    void ChoisirDecimales(int Decimales);
    void CommencerAjout(const QString& Code);
    bool DemanderCode(const QString& Propose = QString());
    TUnite Saisie() const;

    std::vector<TUnite> FUnites;
    int FIndex = -1;
    std::optional<TUnite> FAjout;
    bool FDonneesModifiees = false;
    bool FAffichage = false;
    QLineEdit* FCode = nullptr;
    QLineEdit* FLibelle = nullptr;
    TEditMonnaie* FMinQ = nullptr;
    TEditMonnaie* FMaxQ = nullptr;
    TEditMonnaie* FMinPU = nullptr;
    TEditMonnaie* FMaxPU = nullptr;
    QRadioButton* FDecimales[3] = {};
    QFrame* FPanelModif = nullptr;
};
