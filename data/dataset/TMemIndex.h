#pragma once
// One sorted index over the rows of a TRecordStore: the row ids ordered by the index fields
// (ascending or descending, case-sensitive or not per field), then by RecordID, so that the order
// is total and rows of equal keys keep their creation order. Rows added go first into a small
// sorted side vector, merged into the main one when it grows past about the square root of the
// index size or when the index is read, so that a bulk load costs O(n sqrt n) moves at worst and
// O(n log n) comparisons. A stale index (maintenance switched off) is rebuilt whole when read.

#include "TRecordStore.h"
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
    // the duplicate checks of posts.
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
    void Flush();
    bool Hashable() const;
    std::uint64_t HashRow(RowId row) const;
    void BuildHash();
    void DropHash() { FHash.Clear(); FHashed = false; }

    const TRecordStore& FStore;
    const std::vector<RowId>& FAllRows;
    std::vector<TIndexField> FFields;
    std::vector<RowId> FSorted;
    std::vector<RowId> FPending;
    bool FStale = true;
    bool FUnique = false;
    bool FHashed = false;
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
    FHash.ForEach(HashRow(key), [&](RowId row) {
        if (Compare(key, row, n) == 0 && (best == NoRow || FStore.RecordID(row) < FStore.RecordID(best)) && accept(row))
            best = row;
        return false;
    });
    return best;
}
