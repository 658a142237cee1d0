#pragma once
// An open-addressing hash set of row ids by key hash, for the unique indexes: one 8-byte slot per
// entry (the hash's upper half, which also chooses the home slot, beside the row), linear probing, deleted slots marked and swept at
// the next growth. The caller compares the keys of the rows it gets back.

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
        for (std::size_t i = tag & FMask;; i = (i + 1) & FMask) {
            const std::uint64_t slot = FSlots[i];
            if (slot == Empty)
                return;
            if (slot != Deleted && (slot >> 32) == tag && visit(static_cast<RowId>((slot & 0xFFFFFFFFU) - 1)))
                return;
        }
    }
    std::size_t MemoryUsage() const { return FSlots.capacity() * sizeof(std::uint64_t); }

private:
    static constexpr std::uint64_t Empty = 0;
    static constexpr std::uint64_t Deleted = ~std::uint64_t(0);
    static std::uint64_t Tag(std::uint64_t hash)
    {
        const std::uint64_t tag = hash >> 32;
        return tag == 0xFFFFFFFFU ? 0 : tag;  // keeps an entry from looking deleted
    }
    void Rehash(std::size_t capacity);

    std::vector<std::uint64_t> FSlots;
    std::size_t FMask = 0;
    std::size_t FCount = 0;
    std::size_t FDeleted = 0;
};
