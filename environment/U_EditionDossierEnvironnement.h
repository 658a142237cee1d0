#pragma once
// The open firm and dossier as the reports print them (reports/U_EditionDossier.h), installed
// at start.

void InstallerEditionDossierEnvironnement();
