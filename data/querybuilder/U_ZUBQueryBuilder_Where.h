#pragma once
// The WHERE clause: a small state machine. Column, And(column) or Or(column) name the column and
// the connector of the next condition; a condition consumes them. Conditions are kept and written
// in the order of the calls, each with the connector it was called with, so the text means what
// the chain says. The clause also leads on to GROUP BY, HAVING, ORDER BY and unions.

#include "U_ZUBQueryBuilder_Nodes.h"

#include <initializer_list>
#include <variant>
#include <vector>

struct TWhereIn {
    QString Column;
    QList<ISQLValue> Values;
    TSQLOperator Op;
    TSQLConnector Connector;
};

struct TWhereExp {
    QString Column;
    TSQLOperator Op;
    ISQLValue Value;
    TSQLConnector Connector;
};

struct TWhereOrAnd {
    ISQLWhere SQLWhere;
    TSQLConnector Connector;
};

struct TWhereBetween {
    QString Column;
    ISQLValue Debut;
    ISQLValue Fin;
    TSQLConnector Connector;
};

// One condition of the clause, whatever its kind.
using TWhereCondition = std::variant<TWhereIn, TWhereExp, TWhereOrAnd, TWhereBetween>;

class TSQLWhere : public TSQLClause {
public:
    // A clause of its own, for a nested group or to be copied into a statement's clause.
    static ISQLWhere Create();
    // A clause held by pOwner, which stores it (a statement, or Create).
    explicit TSQLWhere(TSQL* pOwner);
    ~TSQLWhere() override;

    void CopyOf(const ISQLWhere& pSource);
    ISQLWhere Column(const QString& pColumn);
    ISQLWhere And(const QString& pColumn) { return Column(pColumn); }
    ISQLWhere And(const ISQLWhere& pWhere);
    ISQLWhere Or(const QString& pColumn);
    ISQLWhere Or(const ISQLWhere& pWhere);

    // The Variant forms make a value named after the current column. The node forms are
    // templates, so that a literal 0 is a Variant and never a null node.
    ISQLWhere Equal(const Variant& pValue) { return Compare(opEqual, pValue); }
    template <ValueNode N> ISQLWhere Equal(const std::shared_ptr<N>& pValue) { return Compare(opEqual, ISQLValue(pValue)); }
    ISQLWhere Different(const Variant& pValue) { return Compare(opDifferent, pValue); }
    template <ValueNode N> ISQLWhere Different(const std::shared_ptr<N>& pValue) { return Compare(opDifferent, ISQLValue(pValue)); }
    ISQLWhere Greater(const Variant& pValue) { return Compare(opGreater, pValue); }
    template <ValueNode N> ISQLWhere Greater(const std::shared_ptr<N>& pValue) { return Compare(opGreater, ISQLValue(pValue)); }
    ISQLWhere GreaterOrEqual(const Variant& pValue) { return Compare(opGreaterOrEqual, pValue); }
    template <ValueNode N> ISQLWhere GreaterOrEqual(const std::shared_ptr<N>& pValue) { return Compare(opGreaterOrEqual, ISQLValue(pValue)); }
    ISQLWhere Less(const Variant& pValue) { return Compare(opLess, pValue); }
    template <ValueNode N> ISQLWhere Less(const std::shared_ptr<N>& pValue) { return Compare(opLess, ISQLValue(pValue)); }
    ISQLWhere LessOrEqual(const Variant& pValue) { return Compare(opLessOrEqual, pValue); }
    template <ValueNode N> ISQLWhere LessOrEqual(const std::shared_ptr<N>& pValue) { return Compare(opLessOrEqual, ISQLValue(pValue)); }

    ISQLWhere Like(const QString& pValue, TSQLLikeOperator pOp);
    ISQLWhere Like(const ISQLValue& pValue) { return Compare(opLike, pValue); }
    ISQLWhere Like(const QStringList& pValues, TSQLLikeOperator pOp);
    ISQLWhere Like(const QList<ISQLValue>& pValues) { return LikeGroup(opLike, pValues); }
    ISQLWhere NotLike(const QString& pValue, TSQLLikeOperator pOp);
    ISQLWhere NotLike(const ISQLValue& pValue) { return Compare(opNotLike, pValue); }
    ISQLWhere NotLike(const QStringList& pValues, TSQLLikeOperator pOp);
    ISQLWhere NotLike(const QList<ISQLValue>& pValues) { return LikeGroup(opNotLike, pValues); }

    ISQLWhere IsNull() { return Expression(opIsNull); }
    ISQLWhere IsNotNull() { return Expression(opNotNull); }

    ISQLWhere InList(const QList<Variant>& pValues) { return AddList(opIn, MakeValues(pValues)); }
    ISQLWhere InList(const QList<ISQLValue>& pValues) { return AddList(opIn, pValues); }
    ISQLWhere NotInList(const QList<Variant>& pValues) { return AddList(opNotIn, MakeValues(pValues)); }
    ISQLWhere NotInList(const QList<ISQLValue>& pValues) { return AddList(opNotIn, pValues); }

    ISQLWhere Between(const Variant& pStart, const Variant& pEnd);
    template <ValueNode N1, ValueNode N2>
    ISQLWhere Between(const std::shared_ptr<N1>& pStart, const std::shared_ptr<N2>& pEnd)
    {
        return AddRange(pStart, pEnd);
    }

    ISQLWhere Expression(TSQLOperator pOp, const Variant& pValue) { return Compare(pOp, pValue); }
    template <ValueNode N> ISQLWhere Expression(TSQLOperator pOp, const std::shared_ptr<N>& pValue)
    {
        return Compare(pOp, ISQLValue(pValue));
    }
    ISQLWhere Expression(TSQLOperator pOp);

    ISQLGroupBy GroupBy();
    ISQLGroupBy GroupBy(const ISQLGroupBy& pGroupBy);
    ISQLHaving Having();
    ISQLHaving Having(const ISQLHaving& pHaving);
    ISQLOrderBy OrderBy();
    ISQLOrderBy OrderBy(const ISQLOrderBy& pOrderBy);
    // A union with a SELECT, a WHERE, a GROUP BY, a HAVING or an ORDER BY node.
    ISQLWhere Union(const ISQL& pSQL, TSQLUnionType pType);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;
    // " Where ", the conditions and the unions: the clause without its owner's text.
    QString WhereSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres);
    // Whether the clause writes anything after its keyword (a condition or a union).
    bool HasConditions() const { return !FConditions.isEmpty() || !FUnions.isEmpty(); }

private:
    // Raises "Column can not be empty!" when no column is current.
    void RequireColumn() const;
    // The connector becomes ctAnd and the current column is cleared.
    void Consume();
    ISQLWhere Compare(TSQLOperator pOp, const Variant& pValue);
    ISQLWhere Compare(TSQLOperator pOp, const ISQLValue& pValue);
    ISQLWhere AddRange(const ISQLValue& pStart, const ISQLValue& pEnd);
    ISQLWhere AddList(TSQLOperator pOp, const QList<ISQLValue>& pValues);
    ISQLWhere LikeGroup(TSQLOperator pOp, const QList<ISQLValue>& pValues);
    ISQLWhere AddGroup(const ISQLWhere& pWhere, TSQLConnector pConnector);
    QList<ISQLValue> MakeValues(const QList<Variant>& pValues) const;
    QList<ISQLValue> MakePatterns(const QStringList& pValues, TSQLLikeOperator pOp) const;
    static QString ConditionSQL(const TWhereCondition& Condition, TZUBDAL& Moteur, QStringList& Tables,
                                QList<TChampValeur>& Parametres);
    QString ConditionsSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres);
    QString GroupSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres);

    QString FColumn;
    TSQLConnector FConnector = ctAnd;
    std::unique_ptr<TSQLGroupBy> FGroupBy;
    std::unique_ptr<TSQLHaving> FHaving;
    std::unique_ptr<TSQLOrderBy> FOrderBy;
    QList<ISQLUnion> FUnions;
    QList<TWhereCondition> FConditions;
};
