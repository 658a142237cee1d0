#pragma once
// What one import run wrote into a dossier, told apart from what any other writer put there: the
// highest code of each table of entries when the run began it, and the run's number, which every
// entry and history entry the run inserts carries (ECR_IMPORT, HE_IMPORT). The codes are given by
// the database in increasing order, so the run's rows lie above these marks; among the rows above
// them, the run's are its numbered entries and what hangs on them, and the lines (and what hangs
// on them) whose entry is not there: a transaction the database undid by itself may leave such
// rows, and no other writer's row is without its parent. Another import, or a person
// keying entries, between a stop and the rerun writes rows above the marks too, under another
// number or none: they stay. A run cut short (killed, its server lost, a commit refused) is undone
// by removing its rows; the marks are kept in the run's progress record until the dossier is
// integrated.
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

// What a removal took away: entries (history entries included) and their lines.
struct TRetraitDossier {
    qint64 Ecritures = 0;
    qint64 Lignes = 0;
};

// Removes the entries of run Numero above the marks, their lines and what hangs on them (due
// dates, analytic rows, VAT splits, bank links, tasks), and the same of the history, in one block.
// Numero 0 (a record kept by an earlier version, whose entries carry no number) removes every row
// above the marks. Raises when the block cannot be written; the rows then stay for the next
// attempt.
TRetraitDossier RetirerAuDelaDesReperes(TZUBDataBase& Base, const TReperesDossier& Reperes, qint32 Numero);
