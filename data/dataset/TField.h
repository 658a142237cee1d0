#pragma once
// One typed column of a TMemDataSet. A field reads the dataset's current record: the stored row in
// browse state, the record being edited or inserted otherwise. Values are Variants with Null;
// the As… accessors convert as Delphi's fields do (a null reads as 0, "", false or the empty
// date; an empty text written into a non-text field clears it).

#include "Currency.h"
#include "TDataSetEvents.h"
#include "TDateTime.h"
#include "TFieldType.h"
#include "Variant.h"

#include <QByteArray>
#include <QString>

class TMemDataSet;

// What a field stands for: a column of the rows (fkData), a value its dataset's OnCalcFields
// computes (fkCalculated), or a value found in another dataset by the row's key fields
// (fkLookup). Neither of the last two is read from or written to a database.
enum TFieldKind { fkData, fkCalculated, fkLookup };

class TField {
public:
    TField(TMemDataSet& dataSet, int index, const QString& name, TFieldType type, int size);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TMemDataSet& DataSet() const { return FDataSet; }
    const QString& FieldName() const { return FName; }
    TFieldType DataType() const { return FType; }
    int Size() const { return FSize; }
    int Index() const { return FIndex; }

    bool IsNull() const;
    void Clear();
    Variant Value() const;
    void SetValue(const Variant& value);
    // The value stored before the current edit (the current value in browse state, Null for a
    // record being inserted).
    Variant OldValue() const;

    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    Variant AsVariant() const { return Value(); }
    QByteArray AsBytes() const;
    void SetAsString(const QString& value);
    void SetAsInteger(int value) { SetValue(Variant(value)); }
    void SetAsLargeInt(qint64 value) { SetValue(Variant(static_cast<long long>(value))); }
    void SetAsFloat(double value) { SetValue(Variant(value)); }
    void SetAsCurrency(Currency value) { SetValue(Variant(value)); }
    void SetAsDateTime(TDateTime value) { SetValue(Variant(value)); }
    void SetAsBoolean(bool value) { SetValue(Variant(value)); }
    void SetAsVariant(const Variant& value) { SetValue(value); }
    void SetAsBytes(const QByteArray& value);

    // The text shown for the value (OnGetText when set) and its entry (OnSetText when set).
    QString Text() const;
    void SetText(const QString& text);

    QString DisplayLabel;
    QString DefaultExpression;  // applied to a new record: "NULL" keeps it null
    TFieldKind FieldKind = fkData;
    // A lookup field shows LookupResultField of the row of LookupDataSet whose LookupKeyFields
    // equal this row's KeyFields (";"-separated lists of the same length); Null when none.
    TMemDataSet* LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;
    bool Visible = true;
    bool Required = false;
    bool ReadOnly = false;
    int Tag = 0;
    TFieldEvents Events;

private:
    TMemDataSet& FDataSet;
    int FIndex;
    QString FName;
    TFieldType FType;
    int FSize;
};
