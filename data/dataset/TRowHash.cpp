/*
 * Maintains a probe table of 64-bit slots whose live, deleted and empty states steer each search:
 * Remove marks a slot deleted so that probing passes over it, and Insert may fill it again.
 */
#include "TRowHash.h"

void TRowHash::Clear()
{
    FSlots = {};
    FMask = 0;
    FShift = 32;
    FCount = 0;
    FDeleted = 0;
}

void TRowHash::Reserve(std::size_t rows)
{
    std::size_t capacity = 16;
    // Keeps the load within three quarters: 11 rows fit in 16 slots, 12 take 32.
    while (capacity * 3 < rows * 4 + 4)
        capacity *= 2;
    if (capacity > FSlots.size())
        Rehash(capacity);
}

void TRowHash::Rehash(std::size_t capacity)
{
    std::vector<std::uint64_t> old = std::move(FSlots);
    FSlots.assign(capacity, Empty);
    FMask = capacity - 1;
    FShift = 32;
    for (std::size_t c = capacity; c > 1 && FShift > 0; c >>= 1)
        --FShift;
    FDeleted = 0;
    for (std::uint64_t slot : old) {
        if (!Live(slot))
            continue;
        std::size_t i = Home(slot >> 32);
        while (FSlots[i] != Empty)
            i = (i + 1) & FMask;
        FSlots[i] = slot;
    }
}

void TRowHash::Insert(std::uint64_t hash, RowId row)
{
    // Deleted slots count towards the load, so an empty one remains to end each probe; with few
    // live entries the rehash keeps the size and only sweeps.
    if ((FCount + FDeleted + 1) * 4 > FSlots.size() * 3)
        Rehash(FSlots.empty() ? 16 : (FCount * 2 + 2 > FSlots.size() ? FSlots.size() * 2 : FSlots.size()));
    std::size_t i = Home(Tag(hash));
    while (Live(FSlots[i]))
        i = (i + 1) & FMask;
    if (FSlots[i] == Deleted)
        --FDeleted;
    FSlots[i] = (Tag(hash) << 32) | (std::uint64_t(row) + 1);
    ++FCount;
}

void TRowHash::Remove(std::uint64_t hash, RowId row)
{
    if (FSlots.empty())
        return;
    const std::uint64_t wanted = (Tag(hash) << 32) | (std::uint64_t(row) + 1);
    for (std::size_t i = Home(Tag(hash));; i = (i + 1) & FMask) {
        if (FSlots[i] == Empty)
            return;
        if (FSlots[i] == wanted) {
            FSlots[i] = Deleted;
            --FCount;
            ++FDeleted;
            return;
        }
    }
}
