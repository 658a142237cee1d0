// The current order, the visible rows and the cursor.
#include "TMemDataSet.h"

#include "TDataSource.h"

#include <algorithm>

namespace {
// Clears the row read by a filter handler whatever happens in the handler.
struct ReadRowGuard {
    RowId& slot;
    ReadRowGuard(RowId& s, RowId row) : slot(s) { slot = row; }
    ~ReadRowGuard() { slot = NoRow; }
};
}

TMemIndex* TMemDataSet::CurrentIndex()
{
    return FCurrentIndex;
}

// The reference leads into the current index or FNatural, so positions taken from it no longer
// hold once rows or the order change.
const std::vector<RowId>& TMemDataSet::Order()
{
    return FCurrentIndex ? FCurrentIndex->Rows() : FNatural;
}

// Returns positions from lo up to but not including hi. If the index does not fit the range, the
// whole order is returned and Visible tests the range row by row.
std::pair<std::size_t, std::size_t> TMemDataSet::Bounds()
{
    const std::vector<RowId>& order = Order();
    if (FRange.active && RangeByIndex()) {
        const std::size_t lo = FCurrentIndex->LowerBound(FRange.start, FRange.fields);
        const std::size_t hi = FCurrentIndex->UpperBound(FRange.end, FRange.fields);
        // Bounds given the wrong way round, such as 20 to 10, can put hi below lo. Raising hi to
        // lo makes this an empty span, so that hi - lo cannot wrap around.
        return {lo, std::max(lo, hi)};
    }
    return {0, order.size()};
}

bool TMemDataSet::PassFilter(RowId row)
{
    // Both conditions must accept the row; the handler is not called for one the text filter has
    // refused.
    if (FFilterExpr && !FFilterExpr->Evaluate(FStore, row))
        return false;
    if (!FEvents.OnFilterRecord)
        return true;
    bool accept = true;
    // While FReadRow is set, RecordTag and RecordID answer for the row under test instead of the
    // cursor's row.
    ReadRowGuard guard(FReadRow, row);
    FEvents.OnFilterRecord(*this, accept);
    return accept;
}

bool TMemDataSet::Visible(RowId row)
{
    if (FRange.active && !RangeByIndex() && !InRange(row))
        return false;
    return !FFiltered || PassFilter(row);
}

// Returns the first visible position from `pos` on, or `hi` when there is none, so callers test
// the result against `hi`.
std::size_t TMemDataSet::NextVisible(std::size_t pos, std::size_t hi)
{
    const std::vector<RowId>& order = Order();
    const bool check = FFiltered || FRange.active;
    for (; pos < hi; ++pos)
        if (!check || Visible(order[pos]))
            return pos;
    return hi;
}

std::size_t TMemDataSet::PriorVisible(std::size_t pos, std::size_t lo)
{
    // Returns the visible position at or before `pos`, or SIZE_MAX when none at or after `lo`.
    const std::vector<RowId>& order = Order();
    const bool check = FFiltered || FRange.active;
    // The test compares and then decrements, so the unsigned counter can reach 0 without wrapping:
    // with pos 2 and lo 0 it visits 2, 1, 0 and stops.
    for (std::size_t p = pos + 1; p-- > lo;)
        if (!check || Visible(order[p]))
            return p;
    return static_cast<std::size_t>(-1);
}

std::size_t TMemDataSet::PosOf(RowId row)
{
    if (row == NoRow)
        return static_cast<std::size_t>(-1);
    // The cached position counts only for the current row, and only while its stamp matches that
    // of the order.
    if (row == FCurRow && FCurPosStamp == FOrderStamp)
        return FCurPos;
    std::size_t pos;
    if (FCurrentIndex) {
        pos = FCurrentIndex->Position(row);
    } else {
        auto it = std::find(FNatural.begin(), FNatural.end(), row);
        pos = it == FNatural.end() ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(it - FNatural.begin());
    }
    if (row == FCurRow) {
        FCurPos = pos;
        FCurPosStamp = FOrderStamp;
    }
    return pos;
}

void TMemDataSet::SetCursor(RowId row)
{
    FCurRow = row;
    // Discards the cached position, so that the next PosOf looks the row up.
    FCurPosStamp = 0;
}

void TMemDataSet::NotifyDetails()
{
    if (FSources.empty() || FDetailsDisabled > 0)
        return;
    // The loop runs over a copy, so the list may change during a notification without upsetting
    // it.
    for (TDataSource* source : std::vector<TDataSource*>(FSources))
        source->NotifyDetails();
}

void TMemDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    const auto [lo, hi] = Bounds();
    const std::size_t p = NextVisible(lo, hi);
    SetCursor(p < hi ? Order()[p] : NoRow);
    FBof = true;
    // True only when nothing is visible. On a single row FEof stays false until a move forward
    // fails.
    FEof = p >= hi;
    DoAfterScroll();
    NotifyDetails();
}

void TMemDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    const auto [lo, hi] = Bounds();
    // An empty order is handled first, because hi - 1 would wrap around.
    const std::size_t p = hi == 0 ? static_cast<std::size_t>(-1) : PriorVisible(hi - 1, lo);
    SetCursor(p != static_cast<std::size_t>(-1) ? Order()[p] : NoRow);
    FEof = true;
    FBof = FCurRow == NoRow;
    DoAfterScroll();
    NotifyDetails();
}

// Returns the signed number of rows moved, which can be less than asked: from the second of three
// visible rows, MoveBy(5) goes to the third, sets FEof and returns 1.
int TMemDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    DoBeforeScroll();
    if (!((distance > 0 && !FEof) || (distance < 0 && !FBof)))
        return 0;
    FBof = FEof = false;
    const auto [lo, hi] = Bounds();
    std::size_t pos = PosOf(FCurRow);
    int moved = 0;
    // With no current row, or one that is not in the order, there is nowhere to start from and
    // both ends are reported.
    if (pos == static_cast<std::size_t>(-1)) {
        FBof = FEof = true;
    } else if (distance > 0) {
        while (moved < distance) {
            const std::size_t p = NextVisible(std::max(pos + 1, lo), hi);
            if (p >= hi) {
                FEof = true;
                break;
            }
            pos = p;
            ++moved;
        }
    } else {
        while (moved > distance) {
            const std::size_t p = pos == 0 || pos > hi ? static_cast<std::size_t>(-1) : PriorVisible(std::min(pos, hi) - 1, lo);
            if (p == static_cast<std::size_t>(-1)) {
                FBof = true;
                break;
            }
            pos = p;
            --moved;
        }
    }
    if (pos != static_cast<std::size_t>(-1)) {
        // Set without SetCursor because the position is known here; keeping it cached spares the
        // next move a search.
        FCurRow = Order()[pos];
        FCurPos = pos;
        FCurPosStamp = FOrderStamp;
    }
    DoAfterScroll();
    NotifyDetails();
    return moved;
}

void TMemDataSet::Next()
{
    MoveBy(1);
}

void TMemDataSet::Prior()
{
    MoveBy(-1);
}

bool TMemDataSet::IsEmpty()
{
    CheckActive();
    const auto [lo, hi] = Bounds();
    return NextVisible(lo, hi) >= hi;
}

int TMemDataSet::GetRecordCount()
{
    CheckActive();
    const auto [lo, hi] = Bounds();
    // Without a filter, and with the range either absent or settled by the index, every position
    // within the bounds is visible and the difference suffices. Otherwise each row is tested.
    if (!FFiltered && !(FRange.active && !RangeByIndex()))
        return static_cast<int>(hi - lo);
    int count = 0;
    const std::vector<RowId>& order = Order();
    for (std::size_t p = lo; p < hi; ++p)
        if (Visible(order[p]))
            ++count;
    return count;
}

int TMemDataSet::RecNo()
{
    CheckActive();
    // 0 stands for no number: a row being inserted has no place yet, and the cursor may be on no
    // row or outside the bounds.
    if (FState == dsInsert || FCurRow == NoRow)
        return 0;
    const std::size_t pos = PosOf(FCurRow);
    const auto [lo, hi] = Bounds();
    if (pos == static_cast<std::size_t>(-1) || pos < lo || pos >= hi)
        return 0;
    if (!FFiltered && !(FRange.active && !RangeByIndex()))
        return static_cast<int>(pos - lo + 1);
    int n = 0;
    const std::vector<RowId>& order = Order();
    // Only visible rows are counted, from 1: if positions 0 and 2 are visible, the row at 2 has
    // number 2.
    for (std::size_t p = lo; p <= pos; ++p)
        if (Visible(order[p]))
            ++n;
    return n;
}

void TMemDataSet::SetRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    const auto [lo, hi] = Bounds();
    int n = 0;
    const std::vector<RowId>& order = Order();
    for (std::size_t p = lo; p < hi; ++p) {
        // The counter rises only for visible rows, as && skips it for the others. A number below 1
        // or above the count matches nothing, and the cursor stays where it is.
        if (Visible(order[p]) && ++n == recNo) {
            GotoRow(order[p]);
            return;
        }
    }
}

void TMemDataSet::GotoRow(RowId row)
{
    DoBeforeScroll();
    SetCursor(row);
    FBof = FEof = false;
    DoAfterScroll();
    NotifyDetails();
}

// ---- bookmarks, tags

TBookmark TMemDataSet::GetBookmark() const
{
    // During an insert FCurRow still names the former row, which is not the record being entered.
    if (FCurRow == NoRow || FState == dsInsert)
        return {};
    return {FCurRow, FStore.RecordID(FCurRow)};
}

bool TMemDataSet::BookmarkValid(const TBookmark& bookmark) const
{
    // A live row id is not enough, as it must still carry the RecordID noted in the bookmark.
    // FBufferRow and FKeyRow are excluded even when they are live in the store.
    return Active() && !bookmark.IsNull() && FStore.IsAlive(bookmark.Row)
        && FStore.RecordID(bookmark.Row) == bookmark.RecordID && bookmark.Row != FBufferRow && bookmark.Row != FKeyRow;
}

void TMemDataSet::GotoBookmark(const TBookmark& bookmark)
{
    CheckActive();
    CheckBrowseMode();
    if (!BookmarkValid(bookmark))
        Raise(QStringLiteral("Enregistrement introuvable : le signet n'est plus valide"));
    GotoRow(bookmark.Row);
}

std::int32_t TMemDataSet::RecordTag() const
{
    // The insert buffer comes first, then the row a filter handler is judging, then the cursor's
    // row.
    const RowId row = FState == dsInsert ? FBufferRow : (FReadRow != NoRow ? FReadRow : FCurRow);
    return row == NoRow ? 0 : FStore.Tag(row);
}

void TMemDataSet::SetRecordTag(std::int32_t tag)
{
    const RowId row = FState == dsInsert ? FBufferRow : (FReadRow != NoRow ? FReadRow : FCurRow);
    // Reading without a row gives 0, but a tag to be written has nowhere to go.
    if (row == NoRow)
        Raise(QStringLiteral("Aucun enregistrement présent !"));
    FStore.SetTag(row, tag);
}

std::uint32_t TMemDataSet::RecordID() const
{
    // Chooses the row as RecordTag does, so the two agree on the record they describe.
    const RowId row = FState == dsInsert ? FBufferRow : (FReadRow != NoRow ? FReadRow : FCurRow);
    return row == NoRow ? 0 : FStore.RecordID(row);
}
