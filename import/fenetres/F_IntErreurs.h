#pragma once
// The integration-error list: the list of controls and errors in which integrations show their
// report, the multi-dossier import its whole report. Its print button prints the lines as a text
// report, which may be filed in the document store.

#include "F_Erreurs.h"
#include "U_ImportMultiDossier.h"

class TFormIntErreurs : public TFormErreurs {
    Q_OBJECT
public:
    explicit TFormIntErreurs(QWidget* Parent = nullptr);
    // The list printed with the firm and the dossier (the managed text report); with the firm
    // alone when it holds a multi-dossier report.
    void BitBtnImprimerAvecGEDClick();
    // A multi-dossier report opens on its last lines: the run's closing line, which counts what
    // was done, is the one a user reads first.
    bool RapportMultiDossier = false;

protected:
    void showEvent(QShowEvent* Evenement) override;
};

// The report of a run into the window's list.
class TRapportFenetre : public IRapportImport {
public:
    explicit TRapportFenetre(TFormIntErreurs& Fenetre) : FFenetre(Fenetre) {}
    void Vider() override;
    void Ajouter(const QString& Ligne) override;

private:
    TFormIntErreurs& FFenetre;
};
