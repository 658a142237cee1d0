#pragma once
// What one import wrote into a dossier, told apart from what the dossier held before it: the
// highest code of each table of entries when the import began. The codes are given by the
// database in increasing order and the import holds the dossier alone (its lock), so every row
// above these marks is the import's own, committed or not, whichever generator wrote it. A run
// cut short (killed, its server lost, a commit refused) is undone by removing those rows; the
// marks are kept in the run's progress record until the dossier is integrated.
//
// Main thread.

#include <QString>

#include <optional>

class TZUBDataBase;

struct TReperesDossier {
    qint64 Ecriture = 0;
    qint64 Ligne = 0;
    qint64 Echeance = 0;
    qint64 Histo = 0;
    qint64 LigneHisto = 0;

    // "ECR;LE;ECH;HE;HLE", as the progress record keeps it.
    QString Texte() const;
    static std::optional<TReperesDossier> Lire(const QString& Texte);
    bool operator==(const TReperesDossier&) const = default;
};

// The marks of the dossier's accounting database now.
TReperesDossier LireReperesDossier(TZUBDataBase& Base);

// Removes every row above the marks (entries, their lines and what hangs on them: due dates,
// analytic rows, VAT splits, bank links, tasks, history), in one block. Raises when the block
// cannot be written; the rows then stay for the next attempt.
void RetirerAuDelaDesReperes(TZUBDataBase& Base, const TReperesDossier& Reperes);
