#pragma once
// The wait component under which every long treatment runs. On the main
// thread Executer shows the modal wait window of the process-wide user
// interface, which runs the treatment exactly once; a treatment that fails
// with anything but EAbort has its message shown as an error, and Executer
// then raises EAbort. Off the main thread the treatment is called directly
// (Sender null) and its exceptions reach the caller unchanged.

#include <QElapsedTimer>
#include <QString>

#include <functional>

class TAttente;
using TSurTraitement = std::function<void(TAttente* Sender)>;

class TAttente {
public:
    explicit TAttente(const QString& Name = QString());
    TAttente(const TAttente&) = delete;
    TAttente& operator=(const TAttente&) = delete;

    static QString ClassName() { return QStringLiteral("TAttente"); }

    void Executer();
    // Keeps the wait window alive during a treatment that changes no property;
    // every property setter calls it.
    void Rafraichir();
    // Rafraichir from a loop of many short steps (each line of a file): once every
    // IntervalleRafraichissement ms at most, so that the windows repaint and "Annuler" answers
    // without each step paying for the events handled.
    static constexpr int IntervalleRafraichissement = 100;
    void RafraichirParIntervalles();

    QString Name;
    TSurTraitement SurTraitement;

    const QString& Titre() const { return FTitre; }
    void SetTitre(const QString& Valeur);
    const QString& Texte() const { return FTexte; }
    void SetTexte(const QString& Valeur);
    int ValeurMax() const { return FValeurMax; }
    void SetValeurMax(int Valeur);
    int Position() const { return FPosition; }
    void SetPosition(int Valeur);
    // A line shown above the text (what the treatment works on); empty, none.
    const QString& Entete() const { return FEntete; }
    void SetEntete(const QString& Valeur);

    // The window offers "Annuler" while Annulable is set. A click asks the treatment to stop: it
    // reads AnnulationDemandee between its steps and ends where it stands cleanly. The request
    // is forgotten when Executer starts. A stop the system asked while a TArretSysteme guard
    // lives (ArretSysteme.h) is read the same way.
    bool Annulable() const { return FAnnulable; }
    void SetAnnulable(bool Valeur);
    bool AnnulationDemandee() const;
    void DemanderAnnulation();

    // Set by an owner whose window asks before it closes during the treatment: the wait window
    // then lets a request to close the program's other windows reach them. Without it the
    // request is ignored while the treatment runs, as under any modal window.
    bool FermetureTransmise = false;
    // The question a cancel asks first, "Annuler" or the window's own close button (what stops and
    // what will be redone); empty, the cancel is asked at once. "Oui" cancels.
    QString QuestionArret;

    // The wait window is shown (Executer is running on the main thread).
    bool EnCours() const { return FEnCours; }

private:
    QString FTitre = QStringLiteral("Patientez");
    QString FTexte = QStringLiteral("Traitement en cours...");
    int FValeurMax = 0;
    int FPosition = 0;
    QString FEntete;
    bool FAnnulable = false;
    bool FAnnulationDemandee = false;
    bool FEnCours = false;
    QElapsedTimer FDernierRafraichissement;
};
