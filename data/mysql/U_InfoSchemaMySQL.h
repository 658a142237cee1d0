#pragma once
// What a schema upgrade asks many times: whether a column or an index of a table is already
// there, and a column's length. Each table's columns and its indexes are read from the server at
// the first question about that table, then answered from memory for the rest of the run, so
// columns or indexes added meanwhile are not seen. Names compare without letter case.

#include <QHash>
#include <QSet>
#include <QString>

class TZUBDataBase;

class TInfoSchemaMySQL {
public:
    // The database is not owned and must outlive this object.
    explicit TInfoSchemaMySQL(TZUBDataBase& Database);

    // True when the table has the column (the upgrade adds it when false).
    bool AjouterChampMySQLNonExiste(const QString& NomTable, const QString& NomChamp);
    // True when the table has the index (the upgrade adds it when false).
    bool AjouterIndexMySQLNonExiste(const QString& NomTable, const QString& NomIndex);
    // The column's length as read (0 for a type without a length), 0 when the column is unknown;
    // reads nothing from the server.
    int LongueurChampMySQL(const QString& NomTable, const QString& NomChamp) const;

private:
    void LireChamps(const QString& Table);
    void LireIndex(const QString& Table);

    TZUBDataBase& FDatabase;
    // By upper-cased table name: its columns (upper-cased) with their lengths, its indexes.
    QHash<QString, QHash<QString, int>> FChamps;
    QHash<QString, QSet<QString>> FIndex;
};
