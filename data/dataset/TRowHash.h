#pragma once
// An open-addressing hash set of row ids by key hash, for the unique indexes: one 8-byte slot per
// entry (the hash's upper half, its tag, beside the row), the home slot chosen from the tag by a
// multiplicative hash, linear probing, deleted slots marked and swept at the next growth. The
// caller compares the keys of the rows it gets back, unless its tags are the keys themselves.

#include "TRecordStore.h"

#include <cstdint>
#include <vector>

class TRowHash {
public:
    void Clear();
    void Reserve(std::size_t rows);
    void Insert(std::uint64_t hash, RowId row);
    void Remove(std::uint64_t hash, RowId row);
    // Calls visit(row) for each row stored under this hash, until it returns true.
    template <typename Visit>
    void ForEach(std::uint64_t hash, Visit visit) const
    {
        if (FSlots.empty())
            return;
        const std::uint64_t tag = Tag(hash);
        for (std::size_t i = Home(tag);; i = (i + 1) & FMask) {
            const std::uint64_t slot = FSlots[i];
            if (slot == Empty)
                return;
            if (Live(slot) && (slot >> 32) == tag && visit(static_cast<RowId>((slot & 0xFFFFFFFFU) - 1)))
                return;
        }
    }
    std::size_t MemoryUsage() const { return FSlots.capacity() * sizeof(std::uint64_t); }

private:
    // A live slot holds row + 1 (never 0) in its lower half, so every tag is possible.
    static constexpr std::uint64_t Empty = 0;
    static constexpr std::uint64_t Deleted = std::uint64_t(1) << 32;
    static bool Live(std::uint64_t slot) { return (slot & 0xFFFFFFFFU) != 0; }
    static std::uint64_t Tag(std::uint64_t hash) { return hash >> 32; }
    std::size_t Home(std::uint64_t tag) const
    {
        return static_cast<std::size_t>((static_cast<std::uint32_t>(tag) * 0x9E3779B9U) >> FShift) & FMask;
    }
    void Rehash(std::size_t capacity);

    std::vector<std::uint64_t> FSlots;
    std::size_t FMask = 0;
    int FShift = 32;
    std::size_t FCount = 0;
    std::size_t FDeleted = 0;
};
