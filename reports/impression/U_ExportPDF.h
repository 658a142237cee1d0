#pragma once
// A report exported to a PDF file with the protection in force: a typed password (blanks
// trimmed) becomes the user password and forces 128-bit encryption; without one, the
// process-wide permissions, encryption, PDF/A mode and key length apply (U_Impression.h).

#include "U_EtatBandes.h"

// Returns the number of pages. Raises EMoteurImpression when the file cannot be written.
int ExporterEtatPDF(TContexteImpression& C, const TEtatBandes& Etat, const QString& Fichier,
                    const QString& MotDePasse = QString());
// The writer's protection for a typed password.
void AppliquerMotDePasse(TWPPDFPrinterOrientable& W, const QString& MotDePasse);
