#include "U_ArretMemoire.h"

#include "CheminWindows.h"
#include "CodePage.h"
#include "TexteMontrable.h"

#include <QFile>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <exception>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Room enough for the messages and the shutdown that follow the stop.
constexpr std::size_t TailleReserve = 16u << 20;

struct TLignesPretes {
    QByteArray Log;       // the path of a log not made yet, as the system names it
    QByteArray LignesLog; // each line ending with CR LF
    QByteArray Erreur;
    void* Reserve = nullptr;
};

std::unique_ptr<TLignesPretes>& Pretes()
{
    static std::unique_ptr<TLignesPretes> pretes;
    return pretes;
}

// The log as it was opened and judged (a duplicate of its descriptor), -1 while none is.
std::atomic<int>& DescripteurLog()
{
    static std::atomic<int> descripteur{-1};
    return descripteur;
}

std::atomic<bool>& Ecrites()
{
    static std::atomic<bool> ecrites{false};
    return ecrites;
}

void EcrireTout(int Fd, const char* Octets, std::size_t Taille) noexcept
{
    while (Taille > 0) {
        const ssize_t ecrit = ::write(Fd, Octets, Taille);
        if (ecrit <= 0) return;
        Octets += ecrit;
        Taille -= static_cast<std::size_t>(ecrit);
    }
}

// Each line of Lignes after the log's date and time ("16/12/2026 17:14:54  "), in one write each: to
// the log opened and judged, else to one made under the name given, never to a file that is there.
void EcrireLog(const TLignesPretes& Pretes) noexcept
{
    int fd = DescripteurLog().load();
    const bool cree = fd < 0;
    if (cree && !Pretes.Log.isEmpty()) fd = ::open(Pretes.Log.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return;
    char horodatage[32] = {};
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&maintenant, &local) == nullptr
        || std::strftime(horodatage, sizeof horodatage, "%d/%m/%Y %H:%M:%S  ", &local) == 0)
        horodatage[0] = '\0';
    const char* debut = Pretes.LignesLog.constData();
    const char* const fin = debut + Pretes.LignesLog.size();
    while (debut < fin) {
        const char* finLigne = debut;
        while (finLigne < fin && *finLigne != '\n') ++finLigne;
        if (finLigne < fin) ++finLigne;
        EcrireTout(fd, horodatage, std::strlen(horodatage));
        EcrireTout(fd, debut, static_cast<std::size_t>(finLigne - debut));
        debut = finLigne;
    }
    if (cree) ::close(fd);
}

// Closes the log given, if any.
void FermerLog()
{
    if (const int ancien = DescripteurLog().exchange(-1); ancien >= 0) ::close(ancien);
}

} // namespace

void ArretMemoire::Preparer(const QString& FichierLog, const QStringList& LignesLog, const QString& LigneErreur)
{
    if (Pretes()) std::free(Pretes()->Reserve);
    Pretes().reset();
    Ecrites() = false;
    auto pretes = std::make_unique<TLignesPretes>();
    if (!FichierLog.isEmpty()) pretes->Log = QFile::encodeName(CheminWindows::VersLocal(FichierLog));
    for (const QString& ligne : LignesLog) pretes->LignesLog += CodePage::EncoderAnsi(LignesMontrables(ligne) + QStringLiteral("\r\n"));
    pretes->Erreur = (LignesMontrables(LigneErreur) + u'\n').toLocal8Bit();
    // The time zone read now: the first local time read may need memory.
    ::tzset();
    // Address space only: the pages are never touched.
    pretes->Reserve = std::malloc(TailleReserve);
    Pretes() = std::move(pretes);
}

bool ArretMemoire::DefinirLog(int Descripteur)
{
    FermerLog();
    if (Descripteur < 0) {
        if (Pretes()) Pretes()->Log.clear();
        return true;
    }
    const int copie = ::fcntl(Descripteur, F_DUPFD_CLOEXEC, 0);
    if (copie < 0) {
        if (Pretes()) Pretes()->Log.clear();
        return false;
    }
    DescripteurLog() = copie;
    return true;
}

bool ArretMemoire::Signaler() noexcept
{
    TLignesPretes* pretes = Pretes().get();
    if (pretes == nullptr) return false;
    if (Ecrites().exchange(true)) return true;
    std::free(pretes->Reserve);
    pretes->Reserve = nullptr;
    EcrireLog(*pretes);
    EcrireTout(STDERR_FILENO, pretes->Erreur.constData(), static_cast<std::size_t>(pretes->Erreur.size()));
    return true;
}

void ArretMemoire::Oublier()
{
    FermerLog();
    if (Pretes()) std::free(Pretes()->Reserve);
    Pretes().reset();
    Ecrites() = false;
}

namespace {

// Memory exhausted, as the library that met it says it: an allocation refused, or a thread or a
// lock the system could not make for want of memory (std::system_error, ENOMEM or EAGAIN).
bool ManqueMemoire(const std::exception_ptr& Exception)
{
    if (!Exception) return false;
    try {
        std::rethrow_exception(Exception);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const std::system_error& e) {
        return e.code() == std::errc::not_enough_memory || e.code() == std::errc::resource_unavailable_try_again;
    } catch (...) {
        return false;
    }
}

std::atomic<int> CodeEchecOutil{1};
std::terminate_handler TerminaisonPrecedente = nullptr;

// Written from a literal, then the process ended at once: nothing is allocated to say it, and
// nothing more runs on objects the exhaustion may have left half made (their destructors, at the
// program's end, crashed on them).
[[noreturn]] void ArreterOutilSansMemoire() noexcept
{
    // What the tool has written so far reaches its output first: _Exit empties no buffer.
    std::fflush(stdout);
    static const char message[] = "Mémoire insuffisante : le programme s'arrête sans avoir terminé (fermez d'autres programmes, "
                                  "puis relancez-le).\n";
    if (!ArretMemoire::Signaler()) EcrireTout(STDERR_FILENO, message, sizeof message - 1);
    std::_Exit(CodeEchecOutil.load());
}

// An exception nothing can catch any more (raised in a destructor, at the program's end...): memory
// exhausted is told as everywhere else, rather than the runtime's English words and an abort.
void TerminerOutil()
{
    if (ManqueMemoire(std::current_exception())) ArreterOutilSansMemoire();
    if (TerminaisonPrecedente) TerminaisonPrecedente();
    std::abort();
}

} // namespace

int ArretMemoire::ExecuterOutil(const std::function<int()>& Programme, int CodeEchec)
{
    CodeEchecOutil = CodeEchec;
    TerminaisonPrecedente = std::set_terminate(TerminerOutil);
    try {
        return Programme();
    } catch (...) {
        if (!ManqueMemoire(std::current_exception())) throw;
    }
    ArreterOutilSansMemoire();
}
