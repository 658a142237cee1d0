#pragma once
// The windows of the firm opening on Qt Widgets: "Login" (the client's log-in to the web
// portal), "Choix cabinet et utilisateur" and "Choix cabinet". Each shows the fields of its form
// (F_AccesEntreprise.h, F_OuvrirCabinet.h), hands the person's input to the form's handlers and
// closes with the modal result the form sets. The windowed program installs them at start with
// InstallerFenetresEnvironnementQt; unattended runs keep the refusing default.

#include "U_FenetresEnvironnement.h"
#include "U_FicheMacro.h"

class QComboBox;
class QLineEdit;
class TFormAccesEntreprise;
class TFormOuvrirCabinet;
class TFormSelectionCabinet;
class TXPBitBtn;

class TFenetreAccesEntreprise : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFenetreAccesEntreprise(TFormAccesEntreprise& Fiche, QWidget* Parent = nullptr);

    QLineEdit* EditLogin;
    QLineEdit* EditMDP;
    TXPBitBtn* BitBtnOk;
    TXPBitBtn* BitBtnAnnuler;

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void Valider();
    TFormAccesEntreprise& FFiche;
};

class TFenetreOuvrirCabinet : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFenetreOuvrirCabinet(TFormOuvrirCabinet& Fiche, QWidget* Parent = nullptr);

    QComboBox* ComboBoxCabinet;
    QComboBox* ComboBoxCollaborateur;
    QLineEdit* EditMDP;
    TXPBitBtn* BitBtnOk;
    TXPBitBtn* BitBtnAnnuler;

private:
    void RemplirCollaborateurs();
    void Valider();
    TFormOuvrirCabinet& FFiche;
};

class TFenetreSelectionCabinet : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFenetreSelectionCabinet(TFormSelectionCabinet& Fiche, QWidget* Parent = nullptr);

    QComboBox* ComboBoxCabinet;
    TXPBitBtn* BitBtnOk;
    TXPBitBtn* BitBtnAnnuler;

private:
    TFormSelectionCabinet& FFiche;
};

class TFenetresEnvironnementQt : public IFenetresEnvironnement {
public:
    int Montrer(TFormAccesEntreprise& Fiche) override;
    int Montrer(TFormOuvrirCabinet& Fiche) override;
    int Montrer(TFormSelectionCabinet& Fiche) override;
    bool Montrer(TFormAProposDetailsConnexions& Fiche) override;
};

void InstallerFenetresEnvironnementQt();
