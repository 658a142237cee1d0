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

struct TFieldEvents {
    TFieldNotifyEvent OnChange, OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    bool Any() const { return OnChange || OnValidate || OnGetText || OnSetText; }
};

// Masks of the field handlers that SuspendEvents clears.
enum TFieldEventMask { feOnChange = 1, feOnGetText = 2, feOnSetText = 4, feOnValidate = 8, feAll = 15 };

// What SuspendEvents saved: the dataset's handlers and, by field name, those of every field that
// had one.
struct TSavedEvents {
    bool Suspended = false;
    TDataSetEvents DataSet;
    std::vector<std::pair<QString, TFieldEvents>> Fields;
};
