/*
 * A chain starts here: the factories create a bare node, and the overloads with arguments hand
 * them to that node's own setters, so a shortcut and the long form give the same result. The
 * functions are static and keep nothing between calls. The lower part serves rendering: it turns
 * connectors and sorts into words with their blanks, and finds a parameter name that the given
 * list does not hold yet. The caller must add that name to the list before asking for another, or
 * the same one can come back.
 */
#include "U_ZUBQueryBuilder.h"

#include "SysUtils.h"

// ---- factory

ISQLSelect ZUBQueryBuilder::Select() { return TSQLSelect::Create(); }
ISQLInsert ZUBQueryBuilder::Insert() { return TSQLInsert::Create(); }
ISQLUpdate ZUBQueryBuilder::Update() { return TSQLUpdate::Create(); }
ISQLDelete ZUBQueryBuilder::Delete() { return TSQLDelete::Create(); }

ISQLWhere ZUBQueryBuilder::Where() { return TSQLWhere::Create(); }
ISQLWhere ZUBQueryBuilder::Where(const QString& pColumn) { return Where()->Column(pColumn); }

ISQLGroupBy ZUBQueryBuilder::GroupBy() { return TSQLGroupBy::Create(); }
ISQLGroupBy ZUBQueryBuilder::GroupBy(const QString& pColumn) { return GroupBy()->Column(pColumn); }
ISQLGroupBy ZUBQueryBuilder::GroupBy(const QStringList& pColumns) { return GroupBy()->Columns(pColumns); }

ISQLHaving ZUBQueryBuilder::Having() { return TSQLHaving::Create(); }
ISQLHaving ZUBQueryBuilder::Having(const QString& pExpression) { return Having()->Expression(pExpression); }
ISQLHaving ZUBQueryBuilder::Having(const ISQLAggregate& pExpression) { return Having()->Expression(pExpression); }
ISQLHaving ZUBQueryBuilder::Having(const QStringList& pExpressions) { return Having()->Expressions(pExpressions); }
ISQLHaving ZUBQueryBuilder::Having(const QList<ISQLAggregate>& pExpressions) { return Having()->Expressions(pExpressions); }

ISQLOrderBy ZUBQueryBuilder::OrderBy() { return TSQLOrderBy::Create(); }
ISQLOrderBy ZUBQueryBuilder::OrderBy(const QString& pColumn, TSQLSort pSortType)
{
    return OrderBy()->Column(pColumn, pSortType);
}
// Here pSortType applies to the whole clause and wins over the sort of each item, even of columns
// added later; the single-column overload stores it on its item alone. OrderBy({"A"},
// srDesc)->Column("B", srAsc) therefore sorts B descending too.
ISQLOrderBy ZUBQueryBuilder::OrderBy(const QStringList& pColumns, TSQLSort pSortType)
{
    return OrderBy()->Columns(pColumns, pSortType);
}

ISQLCoalesce ZUBQueryBuilder::Coalesce() { return TSQLCoalesce::Create(); }
ISQLCoalesce ZUBQueryBuilder::Coalesce(const QString& pExpression, const Variant& pValue)
{
    return Coalesce()->Expression(pExpression)->Value(Value(pValue));
}
ISQLCoalesce ZUBQueryBuilder::Coalesce(const ISQLAggregate& pExpression, const Variant& pValue)
{
    return Coalesce()->Expression(pExpression)->Value(Value(pValue));
}
ISQLCoalesce ZUBQueryBuilder::Coalesce(const ISQLCase& pExpression, const Variant& pValue)
{
    return Coalesce()->Expression(pExpression)->Value(Value(pValue));
}

ISQLAggregate ZUBQueryBuilder::Aggregate() { return TSQLAggregate::Create(); }

namespace {

// Maps the enumeration to the node's own function setters. There is no default branch: a pFunction
// outside the listed values reaches the last return and leaves the node with the function it was
// created with.
ISQLAggregate WithFunction(TSQLAggFunction pFunction)
{
    const ISQLAggregate a = TSQLAggregate::Create();
    switch (pFunction) {
    case aggAvg: return a->Avg();
    case aggCount: return a->Count();
    case aggMax: return a->Max();
    case aggMin: return a->Min();
    case aggSum: return a->Sum();
    }
    return a;
}

} // namespace

ISQLAggregate ZUBQueryBuilder::Aggregate(TSQLAggFunction pFunction, const QString& pExpression)
{
    return WithFunction(pFunction)->Expression(pExpression);
}
ISQLAggregate ZUBQueryBuilder::Aggregate(TSQLAggFunction pFunction, const ISQLCoalesce& pExpression)
{
    return WithFunction(pFunction)->Expression(pExpression);
}

ISQLCase ZUBQueryBuilder::Case() { return TSQLCase::Create(); }
ISQLCase ZUBQueryBuilder::Case(const QString& pExpression) { return Case()->Expression(pExpression); }

// Without a table the node renders as nothing until Table is called on it. ctNone becomes the
// connector of the first term, so no And or Or is written straight after On.
ISQLJoin ZUBQueryBuilder::Join() { return TSQLJoin::Create(nullptr, jtInner, ctNone); }
ISQLJoin ZUBQueryBuilder::Join(const QString& pTable) { return Join(Table(pTable)); }
ISQLJoin ZUBQueryBuilder::Join(const ISQLTable& pTable) { return TSQLJoin::Create(pTable, jtInner, ctNone); }
ISQLJoin ZUBQueryBuilder::LeftJoin() { return TSQLJoin::Create(nullptr, jtLeft, ctNone); }
ISQLJoin ZUBQueryBuilder::LeftJoin(const QString& pTable) { return LeftJoin(Table(pTable)); }
ISQLJoin ZUBQueryBuilder::LeftJoin(const ISQLTable& pTable) { return TSQLJoin::Create(pTable, jtLeft, ctNone); }
ISQLJoin ZUBQueryBuilder::RightJoin() { return TSQLJoin::Create(nullptr, jtRight, ctNone); }
ISQLJoin ZUBQueryBuilder::RightJoin(const QString& pTable) { return RightJoin(Table(pTable)); }
ISQLJoin ZUBQueryBuilder::RightJoin(const ISQLTable& pTable) { return TSQLJoin::Create(pTable, jtRight, ctNone); }
ISQLJoin ZUBQueryBuilder::FullJoin() { return TSQLJoin::Create(nullptr, jtFull, ctNone); }
ISQLJoin ZUBQueryBuilder::FullJoin(const QString& pTable) { return FullJoin(Table(pTable)); }
ISQLJoin ZUBQueryBuilder::FullJoin(const ISQLTable& pTable) { return TSQLJoin::Create(pTable, jtFull, ctNone); }
ISQLJoinTerm ZUBQueryBuilder::JoinTerm() { return TSQLJoinTerm::Create(); }

ISQLValue ZUBQueryBuilder::Value(const Variant& pValue) { return TSQLValue::Create(pValue, QString()); }
ISQLTable ZUBQueryBuilder::Table(const QString& pName) { return TSQLTable::Create(pName); }
ISQLFrom ZUBQueryBuilder::From(const ISQLTable& pTable) { return TSQLFrom::Create(pTable); }

// ---- rendering helpers

QString ZUBQueryBuilder::ConnectorToSQL(TSQLConnector pConnector)
{
    switch (pConnector) {
    case ctAnd: return QStringLiteral(" And ");
    case ctOr: return QStringLiteral(" Or ");
    case ctComma: return QStringLiteral(" , ");
    case ctNone: break;
    }
    // Even ctNone yields a blank, so callers can put the result between two pieces without
    // checking for a separator.
    return QStringLiteral(" ");
}

QString ZUBQueryBuilder::SortToSQL(TSQLSort pItemSort, TSQLSort pClauseSort)
{
    switch (pClauseSort != srNone ? pClauseSort : pItemSort) {
    case srAsc: return QStringLiteral(" Asc ");
    case srDesc: return QStringLiteral(" Desc ");
    case srNone: break;
    }
    return QStringLiteral(" ");
}

int ZUBQueryBuilder::ParameterSuffix(const QString& pName)
{
    const qsizetype position = pName.lastIndexOf(u'_');
    if (position < 0 || position == pName.size() - 1)
        return -1;
    bool ok = false;
    const int nombre = pName.mid(position + 1).toInt(&ok);
    // ECR_THREADID gives -1 because THREADID is not a number, and A_12 gives 12. Digits too large
    // for an int make toInt fail and give -1 as well.
    return ok ? nombre : -1;
}

QString ZUBQueryBuilder::UniqueParameterName(const QList<TChampValeur>& pParameters, const QString& pName)
{
    QString nom = pName;
    // The whole list is searched again for each new name, as that one may be taken too. With
    // ECR_ID and ECR_ID_0 in the list, ECR_ID becomes ECR_ID_0, then ECR_ID_1, which is returned.
    for (;;) {
        bool pris = false;
        for (const TChampValeur& p : pParameters)
            if (SameText(p.Parametre, nom)) {
                pris = true;
                break;
            }
        if (!pris)
            return nom;
        const int suffixe = ParameterSuffix(nom);
        // The sum is done in 64 bits because suffixe can be the largest int: A_2147483647 becomes
        // A_2147483648 instead of overflowing. Leading zeros are lost, so A_007 is followed by
        // A_8.
        nom = suffixe == -1 ? nom + QStringLiteral("_0")
                            : nom.left(nom.lastIndexOf(u'_') + 1) + QString::number(qint64(suffixe) + 1);
    }
}
