#pragma once
// A window with two labelled progress bars and one treatment that drives
// them: the import shows it while it polls the bulk synchronisation of its
// entries. The treatment runs once from the window's activation, with the
// window as Sender; an exception it raises is reported once when the window
// closes, and Executer returns.

#include <QDialog>
#include <QString>

#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class TFormDoubleBarreProgression;

using TTraitementDoubleBarre = std::function<void(TFormDoubleBarreProgression* Sender)>;

class TFormDoubleBarreProgression : public QDialog {
    Q_OBJECT
public:
    explicit TFormDoubleBarreProgression(QWidget* Parent = nullptr);

    void SetTitre(const QString& Valeur);
    void SetIntituleHaut(const QString& Valeur);
    void SetIntituleBas(const QString& Valeur);
    void SetMaxBarreHaut(int Valeur);
    void SetMaxBarreBas(int Valeur);
    void SetPositionBarreHaut(int Valeur);
    void SetPositionBarreBas(int Valeur);
    void SetSurTraitement(TTraitementDoubleBarre Traitement);

    int MaxBarreHaut() const { return FMaxBarreHaut; }
    int PositionBarreHaut() const { return FPositionBarreHaut; }
    int MaxBarreBas() const { return FMaxBarreBas; }
    int PositionBarreBas() const { return FPositionBarreBas; }
    // The message of the failed treatment; empty when none.
    const QString& Erreur() const { return FErreur; }

    QGroupBox* GroupBoxProgession;
    QLabel* LabelHaut;
    QProgressBar* ProgressBarreHaut;
    QLabel* LabelBas;
    QProgressBar* ProgressBarreBas;

public slots:
    void done(int Resultat) override;

protected:
    void showEvent(QShowEvent* Evenement) override;
    void reject() override;

private:
    void Activer();
    void Rafraichir();

    QString FTitre, FIntituleHaut, FIntituleBas;
    int FMaxBarreHaut = 0, FMaxBarreBas = 0, FPositionBarreHaut = 0, FPositionBarreBas = 0;
    TTraitementDoubleBarre FSurTraitement;
    QString FErreur;
    bool FErreurSignalee = false;
    bool FEnCours = false;
};

class TDoubleBarreProgression {
public:
    TDoubleBarreProgression();
    ~TDoubleBarreProgression();
    TDoubleBarreProgression(const TDoubleBarreProgression&) = delete;
    TDoubleBarreProgression& operator=(const TDoubleBarreProgression&) = delete;

    // Shows the window modally with the treatment; returns when it closed.
    void Executer();

    void SetTitre(const QString& Valeur);
    void SetIntituleHaut(const QString& Valeur);
    void SetIntituleBas(const QString& Valeur);
    void SetMaxBarreHaut(int Valeur);
    void SetMaxBarreBas(int Valeur);
    void SetPositionBarreHaut(int Valeur);
    void SetPositionBarreBas(int Valeur);
    // Shows or hides the window without modality.
    void SetVisible(bool Valeur);

    TTraitementDoubleBarre SurTraitement;

    // The window, which lives as long as the component and keeps the values.
    TFormDoubleBarreProgression* Form() const { return FForm; }

private:
    TFormDoubleBarreProgression* FForm;
};
