#pragma once
// The SELECT statement with its columns, FROM, joins and unions, and the clauses that follow a
// WHERE: GROUP BY, HAVING and ORDER BY. Each clause renders its owner first, so a chain is
// executed on its last node.

#include "U_ZUBQueryBuilder_Nodes.h"

struct TColumnSelect {
    QString Column;  // a column name or any text
    ISQL SQL;        // a node written in place of Column, or none
    QString Alias;
    bool SubSelect = false;  // a statement written between brackets
};

struct TColumnSort {
    QString Column;
    TSQLSort Sort;
    TSQLConnector Connector;
};

struct TColumnGroup {
    QString Column;
    TSQLConnector Connector;
};

struct THavingExpression {
    ISQLAggregate Aggregate;  // or none: Term is written
    QString Term;
    TSQLConnector Connector;
};

class TSQLJoinTerm : public TSQL {
public:
    static ISQLJoinTerm Create();

    // A Variant side is written as given (a column name, unquoted).
    ISQLJoinTerm Left(const Variant& pTerm);
    template <ValueNode N> ISQLJoinTerm Left(const std::shared_ptr<N>& pTerm) { return SetLeft(pTerm); }
    ISQLJoinTerm Op(TSQLOperator pOp);
    ISQLJoinTerm Right(const Variant& pTerm);
    template <ValueNode N> ISQLJoinTerm Right(const std::shared_ptr<N>& pTerm) { return SetRight(pTerm); }

    // "(left op right)" when both sides are set, otherwise empty.
    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    TSQLJoinTerm() = default;
    ISQLJoinTerm SetLeft(const ISQLValue& pTerm);
    ISQLJoinTerm SetRight(const ISQLValue& pTerm);
    ISQLValue FLeft;
    TSQLOperator FOp = opEqual;
    ISQLValue FRight;
};

class TSQLJoin : public TSQL {
public:
    // pDefaultCondition: the connector of the first term given to Condition.
    static ISQLJoin Create(const ISQLTable& pTable, TSQLJoinType pType, TSQLConnector pDefaultCondition);

    ISQLJoin Table(const ISQLTable& pTable);
    // The first term with the default connector, then as And.
    ISQLJoin Condition(const ISQLJoinTerm& pTerm);
    ISQLJoin And(const ISQLJoinTerm& pTerm);
    ISQLJoin Or(const ISQLJoinTerm& pTerm);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    struct TCondition {
        ISQLJoinTerm Term;
        TSQLConnector Connector;
    };
    TSQLJoin(const ISQLTable& pTable, TSQLJoinType pType, TSQLConnector pDefaultCondition);

    ISQLTable FTable;
    TSQLJoinType FType;
    TSQLConnector FDefaultCondition;
    QList<TCondition> FConditions;
};

class TSQLUnion : public TSQL {
public:
    static ISQLUnion Create(TSQLUnionType pType, const ISQL& pSQL);
    TSQLUnionType UnionType() const { return FUnionType; }
    TSQLUnionType GetUnionType() const { return FUnionType; }
    ISQL UnionSQL() const { return FUnionSQL; }
    ISQL GetUnionSQL() const { return FUnionSQL; }

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    TSQLUnion(TSQLUnionType pType, const ISQL& pSQL) : FUnionType(pType), FUnionSQL(pSQL) {}
    TSQLUnionType FUnionType;
    ISQL FUnionSQL;
};

class TSQLOrderBy : public TSQLClause {
public:
    static ISQLOrderBy Create();
    // A clause held by pOwner, which stores it.
    explicit TSQLOrderBy(TSQL* pOwner) : TSQLClause(pOwner) {}

    const QList<TColumnSort>& ColumnSort() const { return FColumnSort; }
    const QList<TColumnSort>& GetColumnSort() const { return FColumnSort; }
    // Copies the items only (not the sort, the owner or the unions).
    void CopyOf(const ISQLOrderBy& pSource);
    ISQLOrderBy Column(const QString& pColumn, TSQLSort pSortType);
    ISQLOrderBy Columns(const QStringList& pColumns, TSQLSort pSortType);
    ISQLOrderBy Sort(TSQLSort pSortType);
    ISQLOrderBy Union(const ISQL& pSQL, TSQLUnionType pType);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    TSQLSort FSortType = srNone;
    QList<ISQLUnion> FUnions;
    QList<TColumnSort> FColumnSort;
};

class TSQLHaving : public TSQLClause {
public:
    static ISQLHaving Create();
    explicit TSQLHaving(TSQL* pOwner);
    ~TSQLHaving() override;

    const QList<THavingExpression>& HavingExpression() const { return FHavingExpression; }
    const QList<THavingExpression>& GetHavingExpression() const { return FHavingExpression; }
    void CopyOf(const ISQLHaving& pSource);
    ISQLHaving Expression(const ISQLAggregate& pAggregateTerm);
    ISQLHaving Expression(const QString& pTerm);
    ISQLHaving Expressions(const QList<ISQLAggregate>& pAggregateTerms);
    ISQLHaving Expressions(const QStringList& pTerms);
    ISQLOrderBy OrderBy();
    ISQLOrderBy OrderBy(const ISQLOrderBy& pOrderBy);
    ISQLHaving Union(const ISQL& pSQL, TSQLUnionType pType);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    std::unique_ptr<TSQLOrderBy> FOrderBy;
    QList<ISQLUnion> FUnions;
    QList<THavingExpression> FHavingExpression;
};

class TSQLGroupBy : public TSQLClause {
public:
    static ISQLGroupBy Create();
    explicit TSQLGroupBy(TSQL* pOwner);
    ~TSQLGroupBy() override;

    const QList<TColumnGroup>& ColumnGroup() const { return FColumnGroup; }
    const QList<TColumnGroup>& GetColumnGroup() const { return FColumnGroup; }
    void CopyOf(const ISQLGroupBy& pSource);
    ISQLGroupBy Column(const QString& pColumn);
    ISQLGroupBy Columns(const QStringList& pColumns);
    ISQLHaving Having();
    ISQLHaving Having(const ISQLHaving& pHaving);
    ISQLOrderBy OrderBy();
    ISQLOrderBy OrderBy(const ISQLOrderBy& pOrderBy);
    ISQLGroupBy Union(const ISQL& pSQL, TSQLUnionType pType);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    std::unique_ptr<TSQLOrderBy> FOrderBy;
    std::unique_ptr<TSQLHaving> FHaving;
    QList<ISQLUnion> FUnions;
    QList<TColumnGroup> FColumnGroup;
};

class TSQLSelect : public TSQLStatement {
public:
    static ISQLSelect Create();
    ~TSQLSelect() override;

    ISQLSelect Distinct();
    ISQLSelect AllColumns();
    ISQLSelect Column(const QString& pColumn);
    // A COALESCE, an aggregate or a CASE as a column.
    ISQLSelect Column(const ISQL& pColumn);
    // Names the last column when it has no alias yet; the list-index error without columns.
    ISQLSelect As(const QString& pAlias) { return Alias(pAlias); }
    ISQLSelect Alias(const QString& pAlias);
    // A SELECT, WHERE, GROUP BY, HAVING or ORDER BY node as a column.
    ISQLSelect SubSelect(const ISQL& pSQL, const QString& pAlias);
    ISQLSelect From(const QString& pTable);
    ISQLSelect From(const QStringList& pTables);
    ISQLSelect From(const ISQLFrom& pTerm);
    ISQLSelect From(const QList<ISQLFrom>& pTerms);
    // A join node is appended unchanged: its own type decides the keyword.
    ISQLSelect Join(const ISQLJoin& pJoin) { return AddJoin(pJoin); }
    ISQLSelect LeftJoin(const ISQLJoin& pLeftJoin) { return AddJoin(pLeftJoin); }
    ISQLSelect RightJoin(const ISQLJoin& pRightJoin) { return AddJoin(pRightJoin); }
    ISQLSelect FullJoin(const ISQLJoin& pFullJoin) { return AddJoin(pFullJoin); }
    ISQLSelect Join(const QString& pTable, TSQLConnector pCondition) { return AddJoin(pTable, jtInner, pCondition); }
    ISQLSelect LeftJoin(const QString& pTable, TSQLConnector pCondition) { return AddJoin(pTable, jtLeft, pCondition); }
    ISQLSelect RightJoin(const QString& pTable, TSQLConnector pCondition) { return AddJoin(pTable, jtRight, pCondition); }
    ISQLSelect FullJoin(const QString& pTable, TSQLConnector pCondition) { return AddJoin(pTable, jtFull, pCondition); }
    ISQLSelect Union(const ISQL& pSQL, TSQLUnionType pType);
    ISQLWhere Where();
    ISQLWhere Where(const QString& pColumn);
    ISQLWhere Where(const ISQLWhere& pWhere);
    ISQLGroupBy GroupBy();
    ISQLGroupBy GroupBy(const ISQLGroupBy& pGroupBy);
    ISQLHaving Having();
    ISQLHaving Having(const ISQLHaving& pHaving);
    ISQLOrderBy OrderBy();
    ISQLOrderBy OrderBy(const ISQLOrderBy& pOrderBy);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    TSQLSelect();
    ISQLSelect AddJoin(const ISQLJoin& pJoin);
    ISQLSelect AddJoin(const QString& pTable, TSQLJoinType pType, TSQLConnector pCondition);

    bool FDistinct = false;
    QList<TColumnSelect> FColumns;
    QList<ISQLJoin> FJoinedTables;
    ISQLFrom FFrom;
    std::unique_ptr<TSQLGroupBy> FGroupBy;
    std::unique_ptr<TSQLHaving> FHaving;
    std::unique_ptr<TSQLOrderBy> FOrderBy;
    std::unique_ptr<TSQLWhere> FWhere;
    QList<ISQLUnion> FUnions;
};
