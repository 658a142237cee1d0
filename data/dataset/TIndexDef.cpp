/*
 * Splits field lists and compares field names, so that lists written with different case, blanks
 * or separators still match. The list functions rest on SplitFieldNames and SameFieldName, which
 * compares whole names.
 */
#include "TIndexDef.h"

QStringList SplitFieldNames(const QString& list)
{
    QStringList names;
    qsizetype start = 0;
    // The loop runs one step past the end so that the last name is closed without a separator:
    // "A;; B" gives A and B.
    for (qsizetype i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == u';' || list[i] == u',') {
            const QString name = list.mid(start, i - start).trimmed();
            if (!name.isEmpty())
                names.append(name);
            start = i + 1;
        }
    }
    return names;
}

bool SameFieldName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        // Only a to z are folded, so "é" and "É" stay different names.
        if (x >= u'a' && x <= u'z')
            x = static_cast<char16_t>(x - 32);
        if (y >= u'a' && y <= u'z')
            y = static_cast<char16_t>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

bool IsKeyField(const QString& field, const QString& keyFields)
{
    const QString name = field.trimmed();
    if (name.isEmpty())
        return false;
    for (const QString& key : SplitFieldNames(keyFields))
        if (SameFieldName(name, key))
            return true;
    return false;
}

bool SameFieldList(const QString& a, const QString& b)
{
    const QStringList x = SplitFieldNames(a);
    const QStringList y = SplitFieldNames(b);
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (!SameFieldName(x[i], y[i]))
            return false;
    return true;
}
