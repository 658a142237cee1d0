#include "TMemIndex.h"

#include "TCompare.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <limits>

namespace {
// The side vector is merged once it holds this many rows, or about the square root of the
// index size when that is more.
constexpr std::size_t MergeThreshold = 256;
}

TMemIndex::TMemIndex(const TRecordStore& store, const std::vector<RowId>& allRows, std::vector<TIndexField> fields)
    : FStore(store), FAllRows(allRows), FFields(std::move(fields))
{
}

int TMemIndex::CompareValues(const TRecordStore& store, RowId a, RowId b, int col, bool caseInsensitive)
{
    const bool nullA = store.IsNull(a, col);
    const bool nullB = store.IsNull(b, col);
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    switch (store.Kind(col)) {
    case TStorageKind::Float:
    case TStorageKind::DateTime:
        return CompareThreeWay(store.Float(a, col), store.Float(b, col));
    case TStorageKind::Text:
        return CompareThreeWay(store.Text(a, col).compare(store.Text(b, col), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive), 0);
    case TStorageKind::Blob:
        return CompareThreeWay(store.Blob(a, col).compare(store.Blob(b, col)), 0);
    default:
        return CompareThreeWay(store.Int(a, col), store.Int(b, col));
    }
}

int TMemIndex::Compare(RowId key, RowId row, int n, bool partialLast) const
{
    for (int i = 0; i < n; ++i) {
        const TIndexField& f = FFields[i];
        int r;
        if (partialLast && i == n - 1 && FStore.Kind(f.col) == TStorageKind::Text && !FStore.IsNull(key, f.col)
            && !FStore.IsNull(row, f.col)
            && FStore.Text(row, f.col).startsWith(FStore.Text(key, f.col), f.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive))
            r = 0;
        else
            r = CompareValues(FStore, key, row, f.col, f.caseInsensitive);
        if (r != 0)
            return f.descending ? -r : r;
    }
    return 0;
}

bool TMemIndex::SameKey(RowId key, RowId row) const
{
    for (const TIndexField& f : FFields) {
        const bool nullKey = FStore.IsNull(key, f.col);
        if (nullKey || FStore.IsNull(row, f.col)) {
            if (nullKey != FStore.IsNull(row, f.col))
                return false;
            continue;
        }
        switch (FStore.Kind(f.col)) {
        case TStorageKind::Float:
        case TStorageKind::DateTime:
            if (CompareThreeWay(FStore.Float(key, f.col), FStore.Float(row, f.col)) != 0)
                return false;
            break;
        case TStorageKind::Text:
            // A hashable index compares its texts with case.
            if (FStore.Text(key, f.col) != FStore.Text(row, f.col))
                return false;
            break;
        case TStorageKind::Blob:
            if (FStore.Blob(key, f.col) != FStore.Blob(row, f.col))
                return false;
            break;
        default:
            if (FStore.Int(key, f.col) != FStore.Int(row, f.col))
                return false;
        }
    }
    return true;
}

bool TMemIndex::Less(RowId a, RowId b) const
{
    const int r = Compare(a, b, FieldCount());
    if (r != 0)
        return r < 0;
    return FStore.RecordID(a) < FStore.RecordID(b);
}

void TMemIndex::Flush()
{
    auto less = [this](RowId a, RowId b) { return Less(a, b); };
    if (FStale) {
        FSorted = FAllRows;
        FPending.clear();
        std::sort(FSorted.begin(), FSorted.end(), less);
        FStale = false;
        DropHash();
        return;
    }
    if (FPending.empty())
        return;
    // Insertion points of the sorted side rows, then one backward pass of moves.
    std::vector<std::size_t> at(FPending.size());
    auto from = FSorted.begin();
    for (std::size_t i = 0; i < FPending.size(); ++i) {
        from = std::upper_bound(from, FSorted.end(), FPending[i], less);
        at[i] = static_cast<std::size_t>(from - FSorted.begin());
    }
    std::size_t oldSize = FSorted.size();
    FSorted.resize(oldSize + FPending.size());
    std::size_t write = FSorted.size();
    for (std::size_t i = FPending.size(); i-- > 0;) {
        const std::size_t count = oldSize - at[i];
        write -= count;
        std::move_backward(FSorted.begin() + static_cast<std::ptrdiff_t>(at[i]),
                           FSorted.begin() + static_cast<std::ptrdiff_t>(oldSize),
                           FSorted.begin() + static_cast<std::ptrdiff_t>(write + count));
        oldSize = at[i];
        FSorted[--write] = FPending[i];
    }
    FPending.clear();
}

const std::vector<RowId>& TMemIndex::Rows()
{
    Flush();
    return FSorted;
}

void TMemIndex::Insert(RowId row)
{
    if (FStale)
        return;
    if (FHashed && FExact && !ExactKey(row))
        DropHash();  // built again, without exact tags, at the next search
    if (FHashed && FDirectMode && !FDirect.Insert(FStore.Int(row, FFields[0].col), row, RowCount() + 1))
        DropHash();  // a key held twice or a sparse range: a hash table at the next search
    if (FHashed && !FDirectMode)
        FHash.Insert(HashRow(row), row);
    auto less = [this](RowId a, RowId b) { return Less(a, b); };
    FPending.insert(std::upper_bound(FPending.begin(), FPending.end(), row, less), row);
    std::size_t limit = MergeThreshold;
    while (limit * limit < FSorted.size())
        limit *= 2;
    if (FPending.size() >= limit)
        Flush();
}

void TMemIndex::Remove(RowId row)
{
    if (FStale)
        return;
    if (FHashed && FDirectMode)
        FDirect.Remove(FStore.Int(row, FFields[0].col), row);
    else if (FHashed)
        FHash.Remove(HashRow(row), row);
    Flush();
    const std::size_t pos = Position(row);
    if (pos != npos)
        FSorted.erase(FSorted.begin() + static_cast<std::ptrdiff_t>(pos));
}

void TMemIndex::Clear()
{
    FSorted.clear();
    FPending.clear();
    FStale = false;
    DropHash();
}

bool TMemIndex::Hashable() const
{
    // Equality without case is not what a plain hash of the text sees.
    for (const TIndexField& f : FFields)
        if (f.caseInsensitive && FStore.Kind(f.col) == TStorageKind::Text)
            return false;
    return true;
}

std::uint64_t TMemIndex::HashRow(RowId row) const
{
    if (FExact)
        return ExactKey(row) ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(FStore.Int(row, FFields[0].col))) << 32 : 0;
    std::uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (const TIndexField& f : FFields) {
        std::uint64_t v;
        if (FStore.IsNull(row, f.col)) {
            v = 0x51ED27;
        } else {
            switch (FStore.Kind(f.col)) {
            case TStorageKind::Text: v = qHash(FStore.Text(row, f.col)); break;
            case TStorageKind::Blob: v = qHash(FStore.Blob(row, f.col)); break;
            case TStorageKind::Float:
            case TStorageKind::DateTime: {
                const double d = FStore.Float(row, f.col);
                v = d == 0 ? 0 : std::bit_cast<std::uint64_t>(d);  // -0 equals 0
                break;
            }
            default: v = static_cast<std::uint64_t>(FStore.Int(row, f.col)); break;
            }
        }
        h ^= v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDULL;
    }
    return h ^ (h >> 33);
}

bool TMemIndex::ExactKey(RowId row) const
{
    if (FFields.size() != 1 || FStore.Kind(FFields[0].col) != TStorageKind::Integer || FStore.IsNull(row, FFields[0].col))
        return false;
    const std::int64_t v = FStore.Int(row, FFields[0].col);
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

void TMemIndex::BuildHash()
{
    Flush();
    FHash.Clear();
    FExact = std::all_of(FSorted.begin(), FSorted.end(), [this](RowId row) { return ExactKey(row); })
             && std::all_of(FPending.begin(), FPending.end(), [this](RowId row) { return ExactKey(row); });
    if (FExact && BuildDirect()) {
        FHashed = true;
        return;
    }
    FHash.Reserve(FSorted.size() + FPending.size());
    for (RowId row : FSorted)
        FHash.Insert(HashRow(row), row);
    for (RowId row : FPending)
        FHash.Insert(HashRow(row), row);
    FHashed = true;
}

bool TMemIndex::BuildDirect()
{
    if (RowCount() == 0)
        return false;
    const int col = FFields[0].col;
    std::int64_t min = FStore.Int(FSorted.empty() ? FPending.front() : FSorted.front(), col);
    std::int64_t max = min;
    for (const std::vector<RowId>* rows : {&FSorted, &FPending})
        for (RowId row : *rows) {
            min = std::min(min, FStore.Int(row, col));
            max = std::max(max, FStore.Int(row, col));
        }
    if (!FDirect.Reset(min, max, RowCount()))
        return false;
    for (const std::vector<RowId>* rows : {&FSorted, &FPending})
        for (RowId row : *rows)
            if (!FDirect.Insert(FStore.Int(row, col), row, RowCount())) {
                FDirect.Clear();
                return false;
            }
    FDirectMode = true;
    return true;
}

std::size_t TMemIndex::LowerBound(RowId key, int n, bool partialLast)
{
    Flush();
    auto it = std::lower_bound(FSorted.begin(), FSorted.end(), key,
        [&](RowId row, RowId k) { return Compare(k, row, n, partialLast) > 0; });
    return static_cast<std::size_t>(it - FSorted.begin());
}

std::size_t TMemIndex::UpperBound(RowId key, int n, bool partialLast)
{
    Flush();
    auto it = std::upper_bound(FSorted.begin(), FSorted.end(), key,
        [&](RowId k, RowId row) { return Compare(k, row, n, partialLast) < 0; });
    return static_cast<std::size_t>(it - FSorted.begin());
}

std::size_t TMemIndex::Position(RowId row)
{
    Flush();
    auto it = std::lower_bound(FSorted.begin(), FSorted.end(), row, [this](RowId a, RowId b) { return Less(a, b); });
    if (it != FSorted.end() && *it == row)
        return static_cast<std::size_t>(it - FSorted.begin());
    return npos;
}

RowId TMemIndex::FindEqual(RowId key, RowId except)
{
    if (FStale)
        Flush();
    if (FUnique && Hashable()) {
        if (!FHashed)
            BuildHash();
        if (FDirectMode) {
            // The table holds one row per key, whose key is exactly the one asked.
            const RowId row = ExactKey(key) ? FDirect.Find(FStore.Int(key, FFields[0].col)) : NoRow;
            return row != except ? row : NoRow;
        }
        const int n = FieldCount();
        RowId found = NoRow;
        FHash.ForEach(HashRow(key), [&](RowId row) {
            if (row != except && Compare(key, row, n) == 0)
                found = row;
            return found != NoRow;
        });
        return found;
    }
    const int n = FieldCount();
    for (const std::vector<RowId>* rows : {&FSorted, &FPending}) {
        auto it = std::lower_bound(rows->begin(), rows->end(), key,
            [&](RowId row, RowId k) { return Compare(k, row, n) > 0; });
        for (; it != rows->end() && Compare(key, *it, n) == 0; ++it)
            if (*it != except)
                return *it;
    }
    return NoRow;
}
