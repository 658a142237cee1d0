#pragma once
// A counted loop in a modal progress window: the window counts from 1 to
// ValeurMaxi and calls the step handler at each count, with an optional
// Annuler button. The loop stops when the value reaches or passes the
// maximum, when the user cancels, or when a step fails (its message is shown
// and Executer returns normally).

#include <QDialog>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QProgressBar;
class TXPBitBtn;
class TFeuilleProgression;

class TFormProgression : public QDialog {
    Q_OBJECT
public:
    explicit TFormProgression(QWidget* Parent = nullptr);

    QFrame* PanelProgression;
    QLabel* LabelInfos;
    QProgressBar* AdvProgressBar;
    QFrame* PanelAnnuler;
    TXPBitBtn* BitBtnAnnuler;

    // Run once the window is shown.
    std::function<void()> SurActivation;

protected:
    void showEvent(QShowEvent* Evenement) override;
    void reject() override;
};

class TFeuilleProgression {
public:
    TFeuilleProgression() = default;
    TFeuilleProgression(const TFeuilleProgression&) = delete;
    TFeuilleProgression& operator=(const TFeuilleProgression&) = delete;

    // Runs the loop in the window; returns normally in every case.
    void Executer();
    // Repaints the window when it exists.
    void Rafraichir();

    const QString& Titre() const { return FTitre; }
    void SetTitre(const QString& Valeur);
    const QString& Texte() const { return FTexte; }
    void SetTexte(const QString& Valeur);
    bool BoutonAnnuler() const { return FBoutonAnnuler; }
    void SetBoutonAnnuler(bool Valeur);
    int ValeurMaxi() const { return FValeurMaxi; }
    // Also sets Valeur back to 0.
    void SetValeurMaxi(int Valeur);
    int Valeur() const { return FValeur; }
    void SetValeur(int Valeur);
    // The user pressed Annuler during the last Executer.
    bool Annuler() const { return FAnnuler; }

    std::function<void(TFeuilleProgression* Sender)> SurIncrementationValeur;

    // The window while Executer shows it; null otherwise.
    TFormProgression* Form() const { return FForm; }

private:
    void Boucle();

    QString FTitre = QStringLiteral("Patientez...");
    QString FTexte;
    bool FBoutonAnnuler = false;
    int FValeurMaxi = 0;
    int FValeur = 0;
    bool FAnnuler = false;
    bool FEnCours = false;
    TFormProgression* FForm = nullptr;
};
