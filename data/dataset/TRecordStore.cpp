/*
 * Stores typed cells by column in 64-bit slots: integers and doubles as their bits, text as a
 * place in the column's arena. Rows come from NewRow, which reuses what FreeRow returned before
 * lengthening the columns. Writers call Touch, which advances the change count unless the row is
 * the scratch one. Text that is replaced or released stays in the arena as counted garbage until
 * SetText finds enough of it to have CompactArena move the live text together.
 */
#include "TRecordStore.h"

#include "Exceptions.h"

#include <atomic>
#include <bit>
#include <cstring>

namespace {
// Offset in the lower half, length in the upper: offset 5 with length 3 gives 0x300000005. Zero is
// a text of no length.
constexpr std::uint64_t TextSlot(std::uint64_t offset, std::uint64_t length) { return offset | (length << 32); }
constexpr std::uint32_t TextOffset(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }
constexpr std::uint32_t TextLength(std::uint64_t slot) { return static_cast<std::uint32_t>(slot >> 32); }
// An arena is compacted once it is mostly garbage, and only past this size.
constexpr std::size_t MinCompactChars = 1 << 14;
}

std::uint64_t TStampSource::Next()
{
    // Numbers begin at 1, so a default stamp, whose Source is 0, equals no store's. Relaxed order
    // is enough: only the uniqueness of each number matters.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TRecordStore::SetColumns(const std::vector<TStorageKind>& kinds)
{
    Clear();
    FColumns.assign(kinds.size(), Column{});
    for (std::size_t i = 0; i < kinds.size(); ++i)
        FColumns[i].kind = kinds[i];
}

void TRecordStore::Clear()
{
    // The change count and the next RecordID are not reset, so stamps taken before stay outdated
    // and old ids are not given again.
    Touch();
    for (Column& c : FColumns) {
        c.values = {};
        c.nulls = {};
        c.arena = {};
        c.deadChars = 0;
        c.blobs = {};
    }
    FRecordIds = {};
    FTags = {};
    FFree = {};
    FAlive = 0;
    FScratch = NoRow;
}

// One row more at the end of every vector, each growing by its own steps: a new row of an
// import's table costs no call that resizes each of its columns.
void TRecordStore::AppendRow()
{
    const std::size_t row = FRecordIds.size();
    FRecordIds.push_back(0);
    FTags.push_back(0);
    for (Column& c : FColumns) {
        c.values.push_back(0);
        // A word of null bits serves 64 rows, so rows 0, 64 and 128 each open one.
        if (row % 64 == 0)
            c.nulls.push_back(0);
        if (c.kind == TStorageKind::Blob)
            c.blobs.emplace_back();
    }
}

RowId TRecordStore::NewRow()
{
    Touch();
    // The counter wraps to 0 after the last 32-bit id, and 0 marks a free slot, so creation stops
    // there.
    if (FNextRecordId == 0)
        throw EOverflow(QStringLiteral("Nombre d'enregistrements créés trop grand"));
    RowId row;
    if (!FFree.empty()) {
        row = FFree.back();
        FFree.pop_back();
    } else {
        if (FRecordIds.size() >= NoRow)
            throw EOverflow(QStringLiteral("Nombre d'enregistrements trop grand"));
        row = static_cast<RowId>(FRecordIds.size());
        AppendRow();
    }
    FRecordIds[row] = FNextRecordId++;
    FTags[row] = 0;
    // An appended row starts with its null bits at 0, which would read as values present; for row
    // 70 this sets bit 6 of word 1.
    for (Column& c : FColumns) {
        c.values[row] = 0;
        c.nulls[row >> 6] |= std::uint64_t(1) << (row & 63);
    }
    ++FAlive;
    return row;
}

void TRecordStore::FreeRow(RowId row)
{
    // A second free of the same row must do nothing, or FFree would hand the slot to two new rows.
    if (!IsAlive(row))
        return;
    Touch();
    // The slot may come back as a data row, whose writes must count as changes.
    if (row == FScratch)
        FScratch = NoRow;
    // Every value nulled in one pass over the columns.
    for (Column& c : FColumns)
        NullCell(c, row);
    FRecordIds[row] = 0;
    FFree.push_back(row);
    --FAlive;
}

void TRecordStore::SetNull(RowId row, int col)
{
    Touch(row);
    NullCell(FColumns[col], row);
}

void TRecordStore::NullCell(Column& c, RowId row)
{
    if (c.kind == TStorageKind::Text)
        ReleaseText(c, row);
    else if (c.kind == TStorageKind::Blob)
        c.blobs[row] = QByteArray();
    c.values[row] = 0;
    c.nulls[row >> 6] |= std::uint64_t(1) << (row & 63);
}

double TRecordStore::Float(RowId row, int col) const
{
    return std::bit_cast<double>(FColumns[col].values[row]);
}

QStringView TRecordStore::Text(RowId row, int col) const
{
    const Column& c = FColumns[col];
    const std::uint64_t slot = c.values[row];
    const std::uint32_t length = TextLength(slot);
    if (length == 0)
        return QStringView(u"", 0);
    return QStringView(c.arena.data() + TextOffset(slot), length);
}

void TRecordStore::SetInt(RowId row, int col, std::int64_t value)
{
    Touch(row);
    Column& c = FColumns[col];
    c.values[row] = static_cast<std::uint64_t>(value);
    ClearNull(c, row);
}

void TRecordStore::SetFloat(RowId row, int col, double value)
{
    Touch(row);
    Column& c = FColumns[col];
    c.values[row] = std::bit_cast<std::uint64_t>(value);
    ClearNull(c, row);
}

void TRecordStore::ReleaseText(Column& c, RowId row)
{
    // The characters stay where they are and are only counted; a null cell's slot has length 0 and
    // adds nothing.
    c.deadChars += TextLength(c.values[row]);
    c.values[row] = 0;
}

void TRecordStore::SetText(RowId row, int col, QStringView value)
{
    Touch(row);
    Column& c = FColumns[col];
    const std::uint64_t old = c.values[row];
    const std::size_t length = static_cast<std::size_t>(value.size());
    // A text of 4 characters over one of 10 keeps the offset and leaves 6 dead.
    if (length <= TextLength(old) && !IsNull(row, col)) {
        // Fits where the old text was: rewrite in place, the tail becomes garbage.
        if (length > 0)
            std::memcpy(c.arena.data() + TextOffset(old), value.utf16(), length * sizeof(char16_t));
        c.deadChars += TextLength(old) - length;
        c.values[row] = length == 0 ? 0 : TextSlot(TextOffset(old), length);
        ClearNull(c, row);
        return;
    }
    // Released first, so that a compaction here leaves the old text out. The value must not point
    // into this arena, which may move.
    ReleaseText(c, row);
    // With 20000 dead characters an arena of 39000 is compacted, one of 41000 is not.
    if (c.deadChars > MinCompactChars && c.deadChars * 2 > c.arena.size())
        CompactArena(c);
    if (c.arena.size() + length > UINT32_MAX)
        throw EOverflow(QStringLiteral("Texte en mémoire trop volumineux"));
    const std::size_t offset = c.arena.size();
    c.arena.insert(c.arena.end(), value.utf16(), value.utf16() + length);
    c.values[row] = TextSlot(offset, length);
    ClearNull(c, row);
}

void TRecordStore::CompactArena(Column& c)
{
    std::vector<char16_t> arena;
    arena.reserve(c.arena.size() - c.deadChars + 1024);
    for (std::size_t row = 0; row < c.values.size(); ++row) {
        const std::uint64_t slot = c.values[row];
        const std::uint32_t length = TextLength(slot);
        if (FRecordIds[row] == 0 || length == 0)
            continue;
        const std::size_t offset = arena.size();
        const char16_t* begin = c.arena.data() + TextOffset(slot);
        arena.insert(arena.end(), begin, begin + length);
        c.values[row] = TextSlot(offset, length);
    }
    c.arena = std::move(arena);
    c.deadChars = 0;
}

void TRecordStore::SetBlob(RowId row, int col, const QByteArray& value)
{
    Touch(row);
    Column& c = FColumns[col];
    c.blobs[row] = value;
    ClearNull(c, row);
}

void TRecordStore::CopyValue(RowId from, RowId to, int col)
{
    Touch(to);
    if (from == to)
        return;
    if (IsNull(from, col)) {
        SetNull(to, col);
        return;
    }
    Column& c = FColumns[col];
    switch (c.kind) {
    case TStorageKind::Text: {
        // The source view may move when the arena grows: copy it first.
        const QString text = Text(from, col).toString();
        SetText(to, col, text);
        return;
    }
    case TStorageKind::Blob:
        SetBlob(to, col, c.blobs[from]);
        return;
    default:
        // The slot's bits mean the same in any row of the column, so they are copied without
        // regard to the type.
        c.values[to] = c.values[from];
        ClearNull(c, to);
        return;
    }
}

std::size_t TRecordStore::MemoryUsage() const
{
    std::size_t bytes = FRecordIds.capacity() * sizeof(std::uint32_t) + FTags.capacity() * sizeof(std::int32_t)
        + FFree.capacity() * sizeof(RowId);
    for (const Column& c : FColumns) {
        bytes += c.values.capacity() * sizeof(std::uint64_t) + c.nulls.capacity() * sizeof(std::uint64_t)
            + c.arena.capacity() * sizeof(char16_t) + c.blobs.capacity() * sizeof(QByteArray);
        // QByteArray shares its bytes between copies; a blob held by two rows counts twice here.
        for (const QByteArray& b : c.blobs)
            bytes += static_cast<std::size_t>(b.capacity());
    }
    return bytes;
}
