#pragma once
// The tax-form filing code of a statement template: the comment of the template's header.

#include <QString>

// Raises as the template reader does when the file cannot be read.
QString CodeEtatTDFC(const QString& Fichier);
