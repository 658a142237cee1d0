#pragma once
// Rows by an integer key over a dense range, as counters give them: one row id per key from the
// lowest key to the highest, so that a search reads one entry of a small array. The range may
// hold at most about twice as many keys as rows; a key held twice has no place here.

#include "TRecordStore.h"

#include <cstdint>
#include <vector>

class TRowDirect {
public:
    void Clear();
    // Prepares the range [Min, Max] for Count rows; false when it would be too sparse.
    bool Reset(std::int64_t Min, std::int64_t Max, std::size_t Count);
    // Adds a row (the range grows when needed); false when its key is held already or the range
    // would become too sparse for Count rows.
    bool Insert(std::int64_t Key, RowId Row, std::size_t Count);
    void Remove(std::int64_t Key, RowId Row);
    RowId Find(std::int64_t Key) const
    {
        const std::uint64_t i = static_cast<std::uint64_t>(Key - FMin);
        return i < FRows.size() ? FRows[i] : NoRow;
    }

private:
    static bool Dense(std::uint64_t Range, std::size_t Count) { return Range <= 2 * std::uint64_t(Count) + 64; }

    std::vector<RowId> FRows;
    std::int64_t FMin = 0;
};
