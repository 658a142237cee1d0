#pragma once
// Expression nodes that stand where a column stands: an aggregate call with an optional
// comparison, a COALESCE of a term and a default, and a CASE with its WHEN branches. They serve
// as SELECT columns and HAVING terms and inside one another.

#include "U_ZUBQueryBuilder_Nodes.h"

class TSQLAggregate : public TSQL {
public:
    static ISQLAggregate Create();

    ISQLAggregate Avg() { return SetFunction(aggAvg); }
    ISQLAggregate Avg(const QString& pExpression) { return SetFunction(aggAvg)->Expression(pExpression); }
    ISQLAggregate Avg(const ISQLCoalesce& pCoalesceExpression);
    ISQLAggregate Avg(const ISQLCase& pCaseTerm);
    ISQLAggregate Count() { return SetFunction(aggCount); }
    ISQLAggregate Count(const QString& pExpression) { return SetFunction(aggCount)->Expression(pExpression); }
    ISQLAggregate Count(const ISQLCoalesce& pCoalesceExpression);
    ISQLAggregate Count(const ISQLCase& pCaseTerm);
    ISQLAggregate Max() { return SetFunction(aggMax); }
    ISQLAggregate Max(const QString& pExpression) { return SetFunction(aggMax)->Expression(pExpression); }
    ISQLAggregate Max(const ISQLCoalesce& pCoalesceExpression);
    ISQLAggregate Max(const ISQLCase& pCaseTerm);
    ISQLAggregate Min() { return SetFunction(aggMin); }
    ISQLAggregate Min(const QString& pExpression) { return SetFunction(aggMin)->Expression(pExpression); }
    ISQLAggregate Min(const ISQLCoalesce& pCoalesceExpression);
    ISQLAggregate Min(const ISQLCase& pCaseTerm);
    ISQLAggregate Sum() { return SetFunction(aggSum); }
    ISQLAggregate Sum(const QString& pExpression) { return SetFunction(aggSum)->Expression(pExpression); }
    ISQLAggregate Sum(const ISQLCoalesce& pCoalesceExpression);
    ISQLAggregate Sum(const ISQLCase& pCaseTerm);

    // The argument as text; a node given as argument is written instead when set.
    ISQLAggregate Expression(const QString& pTerm);
    ISQLAggregate Expression(const ISQLCoalesce& pCoalesceTerm);
    ISQLAggregate Expression(const ISQLCase& pCaseTerm);
    // The call compared with a value, written after it.
    ISQLAggregate Condition(TSQLOperator pOp, const Variant& pValue);
    template <ValueNode N> ISQLAggregate Condition(TSQLOperator pOp, const std::shared_ptr<N>& pValue)
    {
        return SetCondition(pOp, pValue);
    }
    ISQLAggregate Condition(TSQLOperator pOp) { return SetCondition(pOp, nullptr); }
    ISQLAggregate As(const QString& pAlias) { return Alias(pAlias); }
    ISQLAggregate Alias(const QString& pAlias);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    TSQLAggregate() = default;
    ISQLAggregate SetFunction(TSQLAggFunction pFunction);
    ISQLAggregate SetCondition(TSQLOperator pOp, const ISQLValue& pValue);

    TSQLAggFunction FFunction = aggAvg;
    QString FTermStr;
    ISQL FTerm;
    QString FAlias;
    TSQLOperator FOp = opEqual;
    ISQLValue FValue;
    bool FIsCondition = false;
};

class TSQLCoalesce : public TSQL {
public:
    static ISQLCoalesce Create();

    ISQLCoalesce Expression(const QString& pTerm);
    ISQLCoalesce Expression(const ISQLAggregate& pAggregateTerm);
    ISQLCoalesce Expression(const ISQLCase& pCaseTerm);
    ISQLCoalesce Value(const Variant& pValue);
    template <ValueNode N> ISQLCoalesce Value(const std::shared_ptr<N>& pValue) { return SetValue(pValue); }
    ISQLCoalesce As(const QString& pAlias) { return Alias(pAlias); }
    ISQLCoalesce Alias(const QString& pAlias);

    // "Coalesce(term,value)"; without a value given, the default is written Null.
    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    TSQLCoalesce() = default;
    ISQLCoalesce SetValue(const ISQLValue& pValue);

    QString FTermStr;
    ISQL FTerm;
    ISQLValue FValue;
    QString FAlias;
};

class TSQLCase : public TSQL {
public:
    // One WHEN branch.
    class TPossibility {
    public:
        TPossibility(const ISQLValue& pCondition, const Variant& pValue, const ISQL& pSQL, bool pIsExpression)
            : FCondition(pCondition), FValue(pValue), FSQL(pSQL), FIsExpression(pIsExpression)
        {
        }
        const ISQLValue& Condition() const { return FCondition; }
        const Variant& Value() const { return FValue; }
        const ISQL& SQL() const { return FSQL; }
        bool IsExpression() const { return FIsExpression; }

    private:
        ISQLValue FCondition;
        Variant FValue;
        ISQL FSQL;
        bool FIsExpression;
    };

    static ISQLCase Create();

    // The text after CASE, written as given.
    ISQLCase Expression(const QString& pTerm);
    template <ValueNode N> ISQLCase Expression(const std::shared_ptr<N>& pTerm) { return SetExpression(pTerm); }
    // A WHEN waiting for its THEN; a new one replaces it.
    ISQLCase When(const Variant& pCondition);
    template <ValueNode N> ISQLCase When(const std::shared_ptr<N>& pCondition) { return SetWhen(pCondition); }
    // Completes the waiting WHEN; "You must call the When first!" when none waits. A result is
    // written as given (a text unquoted).
    ISQLCase Then(const Variant& pValue);
    ISQLCase Then(const ISQL& pValue, bool IsExpression);
    template <class N>
        requires std::derived_from<N, TSQLAggregate> || std::derived_from<N, TSQLCoalesce>
    ISQLCase Then(const std::shared_ptr<N>& pValue)
    {
        return Then(ISQL(pValue), true);
    }
    // The ELSE line, written only once a default is given: a node given wins over a value.
    ISQLCase Else(const Variant& pDefValue);
    ISQLCase Else(const ISQL& pDef, bool IsExpression);
    template <class N>
        requires std::derived_from<N, TSQLAggregate> || std::derived_from<N, TSQLCoalesce>
    ISQLCase Else(const std::shared_ptr<N>& pDefValue)
    {
        return Else(ISQL(pDefValue), true);
    }
    ISQLCase End() { return Share(this); }
    ISQLCase As(const QString& pAlias) { return Alias(pAlias); }
    ISQLCase Alias(const QString& pAlias);

    QString GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres) override;
    using TSQL::GenererSQL;

private:
    TSQLCase() = default;
    ISQLCase SetExpression(const ISQLValue& pTerm);
    ISQLCase SetWhen(const ISQLValue& pCondition);
    void AddBranch(const Variant& pValue, const ISQL& pSQL, bool pIsExpression);
    // The text of a result: a node's rendering or a Variant, written unquoted.
    static QString ResultSQL(const Variant& pValue, const ISQL& pSQL, TZUBDAL& Moteur, QStringList& Tables,
                             QList<TChampValeur>& Parametres);

    ISQLValue FExpression;
    Variant FDefValue = 1;
    bool FHasDefValue = false;
    ISQL FDef;
    ISQLValue FCondition;
    std::vector<std::unique_ptr<TPossibility>> FPossibilities;
    QString FAlias;
    bool FIsExpression = false;
};
