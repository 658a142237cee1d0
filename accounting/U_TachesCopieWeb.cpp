/*
 * Runs tasks on a web copy, on one worker thread or, when an entry's writes must keep their order,
 * on the caller's. Lancer fills FFile and starts the worker; Travailler empties it task by task
 * and Executer opens the connection when there is none. Devancer takes an entry's tasks back from
 * the queue. FVerrou guards FFile, FEnCours, FFin and FEchecs, while FOuvrier and FAcces are
 * handled by the calling thread only. Failures gather in FEchecs until AttendreTout hands them
 * over.
 */
#include "U_TachesCopieWeb.h"

#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"

#include <QRandomGenerator>

#include <exception>
#include <memory>
#include <system_error>

namespace {

QString NomConnexion()
{
    // The random number is written as eight hexadecimal digits padded with zeros: 255 gives
    // "000000ff".
    return QStringLiteral("DB_D_TACHE_VISTANE_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
}

} // namespace

TTachesCopieWeb::~TTachesCopieWeb()
{
    Arreter();
}

void TTachesCopieWeb::Lancer(const TZUBDataBase& Copie, const QString& Libelle,
                            std::function<void(TZUBDataBase&)> Travail, int EcrCode)
{
    TAccesCopieWeb acces;
    try {
        acces = AccesCopieWeb(Copie);
    } catch (const std::exception& e) {
        Echouer(Libelle, QString::fromUtf8(e.what()));
        return;
    }
    // Must come before the new task is queued: the former worker empties the queue before it ends
    // and would run this task on the wrong copy.
    if (FOuvrier.joinable() && FAcces != acces) Arreter();
    {
        std::lock_guard verrou(FVerrou);
        FFile.push_back({EcrCode, Libelle, std::move(Travail)});
    }
    FSignal.notify_one();
    if (FOuvrier.joinable()) return;
    FAcces = acces;
    try {
        FOuvrier = std::thread(&TTachesCopieWeb::Travailler, this, std::move(acces));
    } catch (const std::system_error& e) {
        // Without a worker the queued tasks never run: each is reported like a failed one, and
        // the caller (a validation whose copy already changed) goes on.
        FAcces.reset();
        // Taken out under the lock but reported after its release, because Echouer locks FVerrou
        // itself and the mutex is not recursive.
        std::deque<TTache> file;
        {
            std::lock_guard verrou(FVerrou);
            file.swap(FFile);
        }
        for (const TTache& tache : file)
            Echouer(tache.Libelle, QString::fromUtf8(e.what()));
    }
}

void TTachesCopieWeb::Devancer(int EcrCode, TZUBDataBase& Copie)
{
    // 0 is also the value of FEnCours between tasks, so the wait below would not end while the
    // worker is idle.
    if (EcrCode == 0) return;
    std::deque<TTache> devancees;
    {
        std::unique_lock verrou(FVerrou);
        // The lock is held from the end of this wait until the entry's tasks are removed, so the
        // worker cannot pick one in between.
        FTacheFinie.wait(verrou, [this, EcrCode] { return FEnCours != EcrCode; });
        for (auto t = FFile.begin(); t != FFile.end();) {
            if (t->EcrCode != EcrCode) {
                ++t;
                continue;
            }
            devancees.push_back(std::move(*t));
            t = FFile.erase(t);
        }
    }
    for (const TTache& tache : devancees)
        ExecuterIci(Copie, tache);
}

void TTachesCopieWeb::LancerIci(TZUBDataBase& Copie, const QString& Libelle, std::function<void(TZUBDataBase&)> Travail,
                                int EcrCode)
{
    Devancer(EcrCode, Copie);
    ExecuterIci(Copie, {EcrCode, Libelle, std::move(Travail)});
}

void TTachesCopieWeb::ExecuterIci(TZUBDataBase& Copie, const TTache& Tache)
{
    try {
        Tache.Travail(Copie);
    } catch (const std::exception& e) {
        Echouer(Tache.Libelle, QString::fromUtf8(e.what()));
    }
}

QStringList TTachesCopieWeb::AttendreTout()
{
    Arreter();
    std::lock_guard verrou(FVerrou);
    QStringList echecs;
    echecs.swap(FEchecs);
    return echecs;
}

void TTachesCopieWeb::Arreter()
{
    if (!FOuvrier.joinable()) return;
    {
        std::lock_guard verrou(FVerrou);
        FFin = true;
    }
    FSignal.notify_one();
    FOuvrier.join();
    FAcces.reset();
    std::lock_guard verrou(FVerrou);
    // Left true, it would make the next worker quit as soon as its queue is empty.
    FFin = false;
}

// The worker's loop: the tasks in their order until asked to end with an empty queue; the
// connection is freed here, on the thread that made it.
void TTachesCopieWeb::Travailler(TAccesCopieWeb Acces)
{
    std::unique_ptr<TZUBDataBase> base;
    for (;;) {
        TTache tache;
        {
            std::unique_lock verrou(FVerrou);
            FSignal.wait(verrou, [this] { return FFin || !FFile.empty(); });
            // Reached with an empty queue only when FFin is set, so the tasks still queued run
            // before the end.
            if (FFile.empty()) break;
            tache = std::move(FFile.front());
            FFile.pop_front();
            // Set under the same lock as the removal: Devancer sees the task either queued or
            // running.
            FEnCours = tache.EcrCode;
        }
        Executer(Acces, base, tache);
        {
            std::lock_guard verrou(FVerrou);
            FEnCours = 0;
        }
        FTacheFinie.notify_all();
    }
    try {
        base.reset();
    } catch (const std::exception& e) {
        Echouer(QStringLiteral("fermeture"), QString::fromUtf8(e.what()));
    }
}

void TTachesCopieWeb::Executer(const TAccesCopieWeb& Acces, std::unique_ptr<TZUBDataBase>& Base, const TTache& Tache)
{
    try {
        if (!Base) {
            Base = OuvrirCopieWebPrivee(Acces, NomConnexion());
            ++FConnexionsOuvertes;
        }
        Tache.Travail(*Base);
        return;
    } catch (const std::exception& e) {
        Echouer(Tache.Libelle, QString::fromUtf8(e.what()));
    }
    // The connection may be the cause: the next task starts on a new one.
    try {
        Base.reset();
    } catch (const std::exception& e) {
        Echouer(Tache.Libelle, QString::fromUtf8(e.what()));
    }
}

void TTachesCopieWeb::Echouer(const QString& Libelle, const QString& Message)
{
    const QString texte = QStringLiteral("Copie web, %1 : %2").arg(Libelle, Message);
    ZUBLog::Signaler(texte);
    std::lock_guard verrou(FVerrou);
    FEchecs << texte;
}
