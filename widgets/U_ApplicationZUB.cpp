#include "U_ApplicationZUB.h"

#include "U_ColonnesChoixFichier.h"
#include "U_Theme.h"

#include <EGestion.h>
#include <Exceptions.h>
#include <JetVeille.h>
#include <U_ZUBLog.h>
#include <ZubMessageDlg.h>

namespace {

// A close whose handler failed (a validation that refused, a save that failed) does not happen:
// the window would otherwise go with what it was to save.
void RefuserFermeture(QEvent* Evenement)
{
    if (Evenement->type() == QEvent::Close) Evenement->ignore();
}

} // namespace

TApplicationZUB::TApplicationZUB(int& argc, char** argv) : QApplication(argc, argv)
{
    // The windows name Breeze icons; without a desktop (a virtual display, a bare window manager)
    // Qt's theme is "hicolor", which has none of them, and every button would go blank. A theme
    // applied later chooses its own variant.
    ActiverIconesTheme(false);
    installEventFilter(new TColonnesChoixFichier(this));
}

bool TApplicationZUB::notify(QObject* Destinataire, QEvent* Evenement)
{
    try {
        return QApplication::notify(Destinataire, Evenement);
    } catch (const std::exception& e) {
        RefuserFermeture(Evenement);
        TraiterException(e);
    } catch (...) {
        RefuserFermeture(Evenement);
        TraiterException(Exception(QStringLiteral("Erreur inattendue")));
    }
    return false;
}

void TApplicationZUB::TraiterException(const std::exception& E)
{
    if (dynamic_cast<const EAbort*>(&E)) return;
    if (const auto* arret = dynamic_cast<const EArretApplication*>(&E)) {
        QCoreApplication::exit(arret->CodeSortie());
        return;
    }
    const QString message = MessageException(E);
    ZUBLog::Signaler(message);
    // A paint that failed inside a long statement's repaint: no box there, whose loop would handle
    // every event in the middle of the statement; the error report keeps the message.
    if (DansVeilleInstruction()) return;
    ZubMessageDlg::Afficher(message, mtError, {mbOK});
}
