#pragma once
// The account edit of the accounting windows: the account-number edit with an incremental search
// in the open dossier's chart of accounts, a two-column drop-down list (code, label), completion
// of the typed number, trailing zeros, the full check of an entered account (ControlerCompte) and
// the collaborator's right to create accounts (VerificationSecurite).
//
// The searches wait for a pause in the typing (175 ms) and are skipped when the root has not
// changed. The list is a child of the edit's window, shown over it. Main thread.

#include "U_ControleCompte.h"
#include "U_RechercheCompte.h"

#include <TDataSetEvents.h>
#include <U_EditRacine.h>

#include <QPointer>
#include <QTreeWidget>
#include <QTimer>


class QTreeWidgetItem;
class TZUBTable;

class TEditCompte : public TEditRacine {
    Q_OBJECT
public:
    // Parent: the window the list is shown over. The firm's 0/9 convention and, with a dossier
    // open, its search parameter are read from the accounting data.
    explicit TEditCompte(QWidget* Parent = nullptr);
    ~TEditCompte() override;

    QString WhereQueryCompte;
    // 0: the dossier's length, with trailing zeros unless the dossier has none.
    void SetLongueurCompte(int Valeur) override;
    bool RechercheInc() const { return FRechercheInc; }
    void SetRechercheInc(bool Valeur);
    bool CptExistant() const { return FCptExistant; }
    void SetCptExistant(bool Valeur);
    bool AffListeDeroulante() const { return FAffListeDeroulante; }
    void SetAffListeDeroulante(bool Valeur);
    bool AffCptInterdit() const { return FAffCptInterdit; }
    void SetAffCptInterdit(bool Valeur);
    void SetRechercheParLib(bool Valeur);
    bool ValideParToucheEntree() const { return FValideParToucheEntree; }
    // When set, the filter of every search.
    TFilterRecordEvent OnFilterRecordQueryCompte;
    // The account card ControlerCompte creates a missing account in.
    TOuvrirFicheCompte FicheCompte;

    void DemarrerTimer(const QString& Racine, int SS, bool CompleterCompte);
    // What the search timer does when it fires; public so that a test need not wait for it.
    void ExecuterRecherchePendante();
    bool NumeroCorrect() const { return NumeroCompteCorrect(text()); }
    void AjouterZerosTerminaux();
    // Runs the search of Racine, fills the list and returns its first code (empty when none).
    QString ChargerListe(const QString& Racine);
    // Takes the selected entry of a visible list for a label search or a lone "C" or "F".
    void Valider();
    bool RechAutoCpt() const;
    bool VerificationSecurite();
    bool ControlerCompte(TZUBTable& TableCompte, const QString& CodeJournal, bool Focaliser, bool AvecFiche,
                         QWidget* FicheCentrage, TDateTime DateEcriture);
    // The drop-down list, null until the first search.
    QTreeWidget* Liste() const { return FListe; }
    // The number of searches sent to the database.
    int NbRecherches() const { return FNbRecherches; }

signals:
    // The focus left the edit and its text passed the exit checks (a refused text keeps the focus).
    void Sortie();

protected:
    void keyPressEvent(QKeyEvent* Evenement) override;
    void focusInEvent(QFocusEvent* Evenement) override;
    void focusOutEvent(QFocusEvent* Evenement) override;
    void resizeEvent(QResizeEvent* Evenement) override;
    void moveEvent(QMoveEvent* Evenement) override;

private:
    bool ToucheNavigation(QKeyEvent* Evenement);
    void ToucheCaractere(QKeyEvent* Evenement);
    void Completer(int SS);
    void CreerListe();
    void PlacerListe();
    void MontrerListe();
    void CacherListe();
    int EntreeSelectionnee() const;
    void MontrerEntree(int Index);
    void ChoisirEntree(QTreeWidgetItem* Entree);
    void ArreterTimer();
    bool ListeVide() const;
    bool ListeVisible() const;
    TSaisieCompte Saisie() const;

    // Owned by the window; the edit deletes it first when it goes.
    QPointer<QTreeWidget> FListe;
    bool FRechercheInc = true;
    bool FCptExistant = false;
    bool Zeros = false;
    bool TableCompteVide = false;
    bool FAffListeDeroulante = false;
    bool FValideParToucheEntree = false;
    bool FAffCptInterdit = true;
    QString TimerRacine;
    int TimerSS = 0;
    bool TimerCC = false;
    QTimer TimerRecherche;
    QString RacinePrecedente;
    int FNbRecherches = 0;
};
