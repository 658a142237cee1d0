#include "TFieldType.h"

TStorageKind StorageKindOf(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftWideString:
    case ftMemo:
    case ftWideMemo:
        return TStorageKind::Text;
    case ftBoolean:
        return TStorageKind::Boolean;
    case ftFloat:
    case ftBCD:
        return TStorageKind::Float;
    case ftCurrency:
        return TStorageKind::Currency;
    case ftDate:
    case ftTime:
    case ftDateTime:
        return TStorageKind::DateTime;
    case ftBlob:
    case ftBytes:
        return TStorageKind::Blob;
    case ftUnknown:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        break;
    }
    return TStorageKind::Integer;
}

QString FieldTypeName(TFieldType type)
{
    static const char* const names[] = {"ftUnknown", "ftString", "ftWideString", "ftSmallint",
        "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency", "ftBCD", "ftDate", "ftTime",
        "ftDateTime", "ftAutoInc", "ftBlob", "ftMemo", "ftWideMemo", "ftLargeint", "ftBytes"};
    return QString::fromLatin1(names[type]);
}
