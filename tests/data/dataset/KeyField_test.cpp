/*
 * Checks how field names are matched against lists of names. A name counts as a key when it equals
 * a whole entry, ignoring ASCII case and surrounding blanks. Two lists are the same when their
 * entries match in the same order.
 */
#include "TIndexDef.h"

#include <gtest/gtest.h>

TEST(KeyField, WholeNamesIgnoringCase)
{
    struct Case {
        const char* field;
        const char* keys;
        bool expected;
    } cases[] = {
        {"DOS_CODE", "DOS_CODE;", true},
        {"dos_code", "DOS_CODE;JNL_CODE", true},
        {"JNL_CODE", "DOS_CODE;JNL_CODE;", true},
        {"CODE", "DOS_CODE;", false},      // a suffix of a key name is not a key
        {"S_CODE", "SEC_CODE;", false},
        {"S_CODE", "DOS_CODE;", false},
        {"DOS", "DOS_CODE;", false},       // nor is a prefix
        {"DOS_CODE_2", "DOS_CODE;", false},
        {"", "DOS_CODE;", false},
        {"DOS_CODE", "", false},
        {" DOS_CODE ", "A ; DOS_CODE ; B", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKeyField(QString::fromUtf8(c.field), QString::fromUtf8(c.keys)), c.expected)
            << c.field << " in " << c.keys;
}

TEST(KeyField, FieldListsAndNames)
{
    // Blanks around a name and empty pieces are dropped, and a comma separates as a semicolon
    // does, so this text gives three names.
    EXPECT_EQ(SplitFieldNames(QStringLiteral(" A ;B,,C;")), (QStringList{"A", "B", "C"}));
    EXPECT_TRUE(SameFieldList(QStringLiteral("a;B"), QStringLiteral("A ; b")));
    EXPECT_FALSE(SameFieldList(QStringLiteral("A;B"), QStringLiteral("B;A")));
    // Only ASCII letters fold: an accented capital is another name.
    EXPECT_FALSE(SameFieldName(QStringLiteral("DATE_ÉCHÉANCE"), QStringLiteral("date_échéance")));
}
