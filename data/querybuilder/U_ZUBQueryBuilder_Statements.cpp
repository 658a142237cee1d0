/*
 * Builds the text of INSERT, UPDATE and DELETE from a table and, for the first two, a column list
 * and a value list matched by position. Setters store their data and return the statement for
 * chaining; the two counts are compared only at rendering, so columns and values may come from
 * separate calls. UPDATE and DELETE each own a WHERE clause and render in two steps: StatementSQL
 * writes the part before the conditions, and GenererSQL adds the conditions when there are some.
 * Without a named table the text is empty.
 */
#include "U_ZUBQueryBuilder.h"
#include "U_ZUBQueryBuilder_Texte.h"

using namespace QueryBuilderEngine;

namespace {

// The table's name, appended to the table list; empty when there is no table.
QString TableName(const ISQLTable& pTable, QStringList& Tables)
{
    // Nothing is appended for a missing or unnamed table; callers take the empty result as the
    // sign to return no text.
    if (!pTable || pTable->Name().isEmpty())
        return QString();
    Tables.append(pTable->Name());
    return pTable->Name();
}

} // namespace

// ---- column and value lists

void TSQLColumnValues::AddColumnValue(const QString& pColumn, const ISQLValue& pValue)
{
    // Checked before either list changes, so a refused column leaves names and values paired.
    if (pColumn.isEmpty())
        throw Exception(QStringLiteral("The column can not be empty!"));
    FColumns.append(pColumn);
    FValues.append(pValue);
}

void TSQLColumnValues::SetColumns(const QStringList& pColumns)
{
    // FValues is left alone, so values set earlier now belong to the new columns at the same
    // positions.
    FColumns.clear();
    for (const QString& colonne : pColumns) {
        if (colonne.isEmpty())
            throw Exception(QStringLiteral("The column can not be empty!"));
        FColumns.append(colonne);
    }
}

void TSQLColumnValues::SetValues(const QList<Variant>& pValues)
{
    // The columns must be set first, because each value takes its name from FColumns[i]. With
    // columns A and B, a third value raises with index 2. Too few values pass here and are caught
    // by CheckCounts at rendering.
    QList<ISQLValue> valeurs;
    for (qsizetype i = 0; i < pValues.size(); ++i) {
        if (i >= FColumns.size())
            throw EStringListError(QStringLiteral("Index de liste hors limites (%1)").arg(i));
        valeurs.append(TSQLValue::Create(pValues[i], FColumns[i]));
    }
    SetValues(valeurs);
}

void TSQLColumnValues::SetValues(const QList<ISQLValue>& pValues)
{
    // Replaces the whole list without comparing it to the columns, so the order of these nodes
    // alone decides which column each one fills.
    FValues = pValues;
}

void TSQLColumnValues::CheckCounts() const
{
    if (FColumns.size() != FValues.size())
        throw ESQLBuilderException(QStringLiteral("Columns count and Values count must be equal!"));
}

// ---- INSERT

ISQLInsert TSQLInsert::Create()
{
    return ISQLInsert(new TSQLInsert());
}

ISQLInsert TSQLInsert::Into(const QString& pTable)
{
    return Into(TSQLTable::Create(pTable));
}

ISQLInsert TSQLInsert::Into(const ISQLTable& pTable)
{
    FTable = pTable;
    return Share(this);
}

ISQLInsert TSQLInsert::ColumnValue(const QString& pColumn, const Variant& pValue)
{
    // The value is created with the column's name, as SetValues does for a list of Variants.
    return AddColumnValue(pColumn, TSQLValue::Create(pValue, pColumn));
}

ISQLInsert TSQLInsert::AddColumnValue(const QString& pColumn, const ISQLValue& pValue)
{
    FList.AddColumnValue(pColumn, pValue);
    return Share(this);
}

ISQLInsert TSQLInsert::Columns(const QStringList& pColumns)
{
    FList.SetColumns(pColumns);
    return Share(this);
}

ISQLInsert TSQLInsert::Values(const QList<Variant>& pValues)
{
    FList.SetValues(pValues);
    return Share(this);
}

ISQLInsert TSQLInsert::Values(const QList<ISQLValue>& pValues)
{
    FList.SetValues(pValues);
    return Share(this);
}

QString TSQLInsert::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    // Comes before the table check, so unequal lists raise even when no table is set, and Tables
    // is still unchanged at that point. It also makes the shared index into FColumns and FValues
    // below valid.
    FList.CheckCounts();
    const QString table = TableName(FTable, Tables);
    if (table.isEmpty())
        return QString();
    // Puts each further name or value on its own line: columns A and B become "(A,", a line break,
    // then "  B)", before any quoting.
    const QString separateur = u',' + CRLF + QStringLiteral("  ");
    QStringList colonnes;
    QStringList valeurs;
    // One pass fills both lists, so the value nodes receive Parametres in column order.
    for (qsizetype i = 0; i < FList.FColumns.size(); ++i) {
        colonnes << QuoteName(Moteur, FList.FColumns[i]);
        valeurs << FList.FValues[i]->GenererSQL(Moteur, Tables, Parametres);
    }
    return QStringLiteral("Insert Into ") + QuoteName(Moteur, table) + CRLF + QStringLiteral(" (")
           + colonnes.join(separateur) + u')' + CRLF + QStringLiteral(" Values") + CRLF + QStringLiteral(" (")
           + valeurs.join(separateur) + u')';
}

// ---- UPDATE

TSQLUpdate::TSQLUpdate() : TSQLStatement(stUpdate), FWhere(std::make_unique<TSQLWhere>(this)) {}

TSQLUpdate::~TSQLUpdate() = default;

ISQLUpdate TSQLUpdate::Create()
{
    return ISQLUpdate(new TSQLUpdate());
}

ISQLUpdate TSQLUpdate::Table(const QString& pName)
{
    return Table(TSQLTable::Create(pName));
}

ISQLUpdate TSQLUpdate::Table(const ISQLTable& pTable)
{
    FTable = pTable;
    return Share(this);
}

ISQLUpdate TSQLUpdate::ColumnSetValue(const QString& pColumn, const Variant& pValue)
{
    return AddColumnValue(pColumn, TSQLValue::Create(pValue, pColumn));
}

ISQLUpdate TSQLUpdate::AddColumnValue(const QString& pColumn, const ISQLValue& pValue)
{
    FList.AddColumnValue(pColumn, pValue);
    return Share(this);
}

ISQLUpdate TSQLUpdate::Columns(const QStringList& pColumns)
{
    FList.SetColumns(pColumns);
    return Share(this);
}

ISQLUpdate TSQLUpdate::SetValues(const QList<Variant>& pValues)
{
    FList.SetValues(pValues);
    return Share(this);
}

ISQLUpdate TSQLUpdate::SetValues(const QList<ISQLValue>& pValues)
{
    FList.SetValues(pValues);
    return Share(this);
}

ISQLWhere TSQLUpdate::Where()
{
    // From here the chain continues on the clause, so further columns or values must be set
    // through the update itself.
    return Share(FWhere.get());
}

ISQLWhere TSQLUpdate::Where(const QString& pColumn)
{
    return FWhere->Column(pColumn);
}

ISQLWhere TSQLUpdate::Where(const ISQLWhere& pWhere)
{
    // Copying keeps the update as owner of the clause; the handle returned is for this clause, not
    // for pWhere.
    FWhere->CopyOf(pWhere);
    return Where();
}

// Sent on its own the statement keeps its conditions, as when its WHERE clause is sent.
QString TSQLUpdate::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    // Rendered before the conditions so that the nodes of the Set part receive Parametres first,
    // in the order of the text.
    const QString texte = StatementSQL(Moteur, Tables, Parametres);
    // Without a table the conditions are not rendered at all. Without conditions the statement
    // stands alone and applies to every row of the table.
    if (texte.isEmpty() || !FWhere->HasConditions())
        return texte;
    // WhereSQL is used because rendering the clause in full would write the statement a second
    // time.
    return texte + QStringLiteral("\r\n") + FWhere->WhereSQL(Moteur, Tables, Parametres);
}

QString TSQLUpdate::StatementSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    // Raises on unequal lists before Tables or Parametres change, and guards the indexing of
    // FValues in the loop.
    FList.CheckCounts();
    const QString table = TableName(FTable, Tables);
    if (table.isEmpty())
        return QString();
    QString texte = QStringLiteral("Update ") + QuoteName(Moteur, table) + QStringLiteral(" Set");
    // The comma closes the previous line: columns A and B give " A = " with its value, a comma and
    // a line break, then " B = " with its value.
    for (qsizetype i = 0; i < FList.FColumns.size(); ++i)
        texte += (i > 0 ? QStringLiteral(",") : QString()) + CRLF + u' ' + QuoteName(Moteur, FList.FColumns[i]) + QStringLiteral(" = ")
                 + FList.FValues[i]->GenererSQL(Moteur, Tables, Parametres);
    return texte;
}

// ---- DELETE

TSQLDelete::TSQLDelete() : TSQLStatement(stDelete), FWhere(std::make_unique<TSQLWhere>(this)) {}

TSQLDelete::~TSQLDelete() = default;

ISQLDelete TSQLDelete::Create()
{
    return ISQLDelete(new TSQLDelete());
}

ISQLDelete TSQLDelete::From(const QString& pTable)
{
    return From(TSQLTable::Create(pTable));
}

ISQLDelete TSQLDelete::From(const ISQLTable& pTable)
{
    FTable = pTable;
    return Share(this);
}

ISQLWhere TSQLDelete::Where()
{
    return Share(FWhere.get());
}

ISQLWhere TSQLDelete::Where(const QString& pColumn)
{
    // Hands back what the clause's Column returns, so the chain leaves the delete at this point.
    return FWhere->Column(pColumn);
}

ISQLWhere TSQLDelete::Where(const ISQLWhere& pWhere)
{
    // The conditions go into the clause that already has this delete as owner, so rendering still
    // starts from this statement.
    FWhere->CopyOf(pWhere);
    return Where();
}

// Sent on its own the statement keeps its conditions, as when its WHERE clause is sent.
QString TSQLDelete::GenererSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>& Parametres)
{
    const QString texte = StatementSQL(Moteur, Tables, Parametres);
    // An empty text means no table, and then no condition is written. A delete without conditions
    // is returned as it is and removes every row.
    if (texte.isEmpty() || !FWhere->HasConditions())
        return texte;
    return texte + QStringLiteral("\r\n") + FWhere->WhereSQL(Moteur, Tables, Parametres);
}

// The parameter list stays unnamed because this part holds no values; only the conditions added by
// GenererSQL can use it.
QString TSQLDelete::StatementSQL(TZUBDAL& Moteur, QStringList& Tables, QList<TChampValeur>&)
{
    const QString table = TableName(FTable, Tables);
    if (table.isEmpty())
        return QString();
    return QStringLiteral("Delete From ") + QuoteName(Moteur, table);
}
