// Life of the dataset, its fields and the conversion of values to and from the row store.
#include "TMemDataSet.h"

#include "TDataSource.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// Both bounds are allowed. EncodeValue calls this before it writes, so a refused number never
// reaches the row.
void CheckIntRange(const TField& field, qint64 value, qint64 low, qint64 high)
{
    if (value < low || value > high)
        throw ERangeError(QStringLiteral("%1 n'est pas une valeur correcte pour le champ '%2'. Les valeurs autorisées vont de %3 à %4")
                              .arg(QString::number(value), field.FieldName(), QString::number(low), QString::number(high)));
}

QString Unquoted(const QString& text)
{
    // A lone quote or an unmatched pair is left as it is. Only the outer quotes go; doubled quotes
    // inside are not reduced.
    if (text.size() >= 2 && (text.front() == u'\'' || text.front() == u'"') && text.back() == text.front())
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace

TMemDataSet::TMemDataSet(const QString& name) : Name(name) {}

TMemDataSet::~TMemDataSet()
{
    // The sources are not owned and may live longer. Clearing their pointer keeps them from
    // reaching into FSources of a destroyed dataset when they are destroyed or re-pointed.
    DetachMaster();
    for (TDataSource* source : FSources)
        source->FDataSet = nullptr;
}

void TMemDataSet::Raise(const QString& message) const
{
    throw EDatabaseError(Name.isEmpty() ? message : QStringLiteral("%1: %2").arg(Name, message));
}

void TMemDataSet::CheckActive() const
{
    if (FState == dsInactive)
        Raise(QStringLiteral("Impossible d'effectuer cette opération sur un ensemble de données fermé !"));
}

// ---- life

void TMemDataSet::Open()
{
    if (Active())
        return;
    // Runs while the dataset is still inactive, so fields can still be added at this point;
    // AddField refuses them once it is open.
    DoBeforeOpen();
    // Definitions serve only when there are no fields yet. Close keeps the fields, so a second
    // opening uses the same ones.
    if (FFields.empty())
        for (const TFieldDef& def : FFieldDefs)
            AddField(def.Name, def.DataType, def.Size, def.Required);
    if (FFields.empty())
        Raise(QStringLiteral("Aucun champ n'est défini"));
    BuildStore();
    FState = dsBrowse;
    ++FViewChanges;
    SetCursor(NoRow);
    FBof = FEof = true;
    ApplyMasterRange();
    DoAfterOpen();
    // An opening that leaves no current row reports no scroll.
    if (FCurRow != NoRow)
        DoAfterScroll();
    // Comes last, so that details find the master open and already placed on its row.
    NotifyDetails();
}

void TMemDataSet::Close()
{
    if (!Active())
        return;
    // Runs before the buffer and the rows are dropped, while the current record can still be read.
    DoBeforeClose();
    FreeBuffer();
    FState = dsInactive;
    ++FViewChanges;
    ResetRows();
    FIndexes.clear();
    FFieldIndexes.clear();
    FCurrentIndex = nullptr;
    // The filter stays: the next opening binds it again to the fields of that time.
    FRange = Range{};
    DoAfterClose();
    NotifyDetails();
}

// Column i of the store is field i, and the rest of the class uses a field's index as its column
// number. The order matters: columns must exist before ResetRows can make its key row, and the
// filter is bound last because its column numbers may have changed since the previous opening.
void TMemDataSet::BuildStore()
{
    std::vector<TStorageKind> kinds;
    for (const auto& f : FFields)
        kinds.push_back(StorageKindOf(f->DataType()));
    FStore.SetColumns(kinds);
    FChanged.assign(FFields.size(), false);
    ResetRows();
    FIndexes.clear();
    for (const TIndexDef& def : FIndexDefs)
        FIndexes.push_back(MakeIndex(def));
    FFieldIndexes.clear();
    ResolveCurrentIndex();
    BindFilter(FFilterExpr.get());
}

// Empties the store and forgets every row number kept outside it, since Clear makes them
// meaningless. Fields, columns and index definitions stay.
void TMemDataSet::ResetRows()
{
    DataChanged();
    FStore.Clear();
    FNatural.clear();
    FBufferRow = NoRow;
    FRowBeforeInsert = NoRow;
    FReadRow = NoRow;
    FCurRow = NoRow;
    // The key row lives in the store like a record but is not added to FNatural. Clear has removed
    // the previous one, so a new one is needed each time, provided the store has columns.
    FKeyRow = FStore.ColumnCount() > 0 ? FStore.NewRow() : NoRow;
    FStore.SetScratchRow(FKeyRow);
    FRange = Range{};
    for (auto& index : FIndexes)
        index->Clear();
    for (auto& entry : FFieldIndexes)
        entry.second->Clear();
    OrderChanged();
}

void TMemDataSet::EmptyTable()
{
    CheckActive();
    // An edit or insertion in progress is dropped, not posted.
    FreeBuffer();
    FState = dsBrowse;
    std::vector<int> rangeCols;
    QList<Variant> start, end;
    const bool hadRange = FRange.active;
    // The bounds of a range are themselves rows of the store, which ResetRows wipes. They are
    // therefore read out as values first and applied again afterwards, so a range set before
    // emptying still holds for rows added later.
    if (hadRange) {
        rangeCols = FRange.cols;
        for (int col : rangeCols) {
            start.append(DecodeValue(FRange.start, *FFields[col]));
            end.append(DecodeValue(FRange.end, *FFields[col]));
        }
    }
    ResetRows();
    if (hadRange)
        ApplyRange(rangeCols, start, end);
    FBof = FEof = true;
    NotifyDetails();
}

// ---- fields

int TMemDataSet::FieldIndexOf(const QString& name) const
{
    // The exact spelling is looked up first; another case, such as "code" for CODE, costs a pass
    // over the fields. The result is -1 when neither finds it.
    const auto exact = FFieldsByName.constFind(name);
    if (exact != FFieldsByName.constEnd())
        return exact.value();
    for (std::size_t i = 0; i < FFields.size(); ++i)
        if (SameFieldName(FFields[i]->FieldName(), name))
            return static_cast<int>(i);
    return -1;
}

TField& TMemDataSet::AddField(const QString& name, TFieldType type, int size, bool required)
{
    if (Active())
        Raise(QStringLiteral("Impossible d'ajouter le champ '%1' à un ensemble de données ouvert !").arg(name));
    if (name.trimmed().isEmpty())
        Raise(QStringLiteral("Nom de champ manquant"));
    if (type == ftUnknown)
        Raise(QStringLiteral("Type de donnée non géré pour le champ '%1' !").arg(name));
    // FieldIndexOf ignores ASCII case, so "code" is refused when CODE exists.
    if (FieldIndexOf(name) >= 0)
        Raise(QStringLiteral("Le champ '%1' existe déjà").arg(name));
    // The index is the field's position in FFields and later its column. It stays right because
    // fields are only appended, or removed all together.
    FFields.push_back(std::make_unique<TField>(*this, static_cast<int>(FFields.size()), name, type, size));
    FFields.back()->Required = required;
    FFieldsByName.insert(FFields.back()->FieldName(), static_cast<int>(FFields.size()) - 1);
    NewFieldsStamp();
    return *FFields.back();
}

// Marks come from the steady clock, each at least one more than the dataset's last: a dataset made
// later at the same address never gets the mark of one that is gone.
void TMemDataSet::NewFieldsStamp()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // If the clock has not moved past the last mark, the mark still grows: a last mark of 500 with
    // the clock at 500 gives 501, with the clock at 900 gives 900.
    FFieldsStamp = std::max(FFieldsStamp + 1,
                            static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

void TMemDataSet::RemoveFields()
{
    if (Active())
        Raise(QStringLiteral("Impossible d'effectuer cette opération sur un ensemble de données ouvert !"));
    // This destroys the TField objects, so pointers and references obtained earlier must not be
    // used any more.
    FFields.clear();
    FFieldsByName.clear();
    NewFieldsStamp();
}

TField* TMemDataSet::FindField(const QString& name) const
{
    // Trims only when there is a blank at either end, which spares a copy for ordinary names.
    const bool aRogner = !name.isEmpty() && (name.front().isSpace() || name.back().isSpace());
    const int i = FieldIndexOf(aRogner ? name.trimmed() : name);
    return i < 0 ? nullptr : FFields[i].get();
}

TField& TMemDataSet::FieldByName(const QString& name) const
{
    // FindField answers an unknown name with nullptr; this form raises, so its callers need no
    // test.
    TField* f = FindField(name);
    if (!f)
        Raise(QStringLiteral("Champ '%1' non trouvé.").arg(name));
    return *f;
}

// ---- values

void TMemDataSet::EncodeValue(RowId row, const TField& field, const Variant& value, bool truncate)
{
    const int col = field.Index();
    TRecordStore& store = FStore;
    DataChanged();
    // Null and Empty are both stored as the null mark, whatever the column's type.
    if (value.IsNull() || value.IsEmpty()) {
        store.SetNull(row, col);
        return;
    }
    switch (store.Kind(col)) {
    case TStorageKind::Text: {
        QString text = value.AsString();
        const bool sized = field.DataType() == ftString || field.DataType() == ftWideString;
        // Only the two sized string types are cut, and only when a size is given: size 3 turns
        // "ABCDE" into "ABC". Other text types keep their full length.
        if (truncate && sized && field.Size() > 0 && text.size() > field.Size())
            text.truncate(field.Size());
        store.SetText(row, col, text);
        return;
    }
    case TStorageKind::Boolean:
        store.SetInt(row, col, value.AsBoolean() ? 1 : 0);
        return;
    case TStorageKind::Float:
        store.SetFloat(row, col, value.AsDouble());
        return;
    case TStorageKind::Currency:
        store.SetInt(row, col, value.AsCurrency().Raw());
        return;
    case TStorageKind::DateTime:
        store.SetFloat(row, col, value.AsDateTime().Valeur);
        return;
    case TStorageKind::Blob:
        // Latin-1 maps each character up to U+00FF to one byte, and DecodeValue maps it back, so
        // bytes carried in a string survive the round trip.
        store.SetBlob(row, col, value.AsString().toLatin1());
        return;
    case TStorageKind::Integer:
        break;
    }
    // Integer types share one storage kind, so their limits are checked here by declared type:
    // 40000 fits a Word but is refused for a Smallint. A Largeint is stored unchecked because the
    // full 64-bit range is valid for it.
    const qint64 v = value.AsInt64();
    switch (field.DataType()) {
    case ftSmallint: CheckIntRange(field, v, -32768, 32767); break;
    case ftWord: CheckIntRange(field, v, 0, 65535); break;
    case ftInteger:
    case ftAutoInc:
        CheckIntRange(field, v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        break;
    default: break;
    }
    store.SetInt(row, col, v);
}

Variant TMemDataSet::DecodeValue(RowId row, const TField& field) const
{
    const int col = field.Index();
    // A missing row reads as null, which lets callers pass FCurRow without testing for an empty
    // dataset.
    if (row == NoRow || FStore.IsNull(row, col))
        return Variant::Null();
    switch (StorageKindOf(field.DataType())) {
    case TStorageKind::Text: return Variant(FStore.Text(row, col).toString());
    case TStorageKind::Boolean: return Variant(FStore.Int(row, col) != 0);
    case TStorageKind::Float: return Variant(FStore.Float(row, col));
    case TStorageKind::Currency: return Variant(Currency::FromRaw(FStore.Int(row, col)));
    case TStorageKind::DateTime: return Variant(TDateTime(FStore.Float(row, col)));
    case TStorageKind::Blob: return Variant(QString::fromLatin1(FStore.Blob(row, col)));
    case TStorageKind::Integer: break;
    }
    // A Largeint keeps its 64 bits in the Variant; the other integer types are given as int.
    if (field.DataType() == ftLargeint)
        return Variant(static_cast<long long>(FStore.Int(row, col)));
    return Variant(static_cast<int>(FStore.Int(row, col)));
}

Variant TMemDataSet::ReadValue(int field) const
{
    return DecodeValue(ReadRowOf(field), *FFields[field]);
}

Variant TMemDataSet::ReadOldValue(int field) const
{
    // A set FReadRow wins over the state, so even during an insertion its values are returned
    // instead of Null.
    if (FReadRow != NoRow)
        return DecodeValue(FReadRow, *FFields[field]);
    if (FState == dsInsert)
        return Variant::Null();
    return DecodeValue(FCurRow, *FFields[field]);
}

bool TMemDataSet::ReadIsNull(int field) const
{
    const RowId row = ReadRowOf(field);
    return row == NoRow || FStore.IsNull(row, field);
}

// raw is written only for Integer and Currency, so callers must look at the result before using
// it. A Boolean is reported as Other although it is stored as an integer, which sends it through
// the Variant conversions.
TMemDataSet::TStoredRead TMemDataSet::ReadStored(int field, std::int64_t& raw) const
{
    const RowId row = ReadRowOf(field);
    if (row == NoRow || FStore.IsNull(row, field))
        return TStoredRead::Null;
    switch (FStore.Kind(field)) {
    case TStorageKind::Integer:
        raw = FStore.Int(row, field);
        return TStoredRead::Integer;
    case TStorageKind::Currency:
        raw = FStore.Int(row, field);
        return TStoredRead::Currency;
    default:
        return TStoredRead::Other;
    }
}

QString TMemDataSet::ReadText(int field) const
{
    const RowId row = ReadRowOf(field);
    if (row == NoRow || FStore.IsNull(row, field))
        return QString();
    if (FStore.Kind(field) == TStorageKind::Text)
        return FStore.Text(row, field).toString();
    return VarToStr(DecodeValue(row, *FFields[field]));
}

QByteArray TMemDataSet::ReadBytes(int field) const
{
    const RowId row = ReadRowOf(field);
    if (row == NoRow || FStore.IsNull(row, field))
        return QByteArray();
    if (FStore.Kind(field) == TStorageKind::Blob)
        return FStore.Blob(row, field);
    // A column that is not a blob gives the UTF-8 bytes of its text: the integer 12 becomes the
    // two characters "12".
    return ReadText(field).toUtf8();
}

// What a field's default expression gives, worked out once per expression: the new rows of an
// import apply every field's default, and reading the expression again cost more than writing the
// value. A value read from the expression is kept only where reading it depends on no setting of
// the process: a text, or a number written with digits alone (a decimal or any date would read by
// the formats in force, which may change).
void TMemDataSet::PrepareDefault(const TField& field, TDefault& def) const
{
    // Starting afresh also drops the value kept from the former expression, which would otherwise
    // go on being applied.
    def = TDefault();
    def.Expression = field.DefaultExpression;
    def.Known = true;
    def.Trimmed = def.Expression.trimmed();
    // Tested before the quotes are removed: NULL leaves the field null, while 'NULL' in quotes is
    // the text NULL.
    def.Absent = def.Trimmed.isEmpty() || def.Trimmed.compare(u"NULL", Qt::CaseInsensitive) == 0;
    def.Text = Unquoted(def.Trimmed);
    // Used for Boolean fields only. Any other text, "0" for instance, counts as false and raises
    // nothing.
    def.Yes = def.Text.compare(u"True", Qt::CaseInsensitive) == 0 || def.Text.compare(u"Vrai", Qt::CaseInsensitive) == 0
        || def.Text == u"-1" || def.Text == u"1";
    const TStorageKind kind = StorageKindOf(field.DataType());
    QStringView digits = def.Text;
    if (!digits.isEmpty() && (digits.front() == u'-' || digits.front() == u'+'))
        digits = digits.mid(1);
    // "-12" passes once its sign is skipped; "1.5" and a lone "-" do not. So an integer default of
    // -12 is read once, whereas 1.5 in a float column is read again for each new row.
    const bool whole = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    def.Keep = kind == TStorageKind::Text || kind == TStorageKind::Blob || (whole && kind != TStorageKind::DateTime);
}

namespace {

// The kept expression is a copy of the field's, whose characters it shares (or points at the same
// literal) until the field is given another: then nothing is left to compare.
bool MemeTexte(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

void TMemDataSet::ApplyDefaults(RowId row)
{
    // Cached defaults are matched to fields by position, so any change of the fields discards them
    // all.
    if (FDefaultsStamp != FFieldsStamp || FDefaults.size() != FFields.size()) {
        FDefaults.assign(FFields.size(), TDefault());
        FDefaultsStamp = FFieldsStamp;
    }
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        const TField& f = *FFields[i];
        TDefault& def = FDefaults[i];
        if (!def.Known || !MemeTexte(def.Expression, f.DefaultExpression))
            PrepareDefault(f, def);
        if (def.Absent)
            continue;
        if (f.DataType() == ftBoolean) {
            FStore.SetInt(row, f.Index(), def.Yes ? 1 : 0);
            continue;
        }
        // This value was accepted once for the same field, so it is written without the error
        // handling below.
        if (def.Read) {
            EncodeValue(row, f, def.Value);
            continue;
        }
        try {
            // The first use converts the text by the column's type. A failure is raised again with
            // the default and the field named, since the conversion's own message may mention
            // neither.
            EncodeValue(row, f, Variant(def.Text));
        } catch (const Exception& e) {
            Raise(QStringLiteral("Valeur par défaut '%1' incorrecte pour le champ '%2' : %3").arg(def.Trimmed, f.FieldName(), e.Message()));
        }
        // The value as stored, which writes back the same.
        if (def.Keep) {
            // Reading back keeps the result of the conversion: "007" in an integer column is kept
            // as 7, and later rows skip the parsing.
            def.Value = DecodeValue(row, f);
            def.Read = true;
        }
    }
}
