#pragma once
// A field definition: what Open creates a field from when the dataset has none.

#include "TFieldType.h"

#include <QString>

struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0;
    bool Required = false;
};
