// The import program run by the tests on a firm of the client platform: the program itself
// (U_ProgrammeImport.h), with the platform's stand-in that MELIX_UQACLIENT names installed first.
#include "ChoixInterface.h"
#include "PlateformeDuScenario.h"
#include "U_LancementImport.h"
#include "U_ProgrammeImport.h"

int main(int argc, char* argv[])
{
    InstallerPlateformeDuScenario();
    return ExecuterProgrammeImport(argc, argv, CreerApplication, ExecuterImportMultiDossier);
}
