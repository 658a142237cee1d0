/*
 * Gives typed access to one column while holding no value itself. Reads go to the dataset with the
 * field's index, and the dataset picks the row; writes go back through SetFieldValue or
 * WriteBytes. Most typed getters test for null first and then convert a Variant, while AsInteger
 * and AsCurrency try the stored integer first. Text and SetText put the optional events in front
 * of the plain string accessors.
 */
#include "TField.h"

#include "TMemDataSet.h"

TField::TField(TMemDataSet& dataSet, int index, const QString& name, TFieldType type, int size)
    : DisplayLabel(name), FDataSet(dataSet), FIndex(index), FName(name), FType(type), FSize(size)
{
}

bool TField::IsNull() const
{
    return FDataSet.ReadIsNull(FIndex);
}

void TField::Clear()
{
    SetValue(Variant::Null());
}

Variant TField::Value() const
{
    return FDataSet.ReadValue(FIndex);
}

void TField::SetValue(const Variant& value)
{
    FDataSet.SetFieldValue(*this, value);
}

Variant TField::OldValue() const
{
    return FDataSet.ReadOldValue(FIndex);
}

QString TField::AsString() const
{
    return FDataSet.ReadText(FIndex);
}

// Integers and amounts are read from their stored form, without going through a Variant.
int TField::AsInteger() const
{
    std::int64_t raw = 0;
    switch (FDataSet.ReadStored(FIndex, raw)) {
    case TMemDataSet::TStoredRead::Null: return 0;
    case TMemDataSet::TStoredRead::Integer:
        // A Largeint may not fit an int, so it leaves this shortcut and takes the Variant
        // conversion below.
        if (FType != ftLargeint)
            return static_cast<int>(raw);
        break;
    default: break;
    }
    return IsNull() ? 0 : Value().AsInteger();
}

qint64 TField::AsLargeInt() const
{
    return IsNull() ? 0 : Value().AsInt64();
}

double TField::AsFloat() const
{
    return IsNull() ? 0.0 : Value().AsDouble();
}

Currency TField::AsCurrency() const
{
    std::int64_t raw = 0;
    switch (FDataSet.ReadStored(FIndex, raw)) {
    case TMemDataSet::TStoredRead::Null: return Currency();
    // The raw amount is already in Currency's own unit; an integer or float column goes through
    // the Variant instead.
    case TMemDataSet::TStoredRead::Currency: return Currency::FromRaw(raw);
    default: return IsNull() ? Currency() : Value().AsCurrency();
    }
}

TDateTime TField::AsDateTime() const
{
    return IsNull() ? TDateTime() : Value().AsDateTime();
}

bool TField::AsBoolean() const
{
    return IsNull() ? false : Value().AsBoolean();
}

QByteArray TField::AsBytes() const
{
    return FDataSet.ReadBytes(FIndex);
}

void TField::SetAsString(const QString& value)
{
    // An empty text clears a field that does not hold text, as Delphi's fields do.
    if (value.isEmpty() && !IsTextType(FType) && FType != ftBlob && FType != ftBytes)
        SetValue(Variant::Null());
    else
        SetValue(Variant(value));
}

void TField::SetAsBytes(const QByteArray& value)
{
    FDataSet.WriteBytes(*this, value);
}

QString TField::Text() const
{
    if (Events.OnGetText) {
        QString text;
        // The handler takes a mutable field, hence the cast. The text starts empty, so a handler
        // that leaves it alone shows nothing rather than the value.
        Events.OnGetText(const_cast<TField&>(*this), text, true);
        return text;
    }
    return AsString();
}

void TField::SetText(const QString& text)
{
    if (Events.OnSetText)
        Events.OnSetText(*this, text);
    else
        SetAsString(text);
}
