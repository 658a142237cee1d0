// The multi-dossier entries import. With a display, its main window; without one, or with /AUTO,
// the same start and run without windows: every dialog is answered and logged by the headless
// interface, the report goes to the log of /FICHIER_LOG= (or to standard output without /AUTO),
// and the process always ends with its exit code.
#include "ChoixInterface.h"
#include "EGestion.h"
#include "F_IntErreurs.h"
#include "F_ZUBImportMultiDossier.h"
#include "U_FenetresImportQt.h"
#include "U_LancementImport.h"
#include "ZubMessageDlg.h"

#include <QApplication>

namespace {

int DemarrerSansFenetre()
{
    TLancementImport lancement;
    lancement.LireParametres();
    if (!lancement.OuvrirCabinet()) return TLancementImport::SortieCabinetNonOuvert;
    if (lancement.FichierImport.isEmpty()) {
        const QString message = QStringLiteral("Sans affichage, le fichier à importer doit être donné par /FICHIER= !");
        ZubMessageDlg::Afficher(message, mtError, {mbOK});
        lancement.ConsignerArret({message}, QStringLiteral("aucun fichier importé"));
        return TImportMultiDossier::SortieErreur;
    }
    TRapportSortie rapport;
    return lancement.Importer(lancement.FichierImport, false, rapport);
}

int Executer(QCoreApplication& Application)
{
    InstallerFenetresImportQt(InterfaceSansEcranRequise());
    if (qobject_cast<QApplication*>(&Application)) return ExecuterFenetreImport(Application);
    return DemarrerSansFenetre();
}

} // namespace

int main(int argc, char* argv[])
{
    return ExecuterProgrammeImport(argc, argv, CreerApplication, Executer);
}
