/*
 * Gathers the parts of a SELECT through chained calls and turns them into text in GenererSQL.
 * Columns, tables, joins and unions are only stored when added, and the select is handed back;
 * GenererSQL later renders them in that order. Where, GroupBy, Having and OrderBy return a clause
 * the select owns, so the chain goes on from that clause. GenererSQL leaves the text of these
 * clauses out.
 */
#include "U_ZUBQueryBuilder.h"
#include "U_ZUBQueryBuilder_Texte.h"

using namespace QueryBuilderEngine;

namespace {

} // namespace

// The clauses receive this while the select is still under construction, so their constructors may
// take the pointer but must not call into the select yet.
TSQLSelect::TSQLSelect()
    : TSQLStatement(stSelect),
      FGroupBy(std::make_unique<TSQLGroupBy>(this)),
      FHaving(std::make_unique<TSQLHaving>(this)),
      FOrderBy(std::make_unique<TSQLOrderBy>(this)),
      FWhere(std::make_unique<TSQLWhere>(this))
{
}

// A unique_ptr can delete its clause only where the clause type is complete, as it is here.
TSQLSelect::~TSQLSelect() = default;

ISQLSelect TSQLSelect::Create()
{
    return ISQLSelect(new TSQLSelect());
}

ISQLSelect TSQLSelect::Distinct()
{
    FDistinct = true;
    return Share(this);
}

ISQLSelect TSQLSelect::AllColumns()
{
    // Columns added earlier are dropped; those added afterwards follow the star.
    FColumns.clear();
    return Column(QStringLiteral("*"));
}

ISQLSelect TSQLSelect::Column(const QString& pColumn)
{
    FColumns.append({pColumn, nullptr, QString(), false});
    return Share(this);
}

ISQLSelect TSQLSelect::Column(const ISQL& pColumn)
{
    FColumns.append({QString(), pColumn, QString(), false});
    return Share(this);
}

ISQLSelect TSQLSelect::Alias(const QString& pAlias)
{
    // An empty alias leaves before the column check, so it does not raise even without columns.
    if (pAlias.isEmpty())
        return Share(this);
    if (FColumns.isEmpty())
        throw EListError(QStringLiteral("Index de liste hors limites (-1)"));
    // The first alias wins: Alias("X") followed by Alias("Y") keeps X, and an alias given to
    // SubSelect is kept too.
    if (FColumns.last().Alias.isEmpty())
        FColumns.last().Alias = pAlias;
    return Share(this);
}

ISQLSelect TSQLSelect::SubSelect(const ISQL& pSQL, const QString& pAlias)
{
    FColumns.append({QString(), pSQL, pAlias, true});
    return Share(this);
}

ISQLSelect TSQLSelect::From(const QString& pTable)
{
    // Replaces the table of an earlier From call instead of adding to it.
    FFrom = TSQLFrom::Create(TSQLTable::Create(pTable));
    return Share(this);
}

ISQLSelect TSQLSelect::From(const QStringList& pTables)
{
    QList<ISQLFrom> termes;
    for (const QString& table : pTables)
        termes.append(TSQLFrom::Create(TSQLTable::Create(table)));
    return From(termes);
}

ISQLSelect TSQLSelect::From(const ISQLFrom& pTerm)
{
    return From(pTerm->Table()->Name());
}

// The tables become one name, "A, B", so the FROM part lists them all.
ISQLSelect TSQLSelect::From(const QList<ISQLFrom>& pTerms)
{
    // An empty list gives an empty name, for which GenererSQL returns no text.
    QStringList noms;
    for (const ISQLFrom& terme : pTerms)
        noms << terme->Table()->Name();
    return From(noms.join(QStringLiteral(", ")));
}

ISQLSelect TSQLSelect::AddJoin(const ISQLJoin& pJoin)
{
    FJoinedTables.append(pJoin);
    return Share(this);
}

ISQLSelect TSQLSelect::AddJoin(const QString& pTable, TSQLJoinType pType, TSQLConnector pCondition)
{
    return AddJoin(TSQLJoin::Create(TSQLTable::Create(pTable), pType, pCondition));
}

ISQLSelect TSQLSelect::Union(const ISQL& pSQL, TSQLUnionType pType)
{
    FUnions.append(TSQLUnion::Create(pType, pSQL));
    return Share(this);
}

ISQLWhere TSQLSelect::Where()
{
    return Share(FWhere.get());
}

ISQLWhere TSQLSelect::Where(const QString& pColumn)
{
    return FWhere->Column(pColumn);
}

ISQLWhere TSQLSelect::Where(const ISQLWhere& pWhere)
{
    // The contents are copied into the select's own clause, which keeps this select as its owner.
    FWhere->CopyOf(pWhere);
    return Where();
}

ISQLGroupBy TSQLSelect::GroupBy()
{
    return Share(FGroupBy.get());
}

ISQLGroupBy TSQLSelect::GroupBy(const ISQLGroupBy& pGroupBy)
{
    FGroupBy->CopyOf(pGroupBy);
    return GroupBy();
}

ISQLHaving TSQLSelect::Having()
{
    // This clause is a separate object from the HAVING that a TSQLGroupBy holds.
    return Share(FHaving.get());
}

ISQLHaving TSQLSelect::Having(const ISQLHaving& pHaving)
{
    FHaving->CopyOf(pHaving);
    return Having();
}

ISQLOrderBy TSQLSelect::OrderBy()
{
    return Share(FOrderBy.get());
}

ISQLOrderBy TSQLSelect::OrderBy(const ISQLOrderBy& pOrderBy)
{
    FOrderBy->CopyOf(pOrderBy);
    return OrderBy();
}

QString TSQLSelect::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    // Leaves before Tables and Parametres are touched, so an incomplete select adds nothing to
    // either.
    if (FColumns.isEmpty() || !FFrom || !FFrom->Table() || FFrom->Table()->Name().isEmpty())
        return QString();
    QString texte = QStringLiteral("Select ");
    if (FDistinct)
        texte += QStringLiteral("Distinct ");
    // Columns A and B, the second with alias X, give a line break, then " A , B X", before any
    // quoting.
    for (qsizetype i = 0; i < FColumns.size(); ++i) {
        const TColumnSelect& colonne = FColumns[i];
        texte += i == 0 ? CRLF : QStringLiteral(",");
        QString valeur = colonne.SQL ? colonne.SQL->GenererSQL(Moteur, Tables, Parametres)
                                     : QuoteName(Moteur, colonne.Column);
        // A sub-statement stands as one value of the row only between brackets.
        if (colonne.SubSelect)
            valeur = u'(' + valeur + u')';
        texte += u' ' + valeur + u' ' + colonne.Alias;
    }
    const QString table = FFrom->Table()->Name();
    // Several tables given to From count as one entry here, such as "A, B".
    Tables.append(table);
    texte += CRLF + QStringLiteral(" From ") + QuoteName(Moteur, table);
    for (const ISQLJoin& join : FJoinedTables)
        texte += CRLF + join->GenererSQL(Moteur, Tables, Parametres);
    // Only unions added on the select itself; GROUP BY, HAVING and ORDER BY keep lists of their
    // own.
    for (const ISQLUnion& u : FUnions)
        texte += CRLF + u->GenererSQL(Moteur, Tables, Parametres);
    return texte;
}
