#pragma once
// The open firm and dossier as the reports print them (reports/U_EditionDossier.h), installed
// at start.

#include <QString>

void InstallerEditionDossierEnvironnement();

// Whether documents of the dossier CodeGed (its document-store code) can be filed from a preview:
// on a firm that works with the client platform, a login that lands on a nomadic copy of the
// platform's database must find the dossier there. A platform failure raises EGestion.
bool DossierClassableGedPlateforme(const QString& CodeGed);
