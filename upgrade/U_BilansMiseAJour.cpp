#include "U_BilansMiseAJour.h"

namespace {

// The innermost scope of each thread: an upgrade runs on the thread that opens its database.
thread_local TRetenueBilansMiseAJour* RetenueEnCours = nullptr;

} // namespace

TRetenueBilansMiseAJour::TRetenueBilansMiseAJour(QStringList& Lignes) : FLignes(Lignes), FPrecedente(RetenueEnCours)
{
    RetenueEnCours = this;
}

TRetenueBilansMiseAJour::~TRetenueBilansMiseAJour()
{
    RetenueEnCours = FPrecedente;
}

void RetenirBilanMiseAJour(const QString& Ligne)
{
    if (RetenueEnCours)
        RetenueEnCours->FLignes << Ligne;
}
