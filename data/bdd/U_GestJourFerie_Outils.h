#pragma once
// Scopes shared by the units of the holiday manager.

#include "TMemDataSet.h"

// The in-memory table's after-scroll event is set aside for the scope: loading and searching the
// list must not make the windows follow every row.
class TDefilementSuspendu {
public:
    explicit TDefilementSuspendu(TMemDataSet& Table) : FTable(Table), FEvenement(Table.Events().AfterScroll)
    {
        Table.Events().AfterScroll = nullptr;
    }
    ~TDefilementSuspendu() { RestoreIfMissing(FTable.Events().AfterScroll, FEvenement); }
    TDefilementSuspendu(const TDefilementSuspendu&) = delete;
    TDefilementSuspendu& operator=(const TDefilementSuspendu&) = delete;

private:
    TMemDataSet& FTable;
    TDataSetNotifyEvent FEvenement;
};

// The view's filter is lifted for the scope, then put back with the view's current row, so that a
// test of a day does not move the list a window shows.
class TFiltreLeve {
public:
    explicit TFiltreLeve(TMemDataSet& Table);
    ~TFiltreLeve();
    TFiltreLeve(const TFiltreLeve&) = delete;
    TFiltreLeve& operator=(const TFiltreLeve&) = delete;

private:
    TMemDataSet& FTable;
    bool FFiltre;
    TBookmark FPosition;
};
