// The multi-dossier entries import. With a display, its main window; without one, or with /AUTO,
// the same start and run without windows: every dialog is answered and logged by the headless
// interface, the report goes to the log of /FICHIER_LOG= (or to standard output without /AUTO),
// and the process always ends with its exit code.
#include "ChoixInterface.h"
#include "U_ImpressionTextes.h"
#include "U_OperationsDocument.h"
#include "EGestion.h"
#include "F_IntErreurs.h"
#include "F_FormConfiguration.h"
#include "F_ZUBImportMultiDossier.h"
#include "TZUBCreerFiches.h"
#include "U_FenetresEnvironnementQt.h"
#include "U_AvancementCompta.h"
#include "U_FabriqueUqaClient.h"
#include "U_FenetresImportQt.h"
#include "U_LancementImport.h"
#include "U_UtilsGestion.h"
#include "U_ZUBLog.h"
#include "U_ZUBParametre.h"
#include "ZubMessageDlg.h"

#include <QApplication>
#include <QTextStream>

namespace {

// The report of a run without display nor /AUTO: nobody reads a list, so it is printed.
class TRapportSortie : public IRapportImport {
public:
    void Ajouter(const QString& Ligne) override
    {
        static QTextStream sortie(stdout);
        sortie << Ligne << '\n';
        sortie.flush();
    }
};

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

int DemarrerFenetre(QCoreApplication& Application)
{
    InstallerFenetresEnvironnementQt();
    InstallerFenetresConfigurationQt();
    TContexteImpression impression;
    InstallerImpressionTextes(impression, true);
    int code = 0;
    {
        TFormZUBImportMultiDossier fenetre;
        fenetre.show();
        code = fenetre.Demarrer();
        if (code < 0) {
            QObject::connect(&fenetre, &QDialog::finished, &Application, [] { QCoreApplication::exit(0); });
            code = Application.exec();
        }
    }
    ZUBCreerFiches().DetruireFiches();
    DesinstallerImpressionTextes();
    return code;
}

int Executer(QCoreApplication& Application)
{
    InitialiserServicesImport();
    InstallerFenetresImportQt(InterfaceSansEcranRequise());
    if (qobject_cast<QApplication*>(&Application)) return DemarrerFenetre(Application);
    return DemarrerSansFenetre();
}

} // namespace

int main(int argc, char* argv[])
{
    ZUBLog::Initialiser();
    ZUBParametre::Initialiser(argc, argv);
    InstallerFabriqueUqaClient();
    InstallerAvancementCompta();
    int code = 0;
    {
        const std::unique_ptr<QCoreApplication> application = CreerApplication(argc, argv);
        try {
            code = Executer(*application);
        } catch (const EArretApplication& e) {
            code = e.CodeSortie();
        } catch (const std::exception& e) {
            ZUBLog::Signaler(MessageException(e));
            QTextStream(stderr) << MessageException(e) << '\n';
            code = TImportMultiDossier::SortieErreur;
        }
        FermerServicesImport();
        FinaliserUtilsGestion();
    }
    ZUBParametre::Finaliser();
    ZUBLog::Finaliser();
    return code;
}
