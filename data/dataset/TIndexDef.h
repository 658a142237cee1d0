#pragma once
// Index definitions and the ";"-separated field lists they and the key lists are written with.

#include <QString>
#include <QStringList>

enum TIndexOption {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,       // every field, unless DescFields names some
    ixCaseInsensitive = 8   // every text field, unless CaseInsFields names some
};
using TIndexOptions = int;

struct TIndexDef {
    QString Name;
    QString Fields;         // "A;B"
    TIndexOptions Options = 0;
    QString DescFields;     // fields sorted in descending order
    QString CaseInsFields;  // text fields compared without regard to case
};

// Names of a list separated by ";" (or ","), blanks around each name removed, empty names dropped.
QStringList SplitFieldNames(const QString& list);
// Field names compare ignoring the case of ASCII letters only.
bool SameFieldName(const QString& a, const QString& b);
// Whether `field` is one of the whole names of the ";"-separated `keyFields`, ignoring case.
// "CODE" is not a field of "DOS_CODE;" and "S_CODE" is not one of "SEC_CODE;".
bool IsKeyField(const QString& field, const QString& keyFields);
// The same list of fields in the same order (ignoring case and blanks).
bool SameFieldList(const QString& a, const QString& b);
