#pragma once
// The query builder: statements composed from chained calls instead of text. ZUBQueryBuilder
// creates the first node of a chain; any node of the chain renders the statement it belongs to
// and sends it to a database named by its alias with Executer, for instance
//
//   ZUBQueryBuilder::Update()->Table("ECRITURE")->ColumnSetValue("ECR_THREADID", 0)
//       ->Where("ECR_THREADID")->Equal(7)->Executer(alias);
//
// On the Jet engine every value that belongs to a column is sent as a bound parameter named
// after the column; elsewhere values are written as SQL literals. Table and column names that
// are plain names are quoted for the engine.
//
// The words "and", "case", "else" and "end" are C++ keywords: those operations are named And,
// Case, Else and End.

#include "U_ZUBQueryBuilder_Expressions.h"
#include "U_ZUBQueryBuilder_Nodes.h"
#include "U_ZUBQueryBuilder_Select.h"
#include "U_ZUBQueryBuilder_Statements.h"
#include "U_ZUBQueryBuilder_Where.h"

class ZUBQueryBuilder {
public:
    ZUBQueryBuilder() = delete;

    static ISQLSelect Select();
    static ISQLInsert Insert();
    static ISQLUpdate Update();
    static ISQLDelete Delete();
    // Clauses of their own: nested groups, or items copied into a statement's clause.
    static ISQLWhere Where();
    static ISQLWhere Where(const QString& pColumn);
    static ISQLGroupBy GroupBy();
    static ISQLGroupBy GroupBy(const QString& pColumn);
    static ISQLGroupBy GroupBy(const QStringList& pColumns);
    static ISQLHaving Having();
    static ISQLHaving Having(const QString& pExpression);
    static ISQLHaving Having(const ISQLAggregate& pExpression);
    static ISQLHaving Having(const QStringList& pExpressions);
    static ISQLHaving Having(const QList<ISQLAggregate>& pExpressions);
    static ISQLOrderBy OrderBy();
    static ISQLOrderBy OrderBy(const QString& pColumn, TSQLSort pSortType);
    static ISQLOrderBy OrderBy(const QStringList& pColumns, TSQLSort pSortType);

    static ISQLCoalesce Coalesce();
    // pExpression: a text, an aggregate or a CASE; pValue: a Variant (made a value without
    // column) or a value node.
    static ISQLCoalesce Coalesce(const QString& pExpression, const Variant& pValue);
    static ISQLCoalesce Coalesce(const ISQLAggregate& pExpression, const Variant& pValue);
    static ISQLCoalesce Coalesce(const ISQLCase& pExpression, const Variant& pValue);
    template <class E, ValueNode N> static ISQLCoalesce Coalesce(const E& pExpression, const std::shared_ptr<N>& pValue)
    {
        return Coalesce()->Expression(pExpression)->Value(pValue);
    }
    // Avg until a function is set.
    static ISQLAggregate Aggregate();
    static ISQLAggregate Aggregate(TSQLAggFunction pFunction, const QString& pExpression);
    static ISQLAggregate Aggregate(TSQLAggFunction pFunction, const ISQLCoalesce& pExpression);
    static ISQLCase Case();
    // A text is written as given after CASE.
    static ISQLCase Case(const QString& pExpression);
    template <ValueNode N> static ISQLCase Case(const std::shared_ptr<N>& pExpression)
    {
        return Case()->Expression(pExpression);
    }

    static ISQLJoin Join();
    static ISQLJoin Join(const QString& pTable);
    static ISQLJoin Join(const ISQLTable& pTable);
    static ISQLJoin LeftJoin();
    static ISQLJoin LeftJoin(const QString& pTable);
    static ISQLJoin LeftJoin(const ISQLTable& pTable);
    static ISQLJoin RightJoin();
    static ISQLJoin RightJoin(const QString& pTable);
    static ISQLJoin RightJoin(const ISQLTable& pTable);
    static ISQLJoin FullJoin();
    static ISQLJoin FullJoin(const QString& pTable);
    static ISQLJoin FullJoin(const ISQLTable& pTable);
    static ISQLJoinTerm JoinTerm();

    // A value without column: a literal on every engine.
    static ISQLValue Value(const Variant& pValue);
    static ISQLTable Table(const QString& pName);
    static ISQLFrom From(const ISQLTable& pTable);

    // ---- used by the rendering of the nodes
    // " And ", " Or ", " , " or " ".
    static QString ConnectorToSQL(TSQLConnector pConnector);
    // The clause's sort when it has one, otherwise the item's: " ", " Asc " or " Desc ".
    static QString SortToSQL(TSQLSort pItemSort, TSQLSort pClauseSort);
    // The number after the last "_" of a name; -1 when there is none or it is not a number.
    static int ParameterSuffix(const QString& pName);
    // pName, or when a parameter of the list already bears it (case ignored), the name with
    // "_0" added or its number raised by one, until no parameter bears it.
    static QString UniqueParameterName(const QList<TChampValeur>& pParameters, const QString& pName);
};
