/*
 * Keeps the user's presence row fresh from a background thread that repeats a fixed list of SQL
 * statements on a connection of its own. Demarrer builds the worker suited to the dossier's engine
 * and Courant holds it; destroying the worker is what stops the thread. Flags and counters are
 * shared under one mutex, and one condition variable both wakes the thread and announces its
 * attempts. The SQL runs outside the mutex, so a slow write does not hold up a caller reading the
 * counters.
 */
#include "U_PresenceDossier.h"

#include "CheminWindows.h"
#include "Exceptions.h"
#include "JetConnexion.h"
#include "U_ConnexionUtilisateur.h"
#include "U_ZUBBdd.h"
#include "U_ZUBDAL.h"
#include "U_ZUBQuery.h"
#include "U_ZUBDAL_TypeMoteur.h"
#include "U_ZUBDataBase.h"
#include "U_ZUBLog.h"
#include "U_ZUBMoteurMySQL.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

class TRafraichissement {
public:
    // Jet file: the thread opens its own connection on Fichier.
    TRafraichissement(const QString& Fichier, QStringList Instructions)
        : FFichier(Fichier), FInstructions(std::move(Instructions))
    {
        // Started in the constructor body, once the members are initialised, because Boucle reads
        // them from the other thread at once.
        FFil = std::thread([this] { Boucle(); });
    }
    // MySQL: the thread uses Base alone until it stops.
    TRafraichissement(std::unique_ptr<TZUBDataBase> Base, QStringList Instructions)
        : FBase(std::move(Base)), FInstructions(std::move(Instructions))
    {
        FFil = std::thread([this] { Boucle(); });
    }
    // The flag is set under the mutex so that the thread cannot miss it between testing the
    // condition and going to sleep. The join lets a heartbeat under way finish, so this can last
    // as long as its SQL; FBase is closed after it, when the thread no longer uses the connection.
    ~TRafraichissement()
    {
        {
            std::lock_guard<std::mutex> verrou(FVerrou);
            FArret = true;
        }
        FCondition.notify_all();
        FFil.join();
        if (FBase) FBase->Close();
    }

    void Reveiller()
    {
        {
            std::lock_guard<std::mutex> verrou(FVerrou);
            FReveil = true;
        }
        FCondition.notify_all();
    }
    int NombreSignaux()
    {
        std::lock_guard<std::mutex> verrou(FVerrou);
        return FSignaux;
    }
    // Counts attempts since the start, failed ones included, so a failing database does not hold
    // the caller for good. After 2 attempts, Nombre = 2 returns at once and Nombre = 3 waits for
    // the next one.
    bool AttendreEssais(int Nombre)
    {
        std::unique_lock<std::mutex> verrou(FVerrou);
        FCondition.wait(verrou, [&] { return FEssais >= Nombre || FArret; });
        return FEssais >= Nombre;
    }

private:
    void Boucle()
    {
        JetConnexion jet;
        if (!FFichier.isEmpty() && !jet.Ouvrir(FFichier))
            ZUBLog::Ecrire(QStringLiteral("TPresenceDossier"), jet.DerniereErreur());
        std::unique_lock<std::mutex> verrou(FVerrou);
        while (!FArret) {
            // The wait comes before the send: with 30 seconds, the first heartbeat leaves about 30
            // seconds after the start unless Reveiller asks sooner. The predicate ignores
            // notifications meant for AttendreEssais, which share this condition.
            FCondition.wait_for(verrou, std::chrono::seconds(TPresenceDossier::IntervalleSecondes),
                                [&] { return FArret || FReveil; });
            if (FArret) break;
            // Cleared before the send, so a request arriving during it raises the flag again and
            // brings another heartbeat straight after.
            FReveil = false;
            verrou.unlock();
            const bool envoye = Envoyer(jet);
            verrou.lock();
            ++FEssais;
            if (envoye) ++FSignaux;
            FCondition.notify_all();
        }
    }

    // Stops at the first statement that fails; the next heartbeat starts the list again from the
    // top. Exception is caught here because one leaving a thread function would end the program.
    bool Envoyer(JetConnexion& Jet)
    {
        try {
            for (const QString& instruction : FInstructions) {
                if (FBase) {
                    ZUBBdd::CreerRequete(*FBase, instruction, false)->ExecSQL();
                } else if (Jet.Executer(instruction) < 0) {
                    ZUBLog::Ecrire(QStringLiteral("TPresenceDossier"), Jet.DerniereErreur());
                    return false;
                }
            }
            return true;
        } catch (const Exception& e) {
            ZUBLog::Ecrire(QStringLiteral("TPresenceDossier"), e.ClassName() + QStringLiteral(" | ") + e.Message());
        }
        return false;
    }

    // Left empty by the MySQL constructor, which is how Boucle knows there is no Jet file to open.
    const QString FFichier;
    std::unique_ptr<TZUBDataBase> FBase;
    const QStringList FInstructions;
    std::mutex FVerrou;
    std::condition_variable FCondition;
    bool FArret = false;
    bool FReveil = false;
    int FSignaux = 0;
    int FEssais = 0;
    std::thread FFil;
};

std::unique_ptr<TRafraichissement>& Courant()
{
    static std::unique_ptr<TRafraichissement> courant;
    return courant;
}

// Call it for a MySQL dossier only: the reference casts throw std::bad_cast on another engine.
std::unique_ptr<TZUBDataBase> BaseMySQL(TZUBDataBase& Dossier)
{
    auto base = std::make_unique<TZUBDataBase>(QStringLiteral("DB_PRESENCE_DOSSIER"));
    base->SetDatabaseName(QStringLiteral("DB_PRESENCE_DOSSIER"));
    base->SetRepertoireStructure(Dossier.RepertoireStructure());
    base->SetNomFichierStruct(Dossier.NomFichierStruct());
    base->CreerMoteur(TTypeMoteurZUB::MySQL);
    // The session of its own reaches the same server and schema with the same account.
    const auto& dossier = dynamic_cast<const TZUBMoteurMySQL&>(*Dossier.Moteur());
    TConfigurationMoteur configuration;
    configuration.Host = dossier.Host();
    configuration.Port = dossier.Port();
    configuration.NomUtilisateur = dossier.NomUtilisateur();
    configuration.MotDePasse = dossier.MotDePasse();
    configuration.NomBaseDeDonnees = dossier.NomBaseDeDonnees();
    base->Moteur()->Configurer(configuration);
    // With its connection object made before Open, Open does not log in: the first heartbeat
    // does, in the thread, and a dossier closed within the interval (each dossier of an
    // unattended import of a small file) costs the server no login for it.
    dynamic_cast<TZUBMoteurMySQL&>(*base->Moteur()).MySQLDataBase();
    base->Open();
    return base;
}

} // namespace

void TPresenceDossier::Demarrer(TZUBDataBase& Dossier, const QString& NomConnexion, const QString& Collaborateur)
{
    // The old thread is joined before anything else, so two refreshes never overlap, and none is
    // left running when the new dossier has no suitable engine.
    Arreter();
    TZUBDAL* moteur = Dossier.Moteur();
    if (!moteur) return;
    switch (TypeMoteurDe(*moteur)) {
    case TTypeMoteurZUB::Jet:
        Courant() = std::make_unique<TRafraichissement>(
            CheminWindows::VersLocal(moteur->Configuration().Source),
            TConnexionDossier::InstructionsMAJConnexion(false, NomConnexion, Collaborateur));
        break;
    case TTypeMoteurZUB::MySQL:
        Courant() = std::make_unique<TRafraichissement>(
            BaseMySQL(Dossier), TConnexionDossier::InstructionsMAJConnexion(true, NomConnexion, Collaborateur));
        break;
    default:
        ZUBLog::Ecrire(QStringLiteral("TPresenceDossier"),
                       QStringLiteral("Pas de rafraîchissement de présence sur le moteur %1").arg(moteur->NomMoteur()));
        break;
    }
}

void TPresenceDossier::Arreter()
{
    Courant().reset();
}

bool TPresenceDossier::Active()
{
    return Courant() != nullptr;
}

int TPresenceDossier::NombreSignaux()
{
    return Courant() ? Courant()->NombreSignaux() : 0;
}

void TPresenceDossier::Reveiller()
{
    if (Courant()) Courant()->Reveiller();
}

bool TPresenceDossier::AttendreSignaux(int Nombre)
{
    return Courant() && Courant()->AttendreEssais(Nombre);
}
