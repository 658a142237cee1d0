/*
 * The chained calls store items on a node and return a handle to go on with; text appears when
 * GenererSQL runs, passing the same Tables and Parametres lists from node to node. Group By,
 * Having and Order By each take the SQL of their owner first, then add their own items, then their
 * unions. A Group By owns a Having and an Order By, and a Having owns another Order By. Rendering
 * therefore has to start from the last clause of the chain to include the earlier ones.
 */
#include "U_ZUBQueryBuilder.h"
#include "U_ZUBQueryBuilder_Texte.h"

using namespace QueryBuilderEngine;

namespace {

QString JoinKeyword(TSQLJoinType Type)
{
    switch (Type) {
    case jtInner: return QStringLiteral(" Join ");
    case jtLeft: return QStringLiteral(" Left Join ");
    case jtRight: return QStringLiteral(" Right Join ");
    case jtFull: return QStringLiteral(" Full Join ");
    case jtNone: break;
    }
    return QString();
}

} // namespace

// ---- join terms and joins

ISQLJoinTerm TSQLJoinTerm::Create()
{
    return ISQLJoinTerm(new TSQLJoinTerm());
}

ISQLJoinTerm TSQLJoinTerm::Left(const Variant& pTerm)
{
    // The Variant is wrapped in a value node and put through Column(); SetLeft takes a node as it
    // is, for a side that needs other treatment.
    return SetLeft(TSQLValue::Create(pTerm, QString())->Column());
}

ISQLJoinTerm TSQLJoinTerm::SetLeft(const ISQLValue& pTerm)
{
    FLeft = pTerm;
    return Share(this);
}

ISQLJoinTerm TSQLJoinTerm::Op(TSQLOperator pOp)
{
    FOp = pOp;
    return Share(this);
}

ISQLJoinTerm TSQLJoinTerm::Right(const Variant& pTerm)
{
    return SetRight(TSQLValue::Create(pTerm, QString())->Column());
}

ISQLJoinTerm TSQLJoinTerm::SetRight(const ISQLValue& pTerm)
{
    FRight = pTerm;
    return Share(this);
}

QString TSQLJoinTerm::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    if (!FLeft || !FRight)
        return QString();
    // Each side is rendered in a statement of its own because both may append to Parametres, and
    // C++ does not fix which operand of + is evaluated first. This keeps the left side's
    // parameters ahead of the right's.
    const QString gauche = FLeft->GenererSQL(Moteur, Tables, Parametres);
    const QString droite = FRight->GenererSQL(Moteur, Tables, Parametres);
    return u'(' + gauche + OperatorToSQL(FOp) + droite + u')';
}

TSQLJoin::TSQLJoin(const ISQLTable& pTable, TSQLJoinType pType, TSQLConnector pDefaultCondition)
    : FTable(pTable), FType(pType), FDefaultCondition(pDefaultCondition)
{
}

ISQLJoin TSQLJoin::Create(const ISQLTable& pTable, TSQLJoinType pType, TSQLConnector pDefaultCondition)
{
    return ISQLJoin(new TSQLJoin(pTable, pType, pDefaultCondition));
}

ISQLJoin TSQLJoin::Table(const ISQLTable& pTable)
{
    FTable = pTable;
    return Share(this);
}

// The first term takes FDefaultCondition, which is ctNone in joins made by ZUBQueryBuilder; a
// later one is treated as And. A chain must start with Condition, since And and Or store their
// word even on a first term and it would be written right after On.
ISQLJoin TSQLJoin::Condition(const ISQLJoinTerm& pTerm)
{
    if (!FConditions.isEmpty())
        return And(pTerm);
    FConditions.append({pTerm, FDefaultCondition});
    return Share(this);
}

ISQLJoin TSQLJoin::And(const ISQLJoinTerm& pTerm)
{
    FConditions.append({pTerm, ctAnd});
    return Share(this);
}

ISQLJoin TSQLJoin::Or(const ISQLJoinTerm& pTerm)
{
    FConditions.append({pTerm, ctOr});
    return Share(this);
}

// A join that was given no term is written without "On", as a plain product of the tables:
// a placeholder condition would leave a dangling connector in the statement.
QString TSQLJoin::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    if (!FTable)
        return QString();
    Tables.append(FTable->Name());
    if (FTable->Name().isEmpty())
        return QString();
    QString texte = JoinKeyword(FType) + QuoteName(Moteur, FTable->Name());
    if (FConditions.isEmpty())
        return texte;
    texte += QStringLiteral(" On ");
    for (qsizetype i = 0; i < FConditions.size(); ++i) {
        if (i > 0)
            texte += CRLF;
        // Condition(x), Condition(y), Or(z) gives On (x) And (y) Or (z), with a line break before
        // each term but the first. The parentheses come from the terms; none are added around a
        // group.
        texte += ZUBQueryBuilder::ConnectorToSQL(FConditions[i].Connector)
                 + FConditions[i].Term->GenererSQL(Moteur, Tables, Parametres);
    }
    return texte;
}

ISQLUnion TSQLUnion::Create(TSQLUnionType pType, const ISQL& pSQL)
{
    return ISQLUnion(new TSQLUnion(pType, pSQL));
}

// The keyword carries its own blanks: the line breaks around it are removed before sending, and
// the statements on either side must not run into it.
QString TSQLUnion::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    const QString mot = FUnionType == utUnionAll ? QStringLiteral(" Union All ") : QStringLiteral(" Union ");
    return mot + CRLF + (FUnionSQL ? FUnionSQL->GenererSQL(Moteur, Tables, Parametres) : QString());
}

// ---- ORDER BY

ISQLOrderBy TSQLOrderBy::Create()
{
    return ISQLOrderBy(new TSQLOrderBy(nullptr));
}

// Only the items are replaced; the clause's sort, unions and owner stay as they were. pSource must
// not be null.
void TSQLOrderBy::CopyOf(const ISQLOrderBy& pSource)
{
    const QList<TColumnSort> items = pSource->FColumnSort;
    FColumnSort = items;
}

ISQLOrderBy TSQLOrderBy::Column(const QString& pColumn, TSQLSort pSortType)
{
    FColumnSort.append({pColumn, pSortType, ctComma});
    return Share(this);
}

ISQLOrderBy TSQLOrderBy::Columns(const QStringList& pColumns, TSQLSort pSortType)
{
    // Earlier items are dropped, whereas Column adds to them. The sort goes to the clause, and
    // srNone leaves a clause sort set before in force.
    FColumnSort.clear();
    for (const QString& colonne : pColumns)
        FColumnSort.append({colonne, srNone, ctComma});
    if (pSortType != srNone)
        Sort(pSortType);
    return Share(this);
}

ISQLOrderBy TSQLOrderBy::Sort(TSQLSort pSortType)
{
    FSortType = pSortType;
    return Share(this);
}

ISQLOrderBy TSQLOrderBy::Union(const ISQL& pSQL, TSQLUnionType pType)
{
    FUnions.append(TSQLUnion::Create(pType, pSQL));
    return Share(this);
}

QString TSQLOrderBy::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    QString texte = OwnerSQL(Moteur, Tables, Parametres);
    for (qsizetype i = 0; i < FColumnSort.size(); ++i) {
        const TColumnSort& item = FColumnSort[i];
        // The keyword has no trailing blank because the next line puts one before each column. The
        // first item's connector is not used, so items can be stored with ctComma whatever their
        // position. With no item the clause is left out.
        texte += i == 0 ? QStringLiteral(" Order By") : ZUBQueryBuilder::ConnectorToSQL(item.Connector);
        texte += u' ' + QuoteName(Moteur, item.Column) + ZUBQueryBuilder::SortToSQL(item.Sort, FSortType);
    }
    return texte + UnionsSQL(FUnions, Moteur, Tables, Parametres);
}

// ---- HAVING

TSQLHaving::TSQLHaving(TSQL* pOwner) : TSQLClause(pOwner), FOrderBy(std::make_unique<TSQLOrderBy>(this)) {}

TSQLHaving::~TSQLHaving() = default;

ISQLHaving TSQLHaving::Create()
{
    return ISQLHaving(new TSQLHaving(nullptr));
}

void TSQLHaving::CopyOf(const ISQLHaving& pSource)
{
    const QList<THavingExpression> items = pSource->FHavingExpression;
    FHavingExpression = items;
}

ISQLHaving TSQLHaving::Expression(const ISQLAggregate& pAggregateTerm)
{
    // An aggregate is stored with an empty Term, and a text with a null Aggregate: rendering tests
    // Aggregate to tell them apart.
    FHavingExpression.append({pAggregateTerm, QString(), ctAnd});
    return Share(this);
}

ISQLHaving TSQLHaving::Expression(const QString& pTerm)
{
    FHavingExpression.append({nullptr, pTerm, ctAnd});
    return Share(this);
}

ISQLHaving TSQLHaving::Expressions(const QList<ISQLAggregate>& pAggregateTerms)
{
    FHavingExpression.clear();
    for (const ISQLAggregate& a : pAggregateTerms)
        Expression(a);
    return Share(this);
}

ISQLHaving TSQLHaving::Expressions(const QStringList& pTerms)
{
    FHavingExpression.clear();
    for (const QString& t : pTerms)
        Expression(t);
    return Share(this);
}

ISQLOrderBy TSQLHaving::OrderBy()
{
    // The child stays owned by FOrderBy, so the handle must not delete it.
    return Share(FOrderBy.get());
}

ISQLOrderBy TSQLHaving::OrderBy(const ISQLOrderBy& pOrderBy)
{
    // The items are copied into the child that has this Having as owner, and the chain goes on
    // from that child, not from pOrderBy.
    FOrderBy->CopyOf(pOrderBy);
    return OrderBy();
}

ISQLHaving TSQLHaving::Union(const ISQL& pSQL, TSQLUnionType pType)
{
    FUnions.append(TSQLUnion::Create(pType, pSQL));
    return Share(this);
}

QString TSQLHaving::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    QString texte = OwnerSQL(Moteur, Tables, Parametres);
    for (qsizetype i = 0; i < FHavingExpression.size(); ++i) {
        const THavingExpression& item = FHavingExpression[i];
        texte += i == 0 ? QStringLiteral(" Having ") : ZUBQueryBuilder::ConnectorToSQL(item.Connector);
        const QString terme = item.Aggregate ? std::static_pointer_cast<TSQL>(item.Aggregate)->GenererSQL(Moteur, Tables, Parametres)
                                             : item.Term;
        // The parentheses hold a text containing Or together: A > 1 Or B > 2 followed by C > 3
        // gives (A > 1 Or B > 2) And (C > 3). Without them And would bind B > 2 to C > 3 first.
        texte += u'(' + terme + u')';
    }
    return texte + UnionsSQL(FUnions, Moteur, Tables, Parametres);
}

// ---- GROUP BY

TSQLGroupBy::TSQLGroupBy(TSQL* pOwner)
    : TSQLClause(pOwner), FOrderBy(std::make_unique<TSQLOrderBy>(this)), FHaving(std::make_unique<TSQLHaving>(this))
{
}

TSQLGroupBy::~TSQLGroupBy() = default;

ISQLGroupBy TSQLGroupBy::Create()
{
    return ISQLGroupBy(new TSQLGroupBy(nullptr));
}

void TSQLGroupBy::CopyOf(const ISQLGroupBy& pSource)
{
    const QList<TColumnGroup> items = pSource->FColumnGroup;
    FColumnGroup = items;
}

ISQLGroupBy TSQLGroupBy::Column(const QString& pColumn)
{
    FColumnGroup.append({pColumn, ctComma});
    return Share(this);
}

ISQLGroupBy TSQLGroupBy::Columns(const QStringList& pColumns)
{
    FColumnGroup.clear();
    for (const QString& colonne : pColumns)
        Column(colonne);
    return Share(this);
}

ISQLHaving TSQLGroupBy::Having()
{
    return Share(FHaving.get());
}

ISQLHaving TSQLGroupBy::Having(const ISQLHaving& pHaving)
{
    FHaving->CopyOf(pHaving);
    return Having();
}

ISQLOrderBy TSQLGroupBy::OrderBy()
{
    // This is not the Order By inside FHaving: its owner is the Group By, so a statement with both
    // clauses must go through Having()->OrderBy() to keep the Having terms.
    return Share(FOrderBy.get());
}

ISQLOrderBy TSQLGroupBy::OrderBy(const ISQLOrderBy& pOrderBy)
{
    FOrderBy->CopyOf(pOrderBy);
    return OrderBy();
}

ISQLGroupBy TSQLGroupBy::Union(const ISQL& pSQL, TSQLUnionType pType)
{
    FUnions.append(TSQLUnion::Create(pType, pSQL));
    return Share(this);
}

QString TSQLGroupBy::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    // FHaving and FOrderBy are not rendered here; their text appears only when rendering starts
    // from them or from a clause they own. Columns A and B give Group By A , B, apart from
    // quoting.
    QString texte = OwnerSQL(Moteur, Tables, Parametres);
    for (qsizetype i = 0; i < FColumnGroup.size(); ++i) {
        texte += i == 0 ? QStringLiteral(" Group By") : ZUBQueryBuilder::ConnectorToSQL(FColumnGroup[i].Connector);
        texte += u' ' + QuoteName(Moteur, FColumnGroup[i].Column);
    }
    return texte + UnionsSQL(FUnions, Moteur, Tables, Parametres);
}
