// The suite's accounting program opening a firm, built under that program's file name as a Linux
// build names it (no extension): the firm is opened with the program's switches, then the program
// prints whether the opening found the platform's accounting exchange set up
// ("Echange comptable actif : oui" or "non"). Exit 0 once the firm is open.
#include "D_BDDCommun.h"
#include "PlateformeDuScenario.h"
#include "U_LancementImport.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

int Executer(QCoreApplication&)
{
    TLancementImport lancement;
    if (!lancement.OuvrirCabinet()) return TLancementImport::SortieCabinetNonOuvert;
    QTextStream(stdout) << "Echange comptable actif : " << (DataModuleBDDCommun().VerifierZeqActif() ? "oui" : "non")
                        << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    InstallerPlateformeDuScenario();
    return ExecuterProgrammeImport(
        argc, argv, [](int& Argc, char** Argv) { return std::make_unique<QCoreApplication>(Argc, Argv); }, Executer);
}
