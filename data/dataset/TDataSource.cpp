/*
 * Links a master dataset to its details through raw pointers held on both sides: a dataset lists
 * its sources in FSources, a source lists its details in FDetails. Destroying or re-pointing a
 * source therefore edits the other object's list too. SetDataSet ends by telling the details.
 */
#include "TDataSource.h"

#include "TMemDataSet.h"

#include <algorithm>

TDataSource::TDataSource(TMemDataSet* dataSet, const QString& name) : Name(name)
{
    SetDataSet(dataSet);
}

TDataSource::~TDataSource()
{
    for (TMemDataSet* detail : FDetails)
        detail->FMasterSource = nullptr;
    if (FDataSet) {
        auto& sources = FDataSet->FSources;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    }
}

void TDataSource::SetDataSet(TMemDataSet* dataSet)
{
    if (dataSet == FDataSet)
        return;
    if (FDataSet) {
        auto& sources = FDataSet->FSources;
        sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
    }
    FDataSet = dataSet;
    if (FDataSet)
        FDataSet->FSources.push_back(this);
    NotifyDetails();
}

void TDataSource::NotifyDetails()
{
    // A detail may unlink itself while it reacts.
    const std::vector<TMemDataSet*> details = FDetails;
    // The lookup in the live list skips a detail unlinked by an earlier reaction.
    for (TMemDataSet* detail : details)
        if (std::find(FDetails.begin(), FDetails.end(), detail) != FDetails.end())
            detail->MasterChanged();
}
