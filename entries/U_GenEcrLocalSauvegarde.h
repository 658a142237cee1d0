#pragma once
// The stored rows a synchronisation run changes in place (the entries and lines it loaded from
// the dossier, and the due dates, analytic rows and VAT splits of those lines, which it replaces),
// read before the run writes, so that a failed run can put them back as they were: the removal of
// what the run inserted does not undo a change made to a row that was already there.
//
// Thread of the run for the reading, main thread for the restoring; one connection at a time.

#include "Variant.h"

#include <QList>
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
    // Every table read, in the order read. Each table is restored in a block of its own; the
    // first failure is raised once all were tried.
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
    };
    QList<TTable> FTables;
};
