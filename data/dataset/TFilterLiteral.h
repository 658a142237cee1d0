#pragma once
// A literal of a text filter converted to the type of the field it is compared with.

#include "TFieldType.h"

#include <QString>

#include <cstdint>

struct TFilterLiteral {
    bool isNull = false;          // compared with NULL
    bool prefix = false;          // text ending with "*": the value must begin with `text`
    bool caseInsensitive = false;
    bool useReal = false;         // an integer field compared with a non-integer number
    QString text;                 // text fields
    std::int64_t integer = 0;     // integer, Boolean (0/1) and currency (raw) fields
    double real = 0;              // float and date fields
};

// `literal` is the literal as written (quotes removed); `isNull`, `isTrue`, `isFalse` tell the
// bare words. Numbers are written with "." as decimal separator; dates in the process format.
// Returns false with the reason when the literal does not suit the field.
bool ConvertFilterLiteral(const QString& literal, bool isNull, bool isTrue, bool isFalse, TFieldType type,
                          bool partial, bool caseInsensitive, TFilterLiteral& out, QString& why);
