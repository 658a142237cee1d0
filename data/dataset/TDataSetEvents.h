#pragma once
// Handlers of a dataset and of its fields. Every handler is optional (an empty std::function).

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class TMemDataSet;
class TField;

using TDataSetNotifyEvent = std::function<void(TMemDataSet&)>;
using TFilterRecordEvent = std::function<void(TMemDataSet&, bool& accept)>;
using TFieldNotifyEvent = std::function<void(TField&)>;
using TFieldGetTextEvent = std::function<void(TField&, QString& text, bool displayText)>;
using TFieldSetTextEvent = std::function<void(TField&, const QString& text)>;

// Gives `saved` back to `current` only when `current` is empty: a handler set meanwhile wins.
template <class Handler>
void RestoreIfMissing(Handler& current, const Handler& saved)
{
    if (!current)
        current = saved;
}

struct TDataSetEvents {
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit, BeforePost, AfterPost;
    TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;

    // Gives each handler of `saved` back where this set has none: a handler set meanwhile wins.
    void RestoreMissing(const TDataSetEvents& saved);
};

// Masks of the field handlers that SuspendEvents clears.
enum TFieldEventMask { feOnChange = 1, feOnGetText = 2, feOnSetText = 4, feOnValidate = 8, feAll = 15 };

struct TFieldEvents {
    TFieldNotifyEvent OnChange, OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    bool Any() const { return OnChange || OnValidate || OnGetText || OnSetText; }
    // Clears the handlers of the mask (TFieldEventMask bits).
    void Clear(int mask);
    void RestoreMissing(const TFieldEvents& saved);
};

// The handlers of the fields that had one, by field name.
using TSavedFieldEvents = std::vector<std::pair<QString, TFieldEvents>>;

// What SuspendEvents saved: the dataset's handlers and those of its fields.
struct TSavedEvents {
    bool Suspended = false;
    TDataSetEvents DataSet;
    TSavedFieldEvents Fields;
};
