#pragma once
// The progress window of the integration of portal data: entries, lettering and bank
// reconciliation bars; the treatment runs once the window is shown, and the window closes itself
// when it returns, an error included (shown, then the integration goes on).

#include "U_FicheMacro.h"
#include "U_IntegrationDonneesWeb.h"

class QLabel;
class QProgressBar;

class TFormProgressionRecupEcrWeb : public TFicheMacro, public IProgressionIntegrationWeb {
    Q_OBJECT
public:
    explicit TFormProgressionRecupEcrWeb(QWidget* Parent = nullptr);

    void SetPositionBarreEcritures(int Valeur) override;
    void SetMaxBarreEcritures(int Valeur) override;
    void SetPositionBarreLet(int Valeur) override;
    void SetMaxBarreLet(int Valeur) override;
    void SetPositionBarreRapp(int Valeur) override;
    void SetMaxBarreRapp(int Valeur) override;
    void SetIntituleLettrage(const QString& Valeur) override;
    void SetIntituleRapp(const QString& Valeur) override;
    int PositionBarreEcritures() const override;
    int PositionBarreLet() const override;
    int PositionBarreRapp() const override;
    bool Executer(const std::function<void()>& Traitement) override;

    QLabel* LabelEcritures = nullptr;
    QProgressBar* AdvProgressBarEcritures = nullptr;
    QLabel* LabelSynchroLettrage = nullptr;
    QProgressBar* AdvProgressBarLettrage = nullptr;
    QLabel* LabelSynchroRapp = nullptr;
    QProgressBar* AdvProgressBarRapp = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;

private:
    // Every change repaints at once: the treatment runs inside the window's own activation.
    void Rafraichir();

    std::function<void()> FTraitement;
    bool FReussi = false;
};

// The integration's windows as the program with windows installs them: the review, the progress
// window and the control of totals; and the company list the document store asks through.
void InstallerFenetresIntegrationWeb();
