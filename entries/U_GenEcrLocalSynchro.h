#pragma once
// The bulk synchronisation of entries built in memory: one run writes the entries, their lines and
// their balance movements to the dossier database on a thread and a connection of its own, and
// the caller polls its progress.
//
// Rows inserted by a run carry their temporary code and the run's identifier (a random non-zero
// 32-bit number, unique enough across workstations, unlike a thread id) in the *_CODE_TEMP and
// *_THREADID columns until the run ends, so that concurrent runs on one dossier read back only
// their own rows. Each step is its own transaction block, so the main thread's writes are never
// held up for the whole run; a failure undoes what the run wrote by deleting the rows carrying its
// identifier, and the balances and marker reset share one block, so neither is ever half applied.

#include "U_GenEcr.h"

#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TZUBDataBase;

// A queued balance movement, applied by the synchronisation.
struct TInfoBalance {
    QString CPT_CODE;
    Currency Debit;
    Currency Credit;
    TDateTime DateMouvement;
};

// An entry validated in memory, with its lines under temporary codes.
struct TEcritureLocale {
    TEcriture Entete;
    QList<TLigneEcriture> Lignes;
};

enum TEtatSynchro { ttesEnAttente, ttesEnCours, ttesTermine, ttesErreur };

struct TAvancementSynchro {
    TEtatSynchro Etat = ttesEnAttente;
    QString Libelle;
    int Avancement = 0;
    int Max = 0;
    QString MessageErreur;   // the failure's message when Etat is ttesErreur
};

// Opens, on the calling thread, a connection of its own to the dossier database under the name given.
using TOuvrirBaseSynchro = std::function<std::unique_ptr<TZUBDataBase>(const QString& Nom)>;

class TSynchroniserEcritureLocale {
public:
    TSynchroniserEcritureLocale(QList<TEcritureLocale> Ecritures, QList<TInfoBalance> Balances,
                                TOuvrirBaseSynchro OuvrirBase);
    // Waits for the thread.
    ~TSynchroniserEcritureLocale();
    TSynchroniserEcritureLocale(const TSynchroniserEcritureLocale&) = delete;
    TSynchroniserEcritureLocale& operator=(const TSynchroniserEcritureLocale&) = delete;

    void Lancer();
    void Attendre();
    TAvancementSynchro Avancement() const;
    // Real entry codes by temporary code; complete once the state is ttesTermine.
    QMap<int, int> CodesEcritures() const;
    quint32 IdentifiantRun() const { return FRun; }

    // Read-back attempts before a step fails for want of its rows.
    static constexpr int TentativesRelecture = 50;

private:
    void Executer();
    void Etape(const QString& Libelle);
    void EcrireEcritures(TZUBDataBase& Base);
    void EcrireLignes(TZUBDataBase& Base);
    void RelireCodes(TZUBDataBase& Base);
    void AppliquerBalancesEtLibererMarqueurs(TZUBDataBase& Base);
    void Compenser(TZUBDataBase& Base);

    QList<TEcritureLocale> FEcritures;
    QList<TInfoBalance> FBalances;
    TOuvrirBaseSynchro FOuvrirBase;
    quint32 FRun;
    QMap<int, int> FCodes;
    mutable std::mutex FVerrou;
    TAvancementSynchro FAvancement;
    std::thread FThread;
};

// A random non-zero 32-bit run identifier (stored in the INTEGER columns as its signed pattern).
quint32 NouvelIdentifiantRun();
