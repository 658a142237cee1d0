#pragma once
// "Génération de document": where a previewed document goes (printer, PDF file, e-mail,
// document management) with its name, PDF path and password. The last choices are remembered in
// the registry under CheminEtats (the suite's root key when empty); nothing is read, written or
// checked on disk while a macro script runs. Without a printer the window still opens, printing
// disabled.

#include "U_ChoixUtilImpression.h"
#include "U_FicheMacro.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QRadioButton;
class TXPBitBtn;

class TFormChoixImpression : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFormChoixImpression(QPrinter& Printer, QWidget* Parent = nullptr);

    QString MotDePasse;
    QString CheminEtats;
    TChoixUtilImpression ChoixUtilImpression() const { return FChoix; }
    QString NomDocument() const;
    void SetNomDocument(const QString& Nom);
    void SetEmailDossier(const QString& Email);
    bool Certifier() const;
    QString CheminNomDuPDF() const;
    bool OuvrirPDF() const;
    // Enables or disables the document-management choices.
    void ActiverGed(bool Actif);

    // Resets the choices, reads the remembered ones and lists the printers (done when shown).
    void Preparer();
    // "Générer": true when the choices are valid (and remembered); the warnings otherwise.
    bool Generer();

    QLineEdit* EditNomDoc;
    QCheckBox* CheckBoxImprimer;
    QComboBox* ComboBoxListPrinters;
    TXPBitBtn* XPBitBtnImprimantes;
    QLabel* ContexteImprimante;
    QCheckBox* CheckBoxPdf;
    QLineEdit* EditCheminNomPDF;
    TXPBitBtn* XPBitBtnCheminPDF;
    QCheckBox* CheckBoxOuvrirPDF;
    QCheckBox* CheckBoxGed;
    QRadioButton* RadioButtonGedAuto;
    QRadioButton* RadioButtonGedManuel;
    QCheckBox* CheckBoxMail;
    QLabel* LabelMail;
    QCheckBox* CheckBoxCertifier;
    QLineEdit* EditMDP;
    TXPBitBtn* XPBitBtnGenerer;
    TXPBitBtn* XPBitBtnAnnuler;

protected:
    void PremiereApparition() override;

private:
    void ConstruireControles();
    void SuivreCasePDF();
    void SurNomModifie(const QString& Nom);
    void SurCheminModifie(const QString& Chemin);
    void ChoisirFichier();
    void ConfigurerImprimante();
    void ListerImprimantes();
    void LireRegistre();
    void EcrireRegistre();
    bool VerifierPDF();

    QPrinter& FPrinter;
    TChoixUtilImpression FChoix;
    bool FSynchro = false;
};
