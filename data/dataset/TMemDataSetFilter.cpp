// Filters, ranges and the master/detail link.
#include "TMemDataSet.h"

#include "TDataSource.h"

#include <algorithm>

// ---- filters

void TMemDataSet::BindFilter(TFilterExpr* expr)
{
    // Binding replaces the names in the expression by column numbers and types, so it needs the
    // fields to exist. A name that matches no field is answered with nullopt.
    if (!expr || FFields.empty())
        return;
    expr->Bind(
        [this](const QString& name) -> std::optional<TFilterField> {
            const int i = FieldIndexOf(name);
            if (i < 0)
                return std::nullopt;
            return TFilterField{i, FFields[i]->DataType()};
        },
        (FFilterOptions & foCaseInsensitive) != 0, (FFilterOptions & foNoPartialCompare) != 0);
}

void TMemDataSet::SetFiltered(bool filtered)
{
    if (filtered == FFiltered)
        return;
    // An open edit is settled while the old filter still holds, before the set of visible rows
    // changes.
    if (Active())
        CheckBrowseMode();
    FFiltered = filtered;
    ++FViewChanges;
    if (Active())
        First();
}

void TMemDataSet::SetFilterText(const QString& text)
{
    if (Active())
        CheckBrowseMode();
    // Blank text leaves this null, which PassFilter takes as having no text condition.
    std::unique_ptr<TFilterExpr> expr;
    if (!text.trimmed().isEmpty()) {
        expr = std::make_unique<TFilterExpr>(text);
        if (Active())
            BindFilter(expr.get());
    }
    // Parsed and bound without fault: the new filter replaces the old one.
    FFilterExpr = std::move(expr);
    FFilterText = text;
    ++FViewChanges;
    if (Active() && FFiltered)
        First();
}

void TMemDataSet::SetFilterOptions(TFilterOptions options)
{
    FFilterOptions = options;
    ++FViewChanges;
    if (!Active())
        return;
    CheckBrowseMode();
    // Case and partial comparison are fixed when the expression is bound, so it is bound again
    // under the new options; the text need not be parsed anew.
    BindFilter(FFilterExpr.get());
    if (FFiltered)
        First();
}

void TMemDataSet::SetOnFilterRecord(TFilterRecordEvent handler)
{
    FEvents.OnFilterRecord = std::move(handler);
    ++FViewChanges;
    if (Active() && FFiltered)
        First();
}

// ---- ranges

void TMemDataSet::FreeRange()
{
    // The two bounds are store rows owned by FRange and listed nowhere else, so they have to be
    // freed before FRange is reset.
    if (FRange.start != NoRow)
        FStore.FreeRow(FRange.start);
    if (FRange.end != NoRow)
        FStore.FreeRow(FRange.end);
    FRange = Range{};
    ++FViewChanges;
}

// `start` and `end` need at least one value for each column, as all three lists are read by the
// same position. Only these columns of the two bound rows are filled in.
void TMemDataSet::ApplyRange(const std::vector<int>& cols, const QList<Variant>& start, const QList<Variant>& end)
{
    // The new bounds are converted first: a value that does not convert leaves the range as it was.
    const RowId first = FStore.NewRow();
    const RowId last = FStore.NewRow();
    try {
        for (std::size_t i = 0; i < cols.size(); ++i) {
            EncodeValue(first, *FFields[cols[i]], start[static_cast<qsizetype>(i)], false);
            EncodeValue(last, *FFields[cols[i]], end[static_cast<qsizetype>(i)], false);
        }
    } catch (...) {
        FStore.FreeRow(first);
        FStore.FreeRow(last);
        throw;
    }
    // Nothing is left to convert, so the old range can go and FRange takes over the two new rows.
    FreeRange();
    FRange.start = first;
    FRange.end = last;
    FRange.cols = cols;
    FRange.fields = static_cast<int>(cols.size());
    FRange.active = true;
    OrderChanged();
}

// True when the range columns are the first columns of the current index, in the same order;
// Bounds can then search instead of testing each row. A range on columns 3, 1 fits an index on 3,
// 1, 4 but not one on 1, 3.
bool TMemDataSet::RangeByIndex()
{
    if (!FCurrentIndex || FCurrentIndex->FieldCount() < FRange.fields)
        return false;
    for (int i = 0; i < FRange.fields; ++i)
        if (FCurrentIndex->Fields()[i].col != FRange.cols[i])
            return false;
    return true;
}

// Each column is tested by itself and both ends belong to the range: from 10 to 20, a row with 20
// is in and one with 21 is out.
bool TMemDataSet::InRange(RowId row) const
{
    for (int col : FRange.cols) {
        if (TMemIndex::CompareValues(FStore, FRange.start, row, col, false) > 0)
            return false;
        if (TMemIndex::CompareValues(FStore, row, FRange.end, col, false) > 0)
            return false;
    }
    return true;
}

// Visible leaves the range test to Bounds when the index covers the range, so it suits only
// positions inside those bounds. This test makes no such assumption and fits a row whose position
// is not known.
bool TMemDataSet::VisibleAnywhere(RowId row)
{
    if (FRange.active && !InRange(row))
        return false;
    return !FFiltered || PassFilter(row);
}

void TMemDataSet::SetRange(const QList<Variant>& startValues, const QList<Variant>& endValues)
{
    CheckActive();
    CheckBrowseMode();
    if (!FCurrentIndex)
        Raise(QStringLiteral("Une plage exige un index actif"));
    const int n = static_cast<int>(startValues.size());
    // Fewer values than index fields are accepted: one value on an index of three fields limits
    // the first field alone.
    if (n == 0 || n != endValues.size() || n > FCurrentIndex->FieldCount())
        Raise(QStringLiteral("Plage incorrecte : %1 valeur(s) de début, %2 de fin pour un index de %3 champ(s)")
                  .arg(QString::number(startValues.size()), QString::number(endValues.size()),
                       QString::number(FCurrentIndex->FieldCount())));
    std::vector<int> cols;
    for (int i = 0; i < n; ++i)
        cols.push_back(FCurrentIndex->Fields()[i].col);
    ApplyRange(cols, startValues, endValues);
    First();
}

void TMemDataSet::CancelRange()
{
    CheckActive();
    CheckBrowseMode();
    FreeRange();
    OrderChanged();
    First();
}

// ---- master/detail

void TMemDataSet::DetachMaster()
{
    if (!FMasterSource)
        return;
    auto& details = FMasterSource->FDetails;
    // The source holds plain pointers to its details, so this one must leave the list before the
    // link is dropped.
    details.erase(std::remove(details.begin(), details.end(), this), details.end());
    FMasterSource = nullptr;
}

void TMemDataSet::SetMasterSource(TDataSource* source)
{
    if (source == FMasterSource)
        return;
    DetachMaster();
    FMasterSource = source;
    if (source)
        source->FDetails.push_back(this);
    // A new source brings its own range through MasterChanged. Without a source, a range still
    // active is lifted.
    if (Active()) {
        if (source) {
            MasterChanged();
        } else if (FRange.active) {
            CancelRange();
        }
    }
}

void TMemDataSet::SetMasterFields(const QString& fields)
{
    FMasterFields = fields;
    if (Active() && FMasterSource)
        MasterChanged();
}

void TMemDataSet::SetDetailFields(const QString& fields)
{
    FDetailFields = fields;
    if (Active() && FMasterSource)
        MasterChanged();
}

// Keeps the detail rows whose linked fields equal the master's current values, by giving the same
// values as both bounds. False means that there is no link to apply, and the present range is left
// alone.
bool TMemDataSet::ApplyMasterRange()
{
    if (!FMasterSource || !FMasterSource->DataSet())
        return false;
    TMemDataSet& master = *FMasterSource->DataSet();
    const QStringList masterNames = SplitFieldNames(FMasterFields);
    if (masterNames.isEmpty())
        return false;
    std::vector<int> cols;
    const QStringList detailNames = SplitFieldNames(FDetailFields);
    // Named detail fields need no index, since Visible tests the rows one by one when the index
    // does not fit. Without names, the first fields of the current index are paired with the
    // master fields by position.
    if (!detailNames.isEmpty()) {
        if (detailNames.size() != masterNames.size())
            Raise(QStringLiteral("Les champs de détail \"%1\" ne correspondent pas aux champs maîtres \"%2\"").arg(FDetailFields, FMasterFields));
        for (const QString& name : detailNames)
            cols.push_back(FieldByName(name).Index());
    } else {
        if (!FCurrentIndex || FCurrentIndex->FieldCount() < masterNames.size())
            Raise(QStringLiteral("La liaison maître/détail sur \"%1\" exige un index de détail").arg(FMasterFields));
        for (qsizetype i = 0; i < masterNames.size(); ++i)
            cols.push_back(FCurrentIndex->Fields()[static_cast<std::size_t>(i)].col);
    }
    QList<Variant> values;
    // A closed master supplies nulls, so a range is still applied, with null at both ends.
    for (const QString& name : masterNames)
        values.append(master.Active() ? master.FieldByName(name).Value() : Variant::Null());
    ApplyRange(cols, values, values);
    return true;
}

void TMemDataSet::MasterChanged()
{
    if (!Active())
        return;
    CheckBrowseMode();
    if (ApplyMasterRange())
        First();
}
