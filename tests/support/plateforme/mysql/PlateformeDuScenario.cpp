/*
 * Loads the named scenario before installing anything, so a failed load leaves both the platform
 * library and the schema work unchanged.
 */
#include "PlateformeDuScenario.h"

#include "SchemasMySQLFactices.h"
#include "UqaClientFactice.h"

#include <QtGlobal>

void InstallerPlateformeDuScenario()
{
    const QString scenario = qEnvironmentVariable("MELIX_UQACLIENT");
    if (scenario.isEmpty())
        return;
    DefinirBibliothequeUqaClient(TBibliothequeUqaClientFactice::ChargerScenario(scenario));
    InstallerSchemasFactices();
}
