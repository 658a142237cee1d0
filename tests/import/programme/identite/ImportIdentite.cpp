// The import program's run (the same start, firm opening, loop over the dossiers and end as
// ZUBImportMultiDossier) in which a dossier's interface file begins with dossier-identity records,
// as files written by the suite's other programs do: the entries file alone never gives such
// records, since the splitter starts every file with a block-start line. Without a display it is
// the unattended run; with one, the program's main window starts the run and its windows are
// installed as the program installs them.
//
// Before the loop imports the interface file of dossier D, the lines of the file named D in the
// folder MELIX_IDENTITES_INTERFACE (when there is one) are put at its head. Everything else is the
// program's: switches, log, exit code.
#include "CheminWindows.h"
#include "ChoixInterface.h"
#include "F_ZUBImportMultiDossier.h"
#include "PlateformeDuScenario.h"
#include "U_FenetresImportQt.h"
#include "U_ImportMultiDossier.h"
#include "U_LancementImport.h"
#include "U_UtilsGestion.h"
#include "U_UtilsGestion_Acces.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

// The identity records of the dossier put at the head of its interface file.
void AjouterIdentite(const QString& Fichier, const QString& Dossier)
{
    const QString dossiers = qEnvironmentVariable("MELIX_IDENTITES_INTERFACE");
    QFile identite(QDir(dossiers).filePath(Dossier));
    if (dossiers.isEmpty() || !identite.open(QIODevice::ReadOnly)) return;
    QFile interface(CheminWindows::VersLocal(Fichier));
    if (!interface.open(QIODevice::ReadOnly)) throw std::runtime_error("fichier d'interface illisible");
    const QByteArray texte = identite.readAll() + interface.readAll();
    interface.close();
    if (!interface.open(QIODevice::WriteOnly | QIODevice::Truncate) || interface.write(texte) != texte.size())
        throw std::runtime_error("fichier d'interface non réécrit");
}

// The loop's import of each dossier, its identity records put first.
void AvecIdentite(TLancementImport& Lancement)
{
    const TImporterFichier compta = Lancement.ImporterFichier;
    Lancement.ImporterFichier = [compta](const QString& Fichier, const TOrigineLignes& Origine, TStringList& Rapport,
                                         bool EffacementMouvements, TAttente* Attente, TBilanFichier& Bilan) {
        AjouterIdentite(Fichier, CodeDossier());
        return compta(Fichier, Origine, Rapport, EffacementMouvements, Attente, Bilan);
    };
}

int DemarrerSansFenetre()
{
    TLancementImport lancement;
    lancement.LireParametres();
    if (!lancement.OuvrirCabinet()) return TLancementImport::SortieCabinetNonOuvert;
    AvecIdentite(lancement);
    TRapportSortie rapport;
    return lancement.Importer(lancement.FichierImport, false, rapport);
}

int Executer(QCoreApplication& Application)
{
    InstallerFenetresImportQt(InterfaceSansEcranRequise());
    if (qobject_cast<QApplication*>(&Application)) return ExecuterFenetreImport(Application, AvecIdentite);
    return DemarrerSansFenetre();
}

} // namespace

int main(int argc, char* argv[])
{
    InstallerPlateformeDuScenario();
    return ExecuterProgrammeImport(argc, argv, CreerApplication, Executer);
}
