#pragma once
// "Codes regroupements": the dossier's grouping codes listed, added (the code typed in upper
// case, a blank as "_"), relabelled in the grid, deleted, and printed ("&Edition", previewed in
// the program). Closing after a change rewrites the web copy's list. Controls are named as the
// macro scripts and tests reach them.

#include <QDialog>

class QLineEdit;
class QTableWidget;

class TFormGestionRegroupementPC : public QDialog {
    Q_OBJECT
public:
    // CodeAjout, when not empty and not a code yet, is proposed as the code to add.
    explicit TFormGestionRegroupementPC(const QString& CodeAjout = QString(), QWidget* Parent = nullptr);

    void Ajouter();
    void Supprimer();
    // The printed list previewed; "Il n'y a aucune donnée à éditer !" when there is no code.
    void Editer();
    void done(int Resultat) override;

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void Recharger();

    QTableWidget* FGrille = nullptr;
    QLineEdit* FCode = nullptr;
    QLineEdit* FLibelle = nullptr;
    bool FDonneeModifie = false;
    bool FChargement = false;
};

// The dossier line and firm name of the printout, from the open dossier.
struct TEnteteEdition;
TEnteteEdition EnteteEditionDossier();
