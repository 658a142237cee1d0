#pragma once
// The client platform's stand-in applying structure files to MySQL schemas, on the server of its
// maintenance connection, as the program does without a platform (TMaintenanceSchemasSQL).

// Installs that schema work in the stand-in (DefinirSchemasFactices).
void InstallerSchemasFactices();
