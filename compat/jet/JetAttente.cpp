#include "JetAttente.h"

#include <sqlite3.h>

#include <utility>

namespace {

// The whole wait of one statement when nobody watches.
constexpr qint64 AttenteDefautMs = 10000;
constexpr int PauseMs = 25;

thread_local TObservateurAttenteFichier Observateur;
thread_local bool DansObservateur = false;
thread_local QString RaisonAbandon;

} // namespace

TObservationAttenteFichier::TObservationAttenteFichier(TObservateurAttenteFichier Nouveau)
    : FPrecedent(std::exchange(Observateur, std::move(Nouveau)))
{
}

TObservationAttenteFichier::~TObservationAttenteFichier()
{
    Observateur = std::move(FPrecedent);
}

bool ContinuerAttenteFichier(const QString& Chemin, qint64 Millisecondes)
{
    TDecisionAttenteFichier decision;
    if (Observateur && !DansObservateur) {
        DansObservateur = true;
        try {
            decision = Observateur(Chemin, Millisecondes);
        } catch (...) {
            // Nothing may cross SQLite's C frames: the wait is given up and the statement fails.
            decision = {TDecisionAttenteFichier::Abandonner, QString()};
        }
        DansObservateur = false;
    }
    if (decision.Choix == TDecisionAttenteFichier::Abandonner) {
        RaisonAbandon = decision.Raison;
        return false;
    }
    if (decision.Choix == TDecisionAttenteFichier::Defaut && Millisecondes >= AttenteDefautMs) {
        // This timeout is not the given-up wait of an earlier statement: its reason goes.
        RaisonAbandon.clear();
        return false;
    }
    sqlite3_sleep(PauseMs);
    return true;
}

QString PrendreRaisonAbandonAttente()
{
    return std::exchange(RaisonAbandon, QString());
}
