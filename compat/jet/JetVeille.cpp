#include "JetVeille.h"

#include "JetRequete.h"

#include <exception>
#include <new>

namespace {

thread_local TObservationInstructions* Observation = nullptr;
thread_local bool DansVeille = false;

// The watcher's message: an exception of the program carries it in what() as UTF-8.
QString Message(const std::exception_ptr& Erreur)
{
    try {
        std::rethrow_exception(Erreur);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("mémoire insuffisante");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
}

} // namespace

TObservationInstructions::TObservationInstructions(TVeilleInstruction Veille)
    : FVeille(std::move(Veille)), FPrecedente(Observation)
{
    Observation = this;
}

TObservationInstructions::~TObservationInstructions()
{
    Observation = FPrecedente;
    // The statements freed while the watcher ran inside a step no other step of the thread
    // followed (a schema's read, a transaction's end): finalized now, outside any step.
    FinaliserInstructionsDifferees();
}

void VeillerInstruction() noexcept
{
    // A statement the watcher would run itself is refused before it starts; this guards the
    // statements begun before the watcher was put in force.
    if (!Observation || !Observation->FVeille || DansVeille) return;
    DansVeille = true;
    try {
        Observation->FVeille();
    } catch (...) {
        // Nothing may cross SQLite's C frames, and the statement goes on: the watcher is done.
        Observation->FEchec = QStringLiteral("Le rafraîchissement des fenêtres pendant une instruction a échoué : %1")
                                  .arg(Message(std::current_exception()));
        Observation->FVeille = nullptr;
    }
    DansVeille = false;
}

bool DansVeilleInstruction()
{
    return DansVeille;
}

bool VeilleEnVigueur()
{
    return Observation && Observation->FVeille;
}

QString RefusEnVeille(const QString& Chemin)
{
    const QString base = Chemin.isEmpty() ? QString() : QStringLiteral(" sur la base \"%1\"").arg(Chemin);
    return QStringLiteral("Requête refusée%1 : une instruction est en cours sur ce fil et les fenêtres ne font que se "
                          "redessiner ; une requête lancée pendant ce temps la perturberait. Relancez l'opération une fois "
                          "le traitement terminé.")
        .arg(base);
}
