#pragma once
// The windows the interface import reaches through its seams, on Qt Widgets: the analytic-levels
// dialog "Paramétrage de l'analytique", the double progress window of the end pass, the
// integration-error list of an import without report list, and the client platform's progress
// dashboard test. The program installs them at start; unattended runs keep the headless defaults,
// which never wait for a person.

#include "U_DoubleBarreProgression.h"
#include "U_FicheMacro.h"
#include "U_IntMelixCompta.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class TFormParamIntAna;
class TXPBitBtn;

class TFenetreParamIntAna : public TFicheMacro {
    Q_OBJECT
public:
    explicit TFenetreParamIntAna(TFormParamIntAna& Fiche, QWidget* Parent = nullptr);

    QGroupBox* GroupBoxNiveau;
    QLineEdit* EditDebN1;
    QLineEdit* EditLgN1;
    QLineEdit* EditDebN2;
    QLineEdit* EditLgN2;
    QLineEdit* EditDebN3;
    QLineEdit* EditLgN3;
    QCheckBox* CheckBoxAdapterGeneAna;
    QGroupBox* GroupBoxCP;
    QCheckBox* CheckBoxCharges;
    QCheckBox* CheckBoxProduits;
    QCheckBox* CheckBoxBilan;
    TXPBitBtn* BitBtnOk;

    // Hands the controls to the form and closes with OK when it validates.
    void BitBtnOkClick();

public slots:
    // Without a cancel button, Escape does not close the dialog.
    void reject() override {}

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    QLineEdit* Zone(const QString& Nom);
    TFormParamIntAna& FFiche;
};

// Shows the dialog modally; true when it closed with OK, the form then holding the values.
bool AfficherFenetreParamIntAna(TFormParamIntAna& Fiche);

// The end pass's double progress window over TDoubleBarreProgression.
class TProgressionGenerationFenetre : public IProgressionGeneration {
public:
    void SetTitre(const QString& Valeur) override { FBarres.SetTitre(Valeur); }
    void SetIntituleHaut(const QString& Valeur) override { FBarres.SetIntituleHaut(Valeur); }
    void SetIntituleBas(const QString& Valeur) override { FBarres.SetIntituleBas(Valeur); }
    void SetMaxBarreHaut(int Valeur) override { FBarres.SetMaxBarreHaut(Valeur); }
    void SetMaxBarreBas(int Valeur) override { FBarres.SetMaxBarreBas(Valeur); }
    void SetPositionBarreHaut(int Valeur) override { FBarres.SetPositionBarreHaut(Valeur); }
    void SetPositionBarreBas(int Valeur) override { FBarres.SetPositionBarreBas(Valeur); }
    void SetVisible(bool Valeur) override { FBarres.SetVisible(Valeur); }
    // Waits while the window's messages are handled, so that it stays drawn.
    void Patienter(int Millisecondes) override;
    // The window reports the failure once as it closes; its message is returned too.
    QString Executer(const std::function<void()>& Traitement) override;

    TFormDoubleBarreProgression* Form() const { return FBarres.Form(); }

private:
    TDoubleBarreProgression FBarres;
};

// Shows the lines in an integration-error list titled Titre, modally.
void AfficherListeErreursFenetre(const QString& Titre, const QStringList& Lignes);

// Installs them, with the accounting windows the entry generators open (the analytic breakdown
// form) and the platform error window, unless the run is without windows (no display, or /AUTO: InterfaceSansEcranRequise);
// true when installed.
bool InstallerFenetresImportQt(bool SansEcran);
