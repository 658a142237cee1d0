#pragma once
// The printed list "Edition des regroupements": A4 portrait, 10 mm margins; on each page the
// title, the dossier line, the column titles "Code" and "Libellé", the rows, and a footer with
// the firm's name, the date and time and the page number. Painted on any paged device: a PDF
// file (QPdfWriter) or the preview.

#include <QString>

#include <utility>
#include <vector>

class QPagedPaintDevice;

struct TEnteteEdition {
    // " code - name" of the dossier.
    QString LigneDossier;
    QString RaisonSociale;
};

void DessinerEditionRegroupements(QPagedPaintDevice& Support, const TEnteteEdition& Entete,
                                  const std::vector<std::pair<QString, QString>>& Lignes);
// Writes the list to Chemin; false when the file cannot be written.
bool EcrirePdfRegroupements(const QString& Chemin, const TEnteteEdition& Entete,
                            const std::vector<std::pair<QString, QString>>& Lignes);
