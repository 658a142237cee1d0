// The edit and insert states: record buffer, field assignment, post, cancel and delete.
#include "TMemDataSet.h"

#include "TDataSource.h"

#include <algorithm>

namespace {
void Call(const TDataSetNotifyEvent& handler, TMemDataSet& dataSet)
{
    // An event without a handler is passed over here, so the Do... methods below need no test of
    // their own.
    if (handler)
        handler(dataSet);
}
}

void TMemDataSet::DoBeforeOpen() { Call(FEvents.BeforeOpen, *this); }
void TMemDataSet::DoAfterOpen() { Call(FEvents.AfterOpen, *this); }
void TMemDataSet::DoBeforeClose() { Call(FEvents.BeforeClose, *this); }
void TMemDataSet::DoAfterClose() { Call(FEvents.AfterClose, *this); }
void TMemDataSet::DoBeforeInsert() { Call(FEvents.BeforeInsert, *this); }
void TMemDataSet::DoAfterInsert() { Call(FEvents.AfterInsert, *this); }
void TMemDataSet::DoOnNewRecord() { Call(FEvents.OnNewRecord, *this); }
void TMemDataSet::DoBeforeEdit() { Call(FEvents.BeforeEdit, *this); }
void TMemDataSet::DoAfterEdit() { Call(FEvents.AfterEdit, *this); }
void TMemDataSet::DoBeforePost() { Call(FEvents.BeforePost, *this); }
void TMemDataSet::DoAfterPost() { Call(FEvents.AfterPost, *this); }
void TMemDataSet::DoBeforeCancel() { Call(FEvents.BeforeCancel, *this); }
void TMemDataSet::DoAfterCancel() { Call(FEvents.AfterCancel, *this); }
void TMemDataSet::DoBeforeDelete() { Call(FEvents.BeforeDelete, *this); }
void TMemDataSet::DoAfterDelete() { Call(FEvents.AfterDelete, *this); }
void TMemDataSet::DoBeforeScroll() { Call(FEvents.BeforeScroll, *this); }
void TMemDataSet::DoAfterScroll() { Call(FEvents.AfterScroll, *this); }

// ---- field assignment

void TMemDataSet::SetFieldValue(TField& field, const Variant& value)
{
    // While FCalculating is set the value goes to SetCalculatedValue, ahead of the state check,
    // the read-only check and both field events.
    if (FCalculating) {
        SetCalculatedValue(field, value);
        return;
    }
    if (FState != dsEdit && FState != dsInsert)
        Raise(QStringLiteral("L'ensemble de données n'est pas en mode édition ou insertion (champ '%1')").arg(field.FieldName()));
    if (field.ReadOnly)
        Raise(QStringLiteral("Le champ '%1' ne peut pas être modifié").arg(field.FieldName()));
    // The handler receives only the field, so the new value has to be in the buffer before
    // OnValidate runs. The former value is read first, to have something to put back.
    if (field.Events.OnValidate) {
        const Variant previous = ReadValue(field.Index());
        EncodeValue(FBufferRow, field, value);
        try {
            field.Events.OnValidate(field);
        } catch (...) {
            // A refused value leaves the field as it was; the refusal goes on to the caller.
            EncodeValue(FBufferRow, field, previous);
            throw;
        }
    } else {
        EncodeValue(FBufferRow, field, value);
    }
    // Reached only once the value is accepted: a refused one neither sets FModified nor enters the
    // changed list, and OnChange does not fire for it.
    MarkChanged(field.Index());
    if (field.Events.OnChange)
        field.Events.OnChange(field);
}

// Writes raw bytes to a blob column. For the other storage kinds the bytes are taken as UTF-8 text
// and handed to SetFieldValue, which makes its own read-only check, so the check here concerns
// blobs alone.
void TMemDataSet::WriteBytes(TField& field, const QByteArray& value)
{
    if (FState != dsEdit && FState != dsInsert)
        Raise(QStringLiteral("L'ensemble de données n'est pas en mode édition ou insertion (champ '%1')").arg(field.FieldName()));
    if (FStore.Kind(field.Index()) != TStorageKind::Blob) {
        SetFieldValue(field, Variant(QString::fromUtf8(value)));
        return;
    }
    if (field.ReadOnly)
        Raise(QStringLiteral("Le champ '%1' ne peut pas être modifié").arg(field.FieldName()));
    DataChanged();
    FStore.SetBlob(FBufferRow, field.Index(), value);
    MarkChanged(field.Index());
    if (field.Events.OnChange)
        field.Events.OnChange(field);
}

// FChanged tells whether a column was assigned, FChangedOrder in which order that first happened.
// The flag keeps a column from being listed twice: assigning columns 2, 5 and 2 gives the order 2,
// 5. The old and new values are not compared, so assigning the same value counts as a change too.
void TMemDataSet::MarkChanged(int field)
{
    FModified = true;
    if (!FChanged[field]) {
        FChanged[field] = true;
        FChangedOrder.push_back(field);
    }
}

QStringList TMemDataSet::ChangedFields() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(FChangedOrder.size()));
    for (int field : FChangedOrder)
        names.append(FFields[field]->FieldName());
    return names;
}

// Gives the values the changed key fields had before the edit. The new values are in the buffer
// until PostEdit copies them, so FCurRow still holds the old ones. An insert has no former key,
// and once Post has gone back to dsBrowse the result is empty as well.
QList<std::pair<QString, Variant>> TMemDataSet::ChangedKeyFields(const QString& keyFields) const
{
    QList<std::pair<QString, Variant>> keys;
    if (FState != dsEdit)
        return keys;
    for (int field : FChangedOrder) {
        const TField& f = *FFields[field];
        if (IsKeyField(f.FieldName(), keyFields))
            keys.append({f.FieldName(), DecodeValue(FCurRow, f)});
    }
    return keys;
}

// ---- states

void TMemDataSet::StartInsert(bool append)
{
    CheckActive();
    if (ReadOnly)
        Raise(QStringLiteral("Impossible de modifier un ensemble de données en lecture seule"));
    // Comes before FRowBeforeInsert is taken, since settling an earlier edit can move the cursor.
    CheckBrowseMode();
    DoBeforeInsert();
    DoBeforeScroll();
    // Needed twice later: Cancel goes back to this row, and PostInsert places the new row in front
    // of it unless FAppending is set.
    FRowBeforeInsert = FCurRow;
    FAppending = append;
    // The buffer is a store row that is not yet in FNatural or in an index, so navigation does not
    // meet it until PostInsert links it.
    FBufferRow = FStore.NewRow();
    FState = dsInsert;
    std::fill(FChanged.begin(), FChanged.end(), false);
    FChangedOrder.clear();
    try {
        ApplyDefaults(FBufferRow);
        DoOnNewRecord();
    } catch (...) {
        // The cursor has not been moved by this method, so dropping the buffer and the insert
        // state is enough to return to the former row.
        FreeBuffer();
        FState = dsBrowse;
        throw;
    }
    // Cleared after OnNewRecord, so that values set by its handler do not count as input: if
    // nothing else is assigned, CheckBrowseMode cancels the insert instead of posting it. The
    // marks in FChanged stay.
    FModified = false;
    DoAfterInsert();
    DoAfterScroll();
}

void TMemDataSet::Append()
{
    StartInsert(true);
}

void TMemDataSet::Insert()
{
    StartInsert(false);
}

void TMemDataSet::Edit()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert)
        return;
    // With the cursor on no row, or with no row left visible by the range and the filter, there is
    // nothing to edit and an insert begins instead. It makes its own ReadOnly check.
    if (FCurRow == NoRow || IsEmpty()) {
        Insert();
        return;
    }
    if (ReadOnly)
        Raise(QStringLiteral("Impossible de modifier un ensemble de données en lecture seule"));
    DoBeforeEdit();
    // Runs before the copy, so that what it changes in the row reaches the buffer too.
    CompleteIfNeeded(FCurRow);
    FBufferRow = FStore.NewRow();
    // With every column copied, CheckRequired and CheckUnique can test the buffer as a complete
    // record, and Cancel has only to free it, as the stored row is untouched until PostEdit.
    for (int col = 0; col < FStore.ColumnCount(); ++col)
        FStore.CopyValue(FCurRow, FBufferRow, col);
    FState = dsEdit;
    std::fill(FChanged.begin(), FChanged.end(), false);
    FChangedOrder.clear();
    FModified = false;
    DoAfterEdit();
}

// Settles an open edit before the cursor or the view changes: posted if modified, dropped if not.
// When Post refuses the record its exception leaves through here, so the caller's operation does
// not go on and the edit stays open.
void TMemDataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    if (FModified)
        Post();
    else
        Cancel();
}

// Counter fields are exempt because FillAutoInc leaves them null when IgnoreAutoIncPopulation is
// set.
void TMemDataSet::CheckRequired()
{
    for (const auto& f : FFields)
        if (f->Required && f->DataType() != ftAutoInc && FStore.IsNull(FBufferRow, f->Index()))
            Raise(QStringLiteral("Le champ '%1' doit avoir une valeur").arg(f->FieldName()));
}

// Returns the columns it numbered, which Post needs to undo them. FAutoIncMax is the highest
// number met so far: at 7, a null field gets 8, a given 20 raises the counter so that the next
// number is 21, and a given 3 is kept without effect on it.
std::vector<int> TMemDataSet::FillAutoInc(RowId row)
{
    std::vector<int> numbered;
    for (const auto& f : FFields) {
        if (f->DataType() != ftAutoInc)
            continue;
        const int col = f->Index();
        if (FStore.IsNull(row, col)) {
            if (!IgnoreAutoIncPopulation) {
                DataChanged();
                FStore.SetInt(row, col, ++FAutoIncMax);
                numbered.push_back(col);
            }
        } else if (FStore.Int(row, col) > FAutoIncMax) {
            FAutoIncMax = FStore.Int(row, col);
        }
    }
    return numbered;
}

// While the indexes are disabled no key is checked. `except` is the row being edited, whose own
// stored key would otherwise count as a duplicate; an insert passes NoRow, as its buffer is in no
// index yet. FIndexDefs[i] describes FIndexes[i], and the indexes made for field lists carry no
// unique option, so they are not searched.
void TMemDataSet::CheckUnique(RowId buffer, RowId except)
{
    if (!FIndexesEnabled)
        return;
    for (std::size_t i = 0; i < FIndexDefs.size(); ++i) {
        if (!(FIndexDefs[i].Options & (ixUnique | ixPrimary)))
            continue;
        if (FIndexes[i]->FindEqual(buffer, except) != NoRow)
            Raise(QStringLiteral("Violation de clé : la clé existe déjà dans l'index \"%1\"").arg(FIndexDefs[i].Name));
    }
}

void TMemDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    // The handler runs ahead of the numbering and the checks, so the values it fills in are
    // checked like the others. If it throws, the edit stays open.
    DoBeforePost();
    // The numbers are given before the checks, since a unique key may hold the counter; a refused
    // post gives them back, so that the numbering has no gap.
    const qint64 formerAutoIncMax = FAutoIncMax;
    const std::vector<int> numbered = FillAutoInc(FBufferRow);
    try {
        CheckRequired();
        CheckUnique(FBufferRow, FState == dsInsert ? NoRow : FCurRow);
    } catch (...) {
        if (!numbered.empty())
            DataChanged();
        // Only the columns numbered by this call go back to null; a counter value that was already
        // in the buffer stays.
        for (int col : numbered)
            FStore.SetNull(FBufferRow, col);
        FAutoIncMax = formerAutoIncMax;
        throw;
    }
    if (FState == dsInsert)
        PostInsert();
    else
        PostEdit();
    FState = dsBrowse;
    FModified = false;
    DoAfterPost();
    // The marks outlive AfterPost, so that its handler can still ask ChangedFields what was
    // written.
    std::fill(FChanged.begin(), FChanged.end(), false);
    FChangedOrder.clear();
    NotifyDetails();
}

void TMemDataSet::PostInsert()
{
    // The end of the natural order is the default. Insert puts the row in front of the one that
    // was current: with A, B, C and the cursor on B, a new X gives A, X, B, C. If the former row
    // is no longer listed, the search yields the end.
    std::size_t pos = FNatural.size();
    if (!FAppending && FRowBeforeInsert != NoRow) {
        auto it = std::find(FNatural.begin(), FNatural.end(), FRowBeforeInsert);
        pos = static_cast<std::size_t>(it - FNatural.begin());
    }
    const RowId row = FBufferRow;
    // The row now passes from the buffer to FNatural. Without this reset, FreeBuffer would later
    // free a row that is in use.
    FBufferRow = NoRow;
    LinkRow(row, pos);
    SetCursor(row);
    FBof = FEof = false;
}

void TMemDataSet::PostEdit()
{
    const RowId row = FCurRow;
    // With AutoReposition the cursor follows the edited row to its new place. Without it the
    // position is kept, and must be read before the indexes move: when the row at position 2 moves
    // away, the cursor goes to the row then found at 2.
    const std::size_t oldPos = AutoReposition ? 0 : PosOf(row);
    // Only the indexes on a changed field move the row.
    std::vector<TMemIndex*> moved;
    ForEachIndex([&](TMemIndex& index) {
        for (const TIndexField& f : index.Fields())
            if (FChanged[f.col]) {
                moved.push_back(&index);
                return;
            }
    });
    // An enabled index gives up the row while it still has its old key and takes it back once the
    // new key is stored, so the row never sits at a place its key does not match.
    for (TMemIndex* index : moved)
        FIndexesEnabled ? index->Remove(row) : index->Invalidate();
    DataChanged();
    for (int col = 0; col < FStore.ColumnCount(); ++col)
        if (FChanged[col])
            FStore.CopyValue(FBufferRow, row, col);
    for (TMemIndex* index : moved)
        FIndexesEnabled ? index->Insert(row) : index->Invalidate();
    FreeBuffer();
    OrderChanged();
    if (!AutoReposition) {
        const std::vector<RowId>& order = Order();
        if (oldPos < order.size())
            SetCursor(order[oldPos]);
    }
}

// A second call does nothing, because FBufferRow is reset.
void TMemDataSet::FreeBuffer()
{
    if (FBufferRow != NoRow) {
        DataChanged();
        FStore.FreeRow(FBufferRow);
    }
    FBufferRow = NoRow;
}

void TMemDataSet::Cancel()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    DoBeforeCancel();
    // Read before the state is reset. Only an insert needs the cursor put back; after an edit it
    // still stands on the edited row.
    const bool inserting = FState == dsInsert;
    FreeBuffer();
    FState = dsBrowse;
    FModified = false;
    std::fill(FChanged.begin(), FChanged.end(), false);
    FChangedOrder.clear();
    if (inserting) {
        const RowId back = FRowBeforeInsert;
        // The former row is taken up again if it is still alive. Failing that, the cursor goes to
        // the first visible row, or to none when there is none.
        SetCursor(back != NoRow && FStore.IsAlive(back) ? back : NoRow);
        if (FCurRow == NoRow) {
            const auto [lo, hi] = Bounds();
            const std::size_t p = NextVisible(lo, hi);
            SetCursor(p < hi ? Order()[p] : NoRow);
        }
        FBof = FEof = FCurRow == NoRow;
    }
    DoAfterCancel();
    NotifyDetails();
}

// The row must already hold its final values, because enabled indexes place it by them at once. A
// position beyond the last row is brought back to the end.
void TMemDataSet::LinkRow(RowId row, std::size_t naturalPos)
{
    FNatural.insert(FNatural.begin() + static_cast<std::ptrdiff_t>(std::min(naturalPos, FNatural.size())), row);
    ForEachIndex([&](TMemIndex& index) { FIndexesEnabled ? index.Insert(row) : index.Invalidate(); });
    OrderChanged();
}

void TMemDataSet::UnlinkRow(RowId row)
{
    // In the natural order the current row's position is usually known already.
    std::size_t pos = !FCurrentIndex && row == FCurRow ? PosOf(row) : static_cast<std::size_t>(-1);
    // The known position is checked against FNatural itself; if it is out of range or names
    // another row, a linear search takes over.
    if (pos >= FNatural.size() || FNatural[pos] != row)
        pos = static_cast<std::size_t>(std::find(FNatural.begin(), FNatural.end(), row) - FNatural.begin());
    ForEachIndex([&](TMemIndex& index) { FIndexesEnabled ? index.Remove(row) : index.Invalidate(); });
    if (pos < FNatural.size())
        FNatural.erase(FNatural.begin() + static_cast<std::ptrdiff_t>(pos));
    OrderChanged();
}

// The row leaves the indexes while its values still exist, and only then is it freed. The cursor
// is left on no row; Delete has chosen the next one beforehand.
void TMemDataSet::InternalDelete()
{
    const RowId row = FCurRow;
    UnlinkRow(row);
    DataChanged();
    FStore.FreeRow(row);
    SetCursor(NoRow);
}

void TMemDataSet::Delete()
{
    CheckActive();
    // A record that is still being inserted is merely given up, with the cancel events and not the
    // delete ones.
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    // The edit is dropped here directly, so the cancel events do not fire and the deletion goes on
    // with the stored row.
    if (FState == dsEdit) {
        FreeBuffer();
        FState = dsBrowse;
        FModified = false;
        std::fill(FChanged.begin(), FChanged.end(), false);
        FChangedOrder.clear();
    }
    if (ReadOnly)
        Raise(QStringLiteral("Impossible de modifier un ensemble de données en lecture seule"));
    if (FCurRow == NoRow || IsEmpty())
        Raise(QStringLiteral("Impossible d'effectuer cette opération sur un ensemble de données vide"));
    DoBeforeDelete();
    DoBeforeScroll();
    // The row that takes the deleted one's place: the next visible one, else the previous one.
    const auto [lo, hi] = Bounds();
    // The successor is chosen as a row and not as a position, since positions shift with the
    // deletion. In A, B, C, deleting B leads to C; deleting C leads back to B and sets FEof.
    const std::size_t pos = PosOf(FCurRow);
    const std::vector<RowId>& order = Order();
    RowId after = NoRow;
    RowId before = NoRow;
    if (pos != static_cast<std::size_t>(-1)) {
        const std::size_t n = NextVisible(std::max(pos + 1, lo), hi);
        if (n < hi)
            after = order[n];
        else if (pos > lo) {
            const std::size_t p = PriorVisible(std::min(pos, hi) - 1, lo);
            if (p != static_cast<std::size_t>(-1))
                before = order[p];
        }
    }
    InternalDelete();
    SetCursor(after != NoRow ? after : before);
    FBof = FCurRow == NoRow;
    FEof = after == NoRow;
    DoAfterDelete();
    DoAfterScroll();
    NotifyDetails();
}

// ---- bulk

void TMemDataSet::LoadFromDataSet(TMemDataSet& source)
{
    if (&source == this)
        Raise(QStringLiteral("Un ensemble de données ne peut pas se charger depuis lui-même"));
    source.CheckActive();
    if (!Active())
        Open();
    CheckBrowseMode();
    // Fields are matched by name. A -1 marks a field the source does not have, which gets no value
    // from the load.
    std::vector<int> from(FFields.size(), -1);
    for (std::size_t i = 0; i < FFields.size(); ++i)
        from[i] = source.FieldIndexOf(FFields[i]->FieldName());
    // A value that does not convert fails the whole load: the rows appended so far are dropped
    // and the counter put back, so the dataset is left as it was.
    const std::size_t formerRows = FNatural.size();
    const qint64 formerAutoIncMax = FAutoIncMax;
    const auto [lo, hi] = source.Bounds();
    for (std::size_t p = lo; p < hi; ++p) {
        // Rows are read by their id, so the source's cursor does not move and its scroll events
        // stay silent.
        const RowId src = source.Order()[p];
        if ((source.FFiltered || source.FRange.active) && !source.Visible(src))
            continue;
        const RowId row = FStore.NewRow();
        // Listed before its values are filled in, so that the clean-up, which frees what lies past
        // formerRows, also finds a row that failed halfway.
        FNatural.push_back(row);
        for (std::size_t i = 0; i < FFields.size(); ++i) {
            if (from[i] < 0)
                continue;
            const TField& target = *FFields[i];
            const TField& origin = *source.FFields[from[i]];
            try {
                EncodeValue(row, target, source.DecodeValue(src, origin));
            } catch (const Exception& e) {
                DataChanged();
                for (std::size_t r = formerRows; r < FNatural.size(); ++r)
                    FStore.FreeRow(FNatural[r]);
                FNatural.resize(formerRows);
                FAutoIncMax = formerAutoIncMax;
                OrderChanged();
                Raise(QStringLiteral("Erreur de conversion pour le champ \"%1\"\r\n%2").arg(target.FieldName(), e.Message()));
            }
        }
        FillAutoInc(row);
    }
    // The rows went into FNatural without passing through LinkRow, so the indexes do not know them
    // and are invalidated once for the whole load.
    ForEachIndex([](TMemIndex& index) { index.Invalidate(); });
    OrderChanged();
    const auto [first, end] = Bounds();
    const std::size_t p = NextVisible(first, end);
    SetCursor(p < end ? Order()[p] : NoRow);
    FBof = true;
    FEof = FCurRow == NoRow;
}
