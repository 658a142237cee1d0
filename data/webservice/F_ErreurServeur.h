#pragma once
// The connection-problem window of the web-service engine: after a failed post it tells the user
// that the connection has a problem, counts down 30 seconds before the next try, lets the user try
// again at once, or close the application after a confirmation. It counts the tries, which the
// engine reads to lengthen its time-outs and to give up after the maximum.
//
// The window's logic lives here without widgets; ShowModal hands it to the user interface in
// force, which shows it with a one-second timer (on a display), or lets the countdown run out
// (without a display), so that a retry always comes 30 seconds after the failure.

#include "FenetreCompteARebours.h"

#include <QString>

enum class TIssueErreurServeur { Reessayer, FermerApplication };

class TFormErreurServeur : public IFenetreCompteARebours {
public:
    static constexpr int DelaiSecondes = 30;

    TFormErreurServeur();

    int NbEssai() const { return FNbEssai; }
    int MaxEssais() const { return FMaxEssais; }
    void SetMaxEssais(int Valeur) { FMaxEssais = Valeur; }
    // Back to the first try; called after every post that ended, but one that never left (its
    // next post is a try of the same write).
    void Reinitialiser() { FNbEssai = 1; }

    // Shows the window modally and gives its outcome.
    TIssueErreurServeur ShowModal();

    // ---- the window's logic
    // On show: caption with the try count, 30 seconds left, countdown running.
    void Afficher();
    // One second of the countdown; true when it reached 0 and the retry was pressed by it.
    bool SecondeEcoulee() override;
    // Retry, by the button or the countdown: the next try, the window may close.
    void Reessayer() override;
    // Any other closing; true when the user confirmed closing the application. Unless a retry
    // allowed the closing, the countdown pauses during the confirmation and goes on after a No.
    bool DemandeFermeture() override;

    QString Caption() const override { return FCaption; }
    QString CaptionReessayer() const override;
    int TempsRestant() const { return FTempsRestant; }
    bool TimerActif() const { return FTimerActif; }
    QString TexteConseil() const override { return QStringLiteral("Patientez quelques secondes avant de réessayer."); }

private:
    QString FCaption = QStringLiteral("Problème de connexion");
    bool FTimerActif = false;
    bool AutoriserFermeture = false;
    int FNbEssai = 1;
    int FMaxEssais = 5;
    int FTempsRestant = DelaiSecondes;
};
