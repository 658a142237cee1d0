#pragma once
// One sorted index over the rows of a TRecordStore: the row ids ordered by the index fields
// (ascending or descending, case-sensitive or not per field), then by RecordID, so that the order
// is total and rows of equal keys keep their creation order. Rows added go first into a small
// sorted side vector, merged into the main one when it grows past about the square root of the
// index size or when the index is read, so that a bulk load costs O(n sqrt n) moves at worst and
// O(n log n) comparisons. A stale index (maintenance switched off) is rebuilt whole when read.

#include "TRecordStore.h"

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
    void Invalidate() { FStale = true; FPending.clear(); }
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

    const TRecordStore& FStore;
    const std::vector<RowId>& FAllRows;
    std::vector<TIndexField> FFields;
    std::vector<RowId> FSorted;
    std::vector<RowId> FPending;
    bool FStale = true;
};
