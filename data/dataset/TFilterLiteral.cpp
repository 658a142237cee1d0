/*
 * Converts a filter literal once, at binding, into the form its column stores, so that rows can be
 * compared without parsing. ConvertFilterLiteral picks the rule from the storage kind and uses the
 * small parsers for numbers, Booleans, amounts and dates. The bare words TRUE and FALSE arrive as
 * flags and are refused by float, currency and date columns.
 */
#include "TFilterLiteral.h"

#include "Currency.h"
#include "TexteNombre.h"
#include "TDateTime.h"

#include <cmath>

namespace {

bool ParseNumber(const QString& text, double& value)
{
    bool ok = false;
    QString t = text.trimmed();
    t.replace(u',', u'.');
    value = t.toDouble(&ok);
    return ok && std::isfinite(value);
}

bool ParseBoolean(const QString& literal, bool isTrue, bool isFalse, std::int64_t& value)
{
    if (isTrue || isFalse) {
        value = isTrue ? 1 : 0;
        return true;
    }
    const QString t = literal.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0 || t.compare(u"Vrai", Qt::CaseInsensitive) == 0) {
        value = 1;
        return true;
    }
    if (t.compare(u"False", Qt::CaseInsensitive) == 0 || t.compare(u"Faux", Qt::CaseInsensitive) == 0) {
        value = 0;
        return true;
    }
    double d = 0;
    if (!ParseNumber(t, d))
        return false;
    value = d != 0 ? 1 : 0;  // -1 is the stored true of the databases
    return true;
}

bool ParseCurrency(const QString& text, std::int64_t& raw)
{
    TFormatSettings point = FormatSettings();
    // Fixes the point as separator whatever the process uses, to match the replacement made below.
    point.DecimalSeparator = u'.';
    QString t = text.trimmed();
    t.replace(u',', u'.');
    Currency c;
    if (!TryStrToCurr(t, c, point))
        return false;
    raw = c.Raw();
    return true;
}

bool ParseDate(const QString& text, double& value)
{
    TDateTime d;
    if (TryStrToDateTime(text.trimmed(), d)) {
        value = d.Valeur;
        return true;
    }
    // A text that is no date may still be the plain number a date column stores.
    return ParseNumber(text, value);
}

} // namespace

bool ConvertFilterLiteral(const QString& literal, bool isNull, bool isTrue, bool isFalse, TFieldType type,
                          bool partial, bool caseInsensitive, TFilterLiteral& out, QString& why)
{
    out = TFilterLiteral{};
    out.caseInsensitive = caseInsensitive;
    if (isNull) {
        out.isNull = true;
        return true;
    }
    const QString shown = isTrue ? QStringLiteral("TRUE") : (isFalse ? QStringLiteral("FALSE") : literal);
    // The reason is filled in beforehand for every failing return below, so it means something
    // only when the result is false.
    why = QStringLiteral("valeur '%1' incorrecte pour un champ de type %2").arg(shown, FieldTypeName(type));
    switch (StorageKindOf(type)) {
    case TStorageKind::Text:
        out.text = isTrue ? QStringLiteral("True") : (isFalse ? QStringLiteral("False") : literal);
        if (partial && out.text.endsWith(u'*')) {
            out.prefix = true;
            out.text.chop(1);
        }
        return true;
    case TStorageKind::Boolean:
        return ParseBoolean(literal, isTrue, isFalse, out.integer);
    case TStorageKind::Integer: {
        if (isTrue || isFalse) {
            // TRUE is -1 in an integer column but 1 in a Boolean one: here "A = TRUE" matches a
            // stored -1, not a stored 1.
            out.integer = isTrue ? -1 : 0;
            return true;
        }
        bool ok = false;
        out.integer = literal.trimmed().toLongLong(&ok);
        if (ok)
            return true;
        // Reached by "1.5", and also by whole numbers too large for 64 bits.
        out.useReal = true;
        return ParseNumber(literal, out.real);
    }
    case TStorageKind::Float:
        return !isTrue && !isFalse && ParseNumber(literal, out.real);
    case TStorageKind::Currency:
        return !isTrue && !isFalse && ParseCurrency(literal, out.integer);
    case TStorageKind::DateTime:
        return !isTrue && !isFalse && ParseDate(literal, out.real);
    case TStorageKind::Blob:
        break;
    }
    return false;
}
