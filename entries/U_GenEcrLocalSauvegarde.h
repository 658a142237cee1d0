#pragma once
// The stored rows a synchronisation run changes in place (the entries and lines it loaded from
// the dossier, and the due dates, analytic rows and VAT splits of those lines, which it replaces),
// read before the run writes, so that a failed run can put them back as they were: the removal of
// what the run inserted does not undo a change made to a row that was already there.
//
// Thread of the run for the reading and the marks of what it wrote, main thread for the
// restoring once the run's thread is through; one connection at a time.

#include "Variant.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <set>

class TZUBDataBase;

class TSauvegardeRangees {
public:
    // The rows of Table whose column Cle holds one of Codes. Remplacer: the run deletes and
    // inserts the rows of those keys (side rows of a line), so restoring deletes what the keys
    // name now and inserts the rows read; otherwise the run updates the rows in place, so
    // restoring writes the values read back into each row, named by Cle.
    void Lire(TZUBDataBase& Base, const QString& Table, const QString& Cle, const std::set<int>& Codes, bool Remplacer);
    // The run wrote Table: the side rows of a key read, or, given Colonnes, those columns of a row
    // of a key read. Only what the run wrote is put back: a table it never reached, or a column
    // it never writes, keeps what another writer may have put there meanwhile.
    void Ecrite(const QString& Table, const QList<const char*>& Colonnes = {});
    // Every table read and written, in the order read. Each table is restored in a block of its
    // own; the first failure is raised once all were tried.
    void Restaurer(TZUBDataBase& Base) const;
    bool Vide() const { return FTables.isEmpty(); }

private:
    struct TTable {
        QString Nom;
        QString Cle;
        bool Remplacer = false;
        QStringList Conditions;
        QStringList Colonnes;
        QList<QList<Variant>> Rangees;
        bool Ecrite = false;
        // Upper case.
        QSet<QString> ColonnesEcrites;
    };
    QList<TTable> FTables;
};
