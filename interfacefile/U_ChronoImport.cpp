/*
 * Sums steady-clock durations in one slot per phase and writes the totals as text; a TMesurePhase
 * reads the clock when built and adds the elapsed time when destroyed, so a phase entered several
 * times accumulates.
 */
#include "U_ChronoImport.h"

#include <QFile>
#include <QTextStream>

void TChronoImport::Ajouter(TPhaseImport Phase, std::chrono::steady_clock::duration Duree)
{
    FDurees[static_cast<std::size_t>(Phase)] += Duree;
}

double TChronoImport::Secondes(TPhaseImport Phase) const
{
    return std::chrono::duration<double>(FDurees[static_cast<std::size_t>(Phase)]).count();
}

const char* TChronoImport::Nom(TPhaseImport Phase)
{
    // Indexed by the enum's value, so the order must follow TPhaseImport; a phase added there
    // needs its name here and a larger NbPhases.
    static constexpr const char* Noms[NbPhases] = {"decoupage",  "ouverture",       "premiere_passe", "ecritures",
                                                   "fin_fichier", "synchronisation", "balance",        "cabinet",
                                                   "ecritures_importees"};
    return Noms[static_cast<std::size_t>(Phase)];
}

bool TChronoImport::Ecrire(const QString& Fichier) const
{
    QFile fichier(Fichier);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream flux(&fichier);
    for (int i = 0; i < NbPhases; ++i)
        flux << Nom(TPhaseImport(i)) << ' ' << QString::number(Secondes(TPhaseImport(i)), 'f', 6) << '\n';
    // The stream buffers: without this flush, a failed write could go unseen by the test below.
    flux.flush();
    return flux.status() == QTextStream::Ok && fichier.error() == QFileDevice::NoError;
}

TMesurePhase::TMesurePhase(TChronoImport* Chrono, TPhaseImport Phase)
    : FChrono(Chrono), FPhase(Phase), FDebut(Chrono ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point())
{
}

TMesurePhase::~TMesurePhase()
{
    if (FChrono)
        FChrono->Ajouter(FPhase, std::chrono::steady_clock::now() - FDebut);
}
