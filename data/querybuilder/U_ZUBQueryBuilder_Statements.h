#pragma once
// The statements that write rows: INSERT, UPDATE and DELETE. A statement renders only itself;
// the conditions of an UPDATE or a DELETE are rendered by its WHERE clause, which renders the
// statement as its owner, so such a chain is executed on its WHERE clause.

#include "U_ZUBQueryBuilder_Nodes.h"

// The column list and value list that INSERT and UPDATE share.
class TSQLColumnValues {
public:
    // Raises "The column can not be empty!" (the general exception) for an empty name.
    void AddColumnValue(const QString& pColumn, const ISQLValue& pValue);
    // Empties the columns, then appends each; an empty name raises, the names before it stay.
    void SetColumns(const QStringList& pColumns);
    // One value per Variant, named after the column at the same position; a Variant beyond the
    // columns raises the list-index error before anything is replaced.
    void SetValues(const QList<Variant>& pValues);
    void SetValues(const QList<ISQLValue>& pValues);
    // Raises "Columns count and Values count must be equal!" when they differ.
    void CheckCounts() const;

    QStringList FColumns;
    QList<ISQLValue> FValues;
};

class TSQLInsert : public TSQLStatement {
public:
    static ISQLInsert Create();

    ISQLInsert Into(const QString& pTable);
    ISQLInsert Into(const ISQLTable& pTable);
    ISQLInsert ColumnValue(const QString& pColumn, const Variant& pValue);
    template <ValueNode N> ISQLInsert ColumnValue(const QString& pColumn, const std::shared_ptr<N>& pValue)
    {
        return AddColumnValue(pColumn, pValue);
    }
    ISQLInsert Columns(const QStringList& pColumns);
    ISQLInsert Values(const QList<Variant>& pValues);
    ISQLInsert Values(const QList<ISQLValue>& pValues);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    TSQLInsert() : TSQLStatement(stInsert) {}
    ISQLInsert AddColumnValue(const QString& pColumn, const ISQLValue& pValue);
    TSQLColumnValues FList;
    ISQLTable FTable;
};

class TSQLUpdate : public TSQLStatement {
public:
    static ISQLUpdate Create();
    ~TSQLUpdate() override;

    ISQLUpdate Table(const QString& pName);
    ISQLUpdate Table(const ISQLTable& pTable);
    ISQLUpdate ColumnSetValue(const QString& pColumn, const Variant& pValue);
    template <ValueNode N> ISQLUpdate ColumnSetValue(const QString& pColumn, const std::shared_ptr<N>& pValue)
    {
        return AddColumnValue(pColumn, pValue);
    }
    ISQLUpdate Columns(const QStringList& pColumns);
    ISQLUpdate SetValues(const QList<Variant>& pValues);
    ISQLUpdate SetValues(const QList<ISQLValue>& pValues);
    ISQLWhere Where();
    ISQLWhere Where(const QString& pColumn);
    ISQLWhere Where(const ISQLWhere& pWhere);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;
    // The statement without its conditions: the text its WHERE clause writes first.
    QString StatementSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;

private:
    TSQLUpdate();
    ISQLUpdate AddColumnValue(const QString& pColumn, const ISQLValue& pValue);
    TSQLColumnValues FList;
    ISQLTable FTable;
    std::unique_ptr<TSQLWhere> FWhere;
};

class TSQLDelete : public TSQLStatement {
public:
    static ISQLDelete Create();
    ~TSQLDelete() override;

    ISQLDelete From(const QString& pTable);
    ISQLDelete From(const ISQLTable& pTable);
    ISQLWhere Where();
    ISQLWhere Where(const QString& pColumn);
    ISQLWhere Where(const ISQLWhere& pWhere);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;
    // The statement without its conditions: the text its WHERE clause writes first.
    QString StatementSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;

private:
    TSQLDelete();
    ISQLTable FTable;
    std::unique_ptr<TSQLWhere> FWhere;
};
