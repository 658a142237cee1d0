#pragma once
// The open firm and dossier as the reports print them (reports/U_EditionDossier.h), installed
// at start.

#include "TDateTime.h"

#include <QString>

#include <functional>

void InstallerEditionDossierEnvironnement();

// How a report files its printed documents into the document store (ArchiverDocumentsGed of the
// reports' IEditionDossier): the document store's client installs it; until then a filing is
// refused with a line of the error report.
using TArchivageGedEdition =
    std::function<int(const QString& FctCode, const QString& Liste, TDateTime DateGed, bool FichierCertifie)>;
void DefinirArchivageGedEdition(TArchivageGedEdition Archivage);

// Whether documents of the dossier CodeGed (its document-store code) can be filed from a preview:
// on a firm that works with the client platform, a login that lands on a nomadic copy of the
// platform's database must find the dossier there. A platform failure raises EGestion.
bool DossierClassableGedPlateforme(const QString& CodeGed);
