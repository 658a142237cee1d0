#pragma once
// Types of dataset fields and how each is kept in a row.

#include <QString>

enum TFieldType {
    ftUnknown,
    ftString,
    ftWideString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftWideMemo,
    ftLargeint,
    ftBytes
};

// The storage of a value in its row slot.
enum class TStorageKind {
    Integer,   // signed 64-bit
    Boolean,   // 0 or 1
    Float,     // double
    Currency,  // scaled 64-bit integer of Currency
    DateTime,  // double of TDateTime
    Text,      // UTF-16 in the column's arena
    Blob       // bytes, one QByteArray per row
};

TStorageKind StorageKindOf(TFieldType type);
QString FieldTypeName(TFieldType type);
inline bool IsTextType(TFieldType t) { return StorageKindOf(t) == TStorageKind::Text; }
inline bool IsMemoType(TFieldType t) { return t == ftMemo || t == ftWideMemo; }
inline bool IsBlobType(TFieldType t) { return t == ftBlob || t == ftBytes || IsMemoType(t); }
