/*
 * Builds and renders the aggregate, COALESCE and CASE expressions. The fluent calls only store
 * what they are given and hand back a counted reference to the same node, so a chain keeps
 * changing one object and no SQL exists until GenererSQL runs. Rendering then goes down through
 * the nested nodes, passing the same Tables and Parametres lists to each, so that what an inner
 * node binds reaches the whole statement. Plain values are wrapped in TSQLValue, which decides how
 * the engine writes them. For a CASE the order of calls matters: each Then uses up the When before
 * it.
 */
#include "U_ZUBQueryBuilder.h"
#include "U_ZUBQueryBuilder_Texte.h"

using QueryBuilderEngine::CRLF;

namespace {

QString FunctionName(TSQLAggFunction Function)
{
    switch (Function) {
    case aggAvg: return QStringLiteral("Avg");
    case aggCount: return QStringLiteral("Count");
    case aggMax: return QStringLiteral("Max");
    case aggMin: return QStringLiteral("Min");
    case aggSum: return QStringLiteral("Sum");
    }
    return QString();
}

// The alias is written unquoted. A nested node writes its own alias too, inside the parentheses of
// the outer one.
QString AliasSQL(const QString& Alias)
{
    return Alias.isEmpty() ? QString() : QStringLiteral(" As ") + Alias;
}

} // namespace

// ---- aggregate

ISQLAggregate TSQLAggregate::Create()
{
    return ISQLAggregate(new TSQLAggregate());
}

ISQLAggregate TSQLAggregate::SetFunction(TSQLAggFunction pFunction)
{
    FFunction = pFunction;
    return Share(this);
}

ISQLAggregate TSQLAggregate::Avg(const ISQLCoalesce& pCoalesceExpression) { return SetFunction(aggAvg)->Expression(pCoalesceExpression); }
ISQLAggregate TSQLAggregate::Avg(const ISQLCase& pCaseTerm) { return SetFunction(aggAvg)->Expression(pCaseTerm); }
ISQLAggregate TSQLAggregate::Count(const ISQLCoalesce& pCoalesceExpression) { return SetFunction(aggCount)->Expression(pCoalesceExpression); }
ISQLAggregate TSQLAggregate::Count(const ISQLCase& pCaseTerm) { return SetFunction(aggCount)->Expression(pCaseTerm); }
ISQLAggregate TSQLAggregate::Max(const ISQLCoalesce& pCoalesceExpression) { return SetFunction(aggMax)->Expression(pCoalesceExpression); }
ISQLAggregate TSQLAggregate::Max(const ISQLCase& pCaseTerm) { return SetFunction(aggMax)->Expression(pCaseTerm); }
ISQLAggregate TSQLAggregate::Min(const ISQLCoalesce& pCoalesceExpression) { return SetFunction(aggMin)->Expression(pCoalesceExpression); }
ISQLAggregate TSQLAggregate::Min(const ISQLCase& pCaseTerm) { return SetFunction(aggMin)->Expression(pCaseTerm); }
ISQLAggregate TSQLAggregate::Sum(const ISQLCoalesce& pCoalesceExpression) { return SetFunction(aggSum)->Expression(pCoalesceExpression); }
ISQLAggregate TSQLAggregate::Sum(const ISQLCase& pCaseTerm) { return SetFunction(aggSum)->Expression(pCaseTerm); }

// Leaves FTerm untouched: once a node has been given, this text is stored but not rendered.
ISQLAggregate TSQLAggregate::Expression(const QString& pTerm)
{
    FTermStr = pTerm;
    return Share(this);
}

ISQLAggregate TSQLAggregate::Expression(const ISQLCoalesce& pCoalesceTerm)
{
    FTerm = pCoalesceTerm;
    return Share(this);
}

ISQLAggregate TSQLAggregate::Expression(const ISQLCase& pCaseTerm)
{
    FTerm = pCaseTerm;
    return Share(this);
}

// The empty column name keeps the value a literal even on Jet, where only a value with a column is
// bound.
ISQLAggregate TSQLAggregate::Condition(TSQLOperator pOp, const Variant& pValue)
{
    return SetCondition(pOp, TSQLValue::Create(pValue, QString()));
}

// pValue may be null, for operators such as Is Null that take no right-hand side. FIsCondition is
// therefore needed to tell "no comparison" from "comparison without a value".
ISQLAggregate TSQLAggregate::SetCondition(TSQLOperator pOp, const ISQLValue& pValue)
{
    FOp = pOp;
    FValue = pValue;
    FIsCondition = true;
    return Share(this);
}

ISQLAggregate TSQLAggregate::Alias(const QString& pAlias)
{
    FAlias = pAlias;
    return Share(this);
}

// With Sum, the term QTE, opGreater and 5, the result is "Sum(QTE)  >  5": the operator text
// brings its own blanks, hence the double ones.
QString TSQLAggregate::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    const QString terme = FTerm ? FTerm->GenererSQL(Moteur, Tables, Parametres) : FTermStr;
    QString texte = FunctionName(FFunction) + u'(' + terme + u')';
    if (FIsCondition) {
        QString valeur = FValue ? FValue->GenererSQL(Moteur, Tables, Parametres) : QString();
        if (!valeur.isEmpty())
            valeur.prepend(u' ');
        texte += u' ' + OperatorToSQL(FOp) + valeur;
    }
    return texte + AliasSQL(FAlias);
}

// ---- COALESCE

ISQLCoalesce TSQLCoalesce::Create()
{
    return ISQLCoalesce(new TSQLCoalesce());
}

ISQLCoalesce TSQLCoalesce::Expression(const QString& pTerm)
{
    FTermStr = pTerm;
    return Share(this);
}

ISQLCoalesce TSQLCoalesce::Expression(const ISQLAggregate& pAggregateTerm)
{
    FTerm = pAggregateTerm;
    return Share(this);
}

ISQLCoalesce TSQLCoalesce::Expression(const ISQLCase& pCaseTerm)
{
    FTerm = pCaseTerm;
    return Share(this);
}

ISQLCoalesce TSQLCoalesce::Value(const Variant& pValue)
{
    return SetValue(TSQLValue::Create(pValue, QString()));
}

ISQLCoalesce TSQLCoalesce::SetValue(const ISQLValue& pValue)
{
    FValue = pValue;
    return Share(this);
}

ISQLCoalesce TSQLCoalesce::Alias(const QString& pAlias)
{
    FAlias = pAlias;
    return Share(this);
}

QString TSQLCoalesce::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    const QString terme = FTerm ? FTerm->GenererSQL(Moteur, Tables, Parametres) : FTermStr;
    // A missing value gives Null, whereas an empty text given as value is written as ''.
    const QString valeur = FValue ? FValue->GenererSQL(Moteur, Tables, Parametres) : QStringLiteral("Null");
    return QStringLiteral("Coalesce(") + terme + u',' + valeur + u')' + AliasSQL(FAlias);
}

// ---- CASE

ISQLCase TSQLCase::Create()
{
    return ISQLCase(new TSQLCase());
}

// Marked as an expression so that a column name or formula is not quoted as a text literal.
ISQLCase TSQLCase::Expression(const QString& pTerm)
{
    return SetExpression(TSQLValue::Create(pTerm, QString())->Expression());
}

ISQLCase TSQLCase::SetExpression(const ISQLValue& pTerm)
{
    FExpression = pTerm;
    return Share(this);
}

// A text given here is quoted as a literal; a condition written in SQL has to come as a value node
// marked Expression.
ISQLCase TSQLCase::When(const Variant& pCondition)
{
    return SetWhen(TSQLValue::Create(pCondition, QString()));
}

ISQLCase TSQLCase::SetWhen(const ISQLValue& pCondition)
{
    FCondition = pCondition;
    return Share(this);
}

void TSQLCase::AddBranch(const Variant& pValue, const ISQL& pSQL, bool pIsExpression)
{
    // Thrown before anything is stored, so the branches already added stay as they were.
    if (!FCondition)
        throw ESQLBuilderException(QStringLiteral("You must call the When first!"));
    FPossibilities.push_back(std::make_unique<TPossibility>(FCondition, pValue, pSQL, pIsExpression));
    // The branch now holds the condition; clearing it here makes a second Then without a new When
    // fail.
    FCondition.reset();
}

ISQLCase TSQLCase::Then(const Variant& pValue)
{
    AddBranch(pValue, nullptr, false);
    return Share(this);
}

ISQLCase TSQLCase::Then(const ISQL& pValue, bool IsExpression)
{
    // The 1 is written only when pValue is null, since ResultSQL prefers the node.
    AddBranch(1, pValue, IsExpression);
    return Share(this);
}

ISQLCase TSQLCase::Else(const Variant& pDefValue)
{
    FDefValue = pDefValue;
    FHasDefValue = true;
    return Share(this);
}

// A null node given here adds no Else line by itself, unlike a null node given to Then, which
// yields 1.
ISQLCase TSQLCase::Else(const ISQL& pDef, bool IsExpression)
{
    FDef = pDef;
    FIsExpression = IsExpression;
    return Share(this);
}

ISQLCase TSQLCase::Alias(const QString& pAlias)
{
    FAlias = pAlias;
    return Share(this);
}

// A node is rendered first and its SQL wrapped as a text Variant; the Expression mark then keeps
// that SQL from being quoted. The mark affects texts and nulls: a null gives Null instead of '',
// while a date is still written as a quoted literal.
QString TSQLCase::ResultSQL(const Variant& pValue, const ISQL& pSQL, TZUBDAL& Moteur, QStringList& Tables,
                            QList<TChampValeur>& Parametres)
{
    const Variant valeur = pSQL ? Variant(pSQL->GenererSQL(Moteur, Tables, Parametres)) : pValue;
    return TSQLValue::Create(valeur, QString())->Expression()->GenererSQL(Moteur, Tables, Parametres);
}

// Expression ETAT, When 1, Then 10, Else 0 gives "Case ETAT", "  When 1 Then 10", "  Else 0" and "
// End" on successive lines. The leading blanks are needed: PostProcess removes the line breaks
// before sending, and the words would otherwise run together. A When still waiting for its Then is
// not written.
QString TSQLCase::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    QString texte = QStringLiteral("Case ");
    if (FExpression)
        texte += FExpression->GenererSQL(Moteur, Tables, Parametres);
    texte += CRLF;
    for (const std::unique_ptr<TPossibility>& branche : FPossibilities) {
        // Rendered before the condition, so parameters bound by the result enter Parametres ahead
        // of the condition's, although the text places them after.
        const QString resultat = ResultSQL(branche->Value(), branche->SQL(), Moteur, Tables, Parametres);
        texte += QStringLiteral("  When ") + branche->Condition()->GenererSQL(Moteur, Tables, Parametres)
                 + QStringLiteral(" Then ") + resultat + CRLF;
    }
    // FDefValue starts at 1, so it cannot show whether a default was given; the flag does.
    if (FDef || FHasDefValue)
        texte += QStringLiteral("  Else ") + ResultSQL(FDefValue, FDef, Moteur, Tables, Parametres) + CRLF;
    return texte + QStringLiteral(" End") + AliasSQL(FAlias);
}
