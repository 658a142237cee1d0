#include "U_ProgrammeImport.h"

#include "ArretSysteme.h"
#include "ChoixInterface.h"
#include "F_ZUBImportMultiDossier.h"
#include "U_FenetresImportQt.h"
#include "U_LancementImport.h"
#include "ZubMessageDlg.h"

#include <QApplication>

namespace {

int DemarrerSansFenetre()
{
    // A SIGTERM during the firm's opening stops the run before its import rather than killing it
    // without a word in the log.
    const TArretSysteme arretSysteme;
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

} // namespace

int ExecuterImportMultiDossier(QCoreApplication& Application)
{
    InstallerFenetresImportQt(InterfaceSansEcranRequise());
    if (qobject_cast<QApplication*>(&Application)) return ExecuterFenetreImport(Application);
    return DemarrerSansFenetre();
}
