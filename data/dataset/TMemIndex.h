#pragma once
// One sorted index over the rows of a TRecordStore: the row ids ordered by the index fields
// (ascending or descending, case-sensitive or not per field), then by RecordID, so that the order
// is total and rows of equal keys keep their creation order. Rows added go first into a small
// sorted side vector, merged into the main one when it grows past about the square root of the
// index size or when the index is read, so that a bulk load costs O(n sqrt n) moves at worst and
// O(n log n) comparisons. A stale index (maintenance switched off) is rebuilt whole when read.

#include "TRecordStore.h"
#include "TRowDirect.h"
#include "TRowHash.h"

#include <cstddef>
#include <vector>

struct TIndexField {
    int col = 0;
    bool descending = false;
    bool caseInsensitive = false;
};

class TMemIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // `allRows` is the dataset's list of every row, read when the index is rebuilt.
    TMemIndex(const TRecordStore& store, const std::vector<RowId>& allRows, std::vector<TIndexField> fields);

    const std::vector<TIndexField>& Fields() const { return FFields; }
    // A unique index also keeps its rows in a hash table by full key, for key searches and for
    // the duplicate checks of posts; an index on one integer column over a dense range of keys
    // keeps them in a table by key instead (TRowDirect).
    void SetUnique(bool unique) { FUnique = unique; }
    bool Unique() const { return FUnique; }
    // The first row, in index order, whose full key equals that of `key` and that `accept` takes;
    // NoRow when none.
    template <typename Accept>
    RowId FindFullKey(RowId key, Accept accept);
    int FieldCount() const { return static_cast<int>(FFields.size()); }

    // Compares row `key` with `row` on the first `n` index fields; with `partialLast` a text value
    // of `key` in the last compared field matches every text that begins with it.
    int Compare(RowId key, RowId row, int n, bool partialLast = false) const;

    // Compares one column of two rows: null first, then by value.
    static int CompareValues(const TRecordStore& store, RowId a, RowId b, int col, bool caseInsensitive);

    const std::vector<RowId>& Rows();
    void Insert(RowId row);
    void Remove(RowId row);  // the row must still hold the values it was inserted with
    void Clear();
    void Invalidate() { FStale = true; FPending.clear(); DropHash(); }
    bool Stale() const { return FStale; }

    // First position whose row is not below `key` on `n` fields; first position above it.
    std::size_t LowerBound(RowId key, int n, bool partialLast = false);
    std::size_t UpperBound(RowId key, int n, bool partialLast = false);
    // Exact position of a row, npos when the index does not hold it.
    std::size_t Position(RowId row);
    // A row other than `except` whose key equals that of `key` on every index field; NoRow when
    // none. Does not merge the side vector (a stale index is rebuilt first).
    RowId FindEqual(RowId key, RowId except);

private:
    bool Less(RowId a, RowId b) const;
    // Compare(key, row, FieldCount()) == 0 for a hashable index, without ordering the values.
    bool SameKey(RowId key, RowId row) const;
    void Flush();
    bool Hashable() const;
    // The hash of a row's key; with exact tags, the key itself in the upper half.
    std::uint64_t HashRow(RowId row) const;
    // An index on one integer column whose values are all set and fit 32 bits uses the value as
    // the hash tag: a search then never reads the rows it does not return.
    bool ExactKey(RowId row) const;
    void BuildHash();
    void DropHash()
    {
        FHash.Clear();
        FDirect.Clear();
        FHashed = FExact = FDirectMode = false;
    }
    // The table by key, when the rows' keys are exact and dense; false otherwise.
    bool BuildDirect();
    std::size_t RowCount() const { return FSorted.size() + FPending.size(); }

    const TRecordStore& FStore;
    const std::vector<RowId>& FAllRows;
    std::vector<TIndexField> FFields;
    std::vector<RowId> FSorted;
    std::vector<RowId> FPending;
    bool FStale = true;
    bool FUnique = false;
    bool FHashed = false;
    bool FExact = false;
    bool FDirectMode = false;
    TRowDirect FDirect;
    TRowHash FHash;
};

template <typename Accept>
RowId TMemIndex::FindFullKey(RowId key, Accept accept)
{
    const int n = FieldCount();
    if (!FUnique || !Hashable()) {
        const std::size_t lo = LowerBound(key, n);
        for (std::size_t p = lo; p < FSorted.size() && Compare(key, FSorted[p], n) == 0; ++p)
            if (accept(FSorted[p]))
                return FSorted[p];
        return NoRow;
    }
    if (FStale)
        Flush();
    if (!FHashed)
        BuildHash();
    // Rows of equal keys (kept while maintenance was off) come in index order: by RecordID.
    RowId best = NoRow;
    // With exact tags a key no row can hold is answered at once, and a tag that matches is the key.
    if (FExact && !ExactKey(key))
        return NoRow;
    if (FDirectMode) {
        const RowId row = FDirect.Find(FStore.Int(key, FFields[0].col));
        return row != NoRow && accept(row) ? row : NoRow;
    }
    FHash.ForEach(HashRow(key), [&](RowId row) {
        if ((FExact || SameKey(key, row)) && (best == NoRow || FStore.RecordID(row) < FStore.RecordID(best)) && accept(row))
            best = row;
        return false;
    });
    return best;
}
