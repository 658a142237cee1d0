#pragma once
// What a connection does while another program holds its file (a transaction of that program's
// own): it tries again every few milliseconds. The observer installed on the thread, when there is
// one, is asked at each try whether to go on (it may keep the windows alive and hear a cancel
// meanwhile, and say nothing of a short write of a colleague); otherwise the wait ends after 10 s. A statement whose wait was given up fails
// as held by another program: in the observer's words when it gave one, else in French with the
// file's name (JetErreur), never in SQLite's.

#include <QString>

#include <functional>

struct TDecisionAttenteFichier {
    enum TChoix {
        // The wait goes on by the connection's own rule (10 s): the observer does not watch that file.
        Defaut,
        Continuer,
        Abandonner,
    };
    TChoix Choix = Defaut;
    // With Abandonner: why, told as the statement's failure (empty: the default wording).
    QString Raison;
};

// Chemin: the file held; Millisecondes: how long the statement has waited so far.
using TObservateurAttenteFichier = std::function<TDecisionAttenteFichier(const QString& Chemin, qint64 Millisecondes)>;

// Puts Observateur in force on the calling thread while it lives; the previous one comes back after.
class TObservationAttenteFichier {
public:
    explicit TObservationAttenteFichier(TObservateurAttenteFichier Observateur);
    ~TObservationAttenteFichier();
    TObservationAttenteFichier(const TObservationAttenteFichier&) = delete;
    TObservationAttenteFichier& operator=(const TObservationAttenteFichier&) = delete;

private:
    TObservateurAttenteFichier FPrecedent;
};

// The connection's decision after Millisecondes of waiting on Chemin: true to try again (after a
// pause taken here), false to give up. The observer is not asked again from inside its own call
// (a statement run while it keeps the windows alive waits by the connection's own rule).
bool ContinuerAttenteFichier(const QString& Chemin, qint64 Millisecondes);
// The reason the observer gave for the last wait given up on this thread, taken (empty: none).
QString PrendreRaisonAbandonAttente();
