#pragma once
// The rows of an in-memory dataset, column by column: one vector of 8-byte values per field, a
// null bit per value, and for text columns one UTF-16 arena holding every row's text (the slot
// keeps its offset and length), so that a row owns no heap object. Blob columns keep one
// QByteArray per row. Rows are addressed by a RowId that stays valid until the row is freed;
// freed values are reused, but every row gets a RecordID that is never given twice.
// Every write changes the store's stamp, so that a reader may keep what it drew from the rows
// while the stamp it saw stands.

#include "TFieldType.h"

#include <QByteArray>
#include <QStringView>

#include <cstdint>
#include <vector>

using RowId = std::uint32_t;
inline constexpr RowId NoRow = UINT32_MAX;

// Which store and how many changes it has seen. A store never comes back to a stamp it had, and
// no two stores (a copy included) share one.
struct TChangeStamp {
    std::uint64_t Source = 0;
    std::uint64_t Changes = 0;
    bool operator==(const TChangeStamp&) const = default;
};

// A store's identity: a copy takes a new one.
class TStampSource {
public:
    TStampSource() : FId(Next()) {}
    TStampSource(const TStampSource&) : FId(Next()) {}
    TStampSource& operator=(const TStampSource&)
    {
        FId = Next();
        return *this;
    }
    std::uint64_t Id() const { return FId; }

private:
    static std::uint64_t Next();
    std::uint64_t FId;
};

class TRecordStore {
public:
    // Drops every row and sets the columns' kinds.
    void SetColumns(const std::vector<TStorageKind>& kinds);
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TStorageKind Kind(int col) const { return FColumns[col].kind; }

    // A new row with every value null, tag 0 and a fresh RecordID.
    RowId NewRow();
    void FreeRow(RowId row);
    void Clear();
    bool IsAlive(RowId row) const { return row < FRecordIds.size() && FRecordIds[row] != 0; }
    std::size_t AliveCount() const { return FAlive; }

    std::uint32_t RecordID(RowId row) const { return FRecordIds[row]; }
    std::int32_t Tag(RowId row) const { return FTags[row]; }
    void SetTag(RowId row, std::int32_t tag)
    {
        FTags[row] = tag;
        Touch(row);
    }

    bool IsNull(RowId row, int col) const
    {
        return (FColumns[col].nulls[row >> 6] >> (row & 63)) & 1U;
    }
    void SetNull(RowId row, int col);

    std::int64_t Int(RowId row, int col) const { return static_cast<std::int64_t>(FColumns[col].values[row]); }
    double Float(RowId row, int col) const;
    QStringView Text(RowId row, int col) const;  // valid until the column's next text write
    const QByteArray& Blob(RowId row, int col) const { return FColumns[col].blobs[row]; }

    void SetInt(RowId row, int col, std::int64_t value);
    void SetFloat(RowId row, int col, double value);
    void SetText(RowId row, int col, QStringView value);
    void SetBlob(RowId row, int col, const QByteArray& value);
    // Copies one value (null included) between rows of this store.
    void CopyValue(RowId from, RowId to, int col);

    // Bytes held by the rows (capacity of every vector and arena).
    std::size_t MemoryUsage() const;

    TChangeStamp Stamp() const { return {FSource.Id(), FChanges}; }
    // A row that holds the values of a search, not data: writing it leaves the stamp as it is.
    void SetScratchRow(RowId row) { FScratch = row; }

private:
    struct Column {
        TStorageKind kind = TStorageKind::Integer;
        std::vector<std::uint64_t> values;
        std::vector<std::uint64_t> nulls;
        std::vector<char16_t> arena;
        std::size_t deadChars = 0;
        std::vector<QByteArray> blobs;
    };
    void ClearNull(Column& c, RowId row) { c.nulls[row >> 6] &= ~(std::uint64_t(1) << (row & 63)); }
    // The cell's value released and marked null, without counting a change.
    void NullCell(Column& c, RowId row);
    void ReleaseText(Column& c, RowId row);
    void CompactArena(Column& c);
    void AppendRow();
    void Touch() { ++FChanges; }
    void Touch(RowId row)
    {
        if (row != FScratch)
            ++FChanges;
    }

    std::vector<Column> FColumns;
    std::vector<std::uint32_t> FRecordIds;  // 0: free slot
    std::vector<std::int32_t> FTags;
    std::vector<RowId> FFree;
    std::uint32_t FNextRecordId = 1;
    std::size_t FAlive = 0;
    TStampSource FSource;
    std::uint64_t FChanges = 0;
    RowId FScratch = NoRow;
};
