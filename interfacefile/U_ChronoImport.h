#pragma once
// Where an import run spends its time, phase by phase: the splitting of the entries file, the
// opening and closing of the dossiers, then for each interface file its first pass, its entries
// and its end pass (within which the wait for the bulk synchronisation and the balance rebuild
// are also told apart), and before any run the program's opening of the firm. The run adds each
// phase's duration as it goes and reads nothing back, so what it does never depends on it. The
// program writes the totals to the file named by MELIX_CHRONO_IMPORT, which the benchmarks read.

#include <QString>

#include <array>
#include <chrono>

enum class TPhaseImport {
    Decoupage,
    Ouverture,
    PremierePasse,
    Ecritures,
    FinFichier,
    Synchronisation,
    Balance,
    Cabinet,
    // The entries a dossier already holds told apart from the others, and the identities kept.
    EcrituresImportees
};

class TChronoImport {
public:
    static constexpr int NbPhases = 9;

    void Ajouter(TPhaseImport Phase, std::chrono::steady_clock::duration Duree);
    double Secondes(TPhaseImport Phase) const;
    // The key of a phase in the written file ("decoupage" ...).
    static const char* Nom(TPhaseImport Phase);
    // One line "<key> <seconds>" per phase; false when the file cannot be written.
    bool Ecrire(const QString& Fichier) const;

private:
    std::array<std::chrono::steady_clock::duration, NbPhases> FDurees{};
};

// Adds the time of its own life to a phase; does nothing without a chronometer.
class TMesurePhase {
public:
    TMesurePhase(TChronoImport* Chrono, TPhaseImport Phase);
    ~TMesurePhase();
    TMesurePhase(const TMesurePhase&) = delete;
    TMesurePhase& operator=(const TMesurePhase&) = delete;

private:
    TChronoImport* FChrono;
    TPhaseImport FPhase;
    std::chrono::steady_clock::time_point FDebut;
};
