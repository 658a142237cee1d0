// The multi-dossier entries import (U_ProgrammeImport.h). The program installs no client-platform
// library: the platform is absent, as the program handles it.
#include "ChoixInterface.h"
#include "U_LancementImport.h"
#include "U_ProgrammeImport.h"

int main(int argc, char* argv[])
{
    return ExecuterProgrammeImport(argc, argv, CreerApplication, ExecuterImportMultiDossier);
}
