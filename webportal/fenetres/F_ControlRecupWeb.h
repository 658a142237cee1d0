#pragma once
// "Contrôle de l'intégration Webvane": the totals per account of the dossier beside those of its
// web copy after an integration, the gaps framed, the debit/credit masses on demand, the totals
// block, and the printout of the accounts with a gap (E_ControlRecupWeb).

#include "U_ControleIntegrationWeb.h"
#include "U_FicheMacro.h"

class QCheckBox;
class QLabel;
class QTableWidget;
class TXPBitBtn;

class TFormControlRecupWeb : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormControlRecupWeb(QWidget* Parent = nullptr);

    // Shows the comparison: rows, totals, message and publication mode.
    void Remplir(const TControleIntegrationWeb& Controle);
    // Prints the accounts with a gap into the PDF file Chemin; true when written.
    bool Editer(const QString& Chemin);

    QLabel* LabelMessage = nullptr;
    QLabel* LabelConseil = nullptr;
    QLabel* LabelModePublication = nullptr;
    QTableWidget* DBGridCtrl = nullptr;
    QCheckBox* CheckBoxMasses = nullptr;
    QCheckBox* CheckBoxEcarts = nullptr;
    QLabel* Totaux[3][3] = {};
    TXPBitBtn* BitBtnEdition = nullptr;
    TXPBitBtn* BitBtnFermer = nullptr;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void AfficherLignes();
    void AfficherMasses();
    void AjusterLibelle();

    TControleIntegrationWeb FControle;
};

// The printout of the accounts with a gap, A4 portrait, into a PDF file.
bool ImprimerControleIntegrationWeb(const TControleIntegrationWeb& Controle, const QString& Chemin);
