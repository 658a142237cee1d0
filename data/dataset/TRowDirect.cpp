/*
 * Maps integer keys to rows through an array indexed by key minus FMin. Gaps hold NoRow. Insert
 * widens the range at either end while it keeps within the density bound, and refuses a key that
 * another row holds.
 */
#include "TRowDirect.h"

#include <algorithm>

void TRowDirect::Clear()
{
    FRows = {};
    FMin = 0;
}

bool TRowDirect::Reset(std::int64_t Min, std::int64_t Max, std::size_t Count)
{
    Clear();
    if (Max < Min || !Dense(static_cast<std::uint64_t>(Max - Min) + 1, Count))
        return false;
    FMin = Min;
    FRows.assign(static_cast<std::size_t>(Max - Min) + 1, NoRow);
    return true;
}

// The range grows with headroom (up to its size again, within the density bound), so that keys
// given in rising or falling order cost amortised constant time.
bool TRowDirect::Insert(std::int64_t Key, RowId Row, std::size_t Count)
{
    if (FRows.empty() && !Reset(Key, Key, Count))
        return false;
    const std::uint64_t bound = 2 * std::uint64_t(Count) + 64;
    if (Key < FMin) {
        const std::uint64_t needed = FRows.size() + static_cast<std::uint64_t>(FMin - Key);
        if (needed > bound)
            return false;
        // With Count 100 (bound 264), 50 entries from key 100 and a new key 90, needed is 60 and
        // added 60, so FMin becomes 40.
        const std::uint64_t added = needed - FRows.size() + std::min<std::uint64_t>(FRows.size(), bound - needed);
        FRows.insert(FRows.begin(), static_cast<std::size_t>(added), NoRow);
        FMin -= static_cast<std::int64_t>(added);
    }
    const std::uint64_t i = static_cast<std::uint64_t>(Key - FMin);
    if (i >= FRows.size()) {
        const std::uint64_t needed = i + 1;
        if (needed > bound)
            return false;
        FRows.resize(static_cast<std::size_t>(needed + std::min<std::uint64_t>(FRows.size(), bound - needed)), NoRow);
    }
    if (FRows[i] != NoRow && FRows[i] != Row)
        return false;
    FRows[i] = Row;
    return true;
}

void TRowDirect::Remove(std::int64_t Key, RowId Row)
{
    // A key below FMin wraps to a huge unsigned index and fails the range test.
    const std::uint64_t i = static_cast<std::uint64_t>(Key - FMin);
    if (i < FRows.size() && FRows[i] == Row)
        FRows[i] = NoRow;
}
