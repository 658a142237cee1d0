/*
 * Collects the conditions of a WHERE clause from chained calls and renders them as SQL text.
 * Column and the column form of Or only set the pending column and connector; Compare, AddList,
 * AddRange and AddGroup store a TWhereCondition and clear both through Consume, so a column has to
 * be named before each condition except a nested group. Rendering goes through GenererSQL, which
 * writes the owner's text, then WhereSQL and ConditionsSQL; GroupSQL does the same for a nested
 * group without the keyword. These steps pass along the same Tables and Parametres lists, filled
 * in the order of the text.
 */
#include "U_ZUBQueryBuilder.h"

using namespace QueryBuilderEngine;

// GROUP BY, HAVING and ORDER BY are built with the clause and never replaced, so repeated calls to
// GroupBy(), Having() or OrderBy() reach the same node.
TSQLWhere::TSQLWhere(TSQL* pOwner)
    : TSQLClause(pOwner),
      FGroupBy(std::make_unique<TSQLGroupBy>(this)),
      FHaving(std::make_unique<TSQLHaving>(this)),
      FOrderBy(std::make_unique<TSQLOrderBy>(this))
{
}

TSQLWhere::~TSQLWhere() = default;

ISQLWhere TSQLWhere::Create()
{
    return ISQLWhere(new TSQLWhere(nullptr));
}

void TSQLWhere::CopyOf(const ISQLWhere& pSource)
{
    // Checked first, so that a refused copy leaves the conditions as they were.
    if (pSource.get() == this)
        throw ESQLBuilderException(QStringLiteral("A clause can not contain itself!"));
    // The source goes in as one nested group: its node is kept, not its separate conditions, so a
    // condition added to pSource later also shows in this clause's text. A column still pending
    // here is dropped by the Consume in AddGroup.
    FConditions.clear();
    And(pSource);
}

ISQLWhere TSQLWhere::Column(const QString& pColumn)
{
    // Naming a column adds no condition and replaces a pending one: Or("A") followed by
    // Column("B") leaves B with ctAnd.
    FColumn = pColumn;
    FConnector = ctAnd;
    return Share(this);
}

ISQLWhere TSQLWhere::Or(const QString& pColumn)
{
    FColumn = pColumn;
    FConnector = ctOr;
    return Share(this);
}

ISQLWhere TSQLWhere::And(const ISQLWhere& pWhere)
{
    return AddGroup(pWhere, ctAnd);
}

ISQLWhere TSQLWhere::Or(const ISQLWhere& pWhere)
{
    return AddGroup(pWhere, ctOr);
}

// A group holding the clause itself would render without end.
ISQLWhere TSQLWhere::AddGroup(const ISQLWhere& pWhere, TSQLConnector pConnector)
{
    if (pWhere.get() == this)
        throw ESQLBuilderException(QStringLiteral("A clause can not contain itself!"));
    // Unlike the other conditions, a group needs no current column, so RequireColumn is not
    // called; a pending column is discarded by Consume.
    FConditions.append(TWhereOrAnd{pWhere, pConnector});
    Consume();
    return Share(this);
}

void TSQLWhere::RequireColumn() const
{
    if (FColumn.isEmpty())
        throw ESQLBuilderException(QStringLiteral("Column can not be empty!"));
}

void TSQLWhere::Consume()
{
    FConnector = ctAnd;
    FColumn.clear();
}

ISQLWhere TSQLWhere::Compare(TSQLOperator pOp, const Variant& pValue)
{
    // The value is named after FColumn, so it has to be made before the other overload consumes
    // the column.
    return Compare(pOp, TSQLValue::Create(pValue, FColumn));
}

ISQLWhere TSQLWhere::Compare(TSQLOperator pOp, const ISQLValue& pValue)
{
    RequireColumn();
    FConditions.append(TWhereExp{FColumn, pOp, pValue, FConnector});
    Consume();
    return Share(this);
}

ISQLWhere TSQLWhere::Expression(TSQLOperator pOp)
{
    // ConditionSQL calls the value node of each comparison without a null test, so an operator
    // without operand, such as opIsNull, still gets a node, marked by Expression().
    return Compare(pOp, TSQLValue::Create(QString(), QString())->Expression());
}

ISQLWhere TSQLWhere::AddList(TSQLOperator pOp, const QList<ISQLValue>& pValues)
{
    RequireColumn();
    FConditions.append(TWhereIn{FColumn, pValues, pOp, FConnector});
    Consume();
    return Share(this);
}

ISQLWhere TSQLWhere::Between(const Variant& pStart, const Variant& pEnd)
{
    return AddRange(TSQLValue::Create(pStart, FColumn), TSQLValue::Create(pEnd, FColumn));
}

ISQLWhere TSQLWhere::AddRange(const ISQLValue& pStart, const ISQLValue& pEnd)
{
    RequireColumn();
    FConditions.append(TWhereBetween{FColumn, pStart, pEnd, FConnector});
    Consume();
    return Share(this);
}

QList<ISQLValue> TSQLWhere::MakeValues(const QList<Variant>& pValues) const
{
    QList<ISQLValue> valeurs;
    for (const Variant& v : pValues)
        valeurs.append(TSQLValue::Create(v, FColumn));
    return valeurs;
}

QList<ISQLValue> TSQLWhere::MakePatterns(const QStringList& pValues, TSQLLikeOperator pOp) const
{
    QList<ISQLValue> valeurs;
    for (const QString& v : pValues)
        valeurs.append(TSQLValue::Create(v, FColumn)->Like(pOp));
    return valeurs;
}

ISQLWhere TSQLWhere::Like(const QString& pValue, TSQLLikeOperator pOp)
{
    return Compare(opLike, TSQLValue::Create(pValue, FColumn)->Like(pOp));
}

ISQLWhere TSQLWhere::Like(const QStringList& pValues, TSQLLikeOperator pOp)
{
    return LikeGroup(opLike, MakePatterns(pValues, pOp));
}

ISQLWhere TSQLWhere::NotLike(const QString& pValue, TSQLLikeOperator pOp)
{
    return Compare(opNotLike, TSQLValue::Create(pValue, FColumn)->Like(pOp));
}

ISQLWhere TSQLWhere::NotLike(const QStringList& pValues, TSQLLikeOperator pOp)
{
    return LikeGroup(opNotLike, MakePatterns(pValues, pOp));
}

// The patterns joined by OR in a group of their own, which joins the clause with the connector
// the chain called, as any other condition does.
ISQLWhere TSQLWhere::LikeGroup(TSQLOperator pOp, const QList<ISQLValue>& pValues)
{
    if (pValues.isEmpty())
        throw ERangeError(QStringLiteral("Erreur d'étendue : la liste des motifs est vide"));
    RequireColumn();
    // The group is a clause without an owner. With Or("NOM") pending and patterns a and b, it
    // holds NOM Like a, then Or NOM Like b, and the whole joins this clause by Or inside one pair
    // of parentheses. FColumn is read again for each pattern and is cleared only by AddGroup at
    // the end.
    ISQLWhere groupe = Create();
    groupe->Column(FColumn)->Compare(pOp, pValues.first());
    for (qsizetype i = 1; i < pValues.size(); ++i)
        groupe->Or(FColumn)->Compare(pOp, pValues[i]);
    return AddGroup(groupe, FConnector);
}

ISQLGroupBy TSQLWhere::GroupBy()
{
    return Share(FGroupBy.get());
}

ISQLGroupBy TSQLWhere::GroupBy(const ISQLGroupBy& pGroupBy)
{
    FGroupBy->CopyOf(pGroupBy);
    return GroupBy();
}

ISQLHaving TSQLWhere::Having()
{
    return Share(FHaving.get());
}

ISQLHaving TSQLWhere::Having(const ISQLHaving& pHaving)
{
    FHaving->CopyOf(pHaving);
    return Having();
}

ISQLOrderBy TSQLWhere::OrderBy()
{
    return Share(FOrderBy.get());
}

ISQLOrderBy TSQLWhere::OrderBy(const ISQLOrderBy& pOrderBy)
{
    FOrderBy->CopyOf(pOrderBy);
    return OrderBy();
}

ISQLWhere TSQLWhere::Union(const ISQL& pSQL, TSQLUnionType pType)
{
    // Leaves the pending column and connector alone. A condition added after this call is still
    // written before the union, since all conditions are rendered first.
    FUnions.append(TSQLUnion::Create(pType, pSQL));
    return Share(this);
}

namespace {

// The opening of a condition on Column: "(Lower(col)" when the value compares without regard
// to case.
QString Operand(TZUBDAL& Moteur, const QString& Column, bool Insensitive)
{
    const QString colonne = QuoteName(Moteur, Column);
    return Insensitive ? QStringLiteral("(Lower(") + colonne + u')' : u'(' + colonne;
}

} // namespace

// One condition: a list, a comparison, a nested group or a range.
QString TSQLWhere::ConditionSQL(const TWhereCondition& Condition, TZUBDAL& Moteur, QStringList& Tables,
                                QList<TChampValeur>& Parametres)
{
    if (const auto* w = std::get_if<TWhereIn>(&Condition)) {
        QStringList valeurs;
        bool insensible = false;
        // The values are rendered before the operand because one case-insensitive value is enough
        // to lower the column for the whole list. The final "))" closes the list and the
        // parenthesis opened by Operand.
        for (const ISQLValue& v : w->Values) {
            valeurs << v->GenererSQL(Moteur, Tables, Parametres);
            insensible = insensible || v->IsInsensetive();
        }
        return Operand(Moteur, w->Column, insensible) + OperatorToSQL(w->Op) + u'(' + valeurs.join(QStringLiteral(", "))
               + QStringLiteral("))");
    }
    if (const auto* w = std::get_if<TWhereExp>(&Condition)) {
        const bool insensible = w->Value->IsInsensetive();
        return Operand(Moteur, w->Column, insensible) + (insensible ? QStringLiteral(" ") : QString()) + OperatorToSQL(w->Op)
               + w->Value->GenererSQL(Moteur, Tables, Parametres) + u')';
    }
    if (const auto* w = std::get_if<TWhereOrAnd>(&Condition))
        return u'(' + w->SQLWhere->GroupSQL(Moteur, Tables, Parametres) + u')';
    const auto& w = std::get<TWhereBetween>(Condition);
    // Two statements rather than one expression: C++ does not fix the order in which the operands
    // of + are evaluated, and the end could otherwise be rendered before the start.
    const QString debut = w.Debut->GenererSQL(Moteur, Tables, Parametres);
    const QString fin = w.Fin->GenererSQL(Moteur, Tables, Parametres);
    return u'(' + QuoteName(Moteur, w.Column) + QStringLiteral(" Between ") + debut + QStringLiteral(" And ") + fin + u')';
}

// The conditions in the order of the calls; each but the first is preceded by its connector.
QString TSQLWhere::ConditionsSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    QString texte;
    for (qsizetype i = 0; i < FConditions.size(); ++i) {
        const TWhereCondition& c = FConditions[i];
        // The first connector is kept but not written. No parentheses are added across conditions,
        // so SQL precedence applies: A Or B And C is read as A Or (B And C), and (A Or B) And C
        // needs a nested group. The visitor requires a Connector field in each alternative of
        // TWhereCondition.
        if (i > 0)
            texte += ZUBQueryBuilder::ConnectorToSQL(std::visit([](const auto& w) { return w.Connector; }, c));
        texte += ConditionSQL(c, Moteur, Tables, Parametres);
    }
    return texte;
}

// A nested group: its text without its keyword. Only the keyword is left out, so a literal
// holding the word "where" is written whole.
// Parts are rendered one statement after the other: parameters are named, and tables listed, in
// the order of the text.
QString TSQLWhere::GroupSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    QString texte = OwnerSQL(Moteur, Tables, Parametres);
    texte += ConditionsSQL(Moteur, Tables, Parametres);
    return texte + UnionsSQL(FUnions, Moteur, Tables, Parametres);
}

QString TSQLWhere::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    const QString texte = OwnerSQL(Moteur, Tables, Parametres);
    return texte + WhereSQL(Moteur, Tables, Parametres);
}

QString TSQLWhere::WhereSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    QString texte = QStringLiteral(" Where ") + ConditionsSQL(Moteur, Tables, Parametres);
    return texte + UnionsSQL(FUnions, Moteur, Tables, Parametres);
}
