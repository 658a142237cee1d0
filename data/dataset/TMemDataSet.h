#pragma once
// The in-memory dataset every table, query, cache and list of the system is built on: rows in a
// column store, typed fields with Null, the browse/edit/insert states and their events, named
// indexes kept up to date, key searches, text filters, ranges for master/detail, bookmarks, a tag
// and an identifier per row and an auto-increment counter. The derived datasets of the data layer
// override the virtual steps. Not thread-safe: one thread uses a dataset at a time.

#include "TDataSetEvents.h"
#include "TField.h"
#include "TFieldDef.h"
#include "TFilterExpr.h"
#include "TIndexDef.h"
#include "TMemIndex.h"
#include "TRecordStore.h"
#include "Variant.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = int;

enum TFilterOption { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = int;

MELIX_EXCEPTION(EDatabaseError, Exception);

// Names a row of a dataset; stays valid while that row exists.
struct TBookmark {
    RowId Row = NoRow;
    std::uint32_t RecordID = 0;
    bool IsNull() const { return RecordID == 0; }
    friend bool operator==(const TBookmark&, const TBookmark&) = default;
};

class TMemDataSet {
public:
    explicit TMemDataSet(const QString& name = QString());
    virtual ~TMemDataSet();
    TMemDataSet(const TMemDataSet&) = delete;
    TMemDataSet& operator=(const TMemDataSet&) = delete;

    QString Name;
    bool ReadOnly = false;
    // An ftAutoInc field left null by the caller is given AutoIncMax + 1 at Post, unless this is set.
    bool IgnoreAutoIncPopulation = false;
    // After posting an edit the cursor follows the record to its new place; when off it stays at
    // the same position of the current order.
    bool AutoReposition = true;

    // ---- life
    void Open();
    void Close();
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const { return FState; }
    // Drops every row (a pending edit or insert is cancelled); the dataset stays open.
    void EmptyTable();

    // ---- fields
    std::vector<TFieldDef>& FieldDefs() { return FFieldDefs; }
    // Adds a field; only on a closed dataset. A duplicate name raises.
    TField& AddField(const QString& name, TFieldType type, int size = 0, bool required = false);
    // Removes every field; only on a closed dataset.
    void RemoveFields();
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    TField& Fields(int index) const { return *FFields[index]; }
    TField* FindField(const QString& name) const;
    TField& FieldByName(const QString& name) const;
    // A mark of the dataset's field objects: it moves whenever a field is added or the fields are
    // removed, and no two field sets get the same one, so fields found under a mark are still the
    // dataset's own while its mark stays.
    std::uint64_t FieldsStamp() const { return FFieldsStamp; }

    // ---- states
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit or insert that has changes, cancels one without.
    void CheckBrowseMode();
    bool Modified() const { return FModified; }
    // Fields changed in the current edit or insert, in the order of their first change.
    QStringList ChangedFields() const;
    bool FieldChanged(int index) const { return FChanged[index]; }
    // The changed fields of the current edit that belong to the ";"-separated key list, each with
    // its value before the edit. Names are compared whole, ignoring case.
    QList<std::pair<QString, Variant>> ChangedKeyFields(const QString& keyFields) const;

    // ---- navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    bool IsEmpty();
    int RecordCount() { return GetRecordCount(); }
    int RecNo();
    void SetRecNo(int recNo);

    // ---- bookmarks, tags
    TBookmark GetBookmark() const;
    bool BookmarkValid(const TBookmark& bookmark) const;
    void GotoBookmark(const TBookmark& bookmark);
    std::int32_t RecordTag() const;
    void SetRecordTag(std::int32_t tag);
    std::uint32_t RecordID() const;
    qint64 AutoIncMax() const { return FAutoIncMax; }
    void SetAutoIncMax(qint64 value) { FAutoIncMax = value; }

    // ---- indexes
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options = 0,
                  const QString& descFields = QString(), const QString& caseInsFields = QString());
    void DeleteIndex(const QString& name);
    const std::vector<TIndexDef>& IndexDefs() const { return FIndexDefs; }
    const TIndexDef* FindIndexDef(const QString& name) const;
    QString IndexName() const { return FIndexName; }
    // On an open dataset the name must be a definition's; on a closed one it is kept and takes
    // effect once an index of that name exists (at Open, or when AddIndex declares it).
    void SetIndexName(const QString& name);
    // The fields of the current order ("" for the natural order).
    QString IndexFieldNames() const;
    void SetIndexFieldNames(const QString& fields);
    // Off: posts and deletes leave the indexes alone; on again, or at the next read, they are
    // rebuilt. Unique keys are not checked while it is off.
    void EnableIndexes(bool enable);
    bool IndexesEnabled() const { return FIndexesEnabled; }
    void UpdateIndexes();

    // ---- searches
    virtual bool FindKey(const QList<Variant>& keyValues);
    void FindNearest(const QList<Variant>& keyValues);
    virtual bool Locate(const QString& keyFields, const QList<Variant>& keyValues, TLocateOptions options = 0);
    // The value of `resultField` in the first row that matches, Null when none. The cursor does
    // not move.
    virtual Variant Lookup(const QString& keyFields, const QList<Variant>& keyValues, const QString& resultField);
    QList<Variant> LookupValues(const QString& keyFields, const QList<Variant>& keyValues, const QString& resultFields);
    // The first (next) row in the current order that the filter text and OnFilterRecord accept,
    // whether Filtered is on or not; the cursor moves there when found.
    bool FindFirst();
    bool FindNext();

    // ---- filters
    QString Filter() const { return FFilterText; }
    void SetFilter(const QString& text) { SetFilterText(text); }
    bool Filtered() const { return FFiltered; }
    virtual void SetFiltered(bool filtered);
    // Parses the text at once: a bad text raises EFilterError and leaves the filter as it was.
    virtual void SetFilterText(const QString& text);
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions options);
    void SetOnFilterRecord(TFilterRecordEvent handler);

    // ---- ranges and master/detail
    void SetRange(const QList<Variant>& startValues, const QList<Variant>& endValues);
    void CancelRange();
    bool RangeActive() const { return FRange.active; }
    TDataSource* MasterSource() const { return FMasterSource; }
    void SetMasterSource(TDataSource* source);
    QString MasterFields() const { return FMasterFields; }
    void SetMasterFields(const QString& fields);
    QString DetailFields() const { return FDetailFields; }
    void SetDetailFields(const QString& fields);

    // ---- events and controls
    TDataSetEvents& Events() { return FEvents; }
    // Saves and clears every dataset handler and the field handlers of the mask.
    TSavedEvents SuspendEvents(int fieldMask = feAll);
    // Gives back each saved handler where none was set meanwhile.
    void RestoreEvents(const TSavedEvents& saved);
    // The same for the fields alone: the handlers of the fields that have one are saved and those
    // of the mask cleared; given back where none was set meanwhile.
    TSavedFieldEvents SaveFieldEvents(int fieldMask);
    void RestoreFieldEvents(const TSavedFieldEvents& saved);
    void DisableControls() { ++FDisableCount; }
    void EnableControls() { if (FDisableCount > 0) --FDisableCount; }
    bool ControlsDisabled() const { return FDisableCount > 0; }
    // While disabled (a counter), the detail datasets are not told that the current row moved;
    // the caller tells them once afterwards (a bulk fill ends on its first row).
    void DisableDetails() { ++FDetailsDisabled; }
    void EnableDetails() { if (FDetailsDisabled > 0) --FDetailsDisabled; }
    // A dataset is used by one thread at a time; threads that share one take this lock around
    // their use (recursive).
    void Lock() { FLock.lock(); }
    void Unlock() { FLock.unlock(); }

    // ---- bulk
    // Appends every visible row of `source`, fields matched by name, without events and without
    // default values; indexes are rebuilt once afterwards. Opens this dataset when closed.
    void LoadFromDataSet(TMemDataSet& source);

    // ---- access for fields and derived classes
    Variant ReadValue(int field) const;
    Variant ReadOldValue(int field) const;
    QString ReadText(int field) const;
    QByteArray ReadBytes(int field) const;
    bool ReadIsNull(int field) const;
    // The stored 64-bit value of an integer or currency field, read in one step; Other for any
    // other kind (raw is then left alone).
    enum class TStoredRead { Null, Integer, Currency, Other };
    TStoredRead ReadStored(int field, std::int64_t& raw) const;
    void WriteBytes(TField& field, const QByteArray& value);
    const TRecordStore& Store() const { return FStore; }
    // Changes on every write to the rows and every change of what a search sees (opening,
    // closing, filter, range, index): a result drawn from this dataset holds while it stands.
    // An OnFilterRecord handler may depend on anything: a reader must not keep results of a
    // dataset filtered by one (see SearchDependsOnHandler).
    TChangeStamp ChangeStamp() const
    {
        const TChangeStamp rows = FStore.Stamp();
        return {rows.Source, rows.Changes + FViewChanges};
    }
    bool SearchDependsOnHandler() const { return FFiltered && static_cast<bool>(FEvents.OnFilterRecord); }
    // The row whose values the fields show (the record buffer while editing or inserting).
    RowId ActiveRow() const
    {
        if (FReadRow != NoRow)
            return FReadRow;
        if (FState == dsEdit || FState == dsInsert)
            return FBufferRow;
        return FCurRow;
    }
    RowId CurrentRow() const { return FCurRow; }

protected:
    // Every assignment of a field goes through here.
    virtual void SetFieldValue(TField& field, const Variant& value);
    virtual void DoBeforeOpen();
    virtual void DoAfterOpen();
    virtual void DoBeforeClose();
    virtual void DoAfterClose();
    virtual void DoBeforeInsert();
    virtual void DoAfterInsert();
    virtual void DoOnNewRecord();
    virtual void DoBeforeEdit();
    virtual void DoAfterEdit();
    virtual void DoBeforePost();
    virtual void DoAfterPost();
    virtual void DoBeforeCancel();
    virtual void DoAfterCancel();
    virtual void DoBeforeDelete();
    virtual void DoAfterDelete();
    virtual void DoBeforeScroll();
    virtual void DoAfterScroll();
    // Removes the current row from memory.
    virtual void InternalDelete();
    virtual int GetRecordCount();
    // The master moved: the detail shows the rows of the master's current values.
    virtual void MasterChanged();

    [[noreturn]] void Raise(const QString& message) const;
    void CheckActive() const;

    // Rows completed on first read: when switched on, reading a field of a stored row whose tag is
    // 0 (and editing such a row) first calls CompleteRecord, which fills the row (StoreRowValue)
    // and gives it another tag. A row being completed is not completed again meanwhile.
    void SetCompleteOnRead(bool on) { FCompleteOnRead = on; }
    virtual void CompleteRecord(RowId row);
    // Up to `count` visible rows of the current order from `row` (included), forward or backward.
    std::vector<RowId> VisibleRowsFrom(RowId row, std::size_t count, bool backward);
    // Writes one value into a stored row without events or change tracking; the indexes on that
    // field follow.
    void StoreRowValue(RowId row, int field, const Variant& value);
    void SetRowTag(RowId row, std::int32_t tag) { FStore.SetTag(row, tag); }
    // Frees every stored row but `keep`, in memory only (a database behind the dataset is not
    // told), and leaves the cursor on `keep`. Only in browse state.
    void DropRowsExcept(RowId keep);

private:
    friend class TDataSource;
    friend class TField;
    struct Range {
        bool active = false;
        int fields = 0;
        std::vector<int> cols;
        RowId start = NoRow;
        RowId end = NoRow;
    };

    // life and fields (TMemDataSet.cpp)
    void BuildStore();
    void ResetRows();
    // `truncate`: a text longer than a sized text field is cut (never for search keys).
    void EncodeValue(RowId row, const TField& field, const Variant& value, bool truncate = true);
    Variant DecodeValue(RowId row, const TField& field) const;
    // A field's default as its expression reads (kept while the expression and the fields stay).
    struct TDefault {
        QString Expression;
        bool Known = false;
        QString Trimmed;
        bool Absent = true;
        QString Text;
        bool Yes = false;
        // The value read from the expression may be kept; it has been.
        bool Keep = false;
        bool Read = false;
        Variant Value;
    };
    void PrepareDefault(const TField& field, TDefault& def) const;
    void ApplyDefaults(RowId row);
    int FieldIndexOf(const QString& name) const;
    // ActiveRow, completed first when rows are completed on read. Inline with the next: every
    // field read asks them.
    RowId ReadRow() const
    {
        const RowId row = ActiveRow();
        if (FCompleteOnRead && row != FBufferRow)
            const_cast<TMemDataSet*>(this)->CompleteIfNeeded(row);
        return row;
    }
    // ReadRow, with its calculated and lookup fields brought up to date when `field` is one.
    RowId ReadRowOf(int field) const
    {
        const RowId row = ReadRow();
        if (FFields[field]->FieldKind != fkData)
            const_cast<TMemDataSet*>(this)->CalculateFields(row);
        return row;
    }
    void CompleteIfNeeded(RowId row);

    // order and cursor (TMemDataSetNavigation.cpp)
    const std::vector<RowId>& Order();
    TMemIndex* CurrentIndex();
    std::pair<std::size_t, std::size_t> Bounds();
    bool Visible(RowId row);
    bool PassFilter(RowId row);
    std::size_t PosOf(RowId row);
    std::size_t NextVisible(std::size_t pos, std::size_t hi);
    bool FindFrom(std::size_t pos);
    std::size_t PriorVisible(std::size_t pos, std::size_t lo);
    void SetCursor(RowId row);
    void OrderChanged()
    {
        ++FOrderStamp;
        ++FViewChanges;
    }
    void NotifyDetails();

    // editing (TMemDataSetEdit.cpp)
    void StartInsert(bool append);
    void MarkChanged(int field);
    void CheckRequired();
    void CheckUnique(RowId buffer, RowId except);
    // Numbers the null counters of the row and follows a higher given value; the columns numbered.
    std::vector<int> FillAutoInc(RowId row);
    void PostInsert();
    void PostEdit();
    void FreeBuffer();
    void LinkRow(RowId row, std::size_t naturalPos);
    void UnlinkRow(RowId row);

    // indexes (TMemDataSetIndexes.cpp)
    std::unique_ptr<TMemIndex> MakeIndex(const TIndexDef& def);
    TMemIndex* IndexFor(const QString& fields);
    void ResolveCurrentIndex();
    void ForEachIndex(const std::function<void(TMemIndex&)>& action);

    // calculated fields (TMemDataSetCalc.cpp)
    void CalculateFields(RowId row);
    void SetCalculatedValue(TField& field, const Variant& value);
    Variant LookupFieldValue(const TField& field);
    // A value of the rows changed: the calculated values last computed are out of date.
    void DataChanged()
    {
        if (!FCalculating)
            FCalcRow = NoRow;
    }

    // searches (TMemDataSetSearch.cpp)
    struct KeySpec;
    KeySpec EncodeKey(RowId keyRow, const QString& fields, const QList<Variant>& values);
    // Puts the values of a key search on the current index into the key row (the edit pending
    // posted first); the number of values.
    int EncodeIndexKey(const QList<Variant>& keyValues);
    bool MatchRow(const KeySpec& key, RowId row) const;
    RowId FindRow(const KeySpec& key);
    RowId FindByIndex(TMemIndex& index, const KeySpec& key, bool currentOrder);
    // Of the candidates, the visible row matching the key that comes first in the current order.
    RowId FirstInCurrentOrder(const KeySpec& key, std::span<const RowId> candidates);
    void GotoRow(RowId row);

    // filters and ranges (TMemDataSetFilter.cpp)
    // Binds an expression to the fields; the dataset's own filter stays as it is when this raises.
    void BindFilter(TFilterExpr* expr);
    bool InRange(RowId row) const;
    bool VisibleAnywhere(RowId row);
    void FreeRange();
    bool RangeByIndex();
    void ApplyRange(const std::vector<int>& cols, const QList<Variant>& start, const QList<Variant>& end);
    void DetachMaster();
    // Sets the range of the master's current values; false when there is no master link.
    bool ApplyMasterRange();

    TDataSetState FState = dsInactive;
    std::vector<TFieldDef> FFieldDefs;
    std::vector<std::unique_ptr<TField>> FFields;
    // The fields by their exact name, kept with the fields (a search never writes it, so threads
    // may search one dataset together); a name written in another case falls back to the scan
    // that ignores case.
    QHash<QString, int> FFieldsByName;
    std::uint64_t FFieldsStamp = 0;
    void NewFieldsStamp();
    std::vector<TDefault> FDefaults;
    std::uint64_t FDefaultsStamp = 0;
    TRecordStore FStore;
    std::vector<RowId> FNatural;
    RowId FCurRow = NoRow;
    std::size_t FCurPos = 0;
    std::uint64_t FCurPosStamp = 0;
    std::uint64_t FOrderStamp = 1;
    std::uint64_t FViewChanges = 0;
    bool FBof = true;
    bool FEof = true;

    RowId FBufferRow = NoRow;   // the record being edited or inserted
    RowId FKeyRow = NoRow;      // values of searches
    RowId FRowBeforeInsert = NoRow;
    bool FAppending = false;
    bool FModified = false;
    std::vector<bool> FChanged;
    std::vector<int> FChangedOrder;  // field indexes, in the order of their first change
    RowId FReadRow = NoRow;     // a row read by a filter handler or a lookup
    RowId FCalcRow = NoRow;     // the row whose calculated and lookup fields are up to date
    bool FCalculating = false;  // OnCalcFields is running on FReadRow
    bool FCompleteOnRead = false;
    bool FCompleting = false;

    std::vector<TIndexDef> FIndexDefs;
    std::vector<std::unique_ptr<TMemIndex>> FIndexes;  // parallel to FIndexDefs
    std::vector<std::pair<QString, std::unique_ptr<TMemIndex>>> FFieldIndexes;  // by IndexFieldNames
    QString FIndexName;
    QString FIndexFieldNames;
    TMemIndex* FCurrentIndex = nullptr;
    bool FIndexesEnabled = true;

    QString FFilterText;
    std::unique_ptr<TFilterExpr> FFilterExpr;
    bool FFiltered = false;
    TFilterOptions FFilterOptions = 0;

    Range FRange;
    TDataSource* FMasterSource = nullptr;
    QString FMasterFields;
    QString FDetailFields;
    std::vector<TDataSource*> FSources;  // data sources whose dataset this is

    TDataSetEvents FEvents;
    int FDisableCount = 0;
    int FDetailsDisabled = 0;
    qint64 FAutoIncMax = 0;
    std::recursive_mutex FLock;
};
