#include "U_ProgrammeImport.h"

#include "ArretSysteme.h"
#include "ChoixInterface.h"
#include "F_ZUBImportMultiDossier.h"
#include "InterfaceSansEcran.h"
#include "U_FenetresImportQt.h"
#include "U_LancementImport.h"

#include <QApplication>

namespace {

// A SIGTERM since the program started (ExecuterProgrammeImport takes it from its first instant),
// during the firm's opening included, stops the run before its import, said in the log.
int DemarrerSansFenetre()
{
    TLancementImport lancement;
    lancement.LireParametres();
    if (!lancement.OuvrirCabinet()) return TLancementImport::SortieCabinetNonOuvert;
    if (lancement.FichierImport.isEmpty()) {
        // No one is there to answer a box: the line says what happened, not an answer nobody gave.
        const QString message = QStringLiteral("Aucun fichier à importer n'a été donné : sans affichage, il doit l'être par "
                                               "/FICHIER=<fichier d'écritures>. Rien n'a été importé.");
        TInterfaceSansEcran::Signaler(QStringLiteral("Erreur (sans affichage) : ") + message);
        lancement.ConsignerArret({message}, QStringLiteral("aucun fichier importé"));
        return TImportMultiDossier::SortieErreur;
    }
    TRapportSortie rapport;
    return lancement.Importer(lancement.FichierImport, false, rapport);
}

} // namespace

int ExecuterImportMultiDossier(QCoreApplication& Application)
{
    InstallerFenetresImportQt(InterfaceSansEcranRequise());
    if (!qobject_cast<QApplication*>(&Application)) return DemarrerSansFenetre();
    // Asked to stop while it started, the program ends before its window. The window waiting for
    // its user reads no request: a SIGTERM ends it as the system's default does, and a run started
    // from it takes the signal for its own life (TLancementImport::Importer).
    // Read once the suspension is in force: a SIGTERM just before it is still this request.
    const TArretSysteme::TSuspension suspension;
    if (suspension.DemandeAvant()) return TImportMultiDossier::SortieErreur;
    return ExecuterFenetreImport(Application);
}
