// Row-level access for the derived datasets: completion of rows on first read, rows around a
// position, values written into a stored row, rows dropped from memory.
#include "TMemDataSet.h"

#include "TScopeExit.h"

void TMemDataSet::CompleteRecord(RowId)
{
}

void TMemDataSet::CompleteIfNeeded(RowId row)
{
    if (!FCompleteOnRead || FCompleting || row == NoRow || !FStore.IsAlive(row) || FStore.Tag(row) != 0)
        return;
    // A failure leaves the row's tag as it was: it is completed again at its next read.
    FCompleting = true;
    const TScopeExit fin([this] { FCompleting = false; });
    CompleteRecord(row);
}

std::vector<RowId> TMemDataSet::VisibleRowsFrom(RowId row, std::size_t count, bool backward)
{
    std::vector<RowId> rows;
    const std::size_t pos = PosOf(row);
    if (pos == static_cast<std::size_t>(-1))
        return rows;
    const auto [lo, hi] = Bounds();
    const std::vector<RowId>& order = Order();
    if (backward) {
        for (std::size_t p = std::min(pos, hi == 0 ? 0 : hi - 1) + 1; p-- > lo && rows.size() < count;)
            if (Visible(order[p]))
                rows.push_back(order[p]);
    } else {
        for (std::size_t p = std::max(pos, lo); p < hi && rows.size() < count; ++p)
            if (Visible(order[p]))
                rows.push_back(order[p]);
    }
    return rows;
}

void TMemDataSet::StoreRowValue(RowId row, int field, const Variant& value)
{
    std::vector<TMemIndex*> moved;
    ForEachIndex([&](TMemIndex& index) {
        for (const TIndexField& f : index.Fields())
            if (f.col == field) {
                moved.push_back(&index);
                return;
            }
    });
    for (TMemIndex* index : moved)
        FIndexesEnabled ? index->Remove(row) : index->Invalidate();
    // The row goes back into its indexes also when the value does not convert (it is then
    // unchanged).
    const TScopeExit remettre([&] {
        for (TMemIndex* index : moved)
            FIndexesEnabled ? index->Insert(row) : index->Invalidate();
        if (!moved.empty())
            OrderChanged();
    });
    EncodeValue(row, *FFields[field], value);
}

void TMemDataSet::DropRowsExcept(RowId keep)
{
    CheckActive();
    if (FState != dsBrowse)
        Raise(QStringLiteral("Les enregistrements ne peuvent être retirés de la mémoire pendant une modification"));
    std::vector<RowId> kept;
    std::vector<RowId> dropped;
    for (RowId row : FNatural)
        (row == keep ? kept : dropped).push_back(row);
    if (dropped.empty())
        return;
    DataChanged();
    for (RowId row : dropped) {
        // Out of the indexes while its values still place it there.
        ForEachIndex([&](TMemIndex& index) { FIndexesEnabled ? index.Remove(row) : index.Invalidate(); });
        FStore.FreeRow(row);
    }
    FNatural = std::move(kept);
    OrderChanged();
    SetCursor(FNatural.empty() ? NoRow : keep);
    if (FNatural.empty())
        FBof = FEof = true;
}
